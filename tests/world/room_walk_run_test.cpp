// Whole runs of the game through rooms: the title's start, room entries, the physics carrying
// the player over slopes and stairs, walls holding him and exits changing rooms. The player is
// walked by moving his body frame along its own -z, one step for each tick that ran.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "combat/actor.h"
#include "engine/entry.h"
#include "engine/scene_root.h"
#include "harness/game_run.h"
#include "harness/start_in_room.h"
#include "platform/rm_frame.h"
#include "platform/rm_object.h"
#include "platform/surface.h"
#include "world/game_scene.h"
#include "world/rooms.h"

using harness::Context;

namespace {

constexpr float kStride = 0.06f;  // a walk's step a tick at the player's speed

std::string Where() {
  const Actor& p = gActors[0];
  plat::Vec3 dir, up;
  p.bodyFrame->GetOrientation(gSceneRoot, &dir, &up);
  char s[160];
  std::snprintf(s, sizeof s, "cell %d sub %d at %.3f %.3f %.3f facing %.2f %.2f %.2f", gCurrentCell, gGameSubState,
                p.position[0], p.position[1], p.position[2], 0.0f - dir.x, 0.0f - dir.y, 0.0f - dir.z);
  return s;
}

// From frame `from` on, while the game plays, the player walks; a record is kept each time
// the cell changes, and at the end of the walk.
void Walk(harness::RunSpec& spec, uint64_t from, uint64_t to) {
  for (uint64_t f = from; f < to; ++f)
    spec.atFrame.insert({f, [](Context& c) {
                           static int lastCell = -1;
                           static int seenCell = -1;
                           static double lastTick = 0;
                           const double ticks = std::round((gNextTickTime - lastTick) / kTickPeriodMs);
                           lastTick = gNextTickTime;
                           if (gSceneId != kSceneGame || !gActors[0].bodyFrame) return;
                           if (gCurrentCell != seenCell) {
                             if (seenCell >= 0) c.Save("left " + std::to_string(seenCell), Where());
                             seenCell = gCurrentCell;
                           }
                           if (gCurrentCell != lastCell && gGameSubState == kSubStatePlay) {
                             if (lastCell >= 0) c.Save("entered " + std::to_string(gCurrentCell), Where());
                             lastCell = gCurrentCell;
                           }
                           if (gGameSubState == kSubStatePlay && ticks > 0 && ticks < 10)
                             gActors[0].bodyFrame->SetPosition(gActors[0].bodyFrame, 0, 0,
                                                               -kStride * static_cast<float>(ticks));
                         }});
  spec.atFrame.insert({to, [](Context& c) { c.Save("end", Where()); }});
  spec.atFrame.insert({to + 40, [](Context& c) { c.Save("settled", Where()); }});
  spec.atFrame.insert({to + 41, [](Context& c) { c.KeyDown(plat::kVkEscape); }});
  spec.afterRun = [](Context& c) { c.Save("objects", std::to_string(plat::LiveObjectCount())); };
}

void ExpectCleanEnd(const harness::RunResult& r) {
  EXPECT_FALSE(r.timedOut);
  EXPECT_EQ(r.exitCode, 0);
  for (const auto& b : r.boxes) ADD_FAILURE() << "box: " << b.caption << ": " << b.text;
  EXPECT_EQ(r.saved.at("objects"), "0") << "scene objects left after ESC";
  EXPECT_FALSE(r.leaked);
}

std::string Saved(const harness::RunResult& r, const std::string& key) {
  auto it = r.saved.find(key);
  return it == r.saved.end() ? "(not reached)" : it->second;
}

TEST(RoomWalkRun, XOnTheTitleStartsInRoom1AndTheSlopeLeadsDownToTheWall) {
  harness::RunSpec spec;
  spec.dir = harness::StandInCopy("room-walk-title");
  ASSERT_FALSE(spec.dir.empty());
  spec.atFrame.insert({3, [](Context& c) { c.Hold('X'); }});
  for (uint64_t f = 4; f < 200; ++f)
    spec.atFrame.insert({f, [](Context& c) {
                           if (gSceneId != kSceneGame || c.saved.count("started")) return;
                           c.Release('X');
                           c.Save("started", Where());
                         }});
  Walk(spec, 200, 4000);
  const auto r = harness::RunGame(spec);
  ASSERT_EQ(r.signal, 0);
  ExpectCleanEnd(r);
  EXPECT_EQ(Saved(r, "started"), "cell 105 sub 3 at 0.000 8.000 -5.000 facing 0.00 0.00 1.00");
  EXPECT_EQ(Saved(r, "settled"), "cell 105 sub 0 at 0.000 0.000 14.600 facing 0.00 0.00 1.00")
      << "down the slope to the floor at 0, one radius before the +z wall";
}

TEST(RoomWalkRun, EachCharacterCrossesFromRoom8IntoRoom9AndMeetsItsEastWall) {
  for (int character : {0, 1}) {
    harness::RunSpec spec;
    spec.dir = harness::StandInCopy("room-walk-8-9");
    ASSERT_FALSE(spec.dir.empty());
    spec.atFrame.insert({3, [character](Context& c) {
                           c.Save("start", harness::StartInRoom(character, 73, {0, -40, 0}, {-1, 0, 0}) ? Where() : "failed");
                         }});
    Walk(spec, 4, 6500);
    const auto r = harness::RunGame(spec);
    ASSERT_EQ(r.signal, 0) << character;
    ExpectCleanEnd(r);
    EXPECT_EQ(Saved(r, "start"), "cell 73 sub 3 at 0.000 -40.000 0.000 facing 1.00 0.00 0.00") << character;
    EXPECT_EQ(Saved(r, "entered 74"), "cell 74 sub 0 at -13.000 -40.000 0.000 facing 1.00 0.00 0.00")
        << "room 9 entered on its west side at the same height, facing on";
    EXPECT_EQ(Saved(r, "settled"), "cell 74 sub 0 at 14.600 -40.000 0.000 facing 1.00 0.00 0.00") << character;
  }
}

TEST(RoomWalkRun, DownTheStairsFromRoom6IntoRoom7AndOnToItsFloor) {
  harness::RunSpec spec;
  spec.dir = harness::StandInCopy("room-walk-6-7");
  ASSERT_FALSE(spec.dir.empty());
  spec.atFrame.insert({3, [](Context& c) {
                         c.Save("start", harness::StartInRoom(0, 110, {11, -32, -3}, {0, 0, -1}) ? Where() : "failed");
                       }});
  Walk(spec, 4, 3500);
  const auto r = harness::RunGame(spec);
  ASSERT_EQ(r.signal, 0);
  ExpectCleanEnd(r);
  EXPECT_EQ(Saved(r, "start"), "cell 110 sub 3 at 11.000 -32.000 -3.000 facing 0.00 0.00 1.00");
  const std::string entered = Saved(r, "entered 80");
  float x = 0, y = 0, z = 0;
  ASSERT_EQ(std::sscanf(entered.c_str(), "cell 80 sub 0 at %f %f %f", &x, &y, &z), 3) << entered;
  EXPECT_EQ(x, 11.0f);
  EXPECT_LT(y, -36.0f) << entered;
  EXPECT_GT(y, -37.0f) << entered << " / " << Saved(r, "left 110");
  EXPECT_EQ(Saved(r, "settled"), "cell 80 sub 0 at 11.000 -40.000 14.600 facing 0.00 0.00 1.00")
      << "on room 7's floor, held by its +z wall beside the doorway";
}

}  // namespace
