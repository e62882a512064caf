/*
 * Checks the reader of X files by writing scenes with the xw writer, parsing them and inspecting
 * the XFile that comes out. One shared scene is compared with literal values in its text form; the
 * binary and compressed forms are then compared with the parsed text, with Differ naming the first
 * field that disagrees. Other tests feed handwritten text, truncated files and damaged bytes, and
 * expect an error message with an empty result or a known fragment of the reason. Cross-references
 * in the results are indices: meshes and materials sit in file-wide lists, and frames are numbered
 * depth first.
 */
#include "platform/detail/xfile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>

#include "harness/game_run.h"
#include "tests/platform/xfile_writer.h"

using namespace plat;
using xw::F;
using xw::I;
using xw::O;
using xw::R;
using xw::S;

namespace {

// ---- the scene every encoding carries ----------------------------------------------------------
xw::Scene TestScene() {
  // The order of the objects matters: the indices expected by the tests follow from it. "Shared"
  // becomes material 0 and the sword mesh becomes mesh 0, ahead of the "Red" material and
  // "armMesh" that are met later.
  xw::Scene s;
  s.objects.push_back({"Header", "", {I({1}), I({0}), I({1})}});
  s.objects.push_back({"Material",
                       "Shared",
                       {F({1.0f, 0.5f, 0.25f, 1.0f}), F({5.0f}), F({0.1f, 0.2f, 0.3f}), F({1.0f, 1.0f, 1.0f}),
                        O("TextureFilename", "", {S("tex/wall_01.bmp")})}});
  // A top-level mesh with an n-gon, normals, texture coordinates, vertex colours, and one
  // material by reference and one inline; unknown children in between.
  s.objects.push_back(
      {"Mesh",
       "Mesh13_IL_sword_0",
       {I({5}), F({0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0.5f, 2, -0.25f}), I({3}),
        I({3, 0, 1, 2, 4, 0, 2, 3, 4, 3, 4, 3, 1}), O("XSkinMeshHeader", "", {I({1, 2, 3})}),
        O("MeshNormals", "", {I({2}), F({0, 0, -1, 0, 1, 0}), I({3}), I({3, 0, 0, 0, 4, 0, 0, 1, 1, 3, 1, 1, 0})}),
        O("MeshTextureCoords", "", {I({5}), F({0, 0, 1, 0, 1, 1, 0, 1, 0.5f, 0.125f})}),
        O("MeshVertexColors", "", {I({2}), I({1}), F({1, 0, 0, 1}), I({4}), F({0, 1, 0, 0.5f})}),
        O("MeshMaterialList", "",
          {I({2}), I({3}), I({1, 0, 1}), R("Shared"),
           O("Material", "Red", {F({1, 0, 0, 0.5f}), F({0}), F({0, 0, 0}), F({1, 1, 1})})})}});
  // An object type the reader doesn't know, with strings and a nested object, to be skipped
  // without disturbing what follows.
  s.objects.push_back({"Gadget", "Unused", {I({2}), S("a"), S("b"), O("Inner", "", {I({7})})}});
  // Depth-first numbering gives root 0, arm 1, door 2 and the unnamed frame 3. The arm holds one
  // mesh inline and one by name, and the door refers to the arm, a frame that already has a
  // parent.
  s.objects.push_back({"Frame",
                       "Frame0_root",
                       {O("FrameTransformMatrix", "", {F({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1.5f, -2, 3.25f, 1})}),
                        O("Frame", "Frame1_arm",
                          {O("FrameTransformMatrix", "", {F({0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0.75f, 0, 1})}),
                           O("Mesh", "armMesh",
                             {I({4}), F({0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}), I({1}), I({4, 3, 2, 1, 0}),
                              O("MeshMaterialList", "", {I({1}), I({1}), I({0}), R("Shared")})}),
                           R("Mesh13_IL_sword_0")}),
                        O("Frame", "Frame2_door2", {R("Frame1_arm"), O("Frame", "", {})})}});
  s.objects.push_back({"AnimTicksPerSecond", "", {I({30})}});
  // A key block is its type, the number of keys, then for each key a time, a value count and the
  // values. So {40, 4} followed by four floats is a rotation key at time 40. Types 0, 1, 2 and 4
  // land in the rotation, scale, position and matrix lists.
  s.objects.push_back(
      {"AnimationSet",
       "Walk",
       {O("Animation", "a1",
          {R("Frame1_arm"), O("AnimationOptions", "", {I({0}), I({1})}),
           O("AnimationKey", "",
             {I({0}), I({2}), I({1, 4}), F({1, 0, 0, 0}), I({40, 4}), F({0.70710677f, 0, 0.70710677f, 0})}),
           O("AnimationKey", "", {I({1}), I({1}), I({1, 3}), F({2, 2, 2})}),
           O("AnimationKey", "", {I({2}), I({2}), I({1, 3}), F({0, 0, 0}), I({40, 3}), F({1, 2, -3})})}),
        O("Animation", "",
          {R("Frame0_root"), O("AnimationKey", "",
                               {I({4}), I({1}), I({10, 16}), F({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 4, 5, 6, 1})})})}});
  return s;
}

// ---- comparison that names the first difference ----------------------------------------------
struct Differ {
  // Path of the first difference, such as "frames[0].children[1].name"; empty while all is equal.
  std::string where;
  // Keeps only the first failure, since later differences often follow from it. Comparison goes on
  // after a mismatch but can't overwrite the path.
  bool Same(bool ok, const std::string& what) {
    if (!ok && where.empty()) where = what;
    return ok;
  }
  // Picks the Val overload by element type and adds the index to the path. When the sizes differ
  // it stops after noting the count, as the elements could not be paired up.
  template <class T>
  void Vec(const std::vector<T>& a, const std::vector<T>& b, const std::string& what) {
    if (!Same(a.size() == b.size(), what + " count")) return;
    for (size_t i = 0; i < a.size(); ++i) Val(a[i], b[i], what + "[" + std::to_string(i) + "]");
  }
  // Exact comparison on purpose: the encodings have to carry each float without rounding, so no
  // tolerance is allowed.
  void Val(float a, float b, const std::string& w) { Same(a == b, w); }
  void Val(uint32_t a, uint32_t b, const std::string& w) { Same(a == b, w); }
  void Val(int a, int b, const std::string& w) { Same(a == b, w); }
  void Val(const std::string& a, const std::string& b, const std::string& w) { Same(a == b, w); }
  void Val(const XVector& a, const XVector& b, const std::string& w) {
    Same(a.x == b.x && a.y == b.y && a.z == b.z, w);
  }
  void Val(const XCoords2d& a, const XCoords2d& b, const std::string& w) { Same(a.u == b.u && a.v == b.v, w); }
  void Val(const XColorRGBA& a, const XColorRGBA& b, const std::string& w) {
    Same(a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a, w);
  }
  void Val(const XColorRGB& a, const XColorRGB& b, const std::string& w) {
    Same(a.r == b.r && a.g == b.g && a.b == b.b, w);
  }
  void Val(const XMatrix& a, const XMatrix& b, const std::string& w) { Same(a == b, w); }
  // A face is compared as a whole, so the path ends at the face and not at one of its corners.
  void Val(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, const std::string& w) { Same(a == b, w); }
  void Val(const XVertexColor& a, const XVertexColor& b, const std::string& w) {
    Val(a.index, b.index, w + ".index");
    Val(a.color, b.color, w + ".color");
  }
  void Val(const XMaterial& a, const XMaterial& b, const std::string& w) {
    Val(a.name, b.name, w + ".name");
    Val(a.faceColor, b.faceColor, w + ".faceColor");
    Val(a.power, b.power, w + ".power");
    Val(a.specular, b.specular, w + ".specular");
    Val(a.emissive, b.emissive, w + ".emissive");
    Val(a.textureFilename, b.textureFilename, w + ".texture");
    Same(a.hasTexture == b.hasTexture, w + ".hasTexture");
  }
  void Val(const XMesh& a, const XMesh& b, const std::string& w) {
    Val(a.name, b.name, w + ".name");
    Vec(a.vertices, b.vertices, w + ".vertices");
    Vec(a.faces, b.faces, w + ".faces");
    Vec(a.normals, b.normals, w + ".normals");
    Vec(a.normalFaces, b.normalFaces, w + ".normalFaces");
    Vec(a.textureCoords, b.textureCoords, w + ".textureCoords");
    Vec(a.vertexColors, b.vertexColors, w + ".vertexColors");
    // An empty material list and an absent one give the same vectors; this flag is what tells them
    // apart.
    Same(a.hasMaterialList == b.hasMaterialList, w + ".hasMaterialList");
    Vec(a.materials, b.materials, w + ".materials");
    Vec(a.faceMaterials, b.faceMaterials, w + ".faceMaterials");
  }
  // Recurses through children by way of Vec, so the path grows by one ".children[i]" for each
  // level.
  void Val(const XFrame& a, const XFrame& b, const std::string& w) {
    Val(a.name, b.name, w + ".name");
    Val(a.index, b.index, w + ".index");
    Same(a.hasTransform == b.hasTransform, w + ".hasTransform");
    Val(a.transform, b.transform, w + ".transform");
    Vec(a.children, b.children, w + ".children");
    Vec(a.meshes, b.meshes, w + ".meshes");
    Vec(a.frameRefs, b.frameRefs, w + ".frameRefs");
  }
  void Val(const XRotationKey& a, const XRotationKey& b, const std::string& w) {
    Same(a.time == b.time && a.w == b.w && a.x == b.x && a.y == b.y && a.z == b.z, w);
  }
  void Val(const XVectorKey& a, const XVectorKey& b, const std::string& w) {
    Val(a.time, b.time, w + ".time");
    Val(a.value, b.value, w + ".value");
  }
  void Val(const XMatrixKey& a, const XMatrixKey& b, const std::string& w) {
    Val(a.time, b.time, w + ".time");
    Val(a.value, b.value, w + ".value");
  }
  void Val(const XAnimation& a, const XAnimation& b, const std::string& w) {
    Val(a.name, b.name, w + ".name");
    Val(a.frameName, b.frameName, w + ".frameName");
    Val(a.frameIndex, b.frameIndex, w + ".frameIndex");
    Vec(a.rotationKeys, b.rotationKeys, w + ".rotationKeys");
    Vec(a.scaleKeys, b.scaleKeys, w + ".scaleKeys");
    Vec(a.positionKeys, b.positionKeys, w + ".positionKeys");
    Vec(a.matrixKeys, b.matrixKeys, w + ".matrixKeys");
    Same(a.hasOptions == b.hasOptions && a.openClosed == b.openClosed && a.positionQuality == b.positionQuality,
         w + ".options");
  }
  void Val(const XAnimationSet& a, const XAnimationSet& b, const std::string& w) {
    Val(a.name, b.name, w + ".name");
    Vec(a.animations, b.animations, w + ".animations");
  }
  // Leaves out format and floatBits, which rightly differ between encodings; callers check those
  // separately.
  void File(const XFile& a, const XFile& b) {
    Vec(a.frames, b.frames, "frames");
    Vec(a.meshes, b.meshes, "meshes");
    Vec(a.materials, b.materials, "materials");
    Vec(a.topLevelMeshes, b.topLevelMeshes, "topLevelMeshes");
    Vec(a.topLevelMaterials, b.topLevelMaterials, "topLevelMaterials");
    Vec(a.animationSets, b.animationSets, "animationSets");
    Val(a.ticksPerSecond, b.ticksPerSecond, "ticksPerSecond");
  }
};

// Returns the path of the first difference or an empty string, so that a failed EXPECT_EQ against
// "" prints where the files part.
std::string Diff(const XFile& a, const XFile& b) {
  Differ d;
  d.File(a, b);
  return d.where;
}

XLoadResult Parse(const xw::Bytes& b) { return ParseXFile(b.data(), b.size()); }

// Puts the 16-byte text header and a newline before the body, so cases need to spell out only the
// objects.
XLoadResult ParseText(const std::string& body) {
  std::string all = "xof 0302txt 0032\n" + body;
  // The text dies when this returns while callers go on reading the result, which therefore must
  // not point into the input.
  return ParseXFile(reinterpret_cast<const uint8_t*>(all.data()), all.size());
}

}  // namespace

