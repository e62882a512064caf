/*
 * Writes small model scenes to scratch files as text, binary or compressed bytes, loads them back
 * through the platform classes and compares the result with values worked out by hand. One scene,
 * a hinged square with a material and a two-key animation, serves the load tests for animation
 * sets, mesh builders and frames. A second, a single joint, checks that animation keys rebuild the
 * joint's own matrix. Objects are reference counted, so a test releases what it creates, and the
 * first test compares the live object count with its starting value after each pass.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "harness/game_run.h"
#include "platform/rm_animation.h"
#include "platform/rm_mesh.h"
#include "xfile_writer.h"
#include "platform/testing.h"

using namespace plat;
using xw::F;
using xw::I;
using xw::O;
using xw::R;

namespace {

// Builds the scene whose numbers the tests below rely on: a unit square under two nested frames,
// with one shared material and one animation of the inner frame. Changing a value here changes the
// expected positions, colours and key times there.
xw::Scene Model() {
  xw::Scene s;
  s.objects.push_back({"Header", "", {I({1}), I({0}), I({1})}});
  // Face colour with alpha, then power, specular and emissive. The tests read back the alpha of
  // 0.5 and the emissive blue of 1.
  s.objects.push_back({"Material", "Skin", {F({1, 1, 1, 0.5f}), F({4}), F({0, 0, 0}), F({0.25f, 0.5f, 1})}});
  // The outer frame shifts by (0, 1, 0) and the inner by (2, 0, 0), so the arm sits at (2, 1, 0)
  // from the root. Each face is a corner count followed by its indices, giving (0, 1, 2) and (0,
  // 2, 3).
  s.objects.push_back({"Frame",
                       "Frame0_body",
                       {O("FrameTransformMatrix", "", {F({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 1, 0, 1})}),
                        O("Frame", "Frame1_arm",
                          {O("FrameTransformMatrix", "", {F({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 2, 0, 0, 1})}),
                           O("Mesh", "Mesh1_arm",
                             {I({4}), F({0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}), I({2}), I({3, 0, 1, 2, 3, 0, 2, 3}),
                              O("MeshTextureCoords", "", {I({4}), F({0, 0, 1, 0, 1, 1, 0, 1})}),
                              O("MeshMaterialList", "", {I({1}), I({2}), I({0, 0}), R("Skin")})})})}});
  // Key type 0 is rotation, stored w first, and type 2 is position; each key is a time, a value
  // count and the values. Between times 1 and 11 the arm turns by 90 degrees about y, since 2 *
  // acos(0.7071) = 90, and moves from x = 2 to x = 4.
  s.objects.push_back(
      {"AnimationSet",
       "Swing",
       {O("Animation", "",
          {R("Frame1_arm"),
           O("AnimationKey", "",
             {I({0}), I({2}), I({1, 4}), F({1, 0, 0, 0}), I({11, 4}), F({0.70710677f, 0, -0.70710677f, 0})}),
           O("AnimationKey", "", {I({2}), I({2}), I({1, 3}), F({2, 0, 0}), I({11, 3}), F({4, 0, 0})})})}});
  return s;
}

// Copies the bytes by range rather than as a C string, so zero bytes in the binary form reach the
// file.
std::string WriteModel(const std::string& dir, const std::string& name, const xw::Bytes& bytes) {
  std::string path = dir + "/" + name;
  harness::WriteFile(path, std::string(bytes.begin(), bytes.end()));
  return path;
}

}  // namespace

TEST(ModelLoad, AnimationSetBuildsNamedFramesAndPoses) {
  std::string dir = harness::ScratchDir("model-load");
  // Baseline for the check that ends each pass. A leftover from the text pass would also share its
  // name with an object of the binary pass, and the lookups below go by name alone.
  int before = LiveObjectCount();
  for (bool binary : {false, true}) {
    SCOPED_TRACE(binary ? "binary" : "text");
    xw::Bytes bytes = binary ? xw::WriteBinary(Model()) : xw::WriteText(Model());
    std::string path = WriteModel(dir, binary ? "chr_b" : "chr_t", bytes);
    Frame* root = Frame::Create(nullptr);
    Frame* body = Frame::Create(root);
    AnimationSet* set = AnimationSet::Create();
    ASSERT_TRUE(set->Load(path.c_str(), body));
    EXPECT_EQ(set->AnimationCount(), 1);

    // The lookup's result is released at the end of the pass, as is the mesh's; the pointers taken
    // from GetChildren and GetVisuals are not.
    Frame* arm = FindNamed<Frame>("Frame1_arm");
    ASSERT_NE(arm, nullptr);
    ASSERT_EQ(body->GetChildren().size(), 1u);
    EXPECT_EQ(body->GetChildren()[0]->GetName(), "Frame0_body");
    EXPECT_EQ(arm->GetParent(), body->GetChildren()[0]);
    Vec3 p;
    arm->GetPosition(root, &p);
    EXPECT_FLOAT_EQ(p.x, 2);
    EXPECT_FLOAT_EQ(p.y, 1);

    Mesh* mesh = FindNamed<Mesh>("Mesh1_arm");
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(arm->GetVisuals().size(), 1u);
    EXPECT_EQ(arm->GetVisuals()[0], mesh);
    ASSERT_EQ(mesh->GetFaceCount(), 2);
    const Face* f1 = mesh->Faces()[1];
    Vec3 v;
    f1->GetVertex(1, &v, nullptr);  // face 1 = (0, 2, 3): second vertex is vertex 2
    EXPECT_FLOAT_EQ(v.x, 1);
    EXPECT_FLOAT_EQ(v.y, 1);
    // Packed with alpha in the top byte: 0.5 * 255 rounds to 0x80, and the white channels give FF.
    EXPECT_EQ(f1->GetColor(), 0x80FFFFFFu);
    EXPECT_FLOAT_EQ(f1->PeekMaterial()->emissive.b, 1.0f);
    // The third corner of face 1 is vertex 3, whose texture coordinates are (0, 1).
    EXPECT_FLOAT_EQ(f1->Vertices()[2].v, 1.0f);
    Vec3 n;
    mesh->Faces()[0]->GetNormal(&n);  // (1,0,0) x (1,1,0) = (0,0,1)
    EXPECT_FLOAT_EQ(n.z, 1);
    // The material is shared: an emissive change reaches every face using it.
    Material* m = mesh->Faces()[0]->GetMaterial();
    m->SetEmissive(0, 0, 0);
    EXPECT_FLOAT_EQ(f1->PeekMaterial()->emissive.b, 0.0f);
    m->Release();

    // Renaming after the load does not unbind the animation.
    arm->SetName("Frame1_renamed");
    // Time 6 lies at (6 - 1) / (11 - 1) = 0.5 between the keys, so x = 2 + 0.5 * (4 - 2).
    set->SetTime(6);  // half way: 45 degrees about y, x = 3
    Vec3 d;
    arm->GetOrientation(body->GetChildren()[0], &d, nullptr);
    EXPECT_NEAR(d.x, std::sqrt(0.5f), 1e-5f);
    EXPECT_NEAR(d.z, std::sqrt(0.5f), 1e-5f);
    arm->GetPosition(root, &p);
    EXPECT_NEAR(p.x, 3, 1e-5f);
    set->SetTime(500);  // clamped at the last key
    arm->GetOrientation(body->GetChildren()[0], &d, nullptr);
    EXPECT_NEAR(d.x, 1, 1e-5f);
    arm->GetPosition(root, &p);
    EXPECT_NEAR(p.x, 4, 1e-5f);
    // Times before the first key hold that key's pose, here x = 2.
    set->SetTime(-3);
    arm->GetPosition(root, &p);
    EXPECT_NEAR(p.x, 2, 1e-5f);

    mesh->Release();
    arm->Release();
    set->Release();
    body->Release();
    root->Release();
    EXPECT_EQ(LiveObjectCount(), before);
  }
}

TEST(ModelLoad, MeshBuilderAndBadFiles) {
  std::string dir = harness::ScratchDir("model-load-bad");
  xw::Bytes bytes = xw::WriteText(Model());
  std::string good = WriteModel(dir, "map", bytes);
  MeshBuilder* mb = MeshBuilder::Create();
  ASSERT_TRUE(mb->Load(good.c_str()));
  ASSERT_EQ(mb->GetFaceCount(), 2);
  Vec3 v;
  mb->Faces()[0]->GetVertex(1, &v, nullptr);  // placed by its frames: (1,0,0) + (2,1,0)
  EXPECT_FLOAT_EQ(v.x, 3);
  EXPECT_FLOAT_EQ(v.y, 1);

  // Keeps the first two thirds of the text, so the header is intact and the data ends partway
  // through.
  xw::Bytes cut(bytes.begin(), bytes.begin() + bytes.size() * 2 / 3);
  std::string truncated = WriteModel(dir, "cut", cut);
  EXPECT_FALSE(mb->Load(truncated.c_str()));
  EXPECT_EQ(mb->GetFaceCount(), 2);  // unchanged
  EXPECT_FALSE(mb->Load((dir + "/missing").c_str()));
  mb->Release();

  Frame* parent = Frame::Create(nullptr);
  // The failed load must leave no children behind, or the count of one after the good load would
  // be two.
  EXPECT_FALSE(parent->Load(truncated.c_str()));
  ASSERT_TRUE(parent->Load(good.c_str()));
  ASSERT_EQ(parent->GetChildren().size(), 1u);
  EXPECT_EQ(parent->GetChildren()[0]->GetName(), "Frame0_body");
  // Empties the parent again, so the checks after the failed animation load show that it attached
  // nothing.
  parent->DeleteChild(parent->GetChildren()[0]);
  AnimationSet* set = AnimationSet::Create();
  EXPECT_FALSE(set->Load(truncated.c_str(), parent));
  EXPECT_TRUE(parent->GetChildren().empty());
  EXPECT_TRUE(parent->GetVisuals().empty());
  set->Release();
  parent->Release();
}

namespace {

// A joint whose bind matrix is scale, then a 30 degree turn about (1, 2, 3) normalised, then a
// translation; its animation's first keys (scale, rotation, position, or one matrix key)
// describe the same pose, as model exporters write them.
struct JointPose {
  Mat4 bind;
  Vec3 scale{2.0f, 0.5f, 1.5f};
  Vec3 pos{1.0f, -2.0f, 3.5f};
  Quat key;  // the file's rotation key
  JointPose() {
    Vec3 axis;
    Normalize({1, 2, 3}, &axis);
    // Quaternions take half the turn, so 15 degrees here stands for 30; the matrix below gets the
    // full angle as 2 * half.
    const float half = 15.0f * 3.14159265f / 180.0f;
    // Exporters store the quaternion of the inverse turn.
    key = {std::cos(half), -axis.x * std::sin(half), -axis.y * std::sin(half), -axis.z * std::sin(half)};
    // The leftmost factor applies first. With unequal scales the order matters: turning before
    // scaling would give a sheared, different matrix.
    bind = Mat4::Scale(scale.x, scale.y, scale.z) * Mat4::Rotation(axis, 2 * half) *
           Mat4::Translation(pos.x, pos.y, pos.z);
  }
  // Flattens the matrix row by row into the 16 floats that both the frame transform and a matrix
  // key take, with the translation in the last row.
  std::vector<float> BindFloats() const {
    std::vector<float> v;
    for (const auto& row : bind.m) v.insert(v.end(), row, row + 4);
    return v;
  }
  // Describes the bind pose either as one matrix key (type 4) or as separate scale (1), rotation
  // (0) and position (2) keys, all starting at time 0.
  xw::Scene File(bool matrixKey) const {
    xw::Scene s;
    s.objects.push_back({"Header", "", {I({1}), I({0}), I({1})}});
    s.objects.push_back({"Frame", "Joint", {O("FrameTransformMatrix", "", {F(BindFloats())})}});
    std::vector<xw::Item> keys;
    if (matrixKey) {
      keys.push_back(O("AnimationKey", "", {I({4}), I({1}), I({0, 16}), F(BindFloats())}));
    } else {
      keys.push_back(O("AnimationKey", "", {I({1}), I({1}), I({0, 3}), F({scale.x, scale.y, scale.z})}));
      // The second key, no rotation at time 10, makes the pose at time 0 depend on picking the
      // first key exactly; blending even slightly towards the second would show in the matrix.
      keys.push_back(O("AnimationKey", "",
                       {I({0}), I({2}), I({0, 4}), F({key.w, key.x, key.y, key.z}), I({10, 4}), F({1, 0, 0, 0})}));
      keys.push_back(O("AnimationKey", "", {I({2}), I({1}), I({0, 3}), F({pos.x, pos.y, pos.z})}));
    }
    std::vector<xw::Item> anim = {R("Joint")};
    anim.insert(anim.end(), keys.begin(), keys.end());
    s.objects.push_back({"AnimationSet", "Pose", {O("Animation", "", anim)}});
    return s;
  }
};

}  // namespace

TEST(ModelLoad, FirstKeysReproduceTheFrameMatrix) {
  std::string dir = harness::ScratchDir("model-load-keys");
  const JointPose pose;
  for (bool matrixKey : {false, true}) {
    const xw::Scene scene = pose.File(matrixKey);
    const std::vector<std::pair<const char*, xw::Bytes>> forms = {
        {"text", xw::WriteText(scene)},
        {"binary", xw::WriteBinary(scene)},
        {"compressed", xw::Compress(xw::WriteBinary(scene))},
    };
    for (const auto& [form, bytes] : forms) {
      SCOPED_TRACE(std::string(form) + (matrixKey ? ", matrix key" : ", scale, rotation and position keys"));
      // The name depends on the form alone, so the second round overwrites the files of the first
      // before loading them.
      std::string path = WriteModel(dir, std::string("joint_") + form, bytes);
      Frame* root = Frame::Create(nullptr);
      AnimationSet* set = AnimationSet::Create();
      ASSERT_TRUE(set->Load(path.c_str(), root));
      ASSERT_EQ(root->GetChildren().size(), 1u);
      Frame* joint = root->GetChildren()[0];
      joint->SetLocalMatrix(Mat4::Identity());  // the pose must come from the keys alone
      set->SetTime(0);
      const Mat4 got = joint->GetLocalMatrix();
      for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
          EXPECT_NEAR(got.m[i][j], pose.bind.m[i][j], 1e-6f) << "row " << i << " column " << j;
      set->Release();
      root->Release();
    }
  }
}
