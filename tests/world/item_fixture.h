// The item models, the ring menu's frames and the two room item slots loaded from the stand-in
// data, a camera and a player body with its two hand sword frames and attack points.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "combat/actor.h"
#include "combat/effect_pool.h"
#include "engine/graph_release.h"
#include "engine/graph_root.h"
#include "harness/game_run.h"
#include "platform/rm_frame.h"
#include "platform/rm_mesh.h"
#include "platform/testing.h"
#include "scenes/combo.h"
#include "scenes/save_records.h"
#include "world/game_records.h"
#include "world/game_scene.h"
#include "world/ring_menu.h"
#include "world/room_items.h"
#include "world/rooms.h"

namespace fixture {

class Items : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string dir = harness::StandInCopy(::testing::UnitTest::GetInstance()->current_test_info()->name());
    ASSERT_FALSE(dir.empty());
    ASSERT_NE(getcwd(old_, sizeof old_), nullptr);
    ASSERT_EQ(chdir(dir.c_str()), 0);
    baseline_ = plat::LiveObjectCount();
    gSceneRoot = plat::Frame::Create(nullptr);
    gWorldFrame = plat::Frame::Create(gSceneRoot);
    gCameraFrame = plat::Frame::Create(gSceneRoot);
    gSelectedCharacter = 0;
    gGameSubState = kSubStatePlay;
    gPlayerStatus = PlayerStatus{};
    gRoomRecords = {};
    gRoomItemCategory.fill(0);
    gRoomItemIndex.fill(0);
    gRoomItemState.fill(0);
    gItemRiseTicks = 0;
    Actor& p = gActors[0];
    p = Actor{};
    p.bodyFrame = plat::Frame::Create(gWorldFrame);
    for (int i = 1; i <= 2; ++i) gPlayerPartFrames[i] = plat::Frame::Create(p.bodyFrame);
    p.attackPoint[1] = plat::Frame::Create(gPlayerPartFrames[1]);
    p.attackPoint[0] = plat::Frame::Create(gPlayerPartFrames[2]);
    p.hp = p.maxHp = 100;
    p.active = 1;
    // The camera behind the player, who faces -z.
    gCameraFrame->SetPosition(gSceneRoot, 0.0f, 3.0f, 8.0f);
    gCameraFrame->SetOrientation(gSceneRoot, 0.0f, -0.3f, -1.0f, 0.0f, 1.0f, 0.0f);
    ASSERT_TRUE(LoadSwordMeshes());
    ASSERT_TRUE(LoadSkillMeshes());
    ASSERT_TRUE(LoadItemMeshes());
    ASSERT_TRUE(CreateItemRingFrames());
    for (plat::Frame*& f : gRoomItemFrames) f = plat::Frame::Create(gWorldFrame);
    ResetRingMenu();
    ClearRoomItems();
  }
  void TearDown() override {
    SetSpawnEffectSeam({});
    ReleaseGameResources();
    gActors[0] = Actor{};
    ReleaseAndClear(gCameraFrame);
    ReleaseAndClear(gWorldFrame);
    ReleaseAndClear(gSceneRoot);
    EXPECT_EQ(plat::LiveObjectCount(), baseline_);
    if (old_[0]) {
      EXPECT_EQ(chdir(old_), 0);
    }
  }

  // One game tick's worth of pad words: this tick's first.
  static void Pad(uint32_t now, uint32_t before = 0) {
    uint32_t* in = gActors[0].input;
    in[1] = before;
    in[0] = now;
  }
  // The player stands at p in the scene root.
  static void PlayerAt(float x, float y, float z) {
    gActors[0].position[0] = x;
    gActors[0].position[1] = y;
    gActors[0].position[2] = z;
  }
  static plat::Vec3 WorldOf(plat::Frame* f) {
    plat::Vec3 v;
    f->GetPosition(gSceneRoot, &v);
    return v;
  }
  static bool Shows(plat::Frame* f, plat::Visual* v) {
    for (plat::Visual* x : f->GetVisuals())
      if (x == v) return true;
    return false;
  }

  char old_[4096] = {};
  int baseline_ = 0;
};

}  // namespace fixture
