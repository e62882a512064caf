// Room population: which enemies and pickups each room gets by leave count, difficulty and the
// conditions of play, and the enemies really standing in the room afterwards, facing the
// player, with the warning only when the last enemy could not be built.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "combat/actor.h"
#include "combat/effects.h"
#include "combat/enemies.h"
#include "engine/options.h"
#include "harness/enemy_scene.h"
#include "harness/game_run.h"
#include "platform/message_box.h"
#include "scenes/save_records.h"
#include "world/population.h"
#include "world/rooms.h"
#include "tests/harness/start_in_room.h"

using harness::CellOf;

namespace {

// clang-format off
const char* const kKindNames[kEnemyKindCount] = {
    "Zombie",   "Ghoul",        "Dullahan",  "Death", "IcePhantom", "RedPhantom", "Wendigo",
    "ZombieKnight", "Minotaur", "ZombieTaurus", "EvilBeast", "Arvi", "Arvi2", "Grimoire",
    "Grimoire2", "Orpheus", "Orpheus2", "Igis", "Ruin", "Georubatos"};
// clang-format on
const char* const kCategoryNames[4] = {"none", "sword", "book", "bag"};

// "slot kind (x, y, z)", a star for an aura, joined by "; ".
std::string Enemies(const RoomPopulation& p) {
  // Streams with the default float format, so 7.0f prints as "7" and the expected strings can be
  // written by hand. The number in front is the planned slot, not the loop index. An empty plan
  // gives "", which the tables use for "no enemies".
  std::ostringstream s;
  for (int i = 0; i < p.enemyCount; ++i) {
    const PlannedEnemy& e = p.enemies[i];
    s << (i ? "; " : "") << e.slot << " " << kKindNames[e.kind] << (e.aura ? "*" : "") << " (" << e.x << ", " << e.y
      << ", " << e.z << ")";
  }
  return s.str();
}

// Uses the same layout as Enemies. The index is printed as the plan holds it, counted from zero. A
// list may begin with slot 1: when slot 0 gets nothing, the text is for example "1 bag 4 (0,
// -47.5, 0)".
std::string Pickups(const RoomPopulation& p) {
  std::ostringstream s;
  for (int i = 0; i < p.pickupCount; ++i) {
    const PlannedPickup& e = p.pickups[i];
    s << (i ? "; " : "") << e.slot << " " << kCategoryNames[e.category] << " " << e.index << " (" << e.x << ", " << e.y
      << ", " << e.z << ")";
  }
  return s.str();
}

// The state a plan is made from. The defaults describe a first visit at difficulty 0 by character
// 0 with nothing defeated and nothing taken, so a case needs to name just what differs. leaves25
// and leaves31 are the leave counts of two other rooms, which decide the pickup in room 36.
struct Play {
  int room, leaves = 0, difficulty = 0, character = 0, defeated = 0;
  float playerY = -40.0f;
  int practiceKind = 0;
  bool taken0 = false, taken1 = false;
  int leaves25 = 0, leaves31 = 0;
};

// Copies a case into the globals that PlanRoomPopulation reads, as it takes no arguments. The
// records are wiped first, so that leave counts and taken flags from one case do not reach the
// next.
void SetUpPlay(const Play& p) {
  gRoomRecords = {};
  gCurrentCell = CellOf(p.room);
  gRoomRecords[p.room].leaveCount = p.leaves;
  // When the room under test is 25 or 31, its count was already set from leaves and must not be
  // overwritten. Without the guard, P(25, 1, 0) would fall back to a count of 0 and plan the
  // single Orpheus of the first visit instead of two Orpheus2.
  if (p.room != 25) gRoomRecords[25].leaveCount = p.leaves25;
  if (p.room != 31) gRoomRecords[31].leaveCount = p.leaves31;
  gRoomRecords[p.room].itemTaken[0] = p.taken0;
  gRoomRecords[p.room].itemTaken[1] = p.taken1;
  gOptions.difficulty = p.difficulty;
  gSelectedCharacter = p.character;
  gDefeatedCount = p.defeated;
  // The height alone belongs to the case, because it decides whether room 33 gets enemies. The
  // fixture's Enter sets x and z.
  gActors[0].position[1] = p.playerY;
  gPracticeEnemyKind = p.practiceKind;
}

}  // namespace

