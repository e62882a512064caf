// Whole runs of the game through rooms: the title's start, room entries, the physics carrying
// the player over slopes and stairs, walls holding him and exits changing rooms, the player
// walked by the up key.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "combat/actor.h"
#include "combat/enemies.h"
#include "engine/entry.h"
#include "engine/graphics.h"
#include "engine/hud.h"
#include "engine/map_frames.h"
#include "engine/scene_root.h"
#include "engine/sound.h"
#include "harness/game_run.h"
#include "harness/start_in_room.h"
#include "platform/rm_frame.h"
#include "platform/rm_object.h"
#include "platform/rm_viewport.h"
#include "platform/surface.h"
#include "world/camera.h"
#include "world/game_scene.h"
#include "world/rooms.h"

using harness::Context;

using harness::Saved;

namespace {

std::string Where() {
  const Actor& p = gActors[0];
  plat::Vec3 dir, up;
  p.bodyFrame->GetOrientation(gSceneRoot, &dir, &up);
  char s[160];
  std::snprintf(s, sizeof s, "cell %d sub %d at %.3f %.3f %.3f facing %.2f %.2f %.2f", gCurrentCell, gGameSubState,
                p.position[0], p.position[1], p.position[2], 0.0f - dir.x, 0.0f - dir.y, 0.0f - dir.z);
  return s;
}

// The rooms these runs walk through are emptied of their enemies as they are entered: the
// enemies would hold the player in the room.
void ReleaseEnemies() {
  for (int slot = 1; slot < kActorCount; ++slot) ReleaseEnemy(slot);
}

// From frame `from` on, once the game plays, up is held: the player walks on the way he faces
// (the camera stands behind him). Kept for the test: where he stands when he first plays
// ("walking"), as each new room has been entered ("entered N"), and at frame `to`
// ("end") with the sounds heard on the way.
void WalkUp(harness::RunSpec& spec, uint64_t from, uint64_t to) {
  for (uint64_t f = from; f < to; ++f)
    spec.atFrame.insert({f, [](Context& c) {
                           static int lastCell = -1;
                           if (gSceneId != kSceneGame) return;
                           if (lastCell < 0 && gGameSubState == kSubStatePlay) {
                             c.Save("walking", Where());
                             RecordPlayedSounds(true);
                             c.Hold(plat::kVkUp);
                             lastCell = gCurrentCell;
                           } else if (lastCell >= 0 && gCurrentCell != lastCell && gGameSubState == kSubStateFadeIn) {
                             ReleaseEnemies();
                             c.Save("entered " + std::to_string(gCurrentCell), Where());
                             lastCell = gCurrentCell;
                           }
                         }});
  spec.atFrame.insert({to, [](Context& c) {
                         c.Save("end", Where());
                         std::string ids;
                         for (int id : PlayedSounds()) ids += std::to_string(id) + " ";
                         c.Save("sounds", ids);
                         c.KeyDown(plat::kVkEscape);
                       }});
  spec.afterRun = [](Context& c) { c.Save("objects", std::to_string(plat::LiveObjectCount())); };
}

struct Spot {
  int cell = -1, sub = -1;
  float x = 0, y = 0, z = 0, fx = 0, fy = 0, fz = 0;
};
Spot Parse(const std::string& where) {
  Spot s;
  std::sscanf(where.c_str(), "cell %d sub %d at %f %f %f facing %f %f %f", &s.cell, &s.sub, &s.x, &s.y, &s.z, &s.fx,
              &s.fy, &s.fz);
  return s;
}

// What the last render showed at the pixel where the viewport puts a world point: "black",
// "lit" or "off screen".
std::string Shown(plat::Vec3 world) {
  plat::RasterVertex s;
  if (!gBackBuffer || !gViewport->Transform(world, &s)) return "off screen";
  const int x = static_cast<int>(s.x), y = static_cast<int>(s.y);
  if (x < 0 || y < 0 || x >= gBackBuffer->Width() || y >= gBackBuffer->Height()) return "off screen";
  return gBackBuffer->Pixels16()[y * gBackBuffer->Width() + x] ? "lit" : "black";
}

// The view once the game plays in room 8: the camera behind and above, the player, the floor
// ahead and the miniature drawn, the HUD's gauges and marks shown.
void KeepView(Context& c) {
  const Actor& p = gActors[0];
  plat::Vec3 cam;
  gCameraFrame->GetPosition(p.bodyFrame, &cam);
  char s[160];
  std::snprintf(s, sizeof s, "behind %d above %.2f", cam.z > 4.0f && std::fabs(cam.x) < 0.5f,
                gCamera.position[1] - p.position[1]);
  c.Save("camera", s);
  plat::Vec3 mini;
  gMiniMapFrame->GetPosition(nullptr, &mini);
  c.Save("shown", "player " + Shown({p.position[0], p.position[1] + 1.0f, p.position[2]}) + ", floor " +
                      Shown({p.position[0] + 4.0f, p.position[1], p.position[2] + 1.0f}) + ", miniature " +
                      Shown(mini));
  c.Save("quads", std::to_string(gHudQuads[4].visible) + std::to_string(gHudQuads[13].visible) +
                      std::to_string(gHudQuads[14].visible));
}

// The first frame the fade-out has gone all the way to black.
void KeepBlackFrame(harness::RunSpec& spec, uint64_t from, uint64_t to) {
  for (uint64_t f = from; f < to; ++f)
    spec.atFrame.insert({f, [](Context& c) {
                           if (c.saved.count("faded") || gGameSubState != kSubStateFadeOut || gFadeLevel != 0) return;
                           c.SaveBackBuffer("faded");
                         }});
}

bool HeardFootsteps(const harness::RunResult& r) {
  const std::string sounds = " " + Saved(r, "sounds");
  return sounds.find(" 16 ") != std::string::npos && sounds.find(" 17 ") != std::string::npos;
}

TEST(RoomWalkRun, ANewGameStartsInRoom1AndUpWalksDownTheSlopeToTheWall) {
  harness::RunSpec spec;
  spec.dir = harness::StandInCopy("room-walk-title");
  ASSERT_FALSE(spec.dir.empty());
  // X held from the start confirms the title's new game, skips the intro and leaves the select.
  spec.atFrame.insert({0, [](Context& c) { c.Hold('X'); }});
  spec.everyFrame = [](Context& c) {
    if (gSceneId != kSceneGame || c.saved.count("started")) return;
    c.Release('X');
    c.Save("started", Where());
  };
  WalkUp(spec, 4, 6000);
  const auto r = harness::RunGame(spec);
  ASSERT_EQ(r.signal, 0);
  harness::ExpectCleanEnd(r);
  EXPECT_EQ(Saved(r, "started"), "cell 105 sub 3 at 0.000 8.000 -5.000 facing 0.00 0.00 1.00");
  EXPECT_EQ(Saved(r, "walking"), "cell 105 sub 0 at 0.000 8.000 -5.000 facing 0.00 0.00 1.00")
      << "still there after the fade-in";
  EXPECT_EQ(Saved(r, "end"), "cell 105 sub 0 at 0.000 0.000 14.600 facing 0.00 0.00 1.00")
      << "down the slope to the floor at 0, one radius before the +z wall";
  EXPECT_TRUE(HeardFootsteps(r)) << Saved(r, "sounds");
}

TEST(RoomWalkRun, EachCharacterCrossesFromRoom8IntoRoom9AndMeetsItsEastWall) {
  for (int character : {0, 1}) {
    harness::RunSpec spec;
    spec.dir = harness::StandInCopy("room-walk-8-9");
    ASSERT_FALSE(spec.dir.empty());
    spec.atFrame.insert(
        {3, [character](Context& c) {
           c.Save("start", harness::StartInRoom(character, 73, {0, -40, 0}, {-1, 0, 0}) ? Where() : "failed");
           ReleaseEnemies();
         }});
    for (uint64_t f = 4; f < 1000; ++f)
      spec.atFrame.insert({f, [](Context& c) {
                             if (!c.saved.count("camera") && gGameSubState == kSubStatePlay) KeepView(c);
                           }});
    WalkUp(spec, 4, 7000);
    KeepBlackFrame(spec, 4, 7000);
    const auto r = harness::RunGame(spec);
    ASSERT_EQ(r.signal, 0) << character;
    harness::ExpectCleanEnd(r);
    EXPECT_EQ(Saved(r, "start"), "cell 73 sub 3 at 0.000 -40.000 0.000 facing 1.00 0.00 0.00") << character;
    EXPECT_EQ(Saved(r, "camera"), "behind 1 above 3.00") << character;
    EXPECT_EQ(Saved(r, "shown"), "player lit, floor lit, miniature lit") << character;
    EXPECT_EQ(Saved(r, "quads"), "111") << "quads 4, 13 and 14";
    harness::BackBufferImage faded;
    ASSERT_TRUE(harness::DecodeBackBuffer(Saved(r, "faded"), faded)) << "no frame at the end of the fade-out";
    int lit = 0;
    for (uint16_t px : faded.pixels) lit += px != 0;
    EXPECT_EQ(lit, 0) << "pixels still lit at the end of the fade-out; frame in room-walk-faded.bmp";
    if (lit) harness::WriteFile(harness::ScratchDir("room-walk-faded") + "/frame.bmp", harness::Bmp24(faded));
    // The camera steers the walk a little off the straight line; the rest is exact.
    const Spot in = Parse(Saved(r, "entered 74")), end = Parse(Saved(r, "end"));
    EXPECT_EQ(in.cell, 74) << "room 9, entered on its west side at the same height, facing on";
    EXPECT_EQ(in.x, -13.0f);
    EXPECT_EQ(in.y, -40.0f);
    EXPECT_NEAR(in.z, 0.0f, 1.5f);
    EXPECT_NEAR(in.fx, 1.0f, 0.01f) << Saved(r, "entered 74");
    EXPECT_EQ(end.cell, 74) << character;
    EXPECT_EQ(end.x, 14.6f) << "one radius before the east wall: " << Saved(r, "end");
    EXPECT_EQ(end.y, -40.0f);
    EXPECT_TRUE(HeardFootsteps(r)) << character << ": " << Saved(r, "sounds");
  }
}

TEST(RoomWalkRun, DownTheStairsFromRoom6IntoRoom7AndOnToItsFloor) {
  harness::RunSpec spec;
  spec.dir = harness::StandInCopy("room-walk-6-7");
  ASSERT_FALSE(spec.dir.empty());
  spec.atFrame.insert({3, [](Context& c) {
                         c.Save("start", harness::StartInRoom(0, 110, {11, -32, -3}, {0, 0, -1}) ? Where() : "failed");
                         ReleaseEnemies();
                       }});
  WalkUp(spec, 4, 4000);
  const auto r = harness::RunGame(spec);
  ASSERT_EQ(r.signal, 0);
  harness::ExpectCleanEnd(r);
  EXPECT_EQ(Saved(r, "start"), "cell 110 sub 3 at 11.000 -32.000 -3.000 facing 0.00 0.00 1.00");
  const std::string entered = Saved(r, "entered 80");
  float x = 0, y = 0, z = 0;
  ASSERT_EQ(std::sscanf(entered.c_str(), "cell 80 sub 3 at %f %f %f", &x, &y, &z), 3) << entered;
  EXPECT_EQ(x, 11.0f);
  EXPECT_LT(y, -36.0f) << entered;
  EXPECT_GT(y, -37.0f) << entered << ": on the flight, below room 6";
  EXPECT_EQ(Saved(r, "end"), "cell 80 sub 0 at 11.000 -40.000 14.600 facing 0.00 0.00 1.00")
      << "on room 7's floor, held by its +z wall beside the doorway";
}

}  // namespace
