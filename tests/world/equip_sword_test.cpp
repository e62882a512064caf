// Swords in character 0's hands: the fields, the mesh on each sword frame and the attack
// points at the blade tips, on hand-made frames and on the built stand-in character.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "combat/actor.h"
#include "combat/actor_states.h"
#include "combat/hits.h"
#include "combat/swords.h"
#include "engine/scene_root.h"
#include "harness/game_run.h"
#include "harness/targets.h"
#include "platform/rm_frame.h"
#include "platform/rm_mesh.h"
#include "platform/testing.h"
#include "scenes/save_records.h"
#include "world/game_records.h"
#include "world/game_scene.h"
#include "world/ring_menu.h"

namespace {

// The attack point of a hand relative to that hand's sword frame.
plat::Vec3 Tip(int hand) {
  // Hand 0 is the right and hand 1 the left. The sword frames follow that order as parts 1 and 2,
  // but the attack points run the other way: index 1 for the right hand, 0 for the left.
  plat::Vec3 p{};
  gActors[0].attackPoint[hand == 0 ? 1 : 0]->GetPosition(gPlayerPartFrames[1 + hand], &p);
  return p;
}

class EquipSwordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The table has to be filled first, because both EquipSword's tips and the expected lengths
    // depend on it.
    InitSwordTable();
    gSceneRoot = plat::Frame::Create(nullptr);
    body_ = plat::Frame::Create(gSceneRoot);
    for (int hand = 0; hand < 2; ++hand) {
      gPlayerPartFrames[1 + hand] = plat::Frame::Create(body_);
      gActors[0].attackPoint[hand == 0 ? 1 : 0] = plat::Frame::Create(gPlayerPartFrames[1 + hand]);
    }
    // Empty builders are enough here: the tests compare which mesh pointer hangs on a frame, not
    // its shape.
    for (plat::MeshBuilder*& m : gSwordMeshes) m = plat::MeshBuilder::Create();
    gPlayerStatus = {};
  }
  void TearDown() override {
    for (plat::MeshBuilder*& m : gSwordMeshes) {
      // WithoutMeshesTheTipsAreStillPlaced has already released and nulled these, so null has to
      // be accepted.
      if (m) m->Release();
      m = nullptr;
    }
    for (int hand = 0; hand < 2; ++hand) {
      gActors[0].attackPoint[hand == 0 ? 1 : 0]->Release();
      gActors[0].attackPoint[hand == 0 ? 1 : 0] = nullptr;
      gPlayerPartFrames[1 + hand]->Release();
      gPlayerPartFrames[1 + hand] = nullptr;
    }
    body_->Release();
    gSceneRoot->Release();
    gSceneRoot = nullptr;
  }
  // Both hands hold what the fields say, as the character is built.
  void Hold(int right, int left) {
    // Both fields are set before either call. EquipSword trades swords when the other hand holds
    // the one asked for, so a field left from an earlier case could set off a swap.
    gPlayerStatus.rightSword = right;
    gPlayerStatus.leftSword = left;
    EquipSword(0, right);
    EquipSword(1, left);
  }
  void ExpectHolding(int right, int left) {
    EXPECT_EQ(gPlayerStatus.rightSword, right);
    EXPECT_EQ(gPlayerStatus.leftSword, left);
    const int held[2] = {right, left};
    for (int hand = 0; hand < 2; ++hand) {
      SCOPED_TRACE(hand == 0 ? "right hand" : "left hand");
      const auto& visuals = gPlayerPartFrames[1 + hand]->GetVisuals();
      // Exactly one visual means that the new mesh was added and the one held before was taken
      // off.
      ASSERT_EQ(visuals.size(), 1u);
      EXPECT_EQ(visuals[0], gSwordMeshes[held[hand]]);
      const plat::Vec3 tip = Tip(hand);
      EXPECT_FLOAT_EQ(tip.x, 0.0f);
      EXPECT_FLOAT_EQ(tip.y, 0.0f);
      // The blade runs along the sword frame's -z, so the tip lies one table length down that
      // axis.
      EXPECT_FLOAT_EQ(tip.z, -gSwordTable[held[hand]].length);
    }
  }

  plat::Frame* body_ = nullptr;
};

