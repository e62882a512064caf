// Enemy rows: the kind numbers with the difficulty scaling, building an enemy from its model,
// replacing and releasing it, and a failed build that leaves nothing behind.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>

#include "combat/actor.h"
#include "combat/enemies.h"
#include "harness/enemy_scene.h"
#include "harness/game_run.h"
#include "platform/rm_animation.h"
#include "platform/rm_frame.h"
#include "platform/rm_mesh.h"
#include "platform/rm_object.h"

namespace {

plat::Vec3 PositionIn(plat::Frame* f, plat::Frame* ref) {
  plat::Vec3 v{};
  EXPECT_TRUE(f->GetPosition(ref, &v));
  return v;
}

// Compares pointers among the direct children, so a frame deeper in the tree does not count.
bool IsChild(plat::Frame* parent, plat::Frame* child) {
  for (plat::Frame* c : parent->GetChildren())
    if (c == child) return true;
  return false;
}

// Every frame below f (f included), depth first.
void Collect(plat::Frame* f, std::vector<plat::Frame*>& out) {
  // The frame itself goes in first, so index 0 is the body and, for two trees of the same shape,
  // equal indices name the same part.
  out.push_back(f);
  for (plat::Frame* c : f->GetChildren()) Collect(c, out);
}

}  // namespace

// Difficulty 1 adds half to the hp and 2 to the attack: Zombie goes from 110 to 165 and from 5 to
// 7, Georubatos from 1500 to 2250 and from 10 to 12.
TEST(EnemyKinds, DifficultyScalesHpAndAttack) {
  struct Case {
    int kind, difficulty, hp, attack;
    // clang-format off
  } cases[] = {
      {Zombie, 0, 110, 5},      {Zombie, 1, 165, 7},       {Georubatos, 1, 2250, 12}, {Death, 2, 200, 14},
      {Ghoul, 1, 180, 7},       {RedPhantom, 1, 195, 9},   {Ruin, 2, 2000, 34},
      {Zombie, 3, 110, 5},      {Zombie, -1, 110, 5},      {Georubatos, 100, 1500, 10},  // other values: as 0
  };
  // clang-format on
  harness::EnemyScene scene("");
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " difficulty " << c.difficulty);
    // Set before the call, which works out the scaled numbers. Row 2 is reused throughout, so
    // scaling must start from the kind's own values each time and not build on the previous case.
    gOptions.difficulty = c.difficulty;
    SetEnemyParameters(2, c.kind);
    EXPECT_EQ(gActors[2].maxHp, c.hp);
    EXPECT_EQ(gActors[2].hp, c.hp);
    EXPECT_EQ(gActors[2].attack, c.attack);
    EXPECT_EQ(gActors[2].kind, c.kind);
  }
}

TEST(EnemyKinds, RowsAsTheKindTablePrintsThem) {
  harness::EnemyScene scene("");
  struct Case {
    int kind;
    float speed, sight;
    int defence;
    float radius;
    int reactions[4], ai;
    int element[4];
  } cases[] = {
      {Zombie, 0.01f, 10, 3, 0.8f, {1, 1, 1, 1}, 0, {200, 150, 150, 200}},
      {IcePhantom, 0.09f, 12, 9, 0.8f, {1, 1, 1, 1}, 1, {400, 80, 0, 130}},
      {Minotaur, 0.04f, 8, 0, 1.5f, {0, 0, 0, 1}, 2, {80, 80, 80, 150}},
      {EvilBeast, 0.05f, 12, 0, 2.0f, {0, 0, 0, 1}, 2, {120, 120, 200, 200}},
      {Arvi2, 0.08f, 12, 6, 0.8f, {1, 1, 1, 0}, 4, {120, 120, 120, 120}},
      {Grimoire2, 0.06f, 12, 7, 1.5f, {0, 0, 0, 0}, 4, {130, 130, 130, 200}},
      {Orpheus2, 0.08f, 8, 5, 1.0f, {1, 1, 1, 1}, 0, {130, 130, 130, 200}},
      {Igis, 0.06f, 12, 8, 1.0f, {1, 1, 1, 0}, 4, {80, 50, 80, 0}},
      {Ruin, 0.06f, 15, 8, 0.8f, {1, 1, 1, 1}, 5, {120, 120, 120, 120}},
  };
  // Row 1 is not cleared between kinds, so a column that the call failed to write would still show
  // the previous kind's value. Hp and attack are left out here because they depend on the
  // difficulty.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind);
    SetEnemyParameters(1, c.kind);
    const Actor& a = gActors[1];
    EXPECT_EQ(a.speed, c.speed);
    EXPECT_EQ(a.sight, c.sight);
    EXPECT_EQ(a.defence, c.defence);
    EXPECT_EQ(a.radius, c.radius);
    EXPECT_EQ(a.aiType, c.ai);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(a.reactionAllowed[i], c.reactions[i]) << i;
      EXPECT_EQ(a.elementPercent[i], c.element[i]) << i;
    }
  }
}

