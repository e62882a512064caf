// Whole runs with enemies: a room's Ghoul attacking the player who stands in its reach and
// dying of the player's blow, and the practice arena's enemy walking up without attacking.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "combat/actor.h"
#include "combat/enemies.h"
#include "combat/enemy_ai.h"
#include "engine/entry.h"
#include "engine/graphics.h"
#include "engine/pad.h"
#include "engine/scene_root.h"
#include "harness/game_run.h"
#include "harness/practice_start.h"
#include "harness/start_in_room.h"
#include "platform/random.h"
#include "platform/rm_object.h"
#include "platform/rm_viewport.h"
#include "platform/surface.h"
#include "world/game_scene.h"
#include "world/population.h"
#include "world/rooms.h"
#include "tests/harness/start_in_room.h"

using harness::Context;

using harness::Saved;

using harness::CellOf;

namespace {

// Whether the last render lit the pixel where the viewport puts a world point.
bool Lit(const float at[3]) {
  // The sample is taken one unit above the given position, so on the body rather than at the feet.
  // With no back buffer, or when the viewport cannot transform the point, the answer is simply not
  // lit.
  plat::RasterVertex s;
  if (!gBackBuffer || !gViewport->Transform({at[0], at[1] + 1.0f, at[2]}, &s)) return false;
  const int x = static_cast<int>(s.x), y = static_cast<int>(s.y);
  // The pixel index below has no check of its own, so points off the screen must be turned away
  // here.
  if (x < 0 || y < 0 || x >= gBackBuffer->Width() || y >= gBackBuffer->Height()) return false;
  // A nonzero pixel counts whatever drew it, so the answer means something only where the rest of
  // the picture is black.
  return gBackBuffer->Pixels16()[y * gBackBuffer->Width() + x] != 0;
}

// Height is left out: from (0, 0, 0) to (3, 9, 4) the distance is 5.
float Distance(const Actor& a, const Actor& b) {
  const float dx = a.position[0] - b.position[0], dz = a.position[2] - b.position[2];
  return std::sqrt(dx * dx + dz * dz);
}

TEST(EnemyRun, TheGhoulOfRoom2AttacksThePlayerInItsReachAndDiesOfHisBlow) {
  harness::RunSpec spec;
  spec.dir = harness::StandInCopy("enemy-run-room2");
  ASSERT_FALSE(spec.dir.empty());
  // The Ghoul stands at (7, -8, 0): the player 1.5 before it, facing it.
  spec.atFrame.insert(
      {3, [](Context& c) {
         // Fixing the seed makes the enemy's random choices repeat from run to run. It has to
         // happen after the game has seeded itself, hence inside a frame callback.
         plat::SeedRandom(1);  // the game seeds from the time
         c.Save("start", harness::StartInRoom(0, CellOf(2), {7, -8, -1.5f}, {0, 0, -1}) ? "ok" : "failed");
       }});
  // Progress of the fight between frames. Step 0 waits for play, 1 for the Ghoul's hit, 2 for the
  // player's blow, 3 for the body to go, and 4 ends the run.
  struct Fight {
    harness::TickWatch watch;
    int step = 0, ticks = 0, hp = 0, lying = 0, defeated = 0;
    bool tapped = false;
  };
  // The callback captures by value and cannot change its captures, so the record sits behind a
  // shared pointer.
  auto f = std::make_shared<Fight>();
  spec.everyFrame = [f](Context& c) {
    // Frames in which the game did not tick are dropped, so the counts below are game ticks and
    // not rendered frames.
    if (c.frame < 4 || !f->watch.Ticked() || gSceneId != kSceneGame) return;
    Actor& p = gActors[0];
    Actor& ghoul = gActors[1];
    ++f->ticks;
    switch (f->step) {
      case 0:
        // Returning here also passes over the tick limit at the end, so a long wait before play
        // starts is not reported as stuck.
        if (gGameSubState != kSubStatePlay) return;
        c.Save("room", std::to_string(ghoul.active) + " " + std::to_string(ghoul.kind) + " " +
                           std::to_string(gActors[2].kind) + " " + std::to_string(gActors[3].kind));
        c.Save("shown", Lit(ghoul.position) ? "lit" : "black");
        f->hp = p.hp;
        f->ticks = 0;
        f->step = 1;
        break;
      case 1:
        // The count check keeps the first attack, since the motion state lasts for many ticks.
        if (ghoul.state == kStateMotion && !c.saved.count("attack")) c.Save("attack", std::to_string(f->ticks));
        if (p.hp < f->hp) {
          c.Save("hurt", std::to_string(f->hp - p.hp));
          ghoul.hp = 1;  // one blow kills it now
          // Taken before the kill, so that the difference saved in step 3 counts this one defeat.
          f->defeated = gDefeatedCount;
          f->ticks = 0;
          f->step = 2;
        }
        break;
      case 2:  // X once the player is free to strike again
        // X stays held until the game's own input shows it, then it is let go. That makes one
        // press, and so one blow, however late the input is read.
        if (!f->tapped && p.state == kStateIdle) {
          c.Hold('X');
          if (p.input[0] & kPadX) f->tapped = true;
        }
        if (f->tapped) c.Release('X');
        if (ghoul.hp < 1) {
          c.Save("killed", std::to_string(p.motion));
          f->step = 3;
        }
        break;
      case 3:
        // The tick that releases the row finds it inactive and is not counted, so 120 here means
        // gone on the 121st.
        if (ghoul.active && ghoul.frameTime == 40.0f) ++f->lying;
        if (!ghoul.active) {
          c.Save("released", std::to_string(f->lying) + " " + std::to_string(gDefeatedCount - f->defeated));
          f->step = 4;
        }
        break;
      default: break;
    }
    // The tick count restarts on entering steps 1 and 2 but not 3, so the blow and the wait for
    // the body share one limit of 3000.
    if (f->step < 4 && f->ticks > 3000) {
      c.Save("stuck", std::to_string(f->step));
      f->step = 4;
    }
    if (f->step == 4) c.KeyDown(plat::kVkEscape);
  };
  spec.afterRun = [](Context& c) { c.Save("objects", std::to_string(plat::LiveObjectCount())); };
  const auto r = harness::RunGame(spec);
  harness::ExpectCleanEnd(r);
  EXPECT_EQ(Saved(r, "start"), "ok");
  EXPECT_EQ(Saved(r, "stuck"), "(not reached)");
  EXPECT_EQ(Saved(r, "room"),
            "1 " + std::to_string(Ghoul) + " " + std::to_string(Zombie) + " " + std::to_string(Zombie));
  EXPECT_EQ(Saved(r, "shown"), "lit") << "the Ghoul's model on the back buffer";
  EXPECT_NE(Saved(r, "attack"), "(not reached)") << "the Ghoul attacks";
  // A missing value reads as "(not reached)", which atoi turns into 0, so this fails too if the
  // player was not hurt.
  EXPECT_GT(std::atoi(Saved(r, "hurt").c_str()), 0) << "its attack takes the player's HP";
  EXPECT_EQ(Saved(r, "killed"), "3") << "the player's first blow kills it";
  EXPECT_EQ(Saved(r, "released"), "120 1") << "lies 120 ticks at frame 40, is released on the 121st and counted";
}

TEST(EnemyRun, ThePracticeArenasEnemyWalksUpAndStandsWithoutAttacking) {
  harness::RunSpec spec;
  spec.dir = harness::StandInCopy("enemy-run-practice");
  ASSERT_FALSE(spec.dir.empty());
  struct Watch {
    harness::TickWatch watch;
    int ticks = 0, motions = 0;
    float start = 0;
  };
  auto w = std::make_shared<Watch>();
  harness::StartPractice(spec, 0, [w](Context& c) {
    if (!w->watch.Ticked()) return;
    const Actor& e = gActors[1];
    // The first tick records the starting distance, before the enemy has had time to come closer.
    if (w->ticks++ == 0) {
      w->start = Distance(gActors[0], e);
      c.Save("arena",
             std::to_string(e.active) + " " + std::to_string(e.kind) + " " + std::to_string(gPracticeEnemiesAttack));
    }
    // Adds 1 for each tick spent in a motion, so a single attack during the run already spoils the
    // expected 0.
    w->motions += e.state == kStateMotion;
    if (w->ticks == 3000) {
      char s[64];
      std::snprintf(s, sizeof s, "%.1f -> %.1f", w->start, Distance(gActors[0], e));
      c.Save("walk", s);
      c.Save("motions", std::to_string(w->motions));
      c.Save("state", std::to_string(e.state));
      c.KeyDown(plat::kVkEscape);
    }
  });
  spec.afterRun = [](Context& c) { c.Save("objects", std::to_string(plat::LiveObjectCount())); };
  const auto r = harness::RunGame(spec);
  harness::ExpectCleanEnd(r);
  EXPECT_EQ(Saved(r, "arena"), "1 " + std::to_string(Zombie) + " 0") << "a Zombie, attacks off";
  float from = 0, to = 0;
  // If the run ended before tick 3000 the text has no two numbers to read, and the test stops
  // here.
  ASSERT_EQ(std::sscanf(Saved(r, "walk").c_str(), "%f -> %f", &from, &to), 2) << Saved(r, "walk");
  // Starting beyond 6 and ending between 4 and 6 cannot both hold unless the enemy came nearer.
  EXPECT_GT(from, 6.0f);
  EXPECT_NEAR(to, 5.0f, 1.0f) << "walked up to about 5 units";
  EXPECT_EQ(Saved(r, "motions"), "0") << "never attacks in 3000 ticks";
  EXPECT_EQ(Saved(r, "state"), std::to_string(kStateIdle)) << "and stands";
}

}  // namespace
