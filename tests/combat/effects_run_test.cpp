// Whole runs of character 0 in room 8 that watch the effects of play: the flash of a hit, a
// knock-down's impact and get-up ring, the sword trails, the charge aura, a cast missile and
// the shadows, both in the effect slots and in the pixels they draw.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>
#include <cstdio>
#include <memory>
#include <string>

#include "combat/actor.h"
#include "combat/effect_builders.h"
#include "combat/effects.h"
#include "combat/enemies.h"
#include "combat/hits.h"
#include "engine/scene_root.h"
#include "harness/game_run.h"
#include "harness/start_in_room.h"
#include "harness/targets.h"
#include "harness/tick_script.h"
#include "platform/rm_frame.h"
#include "platform/rm_viewport.h"
#include "scenes/save_records.h"
#include "world/game_records.h"
#include "world/game_scene.h"

using harness::Context;
using harness::Do;
using harness::Script;
using harness::Tap;
using harness::Until;

using harness::Saved;

namespace {

// Room 8 emptied of its enemies, the player at its centre facing +x, a kind-0 fighter with
// 999 HP at the target point.
bool StartWithTarget(plat::Vec3 target) {
  if (!harness::StartInRoom(0, 73, {0, -40, 0}, {-1, 0, 0})) return false;
  for (int slot = kFirstEnemySlot; slot <= kLastEnemySlot; ++slot) ReleaseEnemy(slot);
  if (!harness::PlaceTarget(1, Zombie, target)) return false;
  gActors[1].hp = gActors[1].maxHp = 999;
  return true;
}
bool TargetInFront() { return StartWithTarget({1.2f, -40.0f, 0.0f}); }
// Front right, where the camera behind the player sees it.
bool TargetAside() { return StartWithTarget({0.9f, -40.0f, 0.9f}); }

bool Playing() { return gGameSubState == kSubStatePlay; }
bool Idle() { return gActors[0].state == kStateIdle; }

// The live slot from 7 on of this kind and owner, or -1.
int FindSlot(int kind, int owner) {
  for (int i = kPersistentEffectSlots; i < kEffectSlotCount; ++i) {
    const EffectSlot& s = gEffectSlots[static_cast<size_t>(i)];
    if (s.frame && s.state != kEffectFree && s.kind == kind && s.owner == owner) return i;
  }
  return -1;
}

// Where a slot's frame lies on the screen, as "x y", or "off" when it is not in view.
std::string ScreenPoint(int slot) {
  const EffectSlot& s = gEffectSlots[static_cast<size_t>(slot)];
  plat::Vec3 world{};
  plat::RasterVertex v{};
  if (!s.frame || !gViewport || !s.frame->Transform({0, 0, 0}, &world) || !gViewport->Transform(world, &v))
    return "off";
  return std::to_string(static_cast<int>(v.x)) + " " + std::to_string(static_cast<int>(v.y));
}

int Channels(uint16_t p) { return ((p >> 11) & 31) + ((p >> 5) & 63) / 2 + (p & 31); }

// Pixels within 4 of the point that an additive draw made brighter in every channel it
// touched and no darker in any, between two saved frames.
int BrighterAround(const harness::RunResult& r, const std::string& before, const std::string& after,
                   const std::string& point) {
  harness::BackBufferImage a, b;
  int x = 0, y = 0;
  if (!harness::DecodeBackBuffer(Saved(r, before), a) || !harness::DecodeBackBuffer(Saved(r, after), b) ||
      a.width != b.width || a.height != b.height || std::sscanf(point.c_str(), "%d %d", &x, &y) != 2)
    return -1;
  int n = 0;
  for (int py = std::max(0, y - 4); py <= std::min(a.height - 1, y + 4); ++py)
    for (int px = std::max(0, x - 4); px <= std::min(a.width - 1, x + 4); ++px) {
      const uint16_t p = a.At(px, py), q = b.At(px, py);
      const bool noDarker =
          ((q >> 11) & 31) >= ((p >> 11) & 31) && ((q >> 5) & 63) >= ((p >> 5) & 63) && (q & 31) >= (p & 31);
      n += noDarker && Channels(q) > Channels(p);
    }
  return n;
}

// Every spawn as "kind:owner", with the target's animation frame when the target owns it.
struct SpawnLog {
  std::string text;
  void Install() {
    SetSpawnEffectSeam([this](const SpawnArgs& a) {
      text += std::to_string(a.kind) + ":" + std::to_string(a.owner);
      if (a.owner == 1) text += "@" + std::to_string(static_cast<int>(gActors[1].frameTime + 0.001f));
      text += " ";
      return true;
    });
  }
  bool Has(const std::string& entry) const { return (" " + text).find(" " + entry + " ") != std::string::npos; }
};

// Every start of a motion of the player, as its number.
struct MotionTrail {
  int lastState = -1, lastMotion = -1;
  std::string starts;
  void Note() {
    const Actor& p = gActors[0];
    if (p.state == kStateMotion && (lastState != kStateMotion || p.motion != lastMotion))
      starts += std::to_string(p.motion) + " ";
    lastState = p.state;
    lastMotion = p.motion;
  }
};

TEST(EffectsRun, AHitFlashesWhereItProjectsAndAKnockDownShowsItsImpactAndGetUpRing) {
  harness::RunSpec spec;
  spec.dir = harness::StandInCopy("effects-run-hits");
  ASSERT_FALSE(spec.dir.empty());
  auto run = std::make_shared<harness::TickRun>();
  auto log = std::make_shared<SpawnLog>();
  auto flash = std::make_shared<int>(-1);
  auto flashTicks = std::make_shared<int>(0);
  Script& s = run->script;
  auto strike = [](int type) {
    return static_cast<int>(ResolveAttackHit(gActors[0].attackPoint[1], 0, 2.0f, 10.0f, 0.05f, 0, type));
  };
  s.steps = {
      Until(Playing),
      Until(Idle),
      Until([&s] { return s.ticks >= 5; }),
      Do([](Context& c) { c.SaveBackBuffer("before"); }),
      Do([strike, flash, log](Context& c) {
        log->Install();
        // The camera's kick is undone, so that the two frames differ by what the hit drew.
        const float field = gViewField;
        c.Save("light", std::to_string(strike(0)));
        gViewField = field;
        *flash = FindSlot(kEffectFlash, 0);
        c.Save("flash-slot", std::to_string(*flash));
      }),
      // The next tick's update and frame show it.
      Do([flash](Context& c) {
        if (*flash < 0) return;
        c.Save("flash-at", ScreenPoint(*flash));
        c.SaveBackBuffer("flash");
      }),
      [flash, flashTicks](Context&) {
        ++*flashTicks;
        return *flash < 0 || !gEffectSlots[static_cast<size_t>(*flash)].frame || *flashTicks > 100;
      },
      Do([flashTicks](Context& c) { c.Save("flash-ticks", std::to_string(*flashTicks)); }),
      Until([] { return gActors[1].state == kStateIdle; }),
      Do([strike, log](Context& c) {
        log->text.clear();
        c.Save("heavy", std::to_string(strike(2)));
      }),
      Until([] { return gActors[1].state == kStateIdle; }),
      Do([log](Context& c) {
        c.Save("knock-down", log->text);
        SetSpawnEffectSeam({});
        harness::RemoveTarget(1);
      }),
  };
  harness::DriveInRoom(spec, run, TargetAside);
  const auto r = harness::RunGame(spec);
  harness::ExpectDriveEnded(r);
  EXPECT_EQ(Saved(r, "light"), "0") << "the light strike hits";
  ASSERT_NE(Saved(r, "flash-slot"), "-1") << "no flash of the hit";
  ASSERT_NE(Saved(r, "flash-at"), "off") << "the flash is not in view";
  EXPECT_GT(BrighterAround(r, "before", "flash", Saved(r, "flash-at")), 0)
      << "no pixel made brighter around " << Saved(r, "flash-at");
  // A flash shows for 20 updates whatever its rate; the next one frees its slot.
  EXPECT_EQ(Saved(r, "flash-ticks"), "20");
  EXPECT_EQ(Saved(r, "heavy"), "0") << "the heavy strike hits";
  const std::string down = Saved(r, "knock-down");
  EXPECT_TRUE(SpawnLog{down}.Has("3:1@38") && SpawnLog{down}.Has("8:1@38")) << "the impact at frame 38: " << down;
  EXPECT_NE(down.find("22:1"), std::string::npos) << "the get-up ring: " << down;
}

// The stand-in options with shadows of type 1.
std::string ShadowsOn(const std::string& dir) {
  const std::string path = dir + "/dat/opt.dat";
  std::string opt = harness::ReadFile(path);
  const auto at = opt.find("shadowtype=");
  if (at == std::string::npos) return {};
  opt.replace(at, opt.find('\n', at) - at, "shadowtype=1");
  harness::WriteFile(path, opt);
  return dir;
}

// The shadow slot that follows an actor row, as "dx dy dz" from its feet, or "none".
std::string ShadowOffset(int owner) {
  for (int i = 0; i < kPersistentEffectSlots; ++i) {
    const EffectSlot& s = gEffectSlots[static_cast<size_t>(i)];
    if (!s.frame || s.kind != kEffectShadow || s.owner != owner) continue;
    plat::Vec3 p{};
    if (!s.frame->GetPosition(gSceneRoot, &p)) return "none";
    const Actor& a = gActors[static_cast<size_t>(owner)];
    char text[64];
    std::snprintf(text, sizeof text, "%.2f %.2f %.2f", p.x - a.position[0], p.y - a.groundPoint[1],
                  p.z - a.position[2]);
    return text;
  }
  return "none";
}

// Keys held together for a number of ticks read, then let go until a tick reads none; at
// tick `at` of the hold, seen() runs.
Script::Step HoldFor(Script& s, std::vector<int> keys, int ticks, int at, std::function<void(Context&)> seen) {
  return [&s, keys, ticks, at, seen](Context& c) {
    uint32_t bits = 0;
    for (int k : keys) bits |= harness::PadBit(k);
    if (s.phase == 0) {
      for (int k : keys) c.Hold(k);
      if ((gActors[0].input[0] & bits) == bits) s.phase = 1;
      return false;
    }
    if (s.phase < ticks) {
      if (++s.phase == at && seen) seen(c);
      return false;
    }
    for (int k : keys) c.Release(k);
    return (gActors[0].input[0] & bits) == 0;
  };
}

TEST(EffectsRun, TrailsAuraMissileAndShadowsInPlay) {
  harness::RunSpec spec;
  spec.dir = ShadowsOn(harness::StandInCopy("effects-run-play"));
  ASSERT_FALSE(spec.dir.empty());
  auto run = std::make_shared<harness::TickRun>();
  auto trail = std::make_shared<MotionTrail>();
  auto log = std::make_shared<SpawnLog>();
  auto trails = std::make_shared<std::string>();  // each change of the states of slots 5 and 6
  auto fireHits = std::make_shared<int>(0);
  auto missile = std::make_shared<int>(-1);
  Script& s = run->script;
  auto gap = [&s] { return Until([&s] { return s.ticks >= 6; }); };
  s.steps = {
      Until(Playing),
      Until(Idle),
      Until([&s] { return s.ticks >= 2; }),
      Do([](Context& c) {
        c.Save("shadow-0", ShadowOffset(0));
        c.Save("shadow-1", ShadowOffset(1));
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
      Until([&s] { return (gEffectSlots[5].state == 1 && gEffectSlots[6].state == 1) || s.ticks > 200; }),
      Do([trail, trails](Context& c) {
        c.Save("x-combo", trail->starts);
        c.Save("trails", *trails);
        c.Save("x-hits", std::to_string(gHitCount));
        trail->starts.clear();
      }),
      Until([] { return gActors[1].state == kStateIdle; }),
      Until([&s] { return s.ticks >= 30; }),
      Do([](Context& c) { c.SaveBackBuffer("no-aura"); }),
      HoldFor(s, {'X'}, 40, 30,
              [](Context& c) {
                plat::Vec3 p{};
                const EffectSlot& a = gEffectSlots[4];
                c.Save("aura-y",
                       a.frame && a.frame->GetPosition(gActors[0].bodyFrame, &p) ? std::to_string(p.y) : "none");
                c.Save("aura-at", ScreenPoint(4));
                c.SaveBackBuffer("aura");
              }),
      Until([trail] { return trail->lastState == kStateMotion; }),
      Until(Idle),
      Do([trail, log, fireHits](Context& c) {
        c.Save("charge", trail->starts);
        trail->starts.clear();
        // A fresh target 2.5 in front, where the missile flies.
        plat::Vec3 world{}, front{};
        harness::RemoveTarget(1);
        if (!gActors[0].bodyFrame->Transform({0, 0, -2.5f}, &world) || !gSceneRoot->InverseTransform(world, &front) ||
            !harness::PlaceTarget(1, Zombie, {front.x, gActors[0].position[1], front.z}))
          c.Save("second-target", "failed");
        gActors[1].hp = gActors[1].maxHp = 999;
        gPlayerStatus.book = 1;
        log->Install();
        SetAttackHitHook([fireHits](const AttackHitCall& call) {
          const uint8_t result = RunAttackHit(call);
          if (result == 0 && call.attacker == 0 && call.element == 1) ++*fireHits;
          return result;
        });
      }),
      HoldFor(s, {'X', 'Z'}, 25, 0, {}),
      Until([&s, missile] {
        *missile = FindSlot(kEffectMissile, 0);
        return *missile >= 0 || s.ticks > 400;
      }),
      Until([&s, missile] {
        return *missile < 0 || !gEffectSlots[static_cast<size_t>(*missile)].frame || s.ticks > 600;
      }),
      Until(Idle),
      Do([trail, log, fireHits, missile](Context& c) {
        c.Save("cast", trail->starts);
        c.Save("missile", std::to_string(*missile) + " " +
                              (*missile >= 0 && !gEffectSlots[static_cast<size_t>(*missile)].frame ? "gone" : "left"));
        c.Save("fire-hits", std::to_string(*fireHits));
        c.Save("spawns", log->text);
        SetSpawnEffectSeam({});
        SetAttackHitHook({});
        harness::RemoveTarget(1);
      }),
  };
  harness::DriveInRoom(spec, run, TargetInFront);
  auto drive = spec.everyFrame;
  auto last = std::make_shared<std::string>();
  spec.everyFrame = [drive, trail, run, trails, last](Context& c) {
    const int before = run->tick;
    drive(c);
    if (run->tick == before) return;
    trail->Note();
    const std::string now = std::to_string(gEffectSlots[5].state) + std::to_string(gEffectSlots[6].state);
    if (now != *last) *trails += now + " ";
    *last = now;
  };
  const auto r = harness::RunGame(spec);
  harness::ExpectDriveEnded(r);
  // Shadows lie 0.01 above the feet of both.
  EXPECT_EQ(Saved(r, "shadow-0"), "0.00 0.01 0.00");
  EXPECT_EQ(Saved(r, "shadow-1"), "0.00 0.01 0.00");
  EXPECT_EQ(Saved(r, "x-combo"), "3 4 5 6 ");
  EXPECT_EQ(Saved(r, "x-hits"), "4");
  // Idle, started, shown through the combo, fading after it, idle again: both hands alike.
  EXPECT_EQ(Saved(r, "trails"), "11 22 33 44 11 ") << "slot 5 and 6 states";
  EXPECT_EQ(Saved(r, "charge"), "13 ");
  EXPECT_NE(Saved(r, "aura-y"), "none");
  EXPECT_LT(std::atof(Saved(r, "aura-y").c_str()), kEffectParkHeight / 2) << "the aura is parked while X is held";
  ASSERT_NE(Saved(r, "aura-at"), "off");
  EXPECT_GT(BrighterAround(r, "no-aura", "aura", Saved(r, "aura-at")), 0)
      << "no pixel made brighter around " << Saved(r, "aura-at");
  EXPECT_EQ(Saved(r, "cast"), "25 ");
  EXPECT_TRUE(SpawnLog{Saved(r, "spawns")}.Has("11:0")) << Saved(r, "spawns");
  EXPECT_NE(Saved(r, "missile").find("gone"), std::string::npos) << Saved(r, "missile");
  EXPECT_EQ(Saved(r, "second-target"), "(not reached)");
  EXPECT_GE(std::atoi(Saved(r, "fire-hits").c_str()), 1) << "the missile hits with fire; spawns " << Saved(r, "spawns");
}

}  // namespace
