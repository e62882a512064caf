/*
 * Plays enemy attacks tick by tick: a handler poses the actor, pushes its frame forward and
 * compares the new frame with fixed ranges to choose between lunging, striking, re-arming,
 * spawning effects and ending. What must survive between ticks lives on the Actor: frameTime is
 * the clock, hitLanded closes a window once its blow has landed, and stepFlag holds back a
 * repeated launch. Handlers with similar timing share a Run helper and differ in the numbers they
 * pass; the rest spell out their own ranges. The end check comes last, so the final tick still
 * gets its effects and blows before the actor goes idle.
 */
#include "combat/enemy_motions.h"

#include <array>
#include <cmath>
#include <cstddef>

#include "combat/effects.h"
#include "combat/hits.h"
#include "combat/motion_rules.h"
#include "engine/sound.h"
#include "platform/fixed_table.h"
#include "platform/rm_frame.h"

// Each handler runs, in order: the frame fixes of the few that play another motion's frames,
// the pose at the current frame, the base advance, the range additions (a range is tested on
// the frame before its own addition), the effects, the lunges and hit windows (tested on the
// frame after the additions) and the end. Frames and every constant they meet are float.

namespace {

// Frames from lo to hi, both ends included. Tables of ranges below are in rising order without
// overlap, which WindowOf and BetweenWindows rely on.
struct Range {
  float lo;
  float hi;
};

bool In(float f, float lo, float hi) { return f >= lo && f <= hi; }
bool In(float f, Range r) { return In(f, r.lo, r.hi); }

// Adds d while the frame lies in [lo, hi]; whether it did.
bool AddIn(Actor* a, float lo, float hi, float d) {
  // The test uses the frame as earlier steps of the same tick left it, and the addition may carry
  // it past hi: 86.95 in [83, 87] with d = 0.1 becomes 87.05 and still returns true. Callers use
  // that result to lunge on this last tick too.
  if (!In(a->frameTime, lo, hi)) return false;
  a->frameTime += d;
  return true;
}

// An attack of 40 with factor 1.5 gives 60; the fraction is kept.
float Power(const Actor* a, float factor) { return static_cast<float>(a->attack) * factor; }

// A blow of an enemy: its attack point and a factor of its attack.
struct EnemyBlow {
  // Indexes attackPoint without a check, so it must stay in this range.
  int point;  // attack point 0-2
  float reach;
  float factor;  // of attack
  float reactionSpeed;
  int hitType;
  // Only the cuts of EnemyMotionRuin1 set this; the other blows leave it at 0.
  int element = 0;
};

// One tick inside a hit window: the blow is tried while hitLanded is 0, and a hit sets it.
void Strike(Actor* a, const EnemyBlow& b) {
  // Called on every tick of a window. Damage is worked out afresh from the current attack each
  // time, so a change of attack in mid-motion counts at once.
  HitWindow(a, {a->attackPoint[b.point], b.reach, Power(a, b.factor), b.reactionSpeed, b.element, b.hitType});
}

// Opens the next window after a hit. Handlers call it in the frames around or between windows;
// without it a motion of several windows could land only its first blow.
void Rearm(Actor* a) { a->hitLanded = 0; }

// Past the end the actor goes idle on frame 1. hitLanded and stepFlag are left as they are and
// pass into the next motion. The result is true whether or not the motion ended, so handlers can
// return it directly.
bool EndAt(Actor* a, float end) {
  if (a->frameTime >= end) {
    a->state = kStateIdle;
    a->frameTime = 1.0f;
  }
  return true;
}

// Runs once per tick of the gather range, so the number of gathers depends on how many ticks the
// range spans; parts sets the particles of each one.
void BlueGather(const Actor* a, int parts) {
  // clang-format off
  SpawnFrom(a, {.kind = kEffectGather, .builder = 2, .partCount = parts, .rate = 0.03f, .size = 2.0f, .param = 6.0f,
                .y = 1.0f, .r = 0.7f, .g = 0.7f, .b = 1.0f, .texture = 18});
  // clang-format on
}

// An ice crystal rising at (x, 0, z) with its burst and flash; it deals attack x 1, ice.
void Ice(const Actor* a, float x, float z, float size, float param, float burstParam) {
  // clang-format off
  SpawnFrom(a, {.kind = kEffectIceCrystal, .builder = 8, .partCount = 20, .rate = 0.07f, .size = size,
                .param = param, .x = x, .z = z, .r = 0.8f, .g = 0.8f, .b = 1.0f, .texture = 17,
                .damage = Power(a, 1.0f), .element = 3});
  // Only the crystal is given damage and an element; the burst and flash share its x and z but
  // start 0.2 up.
  SpawnFrom(a, {.kind = kEffectBurstUp, .builder = 3, .partCount = 30, .rate = 0.025f, .size = 6.0f,
                .param = burstParam, .x = x, .y = 0.2f, .z = z, .r = 0.9f, .g = 0.9f, .b = 1.0f, .texture = 21});
  SpawnFrom(a, {.kind = kEffectFlash, .builder = 1, .partCount = 1, .rate = 0.005f, .size = 6.0f, .param = 6.0f,
                .x = x, .y = 0.2f, .z = z, .r = 0.9f, .g = 0.9f, .b = 1.0f, .texture = 10});
}

// Spawned once per volley of bombs, not once per bomb.
void HolyBurst(const Actor* a) {
  SpawnFrom(a, {.kind = kEffectBurst, .builder = 3, .partCount = 40, .rate = 0.025f, .size = 6.0f, .param = 4.0f,
                .y = 1.5f, .r = 1.0f, .g = 1.0f, .b = 1.0f, .texture = 22});
}

// Damage and element default to 0, so a volley can show several bombs while a single one carries
// the blow.
void Bomb(const Actor* a, float x, float y, float z, float rate, float damage = 0.0f, int element = 0) {
  SpawnFrom(a, {.kind = kEffectArcBomb, .builder = 2, .partCount = 20, .rate = rate, .size = 4.0f, .param = 1.0f,
                .x = x, .y = y, .z = z, .r = 0.7f, .g = 1.0f, .b = 0.9f, .texture = 18, .damage = damage,
                .element = element});
  // clang-format on
}

// The gather of a projectile motion on every tick of its range (it also sets stepFlag), then
// the projectile once in its own range; true on the tick the projectile goes.
bool GatherThenLaunch(Actor* a, Range gather, int parts, Range launch) {
  // stepFlag must fall back to 0 between the two ranges, or the launch would be refused. With
  // gather [90.8, 91] and launch [92.9, 93], the ticks in between clear it, the first tick from
  // 92.9 sets it and returns true, and a second tick in that range returns false. The ranges
  // therefore need a gap at least one tick wide.
  const float f = a->frameTime;
  if (In(f, gather)) {
    BlueGather(a, parts);
    a->stepFlag = 1;
    return false;
  }
  if (!In(f, launch)) {
    a->stepFlag = 0;
    return false;
  }
  if (a->stepFlag != 0) return false;
  a->stepFlag = 1;
  return true;
}

// The index of the window the frame lies in, or -1.
template <std::size_t N>
int WindowOf(const std::array<Range, N>& windows, float f) {
  // The first match wins; with separate windows there is at most one.
  for (std::size_t i = 0; i < N; ++i) {
    if (In(f, windows[i])) return static_cast<int>(i);
  }
  return -1;
}

// Whether the frame lies in a gap between two neighbouring windows.
// KEPT: only the gaps re-arm, so a hit in the last window keeps the next run's first closed.
template <std::size_t N>
bool BetweenWindows(const std::array<Range, N>& windows, float f) {
  // Frames before the first window or after the last one give false. In kArviSpins 104.2 is a gap,
  // while 102 and 115.8 are not. Writing i + 1 < N rather than i < N - 1 keeps an empty table from
  // wrapping the unsigned bound.
  for (std::size_t i = 0; i + 1 < N; ++i) {
    if (f > windows[i].hi && f < windows[i + 1].lo) return true;
  }
  return false;
}

// The first attack of most kinds: [83, 87] adds, window [85, 86.5], lunge in the window.
struct FirstStrike {
  float rate;
  // Comes on top of rate while in [83, 87]: rate 0.1 with add 0.15 moves 0.25 a tick.
  float add;
  // 0 means the blow is struck standing still.
  float lunge;
  EnemyBlow blow;
  // When false, hitLanded enters the window just as it was when the motion began.
  bool clearBefore;    // [83, 85) also re-arms
  bool flash = false;  // a charge flash at [80, 81]
};

void RunFirstStrike(Actor* a, const FirstStrike& s) {
  PoseAndAdvance(a, s.rate);
  // The faster stretch makes the swing snap: the windup before 83 and the recovery after 87 run at
  // the plain rate.
  AddIn(a, 83.0f, 87.0f, s.add);
  if (s.flash) {
    // [80, 81] lasts about ten ticks at rate 0.1, so the flash goes through OneShots instead of a
    // bare range test.
    OneShots once(a);
    if (once.Fire(In(a->frameTime, 80.0f, 81.0f))) SpawnChargeFlash(a);
    once.Close();
  }
  const float f = a->frameTime;
  // The re-arming stretch after the window is 0.5 wide and the largest step passed in is 0.25, so
  // no actor can jump over it. Raising rate or add towards 0.5 would break that.
  if (In(f, 85.0f, 86.5f)) {
    if (s.lunge > 0.0f) Lunge(a, s.lunge);
    Strike(a, s.blow);
  } else if ((s.clearBefore && f >= 83.0f && f < 85.0f) || (f > 86.5f && f <= 87.0f)) {
    Rearm(a);
  }
  EndAt(a, 90.0f);
}

// The second attack of several kinds: [93, 97] adds; from 95.5 in that block the body lunges
// and the window [95.5, 96.5] strikes; (96.5, 97] re-arms.
void RunLateThrust(Actor* a, float rate, float lunge, const EnemyBlow& blow) {
  // Nothing re-arms before the window here, so the blow depends on hitLanded being 0 on entry.
  PoseAndAdvance(a, rate);
  const bool block = AddIn(a, 93.0f, 97.0f, 0.1f);
  const float f = a->frameTime;
  // The lunge outlasts the blow: it goes on after 96.5 and covers the tick that leaves the range.
  // With 0.1 added, 96.95 becomes 97.05 and still lunges, but neither strikes nor re-arms.
  if (block && f >= 95.5f) Lunge(a, lunge);
  if (In(f, 95.5f, 96.5f)) {
    Strike(a, blow);
  } else if (f > 96.5f && f <= 97.0f) {
    Rearm(a);
  }
  EndAt(a, 100.0f);
}

// The third attack of several kinds: [103, 107] adds, window [104.5, 106.5] with its lunge,
// (106.5, 107] re-arms.
void RunLowSweep(Actor* a, float rate, float add, const EnemyBlow& blow) {
  // The window is judged after the addition: with add 0.12 a frame of 104.4 becomes 104.52 and
  // strikes in the same tick.
  PoseAndAdvance(a, rate);
  AddIn(a, 103.0f, 107.0f, add);
  const float f = a->frameTime;
  if (In(f, 104.5f, 106.5f)) {
    Lunge(a, 0.1f);
    Strike(a, blow);
  } else if (f > 106.5f && f <= 107.0f) {
    Rearm(a);
  }
  EndAt(a, 110.0f);
}

// Grimoire's and Orpheus's three slashes: each range adds, lunges and strikes.
void RunTripleSlash(Actor* a, float factor) {
  static constexpr auto kSlashes = FixedTable<Range, 3>({{104.0f, 105.7f}, {106.0f, 109.7f}, {110.0f, 111.7f}});
  PoseAndAdvance(a, 0.1f);
  // Each call sees the frame left by the one before, yet at most one adds per tick: the largest
  // result of the first range is 105.7 + 0.12 = 105.82, short of 106, and of the second 109.7 +
  // 0.15 = 109.85, short of 110. AddIn stands left of the || so that it always runs.
  bool lunge = AddIn(a, kSlashes[0].lo, kSlashes[0].hi, 0.12f);
  lunge = AddIn(a, kSlashes[1].lo, kSlashes[1].hi, 0.15f) || lunge;
  lunge = AddIn(a, kSlashes[2].lo, kSlashes[2].hi, 0.12f) || lunge;
  OneShots once(a);
  if (once.Fire(In(a->frameTime, 100.0f, 101.0f))) SpawnChargeFlash(a);
  once.Close();
  const float f = a->frameTime;
  if (lunge) Lunge(a, 0.1f);
  // The 0.3 wide gaps re-arm, so each slash can land its own hit. With attack 40 and factor 0.5
  // that is 20 a slash, 60 if all three connect. (111.7, 112] re-arms as well, so a hit by the
  // last slash does not linger.
  if (WindowOf(kSlashes, f) >= 0) {
    Strike(a, {2, 1.0f, factor, 0.08f, kHitLight});
  } else if (In(f, 104.0f, 112.0f)) {
    Rearm(a);
  }
  EndAt(a, 114.0f);
}

// Arvi's second attack (on the frames of the first): with or without the strong variant's
// charge flash and longer lunge.
void RunArviLunge(Actor* a, bool strong) {
  // A start frame of 90 or more is moved back to 80, before the pose, so that no frame of the
  // other attack is shown. It cannot loop: EndAt goes idle at 90, before a later tick could see
  // that frame.
  if (a->frameTime >= 90.0f) a->frameTime = 80.0f;
  PoseAndAdvance(a, 0.1f);
  AddIn(a, 83.0f, 87.0f, 0.15f);
  if (strong) {
    OneShots once(a);
    if (once.Fire(In(a->frameTime, 80.0f, 81.0f))) SpawnChargeFlash(a);
    once.Close();
  }
  const float f = a->frameTime;
  if (In(f, 85.0f, 86.5f)) {
    // Strong changes the lunge and the flash only; reach and damage are the same in both variants.
    Lunge(a, strong ? 0.5f : 0.4f);
    Strike(a, {0, 1.0f, 1.5f, 0.08f, kHitKnockBack});
  } else if ((f >= 83.0f && f < 85.0f) || (f > 86.5f && f <= 87.0f)) {
    Rearm(a);
  }
  EndAt(a, 90.0f);
}

// Arvi's first attack (on the frames of the second).
void RunArviUpper(Actor* a, bool strong) {
  // A motion starting at 80, say, is lifted to 90 before the pose. Later frames are above 90 and
  // pass untouched.
  if (a->frameTime <= 90.0f) a->frameTime = 90.0f;
  PoseAndAdvance(a, 0.08f);
  const bool block = AddIn(a, 93.0f, 97.0f, 0.2f);
  // The flash is the only difference of the strong variant here.
  if (strong) {
    OneShots once(a);
    if (once.Fire(In(a->frameTime, 90.0f, 91.0f))) SpawnChargeFlash(a);
    once.Close();
  }
  const float f = a->frameTime;
  // The body moves through all of [93, 97], while the blow is limited to [95, 96.5]; the frames on
  // either side re-arm.
  if (block) Lunge(a, 0.1f);
  if (In(f, 95.0f, 96.5f)) {
    Strike(a, {1, 1.0f, 1.2f, 0.08f, kHitStun});
  } else if (In(f, 93.0f, 97.0f)) {
    Rearm(a);
  }
  EndAt(a, 100.0f);
}

// Half-frame windows starting two frames apart. Inside the block RunArviSpin moves 0.1 + 0.15 =
// 0.25 a tick, so none of them can be skipped; a step above 0.5 could miss some.
constexpr auto kArviSpins = FixedTable<Range, 7>({{103.0f, 103.5f},
                                                  {105.0f, 105.5f},
                                                  {107.0f, 107.5f},
                                                  {109.0f, 109.5f},
                                                  {111.0f, 111.5f},
                                                  {113.0f, 113.5f},
                                                  {115.0f, 115.5f}});

// Arvi's spin: seven windows in [103, 117].
void RunArviSpin(Actor* a, bool strong) {
  PoseAndAdvance(a, 0.1f);
  const bool block = AddIn(a, 103.0f, 117.0f, 0.15f);
  if (strong) {
    OneShots once(a);
    if (once.Fire(In(a->frameTime, 100.0f, 101.0f))) SpawnChargeFlash(a);
    once.Close();
  }
  const float f = a->frameTime;
  // Strong lengthens both the lunge and the reach. Each of the seven windows deals half the
  // attack: with attack 40, 20 a hit and 140 if all land.
  if (block) Lunge(a, strong ? 0.15f : 0.1f);
  if (WindowOf(kArviSpins, f) >= 0) {
    Strike(a, {2, strong ? 4.0f : 3.0f, 0.5f, 0.08f, kHitLight});
  } else if (BetweenWindows(kArviSpins, f)) {
    Rearm(a);
  }
  EndAt(a, 120.0f);
}

// A missile with its burst, both of one colour.
struct MissileShot {
  // Shared by the missile and its burst, as are the colour, height and texture.
  int builder;
  float rate;
  float size;
  float param;
  float y;  // height of the missile and its burst
  float r, g, b;
  int texture;
  // Goes to the missile alone, along with element; the burst is given neither.
  float damage;
  int element;
};

// Negative z is in front of the actor: the missile starts 1 ahead, while the burst sets no z.
void LaunchMissile(const Actor* a, const MissileShot& m) {
  // clang-format off
  SpawnFrom(a, {.kind = kEffectMissile, .builder = m.builder, .partCount = 20, .rate = m.rate, .size = m.size,
                .param = m.param, .y = m.y, .z = -1.0f, .r = m.r, .g = m.g, .b = m.b, .texture = m.texture,
                .damage = m.damage, .element = m.element});
  SpawnFrom(a, {.kind = kEffectBurst, .builder = m.builder, .partCount = 40, .rate = 0.025f, .size = 6.0f,
                .param = 4.0f, .y = m.y, .r = m.r, .g = m.g, .b = m.b, .texture = m.texture});
  // clang-format on
}

// Zombie's and Ghoul's spit: three gathers, a missile at [92.9, 93], then the lunge (and
// Ghoul's blow) from 95.5 in [93, 97].
void RunSpit(Actor* a, const MissileShot& shot, bool blow) {
  PoseAndAdvance(a, 0.06f);
  const bool block = AddIn(a, 93.0f, 97.0f, 0.1f);
  // A frame of exactly 93 has already been pushed to 93.1 by the addition and misses the launch
  // range, so the launch needs a tick in [92.9, 93). A step of 0.06 cannot jump that 0.1.
  if (GatherThenLaunch(a, {90.8f, 91.0f}, 15, {92.9f, 93.0f})) LaunchMissile(a, shot);
  const float f = a->frameTime;
  // The blow uses the lunge's condition and has no separate closing frame, so it stays open until
  // the frame leaves the block. Re-arming happens ahead of it, from 93 to 95.5. With blow false
  // hitLanded is never touched.
  if (block && f >= 95.5f) {
    Lunge(a, 0.05f);
    if (blow) Strike(a, {1, 0.5f, 1.0f, 0.08f, kHitKnockDownHeavy});
  } else if (blow && block && f >= 93.0f && f < 95.5f) {
    Rearm(a);
  }
  EndAt(a, 100.0f);
}

// The phantoms' third attack: two gathers, the spell at [105.8, 106], the blow in [104, 106.5].
template <typename SpellFn>
void RunPhantomCast(Actor* a, int gatherParts, SpellFn spell) {
  // The spell's range lies inside the blow's window, so a close target can meet both in one
  // motion. spell is called on a single tick, ahead of the blow of that tick.
  PoseAndAdvance(a, 0.1f);
  AddIn(a, 103.0f, 107.0f, 0.1f);
  if (GatherThenLaunch(a, {100.8f, 101.0f}, gatherParts, {105.8f, 106.0f})) spell();
  const float f = a->frameTime;
  if (In(f, 104.0f, 106.5f)) {
    Strike(a, {2, 0.5f, 1.5f, 0.06f, kHitLight});
  } else if (In(f, 103.0f, 107.0f)) {
    Rearm(a);
  }
  EndAt(a, 110.0f);
}

// Grimoire's and Orpheus's fire missile: the flash at the start, the missile 3 frames on.
void RunFireMissile(Actor* a, float start, float size) {
  // All ranges hang on start: 90 gives the flash in [90, 91], the missile in [93, 93.5], faster
  // frames in [93, 97] and the end at 100; 100 shifts everything by ten. No blow is struck, so
  // hitLanded stays as it was. The missile deals a fixed 20, whatever the attack.
  PoseAndAdvance(a, 0.1f);
  AddIn(a, start + 3.0f, start + 7.0f, 0.14f);
  const float f = a->frameTime;
  OneShots once(a);
  if (once.Fire(In(f, start, start + 1.0f))) SpawnChargeFlash(a);
  if (once.Fire(In(f, start + 3.0f, start + 3.5f))) {
    // clang-format off
    LaunchMissile(a, {.builder = 3, .rate = 0.04f, .size = size, .param = 0.2f, .y = 1.5f, .r = 1.0f,
                      .g = 1.0f, .b = 1.0f, .texture = 19, .damage = 20.0f, .element = 1});
    // clang-format on
  }
  once.Close();
  EndAt(a, start + 10.0f);
}

}  // namespace