// Compares plans as text and builds no actors. The rows for room 2 show the pattern: the enemies
// depend on leave count and difficulty together, so one leave empties the room at difficulty 0 but
// brings a stronger set at difficulty 1.
TEST(RoomPopulationPlan, EnemiesBySetAndRoom) {
  auto P = [](int room, int leaves, int difficulty) {
    Play p;
    p.room = room, p.leaves = leaves, p.difficulty = difficulty;
    return p;
  };
  // Three heights probe the limit in room 33: -40 and exactly -44 plan nothing, while -48 plans
  // three enemies. The practice case has a leave count and a difficulty as well, yet its single
  // enemy is the kind held in gPracticeEnemyKind.
  Play tallHigh = P(33, 0, 0), tallLow = P(33, 0, 0), tallEdge = P(33, 0, 0), practice = P(49, 3, 1);
  tallHigh.playerY = -40.0f, tallLow.playerY = -48.0f, tallEdge.playerY = -44.0f, practice.practiceKind = Arvi2;
  const struct {
    Play play;
    const char* enemies;
  } cases[] = {
      {P(2, 0, 0), "1 Ghoul (7, -8, 0); 2 Zombie (-11, 0, 13); 3 Zombie (10, 0, 13)"},
      {P(2, 1, 0), ""},
      {P(2, 1, 1), "1 Ghoul (7, -8, 0); 2 Zombie (-11, 0, 13); 3 Death (10, 0, 13)"},
      {P(2, 2, 1), ""},
      {P(2, 2, 2), "1 Ghoul (7, -8, 0); 2 Ghoul (-11, 0, 13); 3 Death (10, 0, 13)"},
      {P(2, 3, 2), ""},
      {P(2, 1, 3), ""},
      {P(13, 0, 0), "1 Minotaur (-9, -40, 5); 2 ZombieTaurus (9, -40, 5)"},
      {P(15, 0, 2), "1 Ruin* (0, -40, -5)"},
      {P(15, 1, 1), "1 Zombie (0, -40, -5); 2 Death (-7, -40, 2); 3 RedPhantom (7, -40, 2)"},
      {P(45, 2, 2), "1 Death (10, -40, 0); 2 Dullahan (4, -40, 7); 3 Dullahan (4, -40, -7)"},
      {P(20, 0, 1), "1 EvilBeast (0, -40, 0)"},
      {P(20, 0, 2), "1 EvilBeast (0, -40, 0); 2 Ghoul (4, -40, -6); 3 Ghoul (5, -40, 6)"},
      {P(20, 1, 0), ""},
      {P(20, 1, 1), "1 EvilBeast (0, -40, 0)"},
      {P(20, 1, 2), "1 EvilBeast (0, -40, 0); 2 IcePhantom (4, -40, -6); 3 IcePhantom (5, -40, 6)"},
      {P(20, 2, 2), "1 EvilBeast (0, -40, 0); 2 Dullahan (4, -40, -6); 3 Dullahan (5, -40, 6)"},
      {P(24, 2, 2), "1 Minotaur (7, -40, 0); 2 Death (-4, -40, -5); 3 Death (-4, -40, 5)"},
      {P(30, 1, 2), "1 ZombieTaurus (-7, -40, 0); 2 RedPhantom (4, -40, 5); 3 RedPhantom (4, -40, -5)"},
      {P(41, 1, 2), "1 EvilBeast (0, -40, 7); 2 Death (-7, -40, 0); 3 Death (7, -40, 0)"},
      {P(25, 0, 0), "1 Orpheus* (-5, -40, 0)"},
      {P(25, 1, 0), "1 Orpheus2* (-3, -40, 3); 2 Orpheus2* (-3, -40, -3)"},
      {P(25, 1, 2), "1 Orpheus2* (-3, -40, 3); 2 Orpheus2* (-3, -40, -3); 3 Orpheus2* (-4, -40, 0)"},
      {P(25, 2, 1), ""},
      {P(25, 2, 2), "1 Wendigo (-5, -40, 0); 2 Wendigo (2, -40, 5); 3 Wendigo (2, -40, -5)"},
      {P(31, 0, 0), "1 Grimoire* (5, -40, 0)"},
      {P(31, 1, 0), "1 Grimoire2* (5, -40, 0)"},
      {P(34, 1, 0), "1 Arvi2* (0, -40, 7)"},
      {P(34, 2, 2), "1 Wendigo (0, -40, -7); 2 Wendigo (5, -40, 2); 3 Wendigo (-5, -40, 2)"},
      {P(46, 0, 0), "1 Igis* (0, -40, -2)"},
      {P(46, 1, 0), ""},
      {P(46, 1, 1), "1 Dullahan (0, -40, 5); 2 Dullahan (5, -40, 0); 3 Dullahan (-5, -40, 0)"},
      {P(47, 0, 0), "1 Georubatos* (0, -40, 8)"},
      {P(47, 5, 2), "1 Georubatos* (0, -40, 8)"},
      {P(1, 0, 2), ""},
      {tallHigh, ""},
      {tallEdge, ""},
      {tallLow, "1 Zombie (0, -48, 0); 2 Ghoul (7, -48, 0); 3 Wendigo (-7, -48, 0)"},
      {practice, "1 Arvi2 (0, 0, 5)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "room " << c.play.room << " leaves " << c.play.leaves << " difficulty "
                                    << c.play.difficulty << " player y " << c.play.playerY);
    // Has to run before the plan is made, since the plan sees the case through the globals alone.
    SetUpPlay(c.play);
    EXPECT_EQ(Enemies(PlanRoomPopulation()), c.enemies);
  }
}