// The text form, read against the values written.
TEST(XFile, TextSceneReadsAsWritten) {
  XLoadResult r = Parse(xw::WriteText(TestScene()));
  ASSERT_TRUE(r.ok) << r.error;
  const XFile& f = r.file;
  EXPECT_EQ(f.format, XFormat::Text);
  // The text header states 32 as its float size, and the reader reports it even though the numbers
  // are written in decimal.
  EXPECT_EQ(f.floatBits, 32);
  EXPECT_EQ(f.ticksPerSecond, 30u);

  // Materials: top-level "Shared", then the inline "Red" of the first mesh.
  ASSERT_EQ(f.materials.size(), 2u);
  EXPECT_EQ(f.materials[0].name, "Shared");
  EXPECT_EQ(f.materials[0].faceColor.g, 0.5f);
  EXPECT_EQ(f.materials[0].power, 5.0f);
  EXPECT_EQ(f.materials[0].specular.b, 0.3f);
  EXPECT_EQ(f.materials[0].emissive.r, 1.0f);
  EXPECT_TRUE(f.materials[0].hasTexture);
  EXPECT_EQ(f.materials[0].textureFilename, "tex/wall_01.bmp");
  EXPECT_EQ(f.materials[1].name, "Red");
  EXPECT_FALSE(f.materials[1].hasTexture);
  // Only "Shared" stands at top level. "Red" is in the file-wide list as well but was defined
  // inside a mesh.
  EXPECT_EQ(f.topLevelMaterials, std::vector<uint32_t>{0});

  ASSERT_EQ(f.meshes.size(), 2u);
  EXPECT_EQ(f.topLevelMeshes, std::vector<uint32_t>{0});
  const XMesh& m = f.meshes[0];
  EXPECT_EQ(m.name, "Mesh13_IL_sword_0");
  ASSERT_EQ(m.vertices.size(), 5u);
  EXPECT_EQ(m.vertices[4].x, 0.5f);
  EXPECT_EQ(m.vertices[4].z, -0.25f);
  ASSERT_EQ(m.faces.size(), 3u);
  EXPECT_EQ(m.faces[0], (std::vector<uint32_t>{0, 1, 2}));
  EXPECT_EQ(m.faces[1], (std::vector<uint32_t>{0, 2, 3, 4}));  // the quad stays one face
  EXPECT_EQ(m.faces[2], (std::vector<uint32_t>{4, 3, 1}));
  ASSERT_EQ(m.normals.size(), 2u);
  EXPECT_EQ(m.normals[0].z, -1.0f);
  // Corners of normal faces index the normals, not the vertices; the corner counts must match
  // those of the mesh faces.
  EXPECT_EQ(m.normalFaces[1], (std::vector<uint32_t>{0, 0, 1, 1}));
  ASSERT_EQ(m.textureCoords.size(), 5u);
  EXPECT_EQ(m.textureCoords[4].v, 0.125f);
  ASSERT_EQ(m.vertexColors.size(), 2u);
  EXPECT_EQ(m.vertexColors[1].index, 4u);
  // Vertex colours are sparse: the entry names vertex 4, and vertices 1 to 3 have none.
  EXPECT_EQ(m.vertexColors[1].color.a, 0.5f);
  EXPECT_TRUE(m.hasMaterialList);
  EXPECT_EQ(m.materials, (std::vector<uint32_t>{0, 1}));  // by reference, then inline
  // Two steps lead to a face's material: face 0 has 1, m.materials[1] is 1, and f.materials[1] is
  // "Red". Face 1 goes through entry 0 to "Shared".
  EXPECT_EQ(m.faceMaterials, (std::vector<uint32_t>{1, 0, 1}));

  // Frames and their references.
  ASSERT_EQ(f.frames.size(), 1u);
  const XFrame& root = f.frames[0];
  EXPECT_EQ(root.name, "Frame0_root");
  EXPECT_TRUE(root.hasTransform);
  // Elements 12 to 14 are the translation, the start of the last row as written: 1.5, -2, 3.25.
  EXPECT_EQ(root.transform[12], 1.5f);
  EXPECT_EQ(root.transform[14], 3.25f);
  ASSERT_EQ(root.children.size(), 2u);
  const XFrame& arm = root.children[0];
  EXPECT_EQ(arm.name, "Frame1_arm");
  EXPECT_EQ(arm.transform[4], -1.0f);
  EXPECT_EQ(arm.meshes, (std::vector<uint32_t>{1, 0}));  // inline "armMesh", then the top-level mesh by name
  EXPECT_EQ(f.meshes[1].name, "armMesh");
  EXPECT_EQ(f.meshes[1].faces[0], (std::vector<uint32_t>{3, 2, 1, 0}));
  EXPECT_EQ(f.meshes[1].materials, std::vector<uint32_t>{0});
  const XFrame& door = root.children[1];
  EXPECT_EQ(door.name, "Frame2_door2");
  EXPECT_FALSE(door.hasTransform);
  // Without a matrix in the file the transform must still be usable, so it is the identity and
  // hasTransform tells the two cases apart.
  EXPECT_EQ(door.transform, kXIdentity);
  // The reference is kept as the arm's depth-first index, apart from the children; the arm itself
  // stays only under the root.
  EXPECT_EQ(door.frameRefs, std::vector<int>{1});
  ASSERT_EQ(door.children.size(), 1u);
  EXPECT_EQ(door.children[0].name, "");

  auto order = XFramesInOrder(f);
  ASSERT_EQ(order.size(), 4u);
  for (size_t i = 0; i < order.size(); ++i) EXPECT_EQ(order[i]->index, static_cast<int>(i));
  // The list holds pointers into f rather than copies, so it is valid only as long as f is neither
  // destroyed nor restructured.
  EXPECT_EQ(order[1], &arm);
  EXPECT_EQ(order[3], &door.children[0]);
  EXPECT_EQ(FindXFrame(f, "Frame2_door2"), &door);
  EXPECT_EQ(FindXFrame(f, "frame2_door2"), nullptr);  // names compare exactly

  // Animation set.
  ASSERT_EQ(f.animationSets.size(), 1u);
  const XAnimationSet& set = f.animationSets[0];
  EXPECT_EQ(set.name, "Walk");
  ASSERT_EQ(set.animations.size(), 2u);
  const XAnimation& a = set.animations[0];
  EXPECT_EQ(a.name, "a1");
  EXPECT_EQ(a.frameName, "Frame1_arm");
  // The animation keeps both the name from the file and the resolved depth-first index.
  EXPECT_EQ(a.frameIndex, 1);
  EXPECT_TRUE(a.hasOptions);
  EXPECT_EQ(a.openClosed, 0u);
  EXPECT_EQ(a.positionQuality, 1u);
  ASSERT_EQ(a.rotationKeys.size(), 2u);
  EXPECT_EQ(a.rotationKeys[1].time, 40u);
  // The first of the four numbers is w, then x, y, z.
  EXPECT_EQ(a.rotationKeys[1].w, 0.70710677f);
  EXPECT_EQ(a.rotationKeys[1].x, 0.0f);
  EXPECT_EQ(a.rotationKeys[1].y, 0.70710677f);
  ASSERT_EQ(a.scaleKeys.size(), 1u);
  EXPECT_EQ(a.scaleKeys[0].value.y, 2.0f);
  ASSERT_EQ(a.positionKeys.size(), 2u);
  EXPECT_EQ(a.positionKeys[1].value.z, -3.0f);
  const XAnimation& b = set.animations[1];
  // This animation comes second but drives the root, so the index follows the named frame and not
  // the animation's position.
  EXPECT_EQ(b.frameIndex, 0);
  EXPECT_FALSE(b.hasOptions);
  ASSERT_EQ(b.matrixKeys.size(), 1u);
  EXPECT_EQ(b.matrixKeys[0].time, 10u);
  // The last row of the key matrix is 4, 5, 6, 1, so element 13 is the y translation.
  EXPECT_EQ(b.matrixKeys[0].value[13], 5.0f);
}