bool EnemyMotionZombie0(Actor* a) {
  RunFirstStrike(a, {0.08f, 0.1f, 0.0f, {0, 1.0f, 1.0f, 0.06f, kHitLight}, false});
  return true;
}

bool EnemyMotionZombie1(Actor* a) {
  // clang-format off
  RunSpit(a,
          {.builder = 2, .rate = 0.04f, .size = 6.0f, .param = 0.1f, .y = 1.0f, .r = 0.8f, .g = 1.0f, .b = 0.8f,
           .texture = 14, .damage = Power(a, 1.0f), .element = 0},
          false);
  // clang-format on
  return true;
}

bool EnemyMotionZombie2(Actor* a) {
  RunLowSweep(a, 0.08f, 0.1f, {2, 0.5f, 1.5f, 0.08f, kHitKnockDownHeavy});
  return true;
}

bool EnemyMotionGhoul0(Actor* a) {
  RunFirstStrike(a, {0.08f, 0.1f, 0.0f, {0, 0.5f, 1.0f, 0.06f, kHitLight}, false});
  return true;
}

// The missile and the close blow each deal the full attack, on separate ticks: the spit goes
// before 93, the blow opens at 95.5.
bool EnemyMotionGhoul1(Actor* a) {
  // clang-format off
  RunSpit(a,
          {.builder = 2, .rate = 0.02f, .size = 8.0f, .param = 0.15f, .y = 1.0f, .r = 1.0f, .g = 0.8f, .b = 0.9f,
           .texture = 14, .damage = Power(a, 1.0f), .element = 0},
          true);
  // clang-format on
  return true;
}