// Each named case changes one or a few conditions against a plain visit, so a failing name points
// at the rule that broke.
TEST(RoomPopulationPlan, PickupsByCondition) {
  auto P = [](int room) {
    Play p;
    p.room = room;
    return p;
  };
  Play killer = P(1), notYet = P(1), taken = P(2), char1Sword = P(3), secondVisit = P(15);
  // The two counts sit on either side of the limit: 301 places bag 5 in room 1, while 300 places
  // nothing, so the rule is "more than 300".
  killer.defeated = 301, notYet.defeated = 300, taken.taken0 = true, char1Sword.character = 1, secondVisit.leaves = 1;
  Play tall = P(33), tallKiller = P(33), tallTaken = P(33);
  // tallKiller changes two things at once. Character 1 loses the sword of slot 0, and the count of
  // 301 turns bag 3 in slot 1 into bag 4. tallTaken marks slot 1 alone, which must leave the sword
  // in slot 0 untouched.
  tallKiller.defeated = 301, tallKiller.character = 1, tallTaken.taken1 = true;
  Play hammer = P(36), halfWay = P(36), book8 = P(36), easy = P(36), book7 = P(45), noBook7 = P(45);
  // Room 36 needs both room 25 and room 31 to have been left, and a difficulty above 0. With
  // counts 1 and 2 at difficulty 1 it gives sword 7; with room 31 never left, or at difficulty 0,
  // it gives bag 4 instead.
  hammer.difficulty = 1, hammer.leaves25 = 1, hammer.leaves31 = 2;
  halfWay.difficulty = 1, halfWay.leaves25 = 1;
  book8.difficulty = 2, book8.character = 1, book8.leaves25 = book8.leaves31 = 1;
  easy.leaves25 = easy.leaves31 = 1;
  book7.character = 1;
  const struct {
    const char* name;
    Play play;
    const char* pickups;
  } cases[] = {
      {"more than 300 defeated", killer, "0 bag 5 (0, 8.5, 0)"},
      {"exactly 300 defeated", notYet, ""},
      {"a life stone lies", P(2), "0 bag 3 (0, -7.5, 0)"},
      {"already taken", taken, ""},
      {"a sword for character 0", P(3), "0 sword 2 (0, -8.5, -12)"},
      {"no sword for character 1", char1Sword, ""},
      {"the soul eater waits for a second visit", P(15), ""},
      {"the soul eater after a leave", secondVisit, "0 sword 14 (0, -40, 0)"},
      {"two slots", tall, "0 sword 3 (0, -38, 0); 1 bag 3 (0, -47.5, 0)"},
      {"the doll after 300", tallKiller, "1 bag 4 (0, -47.5, 0)"},
      {"second slot taken", tallTaken, "0 sword 3 (0, -38, 0)"},
      {"the hammer", hammer, "0 sword 7 (0, -40, 0)"},
      {"one of the two rooms left", halfWay, "0 bag 4 (0, -39.5, 0)"},
      {"book 8 for character 1", book8, "0 book 8 (0, -39.5, 0)"},
      {"difficulty 0: the doll", easy, "0 bag 4 (0, -39.5, 0)"},
      {"book 7 for character 1", book7, "0 book 7 (0, -39.5, 0)"},
      {"book 7 not for character 0", noBook7, ""},
      {"a room without pickups", P(4), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUpPlay(c.play);
    EXPECT_EQ(Pickups(PlanRoomPopulation()), c.pickups);
  }
}

TEST(RoomPopulationPlan, EveryRoomOfTheGridIsKnown) {
  // The first visit of any room at difficulty 2 places something in all rooms but 1 and the
  // story-only room 48; a cell without a room places nothing.
  for (int room = 1; room <= 49; ++room) {
    if (room == 48) continue;
    SCOPED_TRACE(room);
    Play p;
    // The low player height is needed for room 33. At the default of -40 its plan would be empty
    // and the check below would fail for that room.
    p.room = room, p.difficulty = 2, p.playerY = -48.0f;
    SetUpPlay(p);
    // Comparing two truth values checks both directions in one line: room 1 must be empty, and the
    // other rooms visited by the loop must not be.
    EXPECT_EQ(PlanRoomPopulation().enemyCount == 0, room == 1);
  }
  gCurrentCell = 1;  // a cell of no room
  EXPECT_EQ(PlanRoomPopulation().enemyCount, 0);
  gCurrentCell = 500;
  EXPECT_EQ(PlanRoomPopulation().enemyCount, 0);
}

namespace {

// Runs PopulateRoom for real on a private copy of the model data, so a test can delete model
// folders to make a build fail without touching the originals.
class RoomPopulationRun : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = harness::StandInCopy("population-run", {"obj"});
    // A fatal failure in SetUp keeps the test body from running, so no test goes on to remove
    // files below an empty path.
    ASSERT_FALSE(dir_.empty());
    plat::ClearRecordedBoxes();
  }
  // The aura test installs a lambda that refers to a local vector. The seam must be emptied before
  // another test spawns effects, or the lambda would write to a vector that no longer exists.
  void TearDown() override { SetSpawnEffectSeam({}); }
  // The height goes in through Play rather than as an argument, because SetUpPlay is what writes
  // position[1].
  void Enter(int room, float px, float py, float pz) {
    Play p;
    p.room = room;
    p.playerY = py;
    Enter(p, px, pz);
  }
  // The order matters: old enemies go first, then the conditions and the player's full position
  // are set, and PopulateRoom comes last because it plans from those conditions and turns the
  // enemies toward that position.
  void Enter(const Play& p, float px = 0.0f, float pz = 0.0f) {
    // The range includes both end slots. An enemy left from an earlier Enter would still count as
    // active and hide a build that failed.
    for (int slot = kFirstEnemySlot; slot <= kLastEnemySlot; ++slot) ReleaseEnemy(slot);
    SetUpPlay(p);
    gActors[0].position[0] = px;
    gActors[0].position[2] = pz;
    PopulateRoom();
  }
  std::string dir_;
};

}  // namespace