// Every encoding of the scene gives the same data as the text form.
TEST(XFile, EncodingsGiveEqualData) {
  const xw::Scene scene = TestScene();
  XLoadResult text = Parse(xw::WriteText(scene));
  ASSERT_TRUE(text.ok) << text.error;
  struct Case {
    const char* label;
    xw::Bytes bytes;
    XFormat format;
    int bits;
  };
  const xw::Bytes bin32 = xw::WriteBinary(scene);
  // Floats widened to 64 bits convert back to the same 32-bit value, so the exact comparison holds
  // for this form too.
  const xw::Bytes bin64 = xw::WriteBinary(scene, {64, true});
  // The zipped forms keep the float size of what they wrap, hence 64 for the last case. Its blocks
  // of 100 bytes force many block borders, some of them inside tokens or numbers.
  const Case cases[] = {
      {"binary 32", bin32, XFormat::Binary, 32},
      {"binary 64, dword string ends", bin64, XFormat::Binary, 64},
      {"compressed text", xw::Compress(xw::WriteText(scene)), XFormat::TextZip, 32},
      {"compressed binary", xw::Compress(bin32), XFormat::BinaryZip, 32},
      {"compressed binary, small blocks", xw::Compress(bin64, 100), XFormat::BinaryZip, 64},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    XLoadResult r = Parse(c.bytes);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.file.format, c.format);
    EXPECT_EQ(r.file.floatBits, c.bits);
    // The parsed text is the reference. Its values are checked one by one in the test above, so
    // equality here extends those checks to the other encodings.
    EXPECT_EQ(Diff(text.file, r.file), "");
  }
}