bool EnemyMotionDullahan0(Actor* a) {
  RunFirstStrike(a, {0.12f, 0.1f, 0.1f, {0, 0.5f, 1.0f, 0.06f, kHitLight}, true});
  return true;
}

bool EnemyMotionDullahan1(Actor* a) {
  // Times the launch as RunSpit does, but the blow closes at 96.5 and re-arming follows it instead
  // of leading it.
  PoseAndAdvance(a, 0.06f);
  const bool block = AddIn(a, 93.0f, 97.0f, 0.1f);
  if (GatherThenLaunch(a, {90.8f, 91.0f}, 15, {92.9f, 93.0f})) {
    // clang-format off
    SpawnFrom(a, {.kind = kEffectLightningMoving, .builder = 7, .partCount = 20, .rate = 0.02f, .size = 10.0f,
                  .param = 1.0f, .y = 0.2f, .z = -1.5f, .r = 0.7f, .g = 0.7f, .b = 1.0f, .texture = 16,
                  .damage = Power(a, 1.0f), .element = 2});
    // The cloud's damage field is its drift speed.
    SpawnFrom(a, {.kind = kEffectSparkleCloud, .builder = 2, .partCount = 10, .rate = 0.02f, .size = 10.0f,
                  .param = 1.5f, .y = 0.4f, .z = -1.5f, .r = 1.0f, .g = 0.9f, .b = 0.7f, .texture = 18,
                  .damage = 0.07f});
    // clang-format on
  }
  const float f = a->frameTime;
  if (block && f >= 95.5f) Lunge(a, 0.05f);
  if (In(f, 95.5f, 96.5f)) {
    Strike(a, {1, 0.5f, 1.0f, 0.08f, kHitKnockDownHeavy});
  } else if (f > 96.5f && f <= 97.0f) {
    Rearm(a);
  }
  return EndAt(a, 100.0f);
}