TEST_F(RoomPopulationRun, EnemiesStandFacingThePlayer) {
  harness::EnemyScene scene(dir_);
  Enter(2, 0.0f, -8.0f, -13.0f);
  EXPECT_TRUE(plat::RecordedBoxes().empty());
  const struct {
    int kind;
    float x, y, z;
  } expected[3] = {{Ghoul, 7, -8, 0}, {Zombie, -11, 0, 13}, {Zombie, 10, 0, 13}};
  // Actor 0 is the player, so enemies begin at slot 1 and the table is read at slot - 1.
  for (int slot = 1; slot <= 3; ++slot) {
    SCOPED_TRACE(slot);
    const Actor& a = gActors[slot];
    const auto& e = expected[slot - 1];
    ASSERT_EQ(a.active, 1);
    EXPECT_EQ(a.kind, e.kind);
    EXPECT_FLOAT_EQ(a.position[0], e.x);
    EXPECT_FLOAT_EQ(a.position[1], e.y);
    EXPECT_FLOAT_EQ(a.position[2], e.z);
    // Its front (-z) points at the player across the floor.
    plat::Vec3 dir, up;
    ASSERT_TRUE(a.bodyFrame->GetOrientation(gSceneRoot, &dir, &up));
    // The unit vector from enemy to player, leaving out height. For the Ghoul at (7, -8, 0) and
    // the player at z -13, tx is -7, tz is -13 and len is about 14.76, so the front must point
    // along about (-0.47, -0.88).
    const float tx = 0.0f - e.x, tz = -13.0f - e.z, len = std::sqrt(tx * tx + tz * tz);
    EXPECT_NEAR(-dir.x, tx / len, 1e-5f);
    EXPECT_NEAR(-dir.z, tz / len, 1e-5f);
    // The Zombies stand at height 0 and the player at -8, so a level direction shows that the
    // height difference does not tilt them.
    EXPECT_NEAR(dir.y, 0.0f, 1e-6f);
  }
}

