// Load time of a large model file: a textured room-sized grid of a few thousand faces under a
// frame tree, and an animation set of 240 keys per animated frame; text, binary and compressed.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>

#include "platform/detail/xfile.h"
#include "tests/platform/xfile_writer.h"

using xw::F;
using xw::I;
using xw::O;
using xw::R;
using xw::S;

namespace {

// Builds the scene that main writes out in every format, so the cases differ only in encoding. The
// mesh is a top-level object, and the frame tree and the animations refer to their targets by
// name, so a renamed frame or mesh must be changed in both places.
xw::Scene BigScene() {
  const uint32_t cols = 60, rows = 50;  // 6000 triangles
  std::vector<float> verts, normals, uvs;
  // Both loops include their upper bound, because 60 x 50 cells need 61 x 51 = 3111 corners. They
  // are stored row by row, so corner (r, c) has index r * 61 + c.
  for (uint32_t r = 0; r <= rows; ++r) {
    for (uint32_t c = 0; c <= cols; ++c) {
      const float x = -15.0f + 30.0f * static_cast<float>(c) / cols;
      const float z = -15.0f + 30.0f * static_cast<float>(r) / rows;
      verts.insert(verts.end(), {x, 0.01f * static_cast<float>((r * 7 + c * 3) % 11), z});
      uvs.insert(uvs.end(), {static_cast<float>(c) / cols, static_cast<float>(r) / rows});
    }
  }
  normals.insert(normals.end(), {0, 1, 0});
  std::vector<uint32_t> faces, normalFaces, faceMats;
  uint32_t nf = 0;
  for (uint32_t r = 0; r < rows; ++r) {
    for (uint32_t c = 0; c < cols; ++c) {
      // The cell is split along the edge b-d. For r = 1, c = 0 the corners are a = 61, b = 62, d =
      // 122, e = 123, giving faces (61, 122, 62) and (62, 122, 123). The 3 before each is its
      // corner count.
      const uint32_t a = r * (cols + 1) + c, b = a + 1, d = a + cols + 1, e = d + 1;
      faces.insert(faces.end(), {3, a, d, b, 3, b, d, e});
      normalFaces.insert(normalFaces.end(), {3, 0, 0, 0, 3, 0, 0, 0});
      faceMats.insert(faceMats.end(), {(r + c) % 4, (r + c) % 4});
      nf += 2;
    }
  }
  const uint32_t nv = (rows + 1) * (cols + 1);
  // The material count, the face count, then one material index per face. The 4 must match the
  // loop below and the modulus used for faceMats.
  std::vector<xw::Item> matList = {I({4}), I({nf}), I(faceMats)};
  for (int m = 0; m < 4; ++m) {
    matList.push_back(O("Material", "mat" + std::to_string(m),
                        {F({1, 1, 1, 1}), F({0}), F({0, 0, 0}), F({1, 1, 1}),
                         O("TextureFilename", "", {S("tex/floor" + std::to_string(m) + ".bmp")})}));
  }
  xw::Scene s;
  s.objects.push_back(
      {"Mesh",
       "room",
       {I({nv}), F(verts), I({nf}), I(faces), O("MeshNormals", "", {I({1}), F(normals), I({nf}), I(normalFaces)}),
        O("MeshTextureCoords", "", {I({nv}), F(uvs)}), O("MeshMaterialList", "", matList)}});
  // A chain of 20 frames, each animated.
  xw::Item chain =
      O("Frame", "Frame19", {O("FrameTransformMatrix", "", {F({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 1, 0, 1})})});
  // Wraps from the innermost frame outwards, so Frame0 ends up as the root and the mesh reference
  // added after the loop hangs on it.
  for (int i = 18; i >= 0; --i) {
    chain = O("Frame", "Frame" + std::to_string(i),
              {O("FrameTransformMatrix", "", {F({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 1, 0, 1})}), chain});
  }
  chain.obj.items.push_back(R("room"));
  s.objects.push_back(chain.obj);
  std::vector<xw::Item> anims;
  for (int i = 0; i < 20; ++i) {
    // Key type 0 is rotation and 2 is position; the 240 after it must equal the number of keys
    // pushed below.
    std::vector<xw::Item> rot = {I({0}), I({240})}, pos = {I({2}), I({240})};
    for (uint32_t t = 1; t <= 240; ++t) {
      const float a = 0.01f * static_cast<float>(t);
      rot.push_back(I({t, 4}));
      // A unit quaternion with w first: a turn of 2a about the y axis.
      rot.push_back(F({std::cos(a), 0, std::sin(a), 0}));
      pos.push_back(I({t, 3}));
      pos.push_back(F({0, 1, a}));
    }
    anims.push_back(
        O("Animation", "", {R("Frame" + std::to_string(i)), O("AnimationKey", "", rot), O("AnimationKey", "", pos)}));
  }
  s.objects.push_back({"AnimationSet", "motion", anims});
  return s;
}

// Returns the fastest run rather than the mean, since other load on the machine can only add time.
// The result is destroyed after t1 is taken, so freeing it is not measured. A failed load gives
// -1.
double LoadMs(const std::string& path, int runs) {
  double best = 1e30;
  for (int i = 0; i < runs; ++i) {
    auto t0 = std::chrono::steady_clock::now();
    plat::XLoadResult r = plat::LoadXFile(path);
    auto t1 = std::chrono::steady_clock::now();
    if (!r.ok) {
      std::fprintf(stderr, "load failed: %s\n", r.error.c_str());
      return -1;
    }
    best = std::min(best, std::chrono::duration<double, std::milli>(t1 - t0).count());
  }
  return best;
}

}  // namespace

int main() {
  const xw::Scene scene = BigScene();
  const xw::Bytes text = xw::WriteText(scene);
  const xw::Bytes bin = xw::WriteBinary(scene);
  struct Case {
    const char* label;
    xw::Bytes bytes;
  };
  const Case cases[] = {{"text", text},
                        {"binary", bin},
                        {"compressed text", xw::Compress(text)},
                        {"compressed binary", xw::Compress(bin)}};
  const std::string path = "xfile_bench.tmp";
  for (const Case& c : cases) {
    {
      // The inner scope closes the stream, which flushes the file before LoadMs opens it.
      std::ofstream out(path, std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(c.bytes.data()), static_cast<std::streamsize>(c.bytes.size()));
    }
    const double ms = LoadMs(path, 10);
    std::printf("%s (%zu KB, 6000 faces, 20 animations x 480 keys): %.2f ms per load\n", c.label, c.bytes.size() / 1024,
                ms);
  }
  std::remove(path.c_str());
  return 0;
}