bool EnemyMotionDullahan2(Actor* a) {
  // Two blows in one motion, a light one and a heavier knockdown: with attack 50 they deal 40 and
  // 65. Re-arming in (106.5, 107] is what lets the second land after the first has hit.
  PoseAndAdvance(a, 0.1f);
  AddIn(a, 103.0f, 107.0f, 0.12f);
  AddIn(a, 109.0f, 112.0f, 0.12f);
  const float f = a->frameTime;
  if (In(f, 105.0f, 106.5f)) {
    Lunge(a, 0.05f);
    Strike(a, {2, 0.5f, 0.8f, 0.08f, kHitLight});
  } else if (In(f, 109.0f, 111.5f)) {
    Lunge(a, 0.05f);
    Strike(a, {2, 0.5f, 1.3f, 0.08f, kHitKnockDown});
  } else if ((f >= 103.0f && f < 105.0f) || (f > 106.5f && f <= 107.0f) || (f > 111.5f && f <= 112.0f)) {
    Rearm(a);
  }
  return EndAt(a, 115.0f);
}

bool EnemyMotionDeath0(Actor* a) {
  PoseAndAdvance(a, 0.1f);
  // The outer test cuts the faster stretch at 86.5, so the frames after the window run at the base
  // rate. A frame of 86.45 still becomes 86.55 and re-arms.
  if (a->frameTime < 86.5f) AddIn(a, 83.0f, 87.0f, 0.1f);
  const float f = a->frameTime;
  if (In(f, 85.0f, 86.5f)) {
    Lunge(a, 0.1f);
    Strike(a, {0, 0.5f, 1.0f, 0.06f, kHitLight});
  } else if ((f >= 83.0f && f < 85.0f) || (f > 86.5f && f <= 87.0f)) {
    Rearm(a);
  }
  return EndAt(a, 90.0f);
}