// GoogleTest constructs a new fixture for each test, so every build starts in a scene of its own.
class EnemyBuild : public ::testing::Test {
 protected:
  harness::EnemyScene scene{harness::StandInData()};
};

TEST_F(EnemyBuild, StandsReadyAtItsPlace) {
  ASSERT_TRUE(scene.inData());
  // Stale numbers in an inactive row; the build must bring hp up to the full 800 expected below.
  gActors[2].hp = 3;
  gActors[2].invulnerableTicks = 7;
  ASSERT_TRUE(CreateEnemy(2, Arvi, 4.0f, -40.0f, 6.0f));
  const Actor& a = gActors[2];
  EXPECT_EQ(a.active, 1);
  EXPECT_EQ(a.state, kStateIdle);
  EXPECT_EQ(a.frameTime, 1.0f);
  EXPECT_EQ(a.slot, 2);
  EXPECT_EQ(a.hp, 800);
  EXPECT_EQ(a.baseHeight, -40.0f);
  EXPECT_EQ(a.groundPoint[1], -40.0f);
  EXPECT_EQ(a.airTime, 0.0f);
  // With both positions equal, a new enemy shows no movement from its previous place.
  for (int k = 0; k < 3; ++k) EXPECT_EQ(a.position[k], a.previousPosition[k]);
  EXPECT_FLOAT_EQ(a.position[0], 4.0f);
  EXPECT_FLOAT_EQ(a.position[1], -40.0f);
  EXPECT_FLOAT_EQ(a.position[2], 6.0f);
  EXPECT_TRUE(IsChild(gWorldFrame, a.bodyFrame));
  plat::Vec3 dir, up;
  ASSERT_TRUE(a.bodyFrame->GetOrientation(gSceneRoot, &dir, &up));
  // The body's z axis lies along the scene's +z. Ahead is local -z, so the enemy looks towards -z.
  EXPECT_FLOAT_EQ(dir.z, 1.0f);
  EXPECT_FLOAT_EQ(up.y, 1.0f);
  // Arvi's blows land 2 ahead at the first two points, on the body at the third.
  const float z[3] = {-2.0f, -2.0f, 0.0f};
  for (int i = 0; i < 3; ++i) {
    ASSERT_NE(a.attackPoint[i], nullptr);
    EXPECT_EQ(a.attackPoint[i]->GetParent(), a.bodyFrame);
    const plat::Vec3 p = PositionIn(a.attackPoint[i], a.bodyFrame);
    EXPECT_FLOAT_EQ(p.y, 1.0f) << i;
    EXPECT_FLOAT_EQ(p.z, z[i]) << i;
  }
  // The compass mark hangs under the world frame with its mesh.
  ASSERT_NE(a.iconFrame, nullptr);
  EXPECT_TRUE(IsChild(gWorldFrame, a.iconFrame));
  ASSERT_EQ(a.iconFrame->GetVisuals().size(), 1u);
  // Both sides are cast to the common base because the visual and the mesh are held as different
  // interface types.
  EXPECT_EQ(static_cast<plat::Object*>(a.iconFrame->GetVisuals()[0]), static_cast<plat::Object*>(a.iconMesh));
}

TEST_F(EnemyBuild, TwoOfOneKindGetTheirOwnNamesAndPoses) {
  ASSERT_TRUE(CreateEnemy(1, Zombie, 0, 0, 0));
  ASSERT_TRUE(CreateEnemy(2, Zombie, 5, 0, 0));
  std::vector<plat::Frame*> one, two;
  Collect(gActors[1].bodyFrame, one);
  Collect(gActors[2].bodyFrame, two);
  ASSERT_EQ(one.size(), two.size());
  // Guards the loops below, which would prove little on a nearly empty tree.
  ASSERT_GT(one.size(), 4u);
  for (size_t i = 0; i < one.size(); ++i) {
    // rfind with position 0 matches only at the start, so this is a prefix test.
    EXPECT_EQ(one[i]->GetName().rfind("AnimationFrame ", 0), 0u) << one[i]->GetName();
    EXPECT_NE(one[i]->GetName(), two[i]->GetName());
  }
  // Posing one enemy leaves the other as it stands.
  gActors[1].animationSet->SetTime(85.0f);
  gActors[2].animationSet->SetTime(1.0f);
  int differing = 0;
  // Starts at 1 to skip the bodies: they stand at x 0 and x 5, so their matrices would differ
  // whatever the pose.
  for (size_t i = 1; i < one.size(); ++i)
    if (std::memcmp(&one[i]->GetLocalMatrix(), &two[i]->GetLocalMatrix(), sizeof(plat::Mat4)) != 0) ++differing;
  EXPECT_GT(differing, 0);
  // At the same time both must match bit for bit, which shows that the difference above came from
  // the animation time alone.
  gActors[2].animationSet->SetTime(85.0f);
  for (size_t i = 1; i < one.size(); ++i)
    EXPECT_EQ(std::memcmp(&one[i]->GetLocalMatrix(), &two[i]->GetLocalMatrix(), sizeof(plat::Mat4)), 0) << i;
}