// A large mesh spans several compressed blocks, each inflated with the previous output as dictionary.
TEST(XFile, CompressedBlocksChainTheirDictionary) {
  xw::Scene s;
  s.withTemplates = false;
  std::vector<float> verts;
  std::vector<uint32_t> faces;
  const uint32_t n = 3000;
  for (uint32_t i = 0; i < n; ++i) {
    // The coordinates repeat in a grid 17 wide, so the text is full of matches that reach back
    // into earlier blocks when it is compressed.
    verts.insert(verts.end(), {static_cast<float>(i % 17), static_cast<float>(i / 17) * 0.5f, 1.0f});
  }
  // Overlapping triangles over neighbouring vertices: 3000 vertices give 2998 faces, each written
  // as its corner count 3 and three indices.
  for (uint32_t i = 0; i + 2 < n; ++i) faces.insert(faces.end(), {3, i, i + 1, i + 2});
  s.objects.push_back({"Mesh", "big", {I({n}), F(verts), I({n - 2}), I(faces)}});
  const xw::Bytes plain = xw::WriteText(s);
  // Without this check a smaller scene could slip into one block, and the chaining would go
  // untested.
  ASSERT_GT(plain.size(), 2u * 32768u);  // three blocks at the usual size
  XLoadResult a = Parse(plain);
  ASSERT_TRUE(a.ok) << a.error;
  // The smaller size gives at least 17 blocks for the same text, so the dictionary is handed on
  // many more times.
  for (size_t block : {32768u, 4000u}) {
    XLoadResult b = Parse(xw::Compress(plain, block));
    ASSERT_TRUE(b.ok) << b.error;
    EXPECT_EQ(Diff(a.file, b.file), "");
  }
  // The last face, index 2997, starts at vertex 2997 and ends at the last vertex, 2999; nothing
  // was lost at the tail.
  EXPECT_EQ(a.file.meshes[0].faces[2999 - 2], (std::vector<uint32_t>{2997, 2998, 2999}));
}