bool EnemyMotionDeath1(Actor* a) {
  RunLateThrust(a, 0.08f, 0.4f, {1, 0.5f, 1.2f, 0.08f, kHitKnockDownHeavy});
  return true;
}

bool EnemyMotionDeath2(Actor* a) {
  static constexpr auto kSweeps = FixedTable<Range, 7>({{103.0f, 104.0f},
                                                        {105.0f, 106.0f},
                                                        {107.0f, 108.0f},
                                                        {109.0f, 110.0f},
                                                        {111.0f, 112.0f},
                                                        {113.0f, 114.0f},
                                                        {115.0f, 116.0f}});
  // Seven sweeps of 0.3 of the attack, each able to hit because the gaps re-arm: with attack 100,
  // 30 a sweep and 210 in all.
  PoseAndAdvance(a, 0.1f);
  AddIn(a, 103.0f, 117.0f, 0.1f);
  const float f = a->frameTime;
  if (WindowOf(kSweeps, f) >= 0) {
    // The scythe's point sweeps out to 4 in front at frame 110 and back; it stays where the
    // last window put it.
    if (a->attackPoint[2] && a->bodyFrame) {
      // Must come before Strike, which reads this same point. At frame 103 z is 3.5 - 4 = -0.5, at
      // 110 it is -4, and at 116 it is 3 - 4 = -1. If either pointer is null the point stays put
      // and the blow is still tried.
      a->attackPoint[2]->SetPosition(a->bodyFrame, 0.0f, 1.0f, std::fabs(110.0f - f) * 0.5f - 4.0f);
    }
    Strike(a, {2, 1.5f, 0.3f, 0.08f, kHitLight});
  } else if (BetweenWindows(kSweeps, f)) {
    Rearm(a);
  }
  return EndAt(a, 120.0f);
}

bool EnemyMotionIcePhantom1(Actor* a) {
  // Strikes from attack point 2, where the other users of RunLateThrust strike from point 1.
  RunLateThrust(a, 0.08f, 0.4f, {2, 0.5f, 1.2f, 0.08f, kHitKnockDownHeavy});
  return true;
}

bool EnemyMotionIcePhantom2(Actor* a) {
  RunPhantomCast(a, 30, [a] { Ice(a, 0.0f, -2.0f, 1.5f, 1.5f, 3.0f); });
  return true;
}

bool EnemyMotionRedPhantom2(Actor* a) {
  // clang-format off
  RunPhantomCast(a, 15, [a] {
    LaunchMissile(a, {.builder = 3, .rate = 0.02f, .size = 8.0f, .param = 0.15f, .y = 1.0f, .r = 1.0f, .g = 1.0f,
                      .b = 1.0f, .texture = 19, .damage = Power(a, 1.0f), .element = 1});
  });
  // clang-format on
  return true;
}

bool EnemyMotionWendigo0(Actor* a) {
  RunFirstStrike(a, {0.1f, 0.12f, 0.1f, {0, 0.5f, 1.0f, 0.08f, kHitLight}, false});
  return true;
}

bool EnemyMotionWendigo1(Actor* a) {
  PoseAndAdvance(a, 0.1f);
  const bool block = AddIn(a, 93.0f, 97.0f, 0.1f);
  const float f = a->frameTime;
  // One lunge a tick up to 95.5, two from there on, so the body surges as the window opens.
  if (block) {
    Lunge(a, 0.2f);
    if (f >= 95.5f) Lunge(a, 0.2f);
  }
  if (In(f, 95.5f, 96.5f)) {
    Strike(a, {1, 0.8f, 1.2f, 0.08f, kHitKnockDown});
  } else if (f > 96.5f && f <= 97.0f) {
    Rearm(a);
  }
  return EndAt(a, 100.0f);
}

bool EnemyMotionWendigo2(Actor* a) {
  RunLowSweep(a, 0.1f, 0.12f, {2, 0.5f, 1.5f, 0.08f, kHitKnockDownHeavy});
  return true;
}

bool EnemyMotionZombieKnight1(Actor* a) {
  RunLateThrust(a, 0.1f, 0.5f, {1, 0.8f, 1.2f, 0.08f, kHitKnockDown});
  return true;
}

bool EnemyMotionMinotaur0(Actor* a) {
  RunFirstStrike(a, {0.1f, 0.1f, 0.1f, {0, 1.0f, 1.0f, 0.08f, kHitKnockBack}, false});
  return true;
}

bool EnemyMotionMinotaur1(Actor* a) {
  RunLateThrust(a, 0.08f, 0.4f, {1, 0.5f, 1.2f, 0.08f, kHitLaunch});
  return true;
}