TEST_F(EnemyBuild, CreatingIntoAnActiveRowReplacesTheEnemy) {
  ASSERT_TRUE(CreateEnemy(3, Zombie, 1, 0, 1));
  // Counted with the first enemy standing, so the replacement must free as many objects as it
  // creates.
  const int live = plat::LiveObjectCount();
  const size_t children = gWorldFrame->GetChildren().size();
  plat::Frame* oldBody = gActors[3].bodyFrame;
  // The extra reference keeps the old body alive so that its parent can still be asked for after
  // the replacement. It is given back before the count, which would otherwise come out too high.
  oldBody->AddRef();
  ASSERT_TRUE(CreateEnemy(3, Zombie, 2, 0, 2));
  EXPECT_FALSE(IsChild(gWorldFrame, oldBody));
  EXPECT_EQ(oldBody->GetParent(), nullptr);
  oldBody->Release();
  EXPECT_EQ(plat::LiveObjectCount(), live);
  EXPECT_EQ(gWorldFrame->GetChildren().size(), children);
  EXPECT_FLOAT_EQ(gActors[3].position[0], 2.0f);
}

TEST_F(EnemyBuild, ReleaseEmptiesTheRowButKeepsItsNumbers) {
  const int live = plat::LiveObjectCount();
  ReleaseEnemy(1);  // an inactive row: nothing happens
  EXPECT_EQ(plat::LiveObjectCount(), live);
  ASSERT_TRUE(CreateEnemy(1, Death, 0, 0, 0));
  // Values unlike those of a fresh build, so the checks can tell what the release resets (state,
  // frameTime, invulnerableTicks) from what it keeps (hp, kind).
  gActors[1].hp = 42;
  gActors[1].state = kStateKnockDown;
  gActors[1].frameTime = 40.0f;
  gActors[1].invulnerableTicks = 12;
  ReleaseEnemy(1);
  const Actor& a = gActors[1];
  EXPECT_EQ(a.active, 0);
  EXPECT_EQ(a.state, kStateIdle);
  EXPECT_EQ(a.frameTime, 0.0f);
  EXPECT_EQ(a.invulnerableTicks, 0);
  EXPECT_EQ(a.hp, 42);
  EXPECT_EQ(a.kind, Death);
  EXPECT_EQ(a.bodyFrame, nullptr);
  EXPECT_EQ(a.iconFrame, nullptr);
  EXPECT_EQ(a.animationSet, nullptr);
  EXPECT_TRUE(gWorldFrame->GetChildren().empty());
  EXPECT_EQ(plat::LiveObjectCount(), live);
}

TEST(EnemyBuildFailure, NothingIsLeftWhenAStepFails) {
  const std::string dir = harness::StandInCopy("enemy-build-failure", {"obj"});
  // Must stop the test here: with an empty dir the removals below would act on paths starting at
  // the file system root.
  ASSERT_FALSE(dir.empty());
  // Without the mark file a Zombie still gets its body before the build fails, while Death has no
  // model to start from. Only the copy is changed, so other tests keep the full data.
  std::filesystem::remove(dir + "/obj/chr/Icon_enemy");
  std::filesystem::remove(dir + "/obj/chr/Death");
  harness::EnemyScene scene(dir);
  const int live = plat::LiveObjectCount();
  // Both kinds use row 1, so the second attempt also relies on the first having cleaned up.
  for (int kind : {Zombie, Death}) {  // the mark fails after the placed body; the model fails early
    SCOPED_TRACE(kind);
    EXPECT_FALSE(CreateEnemy(1, kind, 3, 0, 3));
    const Actor& a = gActors[1];
    EXPECT_EQ(a.active, 0);
    EXPECT_EQ(a.bodyFrame, nullptr);
    EXPECT_EQ(a.animationSet, nullptr);
    EXPECT_EQ(a.iconFrame, nullptr);
    EXPECT_EQ(a.iconMesh, nullptr);
    // A pointer kept here would refer to a frame that went away with the body.
    for (plat::Frame* p : a.attackPoint) EXPECT_EQ(p, nullptr);
    EXPECT_TRUE(gWorldFrame->GetChildren().empty());
    EXPECT_EQ(plat::LiveObjectCount(), live);
  }
}
