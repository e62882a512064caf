// Whole runs of character 0 in room 8: a tap and a charge through the real input loop, and
// the X and Z combos on a fighter standing in front, with the HUD's target marks.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "combat/actor.h"
#include "combat/enemies.h"
#include "combat/hits.h"
#include "combat/motions.h"
#include "engine/audio_record.h"
#include "engine/hud.h"
#include "engine/scene_root.h"
#include "engine/sound.h"
#include "harness/game_run.h"
#include "harness/start_in_room.h"
#include "harness/targets.h"
#include "harness/tick_script.h"
#include "platform/rm_frame.h"
#include "platform/rm_mesh.h"
#include "world/game_records.h"
#include "world/game_scene.h"

using harness::Context;
using harness::Do;
using harness::Script;
using harness::Tap;
using harness::Until;

using harness::Saved;

namespace {

// Room 8 emptied of its enemies, the player at its centre facing +x.
bool StartInRoom8() {
  // The enemies are released after the start has succeeded; a failed start returns early and
  // leaves the slots alone.
  if (!harness::StartInRoom(0, 73, {0, -40, 0}, {-1, 0, 0})) return false;
  for (int slot = kFirstEnemySlot; slot <= kLastEnemySlot; ++slot) ReleaseEnemy(slot);
  return true;
}

bool Playing() { return gGameSubState == kSubStatePlay; }
bool Idle() { return gActors[0].state == kStateIdle; }

// Every start of a motion, as "motion@frame", and the tick it was seen on.
struct MotionTrail {
  // Minus one matches no motion, so the first one seen counts as a start.
  int lastState = -1, lastMotion = -1;
  std::string starts;
  int lastStartTick = -1;
  void Note(int tick) {
    const Actor& p = gActors[0];
    // A start is either entering the motion state or changing motion within it. The second case
    // catches combo links, where the fighter goes from 3 to 4 without a tick outside the state.
    if (p.state == kStateMotion && (lastState != kStateMotion || p.motion != lastMotion)) {
      // The frame is cut to a whole number, and the trailing space lets a search for " 1@" find a
      // motion by its full number.
      starts += std::to_string(p.motion) + "@" + std::to_string(static_cast<int>(p.frameTime)) + " ";
      lastStartTick = tick;
    }
    // Stored after the comparison above, and on ticks without a motion too, so the same motion
    // counts again after an idle spell.
    lastState = p.state;
    lastMotion = p.motion;
  }
};

TEST(Char0RoomRun, ATapAndAChargeOfXThroughTheInputLoop) {
  harness::RunSpec spec;
  spec.dir = harness::StandInCopy("char0-room-input");
  ASSERT_FALSE(spec.dir.empty());
  spec.recordAudio = true;
  auto run = std::make_shared<harness::TickRun>();
  auto trail = std::make_shared<MotionTrail>();
  auto released = std::make_shared<int>(-1);
  // The script is part of run, so its steps take run as a plain pointer: a shared one would make
  // run own itself and it would not be freed.
  Script& s = run->script;
  // The release: the first tick that reads X up again.
  auto tappedOut = [released, r = run.get()] {
    // Letting go of the key is not enough; the step waits until the player's input has read X as
    // up, and that tick is the base for both "after" counts.
    if (gActors[0].input[0] & kPadX) return false;
    *released = r->tick;
    return true;
  };
  s.steps = {
      Until(Playing),
      Until(Idle),
      // A tap: pressed one tick.
      [](Context& c) {
        // Held until the input shows X, since the key may be read later than it is pressed.
        c.Hold('X');
        return (gActors[0].input[0] & kPadX) != 0;
      },
      [tappedOut](Context& c) {
        c.Release('X');
        return tappedOut();
      },
      Until([trail] { return trail->lastState == kStateMotion; }),
      Do([trail, released](Context& c) {
        // With the release on tick 50 and the start on tick 52 this saves "3@100 after 2". The
        // trail is then cleared so that the charge text starts empty.
        c.Save("tap", trail->starts + "after " + std::to_string(trail->lastStartTick - *released));
        trail->starts.clear();
      }),
      Until(Idle),
      // 30 ticks held: the right gauge fills while the charge sound restarts.
      Do([](Context& c) { c.Save("gauge-empty", std::to_string(gHudQuads[1].vertices[0].sx)); }),
      [held = std::make_shared<int>(0)](Context& c) {
        c.Hold('X');
        *held += (gActors[0].input[0] & kPadX) != 0;
        // Counts readings of X, not calls. The sound count at the end rests on this 30: held ticks
        // 10 to 30 are 21 restarts, and the tick after the release makes 22.
        return *held == 30;
      },
      Do([](Context& c) {
        c.Release('X');
        // Read in the step that lets go, before the release can start the move.
        c.Save("gauge-full", std::to_string(gHudQuads[1].vertices[0].sx));
      }),
      Until(tappedOut),
      Until([trail] { return trail->lastState == kStateMotion; }),
      Do([trail, released](Context& c) {
        c.Save("charge", trail->starts + "after " + std::to_string(trail->lastStartTick - *released));
      }),
      Until(Idle),
  };
  harness::DriveInRoom(spec, run, StartInRoom8);
  // DriveInRoom has to come first, as the wrapper below needs the drive it put into spec. It is
  // copied because the wrapper then takes its place and would otherwise call itself.
  auto drive = spec.everyFrame;
  spec.everyFrame = [drive, trail, run](Context& c) {
    const int before = run->tick;
    drive(c);
    // A frame need not bring a tick, so the trail is noted just when the tick has moved on, after
    // the drive has run.
    if (run->tick != before) trail->Note(run->tick);
  };
  const auto r = harness::RunGame(spec);
  harness::ExpectDriveEnded(r);
  EXPECT_EQ(Saved(r, "tap"), "3@100 after 2") << "the tap starts motion 3 two ticks after the release";
  EXPECT_EQ(Saved(r, "charge"), "12@160 after 2") << "30 ticks held start motion 12";
  EXPECT_NE(Saved(r, "gauge-full"), Saved(r, "gauge-empty")) << "the right gauge fills";
  // The charge sound restarts on each tick the counter is above 10: the counter reads the key
  // two ticks late and starts at 2, so from the 10th held tick to the one after the release.
  EXPECT_EQ(std::count(r.audio.begin(), r.audio.end(), AudioCall{AudioCallKind::Sound, kSoundCharge, 0}), 22);
}

TEST(Char0RoomRun, TheXAndZCombosStrikeAFighterInFront) {
  harness::RunSpec spec;
  spec.dir = harness::StandInCopy("char0-room-combos");
  ASSERT_FALSE(spec.dir.empty());
  spec.recordAudio = true;
  auto run = std::make_shared<harness::TickRun>();
  auto trail = std::make_shared<MotionTrail>();
  auto hits = std::make_shared<int>(0);
  Script& s = run->script;
  // Holds the next tap back for six ticks so that it is a press of its own.
  auto gap = [&s] { return Until([&s] { return s.ticks >= 6; }); };
  s.steps = {
      Until(Playing),
      Until(Idle),
      Do([](Context& c) {
        c.Save("target", harness::PlaceTarget(1, Zombie, {1.2f, -40.0f, 0.0f}) ? "placed" : "failed");
        // Full HP is set to a known 999, so anything lower later shows that a blow took effect.
        gActors[1].hp = gActors[1].maxHp = 999;
        const auto& right = gPlayerPartFrames[1]->GetVisuals();
        const auto& left = gPlayerPartFrames[2]->GetVisuals();
        // Counts how often the sword's mesh hangs on each hand; "11" means once on either side.
        c.Save("swords",
               std::to_string(std::count(right.begin(), right.end(), static_cast<plat::Visual*>(gSwordMeshes[0]))) +
                   std::to_string(std::count(left.begin(), left.end(), static_cast<plat::Visual*>(gSwordMeshes[1]))));
      }),
      Tap(s, {'X'}),
      gap(),
      Tap(s, {'X'}),
      gap(),
      Tap(s, {'X'}),
      gap(),
      Tap(s, {'X'}),
      Until([trail] { return trail->lastMotion == 6; }),
      Until(Idle),
      Do([trail, hits](Context& c) {
        c.Save("x-combo", trail->starts);
        c.Save("x-hits", std::to_string(*hits));
        c.Save("x-target", std::to_string(gActors[1].state) + " " + std::to_string(gActors[1].hp < 999));
        // Two flags joined as text, read while the marks from the X combo are still up.
        c.Save("x-hud", std::to_string(gHudQuads[15].visible) + std::to_string(gHudQuads[5].visible));
        // The trail and hits are reset here, so the Z combo's text must begin with its own first
        // motion.
        trail->starts.clear();
        *hits = 0;
      }),
      Until([] { return gActors[1].state == kStateIdle; }),
      Tap(s, {'Z'}),
      gap(),
      Tap(s, {'Z'}),
      gap(),
      Tap(s, {'X'}),
      Until([trail] { return trail->lastMotion == 7; }),
      Until(Idle),
      Do([trail](Context& c) {
        c.Save("z-combo", trail->starts);
        harness::RemoveTarget(1);
      }),
  };
  harness::DriveInRoom(spec, run, StartInRoom8);
  auto drive = spec.everyFrame;
  spec.everyFrame = [drive, trail, run, hits](Context& c) {
    const int before = run->tick;
    drive(c);
    // Skips frames without a tick; otherwise the hit count is kept at its highest, so a later drop
    // does not lose it.
    if (run->tick == before) return;
    trail->Note(run->tick);
    *hits = std::max(*hits, static_cast<int>(gHitCount));
  };
  const auto r = harness::RunGame(spec);
  harness::ExpectDriveEnded(r);
  EXPECT_EQ(Saved(r, "target"), "placed");
  EXPECT_EQ(Saved(r, "swords"), "11") << "sword 0 in the right hand, sword 1 in the left";
  EXPECT_EQ(Saved(r, "x-combo"), "3@100 4@103 5@106 6@109 ");
  // Motions 3, 4, 5 and 6 have one window each, hence four.
  EXPECT_EQ(Saved(r, "x-hits"), "4") << "each swing of the X combo hits";
  EXPECT_EQ(Saved(r, "x-target").substr(0, 1), std::to_string(kStateKnockDown)) << "motion 6 knocks it down";
  EXPECT_EQ(Saved(r, "x-hud"), "11") << "the target's face and HP bar";
  EXPECT_EQ(Saved(r, "z-combo").substr(0, 2), "0@");
  // The leading space keeps motion 11 or 21 from passing as motion 1.
  EXPECT_NE(Saved(r, "z-combo").find(" 1@"), std::string::npos) << Saved(r, "z-combo");
  EXPECT_NE(Saved(r, "z-combo").find(" 7@"), std::string::npos) << Saved(r, "z-combo");
  // A lower bound, because the X combo alone swings four times and the Z combo follows it.
  EXPECT_GE(std::count(r.audio.begin(), r.audio.end(), AudioCall{AudioCallKind::Sound, kSoundSwing, 0}), 4);
}

}  // namespace