bool EnemyMotionMinotaur2(Actor* a) {
  RunLowSweep(a, 0.1f, 0.1f, {2, 1.0f, 1.5f, 0.08f, kHitStun});
  return true;
}

bool EnemyMotionEvilBeast0(Actor* a) {
  static constexpr auto kClaws = FixedTable<Range, 2>({{83.5f, 84.5f}, {85.5f, 86.5f}});
  PoseAndAdvance(a, 0.1f);
  // A window with an addition of its own is tested before it, and its blow after it.
  const int w = WindowOf(kClaws, a->frameTime);
  if (w >= 0) {
    // The window was chosen before this step, so a frame of 84.45 becomes 84.55 and still strikes.
    // The next tick falls between the claws and re-arms for the second.
    a->frameTime += 0.1f;
    Lunge(a, 0.1f);
    Strike(a, {0, 1.0f, 0.8f, 0.08f, kHitLight});
  } else if (In(a->frameTime, 83.0f, 87.0f)) {
    Rearm(a);
  }
  return EndAt(a, 90.0f);
}

bool EnemyMotionEvilBeast1(Actor* a) {
  PoseAndAdvance(a, 0.1f);
  const bool block = AddIn(a, 93.0f, 97.0f, 0.05f);
  const float f = a->frameTime;
  // The lunge covers the whole faster stretch; the blow covers only its middle, with re-arming on
  // both sides.
  if (block) Lunge(a, 0.2f);
  if (In(f, 95.0f, 96.5f)) {
    Strike(a, {1, 0.5f, 1.2f, 0.08f, kHitKnockDownHeavy});
  } else if (In(f, 93.0f, 97.0f)) {
    Rearm(a);
  }
  return EndAt(a, 100.0f);
}

bool EnemyMotionEvilBeast2(Actor* a) {
  PoseAndAdvance(a, 0.1f);
  AddIn(a, 103.0f, 107.0f, 0.2f);
  const float f = a->frameTime;
  // The window reaches the end of the faster stretch, leaving no frames behind it to re-arm. The
  // clearing in [103, 105) is therefore what opens it, whatever an earlier motion left in
  // hitLanded.
  if (In(f, 105.0f, 107.0f)) {
    Lunge(a, 0.1f);
    Strike(a, {2, 1.0f, 1.5f, 0.08f, kHitStun});
  } else if (f >= 103.0f && f < 105.0f) {
    Rearm(a);
  }
  return EndAt(a, 110.0f);
}

bool EnemyMotionArvi0(Actor* a) {
  // Plays the second attack's frames, 90 to 100, while EnemyMotionArvi1 plays the first's;
  // RunArviUpper corrects the start frame.
  RunArviUpper(a, false);
  return true;
}

bool EnemyMotionArvi1(Actor* a) {
  RunArviLunge(a, false);
  return true;
}

bool EnemyMotionArvi2(Actor* a) {
  RunArviSpin(a, false);
  return true;
}

bool EnemyMotionArvi20(Actor* a) {
  RunArviUpper(a, true);
  return true;
}

bool EnemyMotionArvi21(Actor* a) {
  RunArviLunge(a, true);
  return true;
}

bool EnemyMotionArvi22(Actor* a) {
  RunArviSpin(a, true);
  return true;
}

bool EnemyMotionGrimoire0(Actor* a) {
  RunFirstStrike(a, {0.1f, 0.15f, 0.3f, {0, 1.0f, 1.5f, 0.08f, kHitKnockDownHeavy}, true, true});
  return true;
}

bool EnemyMotionGrimoire1(Actor* a) {
  RunFireMissile(a, 90.0f, 8.0f);
  return true;
}

bool EnemyMotionGrimoire2(Actor* a) {
  RunTripleSlash(a, 0.5f);
  return true;
}

bool EnemyMotionGrimoire21(Actor* a) {
  // Runs on its own ranges instead of RunLateThrust because it lunges from 93, opens at 95 and
  // adds a flash.
  PoseAndAdvance(a, 0.1f);
  const bool block = AddIn(a, 93.0f, 97.0f, 0.1f);
  OneShots once(a);
  if (once.Fire(In(a->frameTime, 90.0f, 91.0f))) SpawnChargeFlash(a);
  once.Close();
  const float f = a->frameTime;
  if (block) Lunge(a, 0.3f);
  if (In(f, 95.0f, 96.5f)) {
    Strike(a, {1, 1.0f, 1.5f, 0.08f, kHitKnockDownHeavy});
  } else if (In(f, 93.0f, 97.0f)) {
    Rearm(a);
  }
  return EndAt(a, 100.0f);
}

bool EnemyMotionGrimoire22(Actor* a) {
  // The missile of EnemyMotionGrimoire1 moved to the third attack's frames and almost twice the
  // size.
  RunFireMissile(a, 100.0f, 15.0f);
  return true;
}

bool EnemyMotionOrpheus0(Actor* a) {
  RunFirstStrike(a, {0.1f, 0.15f, 0.2f, {0, 1.0f, 1.3f, 0.08f, kHitKnockDownHeavy}, true, true});
  return true;
}

bool EnemyMotionOrpheus1(Actor* a) {
  RunFireMissile(a, 90.0f, 15.0f);
  return true;
}

bool EnemyMotionOrpheus2(Actor* a) {
  // Three times the factor of EnemyMotionGrimoire2: with attack 40 each slash deals 60.
  RunTripleSlash(a, 1.5f);
  return true;
}

bool EnemyMotionOrpheus22(Actor* a) {
  PoseAndAdvance(a, 0.1f);
  const bool block = AddIn(a, 103.0f, 107.0f, 0.1f);
  OneShots once(a);
  if (once.Fire(In(a->frameTime, 100.0f, 101.0f))) SpawnChargeFlash(a);
  once.Close();
  const float f = a->frameTime;
  if (block) Lunge(a, 0.3f);
  // The window outlives the faster stretch: past 107 the lunge stops and the frame slows to the
  // base rate, but the blow stays open to 107.5. Every frame outside the window re-arms.
  if (In(f, 106.5f, 107.5f)) {
    Strike(a, {2, 1.0f, 0.5f, 0.08f, kHitLight});
  } else {
    Rearm(a);
  }
  return EndAt(a, 110.0f);
}