TEST_F(RoomPopulationRun, WarnsOnlyWhenTheLastEnemyFails) {
  harness::EnemyScene scene(dir_);
  std::filesystem::remove(dir_ + "/obj/chr/zombie2");  // the Ghoul in slot 1
  Enter(2, 0.0f, -8.0f, -13.0f);
  EXPECT_TRUE(plat::RecordedBoxes().empty()) << "an earlier failure is not reported";
  // The failed slot stays empty, but the slots after it are still built: one failure does not end
  // the loop over the plan.
  EXPECT_EQ(gActors[1].active, 0);
  EXPECT_EQ(gActors[2].active, 1);
  EXPECT_EQ(gActors[3].active, 1);

  std::filesystem::remove(dir_ + "/obj/chr/zombie");  // now slots 2 and 3 fail as well
  // The first model is still missing, so now three builds fail in one entry, and exactly one box
  // may result.
  Enter(2, 0.0f, -8.0f, -13.0f);
  // Stops the test when no box was recorded, as the lines below read element 0.
  ASSERT_EQ(plat::RecordedBoxes().size(), 1u);
  EXPECT_EQ(plat::RecordedBoxes()[0].text, "敵キャラの作成に失敗");
  EXPECT_EQ(plat::RecordedBoxes()[0].caption, "警告");
  EXPECT_EQ(plat::RecordedBoxes()[0].flags, plat::kBoxTopmost);
  for (int slot = 1; slot <= 3; ++slot) EXPECT_EQ(gActors[slot].active, 0) << slot;

  // Drops the expected warning, so that the empty lists checked below speak for the next two
  // entries alone.
  plat::ClearRecordedBoxes();
  Enter(33, 0.0f, -40.0f, 0.0f);  // above the floor: no enemy is tried, so no warning
  EXPECT_TRUE(plat::RecordedBoxes().empty());
  Enter(1, 0.0f, 8.0f, -5.0f);
  EXPECT_TRUE(plat::RecordedBoxes().empty());
}

// Checks which slots ask for an aura, what the request holds, and that a failed build asks for
// none.
TEST_F(RoomPopulationRun, BossesGetTheirAuraOnceBuilt) {
  harness::EnemyScene scene(dir_);
  std::vector<SpawnArgs> spawns;
  // Keeps a full copy of each request, so that its fields can be compared after PopulateRoom has
  // returned.
  SetSpawnEffectSeam([&spawns](const SpawnArgs& a) {
    spawns.push_back(a);
    return false;
  });
  auto P = [](int room, int leaves, int difficulty, int practiceKind = 0) {
    Play p;
    p.room = room, p.leaves = leaves, p.difficulty = difficulty, p.practiceKind = practiceKind;
    return p;
  };
  // The owners are slot numbers in the order of the requests. The aura depends on the planned
  // entry and not on the kind alone: Arvi2 carries one in the plan for room 34 but gets none as
  // the practice enemy in room 49. The three Wendigos of room 25 get none either.
  const struct {
    Play play;
    std::vector<int> owners;
    // clang-format off
  } cases[] = {
      {P(25, 1, 0), {1, 2}},   {P(25, 1, 2), {1, 2, 3}}, {P(15, 0, 0), {1}},  {P(47, 4, 1), {1}},
      {P(34, 0, 2), {1}},      {P(25, 2, 2), {}},        {P(49, 0, 0, Arvi2), {}},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "room " << c.play.room << " leaves " << c.play.leaves << " difficulty "
                                    << c.play.difficulty);
    spawns.clear();
    Enter(c.play);
    // Must be fatal, since the loop below indexes owners by the number of spawns.
    ASSERT_EQ(spawns.size(), c.owners.size());
    for (size_t i = 0; i < spawns.size(); ++i) {
      const SpawnArgs& a = spawns[i];
      EXPECT_EQ(a.owner, c.owners[i]);
      EXPECT_EQ(gActors[a.owner].active, 1) << "the aura follows its boss's creation";
      EXPECT_EQ(a.kind, kEffectChargeAura);
      EXPECT_EQ(a.builder, 5);
      EXPECT_EQ(a.refFrame, gSceneRoot);
      EXPECT_EQ(a.partCount, 3);
      EXPECT_EQ(a.rate, 1.0f);
      EXPECT_EQ(a.size, 2.0f);
      EXPECT_EQ(a.param, 2.0f);
      EXPECT_EQ(a.x, 0.0f);
      EXPECT_EQ(a.y, 0.0f);
      EXPECT_EQ(a.z, 0.0f);
      EXPECT_EQ(a.r, 1.0f);
      EXPECT_EQ(a.g, 0.6f);
      EXPECT_EQ(a.b, 0.9f);
      EXPECT_EQ(a.texture, 11);
      EXPECT_EQ(a.damage, 0.0f);
      EXPECT_EQ(a.element, 0);
    }
  }
  // A boss whose model is missing gets no aura.
  std::filesystem::remove(dir_ + "/obj/chr/ruin");
  spawns.clear();
  // The same entry gave one aura in the table above, so the empty list comes from the missing
  // model.
  Enter(P(15, 0, 0));
  EXPECT_TRUE(spawns.empty());
}