// Text as exporters write it: commas and doubled semicolons, comments, a GUID after the brace,
// no object names on the inner objects.
TEST(XFile, HandWrittenTextStyle) {
  // Separators vary within the sample, so the reader must take runs of commas and semicolons
  // without counting on one fixed pattern.
  XLoadResult r = ParseText(R"(
// comment line
# another
Frame Box {
  FrameTransformMatrix {
    1.000000,0.000000,0.000000,0.000000,
    0.000000,1.000000,0.000000,0.000000,
    0.000000,0.000000,1.000000,0.000000,
    -1.5,2.0e1,0.000000,1.000000;;
  }
  Mesh {
    <3D82AB44-62DA-11cf-AB39-0020AF71E433>
    4;
    -1.0;-1.0;0.0;,
    1.0;-1.0;0.0;,
    1.0;1.0;0.0;,
    -1.0;1.0;0.0;;
    2;
    3;0,1,2;,
    3;0,2,3;;
    MeshMaterialList {
      1;
      1;
      0;;
      Material {
        0.800000;0.800000;0.800000;1.000000;;
        0.000000;
        0.000000;0.000000;0.000000;;
        1.0;1.0;1.0;;
        TextureFilename {
          "obj/tex/box.bmp";
        }
      }
    }
  }
}
)");
  ASSERT_TRUE(r.ok) << r.error;
  const XFile& f = r.file;
  ASSERT_EQ(f.frames.size(), 1u);
  EXPECT_EQ(f.frames[0].transform[12], -1.5f);
  // 2.0e1 checks the exponent form.
  EXPECT_EQ(f.frames[0].transform[13], 20.0f);
  ASSERT_EQ(f.meshes.size(), 1u);
  // A missing name is accepted and reads as an empty string.
  EXPECT_EQ(f.meshes[0].name, "");
  EXPECT_EQ(f.meshes[0].faces[1], (std::vector<uint32_t>{0, 2, 3}));
  // One face index for two faces: the last one repeats.
  EXPECT_EQ(f.meshes[0].faceMaterials, (std::vector<uint32_t>{0, 0}));
  // The face material leads to the mesh's list, whose entry indexes the file-wide list.
  EXPECT_EQ(f.materials[f.meshes[0].materials[0]].textureFilename, "obj/tex/box.bmp");
  // The mesh sits inside a frame, so it appears in f.meshes but not among the top-level ones.
  EXPECT_TRUE(f.topLevelMeshes.empty());
}

