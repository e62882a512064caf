// The model converter: stand-in text models written in the binary and both compressed
// encodings read back as the same model.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "harness/game_run.h"
#include "platform/detail/xfile.h"

namespace {

// The file is read whole into a string and handed over as raw bytes with its size, so zero bytes
// in the binary encodings do not cut it short.
plat::XLoadResult Parse(const std::string& path) {
  const std::string bytes = harness::ReadFile(path);
  return plat::ParseXFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// The first difference between two models, or "" when they agree.
std::string Differ(const plat::XFile& a, const plat::XFile& b) {
  // Counts are compared before elements throughout, because the loops run over a's size and index
  // b with the same number.
  if (a.meshes.size() != b.meshes.size()) return "mesh count";
  for (size_t m = 0; m < a.meshes.size(); ++m) {
    const plat::XMesh &x = a.meshes[m], &y = b.meshes[m];
    const std::string at = "mesh " + std::to_string(m) + " ";
    if (x.name != y.name) return at + "name";
    if (x.vertices.size() != y.vertices.size()) return at + "vertex count";
    // Coordinates are compared exactly, with no tolerance, so an encoding that rounds a float
    // shows up as a difference at that vertex.
    for (size_t v = 0; v < x.vertices.size(); ++v)
      if (x.vertices[v].x != y.vertices[v].x || x.vertices[v].y != y.vertices[v].y ||
          x.vertices[v].z != y.vertices[v].z)
        return at + "vertex " + std::to_string(v);
    if (x.faces != y.faces) return at + "faces";
    if (x.textureCoords.size() != y.textureCoords.size()) return at + "texture coordinates";
    if (x.faceMaterials != y.faceMaterials) return at + "face materials";
  }
  if (a.materials.size() != b.materials.size()) return "material count";
  for (size_t m = 0; m < a.materials.size(); ++m)
    if (a.materials[m].textureFilename != b.materials[m].textureFilename)
      return "material " + std::to_string(m) + " texture";
  // XFramesInOrder flattens each frame tree to a list, and the lengths of the two lists are
  // compared.
  if (plat::XFramesInOrder(a).size() != plat::XFramesInOrder(b).size()) return "frame count";
  if (a.animationSets.size() != b.animationSets.size()) return "animation set count";
  for (size_t s = 0; s < a.animationSets.size(); ++s) {
    const auto &x = a.animationSets[s].animations, &y = b.animationSets[s].animations;
    if (x.size() != y.size()) return "animation count of set " + std::to_string(s);
    for (size_t i = 0; i < x.size(); ++i) {
      const std::string at = "animation " + std::to_string(i) + " ";
      if (x[i].frameName != y[i].frameName) return at + "frame";
      if (x[i].rotationKeys.size() != y[i].rotationKeys.size() ||
          x[i].positionKeys.size() != y[i].positionKeys.size() || x[i].scaleKeys.size() != y[i].scaleKeys.size() ||
          x[i].matrixKeys.size() != y[i].matrixKeys.size())
        return at + "key count";
      // The key counts were found equal just above, so k is valid in both lists. The times have to
      // match exactly.
      for (size_t k = 0; k < x[i].positionKeys.size(); ++k)
        if (x[i].positionKeys[k].time != y[i].positionKeys[k].time) return at + "position key " + std::to_string(k);
    }
  }
  return "";
}

}  // namespace

// Each text model is parsed once as the reference, then converted to the three modes in turn, and
// each result is read back and compared with it.
TEST(XConvert, EveryEncodingReadsAsTheTextModel) {
  const std::string data = harness::StandInData();
  const std::string out = harness::ScratchDir("x-convert");
  for (const char* model : {"obj/etc/Star", "obj/chr/IL", "obj/event/door_8"}) {
    SCOPED_TRACE(model);
    const plat::XLoadResult text = Parse(data + "/" + model);
    ASSERT_TRUE(text.ok) << text.error;
    // Two models without meshes would agree trivially, so the reference must hold at least one.
    ASSERT_FALSE(text.file.meshes.empty());
    for (const char* mode : {"bin", "tzip", "bzip"}) {
      SCOPED_TRACE(mode);
      // The name depends on the mode alone, so the second and third models overwrite the files of
      // the one before.
      const std::string path = out + "/model." + mode;
      // Single quotes keep paths with spaces whole when the shell splits the command.
      const std::string cmd =
          std::string("'") + RZ_BIN_DIR + "/x-convert' '" + data + "/" + model + "' '" + path + "' " + mode;
      // Stopping on a failed run matters, since a file left by the previous model could otherwise
      // be parsed in place of this one's.
      ASSERT_EQ(std::system(cmd.c_str()), 0);
      const plat::XLoadResult converted = Parse(path);
      ASSERT_TRUE(converted.ok) << converted.error;
      EXPECT_EQ(Differ(text.file, converted.file), "");
    }
  }
}

// The input is a bare header whose format tag is "bin" rather than text, and the converter has to
// answer with a non-zero exit status. Its error output is expected, so the command discards it.
TEST(XConvert, RefusesWhatIsNotATextModel) {
  const std::string out = harness::ScratchDir("x-convert-bad");
  harness::WriteFile(out + "/in", "xof 0303bin 0032");
  const std::string cmd =
      std::string("'") + RZ_BIN_DIR + "/x-convert' '" + out + "/in' '" + out + "/out' bin 2>/dev/null";
  EXPECT_NE(std::system(cmd.c_str()), 0);
}