bool EnemyMotionIgis0(Actor* a) {
  PoseAndAdvance(a, 0.12f);
  OneShots once(a);
  if (once.Fire(In(a->frameTime, 80.0f, 80.2f))) SpawnChargeFlash(a);
  once.Close();
  // Each window is tested before its own addition, its blow after it.
  if (In(a->frameTime, 82.0f, 83.8f)) {
    // A frame of 83.75 becomes 83.87 and still strikes. The else keeps the second window from
    // being tested on the moved frame, and the frames between the two re-arm, so both blows can
    // land.
    a->frameTime += 0.12f;
    Lunge(a, 0.1f);
    Strike(a, {0, 1.0f, 1.0f, 0.08f, kHitLight});
  } else if (In(a->frameTime, 85.0f, 86.8f)) {
    a->frameTime += 0.16f;
    Lunge(a, 0.15f);
    Strike(a, {0, 1.0f, 1.0f, 0.08f, kHitKnockDownHeavy});
  } else {
    Rearm(a);
  }
  return EndAt(a, 90.0f);
}

bool EnemyMotionIgis1(Actor* a) {
  PoseAndAdvance(a, 0.08f);
  OneShots once(a);
  if (once.Fire(In(a->frameTime, 90.0f, 90.2f))) SpawnChargeFlash(a);
  once.Close();
  // Addition, lunge and blow share one range, so the blow is open for the whole faster stretch.
  if (In(a->frameTime, 93.0f, 97.0f)) {
    a->frameTime += 0.1f;
    Lunge(a, 0.2f);
    Strike(a, {1, 1.0f, 1.2f, 0.08f, kHitStun});
  } else {
    Rearm(a);
  }
  return EndAt(a, 100.0f);
}

bool EnemyMotionIgis2(Actor* a) {
  PoseAndAdvance(a, 0.12f);
  AddIn(a, 103.0f, 107.0f, 0.12f);
  const float f = a->frameTime;
  OneShots once(a);
  if (once.Fire(In(f, 100.2f, 100.5f))) SpawnChargeFlash(a);
  // The range is 0.3 wide against a step of 0.24 in this stretch, so the volley cannot be skipped;
  // a faster motion would need a wider one.
  if (once.Fire(In(f, 105.2f, 105.5f))) {
    Bomb(a, 3.0f, 1.0f, -3.5f, 0.03f);
    Bomb(a, -3.0f, 1.0f, -3.5f, 0.03f);
    Bomb(a, 2.6f, 3.4f, -3.5f, 0.03f);
    Bomb(a, -2.6f, 3.4f, -3.5f, 0.03f);
    // KEPT: only the highest, centre bomb carries damage.
    Bomb(a, 0.0f, 4.0f, -3.5f, 0.03f, Power(a, 3.0f), 4);
    HolyBurst(a);
  }
  once.Close();
  return EndAt(a, 110.0f);
}

bool EnemyMotionRuin0(Actor* a) {
  PoseAndAdvance(a, 0.15f);
  OneShots once(a);
  if (once.Fire(In(a->frameTime, 80.0f, 80.2f))) SpawnChargeFlash(a);
  once.Close();
  // Inside the window the step doubles to 0.3, so the blow gets only a few ticks to connect.
  if (In(a->frameTime, 83.0f, 84.0f)) {
    a->frameTime += 0.15f;
    Lunge(a, 0.1f);
    Strike(a, {0, 1.0f, 1.5f, 0.08f, kHitLaunch});
  } else {
    Rearm(a);
  }
  return EndAt(a, 90.0f);
}

bool EnemyMotionRuin1(Actor* a) {
  // One cut of the combo: when the swing sounds, when frames speed up and the body lunges, and
  // when the blow is open. The window lies inside the block.
  struct Cut {
    Range sound;
    Range block;
    Range window;
    float factor;
    int hitType;
  };
  static constexpr auto kCuts = FixedTable<Cut, 4>({
      {{91.0f, 91.13f}, {91.0f, 93.0f}, {92.0f, 92.5f}, 1.0f, kHitLight},
      {{94.0f, 94.13f}, {94.0f, 96.0f}, {94.5f, 95.8f}, 0.8f, kHitLight},
      {{97.0f, 97.2f}, {97.0f, 99.0f}, {97.8f, 98.8f}, 1.2f, kHitLight},
      {{100.5f, 100.7f}, {100.5f, 103.0f}, {100.5f, 102.5f}, 1.5f, kHitKnockDown},
  });
  PoseAndAdvance(a, 0.07f);
  for (std::size_t i = 0; i < kCuts.size(); ++i) {
    const Cut& c = kCuts[i];
    // No flag guards the sound: it plays on each tick inside the range, so the range is kept to a
    // few hundredths more than one or two steps.
    if (In(a->frameTime, c.sound)) PlaySound(kSoundSwing);
    // The last cut alone gets this extra push, from a frame before its block. It can carry the
    // frame in: 100.47 becomes 100.52, passes the block test and ends at 100.62.
    if (i == 3) AddIn(a, 99.5f, 103.0f, 0.05f);
    if (!AddIn(a, c.block.lo, c.block.hi, 0.1f)) continue;
    Lunge(a, 0.1f);
    // The fourth window opens together with its block, so it is armed by the tail of the third,
    // (98.8, 99]. A step of 0.07 + 0.1 takes a frame of 98.8 to 98.97 at most, so that 0.2 wide
    // tail is not jumped.
    if (In(a->frameTime, c.window)) {
      Strike(a, {0, 1.0f, c.factor, 0.06f, c.hitType, 4});
    } else if (In(a->frameTime, c.block)) {
      Rearm(a);
    }
  }
  return EndAt(a, 105.0f);
}