// Every cut of a file fails with a message, except cuts between top-level objects, which read
// as the shorter file they are.
TEST(XFile, TruncatedFilesFailCleanly) {
  const xw::Scene scene = TestScene();
  // The writer reports where each top-level object ends; a cut exactly there leaves a complete,
  // shorter file.
  std::vector<size_t> textEnds, binEnds;
  const xw::Bytes text = xw::WriteText(scene, &textEnds);
  const xw::Bytes bin = xw::WriteBinary(scene, {}, &binEnds);
  // Small blocks put several block borders in the file, so cuts also fall on them.
  const xw::Bytes zip = xw::Compress(bin, 512);
  struct Case {
    const char* label;
    const xw::Bytes* bytes;
    const std::vector<size_t>* ends;
  };
  // The compressed file gets no allowed ends: its header announces the full size, so each shorter
  // version has to fail.
  const std::vector<size_t> none;
  for (const Case& c :
       {Case{"text", &text, &textEnds}, Case{"binary", &bin, &binEnds}, Case{"compressed", &zip, &none}}) {
    SCOPED_TRACE(c.label);
    // Tries each length from zero to one byte short of the whole, parsing from the start each
    // time. The full file is left out because it is meant to succeed.
    for (size_t cut = 0; cut < c.bytes->size(); ++cut) {
      XLoadResult r = ParseXFile(c.bytes->data(), cut);
      bool boundary = false;
      // In text a cut may also drop the final byte of an object's output and still leave it
      // closed. Comparing the pointers is how the text case is recognised.
      for (size_t e : *c.ends) boundary = boundary || cut == e || (c.ends == &textEnds && cut + 1 == e);
      // A successful read is allowed only at a boundary. The reverse isn't demanded: a boundary
      // cut may fail too, provided it gives a message and leaves no frames or meshes.
      if (r.ok) {
        EXPECT_TRUE(boundary) << "cut at " << cut << " of " << c.bytes->size() << " reads as a whole file";
      } else {
        EXPECT_FALSE(r.error.empty()) << "cut at " << cut;
        EXPECT_TRUE(r.file.frames.empty() && r.file.meshes.empty());
      }
    }
  }
  // A few named cuts and their messages.
  EXPECT_NE(ParseXFile(text.data(), 10).error.find("header"), std::string::npos);
  // Two bytes short, the last object is no longer closed, which is reported as an early end and
  // not as a syntax error.
  EXPECT_NE(ParseXFile(text.data(), text.size() - 2).error.find("ends early"), std::string::npos);
  // Losing the final byte is already enough to break the last block.
  EXPECT_NE(ParseXFile(zip.data(), zip.size() - 1).error.find("compressed"), std::string::npos);
}

