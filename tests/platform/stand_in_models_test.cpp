#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "harness/game_run.h"
#include "platform/rm_animation.h"
#include "platform/rm_mesh.h"
#include "platform/rm_viewport.h"
#include "platform/testing.h"

using namespace plat;
namespace fs = std::filesystem;

// Every model of the stand-in set loads, with the names the game looks up.
TEST(StandInModels, EveryModelLoads) {
  const fs::path obj = fs::path(harness::StandInData()) / "obj";
  ASSERT_TRUE(fs::is_directory(obj));
  // The count is taken before the first load, so anything a load leaves alive shows up in the
  // comparison at the end.
  int before = LiveObjectCount(), files = 0;
  for (const auto& e : fs::recursive_directory_iterator(obj)) {
    if (!e.is_regular_file()) continue;
    ++files;
    Frame* parent = Frame::Create(nullptr);
    // A failed load is only recorded, so the releases still run and the remaining files are still
    // tried.
    EXPECT_TRUE(parent->Load(e.path().c_str())) << e.path();
    parent->Release();
    AnimationSet* set = AnimationSet::Create();
    Frame* body = Frame::Create(nullptr);
    EXPECT_TRUE(set->Load(e.path().c_str(), body)) << e.path();
    set->Release();
    body->Release();
  }
  // Without a minimum, an empty directory would pass the test.
  EXPECT_GT(files, 20);
  EXPECT_EQ(LiveObjectCount(), before);
}

TEST(StandInModels, PlayerCharacterIsNamedAndDraws) {
  const fs::path il = fs::path(harness::StandInData()) / "obj/chr/IL";
  Frame* root = Frame::Create(nullptr);
  Frame* camera = Frame::Create(root);
  Frame* body = Frame::Create(root);
  AnimationSet* set = AnimationSet::Create();
  ASSERT_TRUE(set->Load(il.c_str(), body));
  EXPECT_GT(set->AnimationCount(), 0);
  for (const char* name : {"Frame13_IL_sword_0", "Frame14_IL_sword_1", "Frame0_IL_pants"}) {
    Frame* f = FindNamed<Frame>(name);
    EXPECT_NE(f, nullptr) << name;
    // A successful lookup hands out a reference of its own, which has to be given back.
    if (f) f->Release();
  }
  for (const char* name : {"Mesh13_IL_sword_0", "Mesh14_IL_sword_1"}) {
    Mesh* m = FindNamed<Mesh>(name);
    EXPECT_NE(m, nullptr) << name;
    if (m) m->Release();
  }
  set->SetTime(1.0f);
  // Seen from 4 units in front (the model faces its own -z), it covers the middle of the view.
  camera->SetPosition(root, 0, 1, -4);
  constexpr int W = 64, H = 48;
  // Clear is not called in this test, so the buffers start out as black and farthest depth by
  // hand. Any nonzero pixel therefore comes from the model.
  std::vector<uint16_t> color(W * H, 0), depth(W * H, 0xFFFF);
  ImDevice dev;
  dev.SetTarget({color.data(), W, depth.data(), W, W, H, 0, 0, W, H});
  Viewport* vp = Viewport::Create(&dev, camera, 0, 0, W, H);
  vp->SetField(0.8f);
  ASSERT_TRUE(vp->Render(root));
  int drawn = 0;
  for (uint16_t c : color) drawn += c != 0;
  EXPECT_GT(drawn, 40);
  EXPECT_NE(color[(H / 2) * W + W / 2], 0);
  vp->Release();
  set->Release();
  camera->Release();
  body->Release();
  root->Release();
}