bool EnemyMotionRuin2(Actor* a) {
  // clang-format off
  static constexpr auto kSwings = FixedTable<Range, 6>({{113.0f, 113.2f},
                                                        {115.0f, 115.3f},
                                                        {117.0f, 117.3f},
                                                        {119.0f, 119.3f},
                                                        {121.0f, 121.3f},
                                                        {123.0f, 123.3f}});
  static constexpr auto kCuts = FixedTable<Range, 6>({{113.0f, 113.5f},
                                                      {115.0f, 115.5f},
                                                      {117.0f, 117.5f},
                                                      {119.0f, 119.5f},
                                                      {121.0f, 121.5f},
                                                      {123.0f, 123.5f}});
  // clang-format on
  if (a->frameTime < 110.0f) a->frameTime = 110.0f;
  // The frame has just been lifted to at least 110, which must happen before the pose or frames of
  // another motion would show.
  PoseAndAdvance(a, 0.075f);
  if (WindowOf(kSwings, a->frameTime) >= 0) PlaySound(kSoundSwing);
  const bool block = AddIn(a, 113.0f, 123.5f, 0.125f);
  OneShots once(a);
  if (once.Fire(In(a->frameTime, 110.0f, 111.0f))) SpawnChargeFlash(a);
  once.Close();
  const float f = a->frameTime;
  // Six cuts of half the attack: with attack 40, 20 each and 120 if all land. The tick that leaves
  // the block, such as 123.45 moved to 123.575, still lunges but neither strikes nor re-arms.
  if (block) {
    Lunge(a, 0.1f);
    if (WindowOf(kCuts, f) >= 0) {
      Strike(a, {2, 3.5f, 0.5f, 0.08f, kHitLight});
    } else if (BetweenWindows(kCuts, f)) {
      Rearm(a);
    }
  }
  return EndAt(a, 125.0f);
}

bool EnemyMotionGeorubatos0(Actor* a) {
  static constexpr auto kPillars = FixedTable<Range, 3>({{85.0f, 85.5f}, {88.0f, 88.5f}, {89.0f, 89.5f}});
  PoseAndAdvance(a, 0.12f);
  AddIn(a, 83.0f, 87.0f, 0.14f);
  const float f = a->frameTime;
  OneShots once(a);
  if (once.Fire(In(f, 80.0f, 81.0f))) SpawnChargeFlash(a);
  for (std::size_t i = 0; i < kPillars.size(); ++i) {
    if (!once.Fire(In(f, kPillars[i]))) continue;
    // The pillars march away from the actor: z is -2, -4 and -6 for i = 0, 1 and 2. Each carries
    // four times the attack.
    const float z = -2.0f * static_cast<float>(i + 1);
    // clang-format off
    SpawnFrom(a, {.kind = kEffectPillar, .builder = 5, .partCount = 3, .rate = 0.01f, .size = 0.8f, .param = 3.0f,
                  .z = z, .r = 1.0f, .g = 0.9f, .b = 0.6f, .texture = 11, .damage = Power(a, 4.0f), .element = 1});
    // The burst and flash mark the pillar's foot at the same z and are given no damage.
    SpawnFrom(a, {.kind = kEffectBurstUp, .builder = 2, .partCount = 30, .rate = 0.03f, .size = 4.0f, .param = 4.0f,
                  .y = 0.5f, .z = z, .r = 1.0f, .g = 0.9f, .b = 0.6f, .texture = 18});
    SpawnFrom(a, {.kind = kEffectFlash, .builder = 1, .partCount = 1, .rate = 0.01f, .size = 8.0f, .param = 8.0f,
                  .y = 0.5f, .z = z, .r = 1.0f, .g = 0.9f, .b = 0.6f, .texture = 10});
    // clang-format on
  }
  once.Close();
  return EndAt(a, 90.0f);
}

bool EnemyMotionGeorubatos1(Actor* a) {
  PoseAndAdvance(a, 0.12f);
  AddIn(a, 93.0f, 97.0f, 0.14f);
  const float f = a->frameTime;
  OneShots once(a);
  if (once.Fire(In(f, 90.0f, 91.0f))) SpawnChargeFlash(a);
  // The first bomb of each volley deals 60, holy, whatever the attack.
  if (once.Fire(In(f, 95.0f, 95.5f))) {
    // Three volleys at z = -2, -5 and -8 sweep outwards. With one damaging bomb in each, the
    // motion carries 180 at most.
    Bomb(a, 0.0f, 5.0f, -2.0f, 0.02f, 60.0f, 4);
    Bomb(a, 3.5f, 3.5f, -2.0f, 0.02f);
    Bomb(a, -3.5f, 3.5f, -2.0f, 0.02f);
    HolyBurst(a);
  }
  if (once.Fire(In(f, 98.0f, 98.5f))) {
    Bomb(a, 1.3f, 4.8f, -5.0f, 0.03f, 60.0f, 4);
    Bomb(a, -1.3f, 4.8f, -5.0f, 0.03f);
    Bomb(a, 4.3f, 2.5f, -5.0f, 0.03f);
    Bomb(a, -4.3f, 2.5f, -5.0f, 0.03f);
    HolyBurst(a);
  }
  if (once.Fire(In(f, 99.0f, 99.5f))) {
    Bomb(a, 2.5f, 4.3f, -8.0f, 0.03f, 60.0f, 4);
    Bomb(a, -2.5f, 4.3f, -8.0f, 0.03f);
    Bomb(a, 4.8f, 1.3f, -8.0f, 0.03f);
    Bomb(a, -4.8f, 1.3f, -8.0f, 0.03f);
    HolyBurst(a);
  }
  once.Close();
  return EndAt(a, 100.0f);
}

bool EnemyMotionGeorubatos2(Actor* a) {
  PoseAndAdvance(a, 0.12f);
  AddIn(a, 103.0f, 107.0f, 0.14f);
  const float f = a->frameTime;
  OneShots once(a);
  if (once.Fire(In(f, 100.0f, 101.0f))) SpawnChargeFlash(a);
  // Five crystals, each dealing the full attack: a large one in front, then a pair at the front
  // corners, then a pair level with the actor. Sizes shrink from 3 to 2.5 to 2.
  if (once.Fire(In(f, 105.0f, 105.5f))) Ice(a, 0.0f, -2.5f, 3.0f, 2.0f, 4.5f);
  if (once.Fire(In(f, 108.0f, 108.5f))) {
    Ice(a, 2.0f, -2.0f, 2.5f, 2.0f, 4.5f);
    Ice(a, -2.0f, -2.0f, 2.5f, 2.0f, 4.5f);
  }
  if (once.Fire(In(f, 109.0f, 109.5f))) {
    Ice(a, 2.5f, 0.0f, 2.0f, 2.0f, 4.5f);
    Ice(a, -2.5f, 0.0f, 2.0f, 2.0f, 4.5f);
  }
  once.Close();
  return EndAt(a, 110.0f);
}