// Corrupt files fail with a message naming the fault; no huge allocation from a declared count.
TEST(XFile, CorruptTextFailsWithReason) {
  // A text body and a fragment of the message it must cause. Matching a fragment leaves the rest
  // of the wording free to change.
  struct Case {
    const char* body;
    const char* reason;
  };
  // Most meshes here are a plain triangle with a single thing wrong, so the message can only come
  // from that. With 3 vertices the valid indices are 0 to 2, which makes 3 the smallest bad one.
  // The counts of 4000000000 and 1000000 must be refused by comparing them with the remaining
  // input, before memory is reserved for them.
  const Case cases[] = {
      {"Mesh m { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,3;; }", "uses index 3"},
      {"Mesh m { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 2;0,1;; }", "has 2 vertices"},
      {"Mesh m { 4000000000; 0;0;0;; }", "exceeds the data left"},
      {"Mesh m { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1000000; 3;0,1,2;; }", "exceeds the data left"},
      {"Mesh m { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; MeshMaterialList { 1; 1; 1;; {Nope} } }",
       "unresolved material reference 'Nope'"},
      {"Material a { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; }\n"
       "Mesh m { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; MeshMaterialList { 1; 1; 1;; {a} } }",
       "uses material 1 of 1"},
      {"Mesh m { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; MeshNormals { 1; 0;0;1;; 1; 3;0,0,1;; } }", "normal face 0"},
      {"Mesh m { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; MeshTextureCoords { 2; 0;0;, 1;1;; } }",
       "texture coordinate count"},
      {"Mesh m { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; MeshVertexColors { 1; 3; 1;1;1;1;;; } }",
       "vertex colour for vertex 3"},
      {"AnimationSet s { Animation { {Ghost} AnimationKey { 2; 1; 0;3;0,0,0;;; } } }", "unknown frame 'Ghost'"},
      {"Frame f {} AnimationSet s { Animation { {f} AnimationKey { 7; 1; 0;3;0,0,0;;; } } }", "key type 7"},
      {"Frame f {} AnimationSet s { Animation { {f} AnimationKey { 2; 1; 0;4;0,0,0,0;;; } } }", "with 4 values"},
      {"Frame f { {Elsewhere} }", "unknown object 'Elsewhere'"},
      {"Material a { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; TextureFilename { \"open; } }", "unterminated string"},
      {"Frame f { FrameTransformMatrix { 1,0,0,0, x } }", "where a number belongs"},
      {"Mesh m { -3; }", "out of range"},
      {"}", "at top level"},
      {"Frame f { @ }", "unexpected character"},
  };
  for (const Case& c : cases) {
    XLoadResult r = ParseText(c.body);
    EXPECT_FALSE(r.ok) << c.body;
    // Prints the body and the message received, because the cases carry no labels.
    EXPECT_NE(r.error.find(c.reason), std::string::npos) << c.body << "\n  gave: " << r.error;
  }
}

TEST(XFile, DeepNestingFailsWithoutOverflow) {
  // Frames nest up to 64 levels.
  for (int levels : {64, 65}) {
    std::string nested;
    for (int i = 0; i < levels; ++i) nested += "Frame{";
    for (int i = 0; i < levels; ++i) nested += "}";
    // The limit is checked on both sides: 64 levels pass and 65 fail.
    EXPECT_EQ(ParseText(nested).ok, levels == 64) << levels << " levels";
  }
  std::string body;
  // None of these braces is closed, so the file also ends early. Expecting the nesting message
  // shows that the depth is checked while descending, before the end is reached.
  for (int i = 0; i < 100000; ++i) body += "Frame{";
  XLoadResult r = ParseText(body);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find("nested deeper"), std::string::npos) << r.error;
  // Deep unknown objects are skipped without recursion.
  body.clear();
  for (int i = 0; i < 100000; ++i) body += "Gadget{";
  for (int i = 0; i < 100000; ++i) body += "}";
  // Reuses r, so the earlier failure is replaced. Success shows that the limit of 64 applies to
  // frames and not to skipped objects.
  r = ParseText(body);
  EXPECT_TRUE(r.ok) << r.error;
}

TEST(XFile, CorruptHeadersAndBinaryFail) {
  // Built from a string without its terminator, so each sample has exactly the characters shown.
  auto bytes = [](const std::string& s) { return xw::Bytes(s.begin(), s.end()); };
  struct Case {
    const char* label;
    xw::Bytes data;
    const char* reason;
  };
  xw::Bytes bin = xw::WriteBinary(TestScene());
  xw::Bytes badToken = bin;
  // Tokens are two bytes with the low one first, and the high byte is already zero, so the token
  // reads as 99.
  badToken[16] = 99;  // first token of the body
  xw::Bytes hugeList = xw::WriteBinary({{{"Mesh", "m", {I({1, 2})}}}, false});
  // The offset adds up from the layout: 16 for the header, 10 for the name "Mesh" (token 2, length
  // 4, text 4), 7 for "m", 2 for the brace, 2 for the list token, and 3 to reach the top byte of
  // the count. The count turns from 2 into 0x7F000002. The scene is written without templates, or
  // these offsets would not hold.
  hugeList[16 + 10 + 7 + 2 + 2 + 3] = 0x7f;  // top byte of the integer list's count
  xw::Bytes zip = xw::Compress(bin);
  xw::Bytes badSig = zip;
  // After the header come the total size (4 bytes) and the two sizes of the first block (2 each),
  // so this hits the "C" of its signature.
  badSig[16 + 4 + 4] = 'X';
  xw::Bytes badSize = zip;
  // Flips the lowest bit of the stated total, making it wrong by one while the blocks stay intact.
  badSize[16] ^= 1;
  xw::Bytes badData = zip;
  // The 6 skips the block's two sizes and its signature; the damaged byte is the fourth of the
  // compressed stream.
  badData[16 + 4 + 6 + 3] ^= 0x55;
  const Case cases[] = {
      {"empty", {}, "header"},
      {"no signature", bytes("xyz 0302txt 0032Frame{}"), "signature"},
      {"bad format", bytes("xof 0302abc 0032"), "format"},
      {"bad float size", bytes("xof 0302txt 0016"), "float size"},
      {"bad version", bytes("xof 03x2txt 0032"), "version"},
      {"unknown token", badToken, "unknown binary token 99"},
      {"huge list", hugeList, "truncated number list"},
      {"no CK", badSig, "CK signature"},
      {"wrong total", badSize, "header says"},
      {"bad deflate", badData, "compressed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The empty case passes size zero and possibly a null pointer, so the size has to be looked at
    // before the data.
    XLoadResult r = ParseXFile(c.data.data(), c.data.size());
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find(c.reason), std::string::npos) << r.error;
  }
}