TEST_F(EquipSwordTest, HandsTakeSwapOrKeepTheirSwords) {
  // Each row names the hand and sword asked for, what both hands held before, and what they should
  // hold afterwards. With 0 right and 1 left, asking for 1 on the right gives 1 right and 0 left,
  // so a sword is never in both hands. Ids 16 and -1 and hand 2 change nothing.
  struct Case {
    const char* name;
    int hand, sword;
    int right, left;  // held before
    int wantRight, wantLeft;
    // clang-format off
  } cases[] = {
      {"new sword right", 0, 5, 0, 1, 5, 1},
      {"new sword left", 1, 7, 0, 1, 0, 7},
      {"left's sword to the right", 0, 1, 0, 1, 1, 0},
      {"right's sword to the left", 1, 3, 3, 8, 8, 3},
      {"the same sword again", 0, 0, 0, 1, 0, 1},
      {"a sword id past the table", 0, 16, 0, 1, 0, 1},
      {"a negative sword id", 1, -1, 0, 1, 0, 1},
      {"a hand that is not one", 2, 5, 0, 1, 0, 1},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The previous case leaves its meshes on the frames, so every sword mesh is taken off both
    // hands before this case's own are put on.
    for (int hand = 0; hand < 2; ++hand)
      for (plat::MeshBuilder* m : gSwordMeshes) gPlayerPartFrames[1 + hand]->DeleteVisual(m);
    Hold(c.right, c.left);
    EquipSword(c.hand, c.sword);
    ExpectHolding(c.wantRight, c.wantLeft);
  }
}

TEST_F(EquipSwordTest, WithoutMeshesTheTipsAreStillPlaced) {
  // The pointers are nulled as well as released, since a null entry is how EquipSword sees that a
  // mesh is not there.
  for (plat::MeshBuilder*& m : gSwordMeshes) {
    m->Release();
    m = nullptr;
  }
  Hold(5, 7);
  for (int hand = 0; hand < 2; ++hand) EXPECT_TRUE(gPlayerPartFrames[1 + hand]->GetVisuals().empty());
  // The lengths still come from the table: 1.4 for sword 5 and 0.6 for sword 7.
  EXPECT_FLOAT_EQ(Tip(0).z, -1.4f);
  EXPECT_FLOAT_EQ(Tip(1).z, -0.6f);
}

// The stand-in character built as a play builds it.
class BuiltCharacter : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(getcwd(oldDir_, sizeof oldDir_));
    // The loaders called by these tests take no path, so the working directory has to be the data
    // directory before they run.
    ASSERT_EQ(chdir(harness::StandInData().c_str()), 0);
    // Counted before the scene frames exist, so the check in TearDown covers them as well as what
    // the build creates.
    before_ = plat::LiveObjectCount();
    InitSwordTable();
    gSceneRoot = plat::Frame::Create(nullptr);
    gWorldFrame = plat::Frame::Create(gSceneRoot);
    gSelectedCharacter = 0;
    gPlayerStatus = {};
  }
  void TearDown() override {
    // The character and the meshes go first, then the world frame and its parent. The live count
    // can match again only after all of them are released.
    ReleaseGameResources();
    gWorldFrame->Release();
    gSceneRoot->Release();
    gWorldFrame = gSceneRoot = nullptr;
    EXPECT_EQ(plat::LiveObjectCount(), before_);
    (void)!chdir(oldDir_);
  }
  char oldDir_[4096] = {};
  int before_ = 0;
};

TEST_F(BuiltCharacter, HoldsBothSwordsWithTheTipsAtTheBlades) {
  // The build takes the swords to hold from these fields, so they are set before
  // CreatePlayerCharacter.
  gPlayerStatus.rightSword = 6;
  gPlayerStatus.leftSword = 3;
  ASSERT_TRUE(LoadSwordMeshes());
  ASSERT_TRUE(CreatePlayerCharacter());
  const int held[2] = {6, 3};
  for (int hand = 0; hand < 2; ++hand) {
    SCOPED_TRACE(hand);
    const auto& visuals = gPlayerPartFrames[1 + hand]->GetVisuals();
    ASSERT_EQ(visuals.size(), 1u) << "the model's own sword is off, the held one on";
    EXPECT_EQ(visuals[0], gSwordMeshes[held[hand]]);
    EXPECT_FLOAT_EQ(Tip(hand).z, -gSwordTable[held[hand]].length);
  }
}

TEST_F(BuiltCharacter, TheFirstBuildBeforeTheSwordsLoadPlacesTheTipsAlone) {
  gPlayerStatus.rightSword = 0;
  gPlayerStatus.leftSword = 1;
  ASSERT_TRUE(CreatePlayerCharacter());
  for (int hand = 0; hand < 2; ++hand) {
    EXPECT_TRUE(gPlayerPartFrames[1 + hand]->GetVisuals().empty());
    // Swords 0 and 1 both have length 1.0, so one expected value does for both hands.
    EXPECT_FLOAT_EQ(Tip(hand).z, -1.0f);
  }
  // The rebuild once the meshes exist shows them.
  ASSERT_TRUE(LoadSwordMeshes());
  // A second build over the first has to end with one visual on each hand, so nothing may pile up
  // from the earlier build.
  ASSERT_TRUE(CreatePlayerCharacter());
  EXPECT_EQ(gPlayerPartFrames[1]->GetVisuals().size(), 1u);
  EXPECT_EQ(gPlayerPartFrames[2]->GetVisuals().size(), 1u);
}

// The blades of the stand-in model reach a fighter 1.2 in front in every swing of the X combo
// (the lunges push it back), and the fourth knocks it down.
TEST_F(BuiltCharacter, TheXComboReachesATargetInFront) {
  ASSERT_TRUE(LoadSwordMeshes());
  ASSERT_TRUE(CreatePlayerCharacter());
  // Fighters face -z, so a negative z puts the target in front of the player, who starts unturned
  // at the origin.
  ASSERT_TRUE(harness::PlaceTarget(1, 0, {0.0f, 0.0f, -1.2f}));
  Actor& target = gActors[1];
  // High hit points leave a wide margin over the four swings, so the target is still there to be
  // hit by the last one.
  target.maxHp = target.hp = 999;
  Actor& p = gActors[0];
  struct Swing {
    int motion;
    float start;
  } swings[] = {{3, 100}, {4, 103}, {5, 106}, {6, 109}};
  for (const Swing& s : swings) {
    SCOPED_TRACE(s.motion);
    const int before = target.hp;
    // The motion is started by writing the state, motion and frame time directly, without any pad
    // input, so each swing is tried by itself.
    p.state = kStateMotion;
    p.motion = s.motion;
    p.frameTime = s.start;
    // The loop ends when the player leaves the motion state. The limit of 400 ticks keeps a motion
    // that never finishes from hanging the test.
    for (int t = 0; t < 400 && p.state == kStateMotion; ++t) {
      RunActorState(&p);
      RunActorState(&target);
      // The fighters pushed apart and placed where they stand, as the tick's physics does.
      SyncActorPhysics();
      // The attack points hang below the body frame, so the frames must follow the records before
      // the next tick, or hits would be tested at the old places. Height is held at 0.
      for (Actor* a : {&p, &target}) a->bodyFrame->SetPosition(gSceneRoot, a->position[0], 0.0f, a->position[2]);
    }
    // The hit points are read again before each swing, so every swing has to land a hit of its
    // own.
    EXPECT_LT(target.hp, before) << "the swing found the target";
  }
  EXPECT_EQ(target.state, kStateKnockDown);
  // The target has to be gone before TearDown compares the live object count.
  harness::RemoveTarget(1);
}

}  // namespace