TEST(XFile, LoadsFromPath) {
  const std::string dir = harness::ScratchDir("xfile-load");
  const std::string path = dir + "/Icon_enemy";  // the game's names carry no extension
  const xw::Bytes zip = xw::Compress(xw::WriteText(TestScene()));
  // Built from iterators because compressed data contains zero bytes, which would end a C string.
  harness::WriteFile(path, std::string(zip.begin(), zip.end()));
  XLoadResult r = LoadXFile(path);
  ASSERT_TRUE(r.ok) << r.error;
  // The name gives no hint of the format, so the compressed text must be recognised by its header.
  EXPECT_EQ(r.file.meshes[0].name, "Mesh13_IL_sword_0");
  XLoadResult missing = LoadXFile(dir + "/none");
  EXPECT_FALSE(missing.ok);
  // A file that can't be opened is reported through the same result type as a parse failure.
  EXPECT_NE(missing.error.find("cannot open"), std::string::npos);
}

// Forms the reader takes besides the usual ones.
TEST(XFile, AcceptedVariants) {
  // An empty body is an empty file.
  XLoadResult r = ParseText("");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_TRUE(r.file.frames.empty());

  // An animation outside a set, a frame given inside an animation, a GUID-only reference,
  // key type 3 read as a matrix, and two frames of one name (the later one is bound).
  r = ParseText(R"(
Frame twin { Frame twin { } Frame 01_body { {later} } }
Mesh later { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; }
Animation loose {
  { <11111111-2222-3333-4444-555555555555> }
  { twin }
  AnimationKey { 3; 1; 5; 16; 1,0,0,0, 0,1,0,0, 0,0,1,0, 7,8,9,1;;; }
}
AnimationSet s {
  Animation {
    Frame inner { FrameTransformMatrix { 2,0,0,0, 0,2,0,0, 0,0,2,0, 0,0,0,1;; } }
    AnimationKey { 2; 1; 0; 3; 1, 1, 1;;; }
  }
}
)");
  ASSERT_TRUE(r.ok) << r.error;
  const XFile& f = r.file;
  // "inner" was written inside an animation but joins the top-level frames after "twin".
  ASSERT_EQ(f.frames.size(), 2u);
  EXPECT_EQ(f.frames[1].name, "inner");
  EXPECT_EQ(f.frames[0].children[1].name, "01_body");                   // a name may start with digits
  EXPECT_EQ(f.frames[0].children[1].meshes, std::vector<uint32_t>{0});  // named before its definition
  // Numbering runs on across top-level frames: twin 0, its inner twin 1, 01_body 2, inner 3.
  EXPECT_EQ(f.frames[1].index, 3);
  EXPECT_EQ(f.frames[1].transform[5], 2.0f);
  // The loose animation gets a set of its own with an empty name, placed before "s" as in the
  // file.
  ASSERT_EQ(f.animationSets.size(), 2u);
  EXPECT_EQ(f.animationSets[0].name, "");
  const XAnimation& loose = f.animationSets[0].animations[0];
  EXPECT_EQ(loose.name, "loose");
  EXPECT_EQ(loose.frameIndex, 1);  // the inner "twin"
  ASSERT_EQ(loose.matrixKeys.size(), 1u);
  // The last row is 7, 8, 9, 1, so element 14 is the z translation.
  EXPECT_EQ(loose.matrixKeys[0].value[14], 9.0f);
  // No reference is given here; the frame defined inside the animation becomes its target.
  EXPECT_EQ(f.animationSets[1].animations[0].frameName, "inner");
  EXPECT_EQ(f.animationSets[1].animations[0].frameIndex, 3);
  // The lookup by name must settle on the same twin as the animation did, or callers would move
  // one frame and search another.
  EXPECT_EQ(FindXFrame(f, "twin"), &f.frames[0].children[0]);
}
