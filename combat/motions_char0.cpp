/*
 * Plays the attacks, charged moves and spells of player character 0, one tick per call. A handler
 * poses the actor, moves frameTime on at a speed that differs by frame range, offers a blow inside
 * its hit ranges, re-arms the hit outside them, and leaves through EndMotion or a chained charged
 * move. The three casts count their ticks in stepFlag, and four motions count passes in
 * gMotionLoopCounter, which they must clear on leaving. Order matters inside a handler, since a
 * frame test sees what the additions above it have done.
 */
#include "combat/motions_char0.h"

#include "combat/motion_rules.h"
#include "combat/motions.h"
#include "platform/random.h"
#include "scenes/save_records.h"

namespace {

// Effect kinds spawned by the motions.
constexpr int kKindTrail = 2;
constexpr int kKindFlash = 3;
constexpr int kKindBurst = 4;
constexpr int kKindBurstUp = 5;
constexpr int kKindSparks = 8;
constexpr int kKindMissile = 11;
constexpr int kKindLightning = 13;
constexpr int kKindLightningMoving = 14;
constexpr int kKindSparkleCloud = 15;
constexpr int kKindArcBomb = 16;
constexpr int kKindPillar = 17;
constexpr int kKindArcBomb2 = 18;
constexpr int kKindIceCrystal = 19;
constexpr int kKindMissile2 = 21;
constexpr int kKindPillar2 = 23;

constexpr float kReaction = 0.06f;

// The hands are numbered two ways: HeldSword takes 0 for right and 1 for left, while attackPoint
// has the right sword at 1 and the left at 0. Right and Left below hide the swap, but code that
// picks an attackPoint directly, such as the calls that spawn trails, has to make it itself.
const SwordSpec& R() { return HeldSword(0); }
const SwordSpec& L() { return HeldSword(1); }
int RightId() { return HeldSwordId(0); }
int LeftId() { return HeldSwordId(1); }

// Blows of the right (attack point 1) and left (attack point 0) sword with its element.
Blow Right(const Actor* a, float reach, float power, int type, float reaction = kReaction) {
  return {a->attackPoint[1], reach, power, reaction, R().element, type};
}
Blow Left(const Actor* a, float reach, float power, int type, float reaction = kReaction) {
  return {a->attackPoint[0], reach, power, reaction, L().element, type};
}

// (random mod 60) x 0.1 - 3: a spot within 3 of the caster.
float RandomSpot() { return static_cast<float>(plat::Random() % 60) * 0.1f - 3.0f; }

// An ice crystal with its burst and flash 0.2 above it.
void SpawnIceGroup(const Actor* a, float x, float z, float size, float param, float damage, int element,
                   float burstParam) {
  // clang-format off
  SpawnFrom(a, {.kind = kKindIceCrystal, .builder = 8, .partCount = 20, .rate = 0.07f, .size = size, .param = param,
                .x = x, .z = z, .r = 0.8f, .g = 0.8f, .b = 1.0f, .texture = 17, .damage = damage,
                .element = element});
  // Of the three effects only the crystal is handed the damage and the element; the burst and
  // flash leave those fields at their defaults.
  SpawnFrom(a, {.kind = kKindBurstUp, .builder = 3, .partCount = 30, .rate = 0.025f, .size = 6.0f,
                .param = burstParam, .x = x, .y = 0.2f, .z = z, .r = 0.9f, .g = 0.9f, .b = 1.0f, .texture = 21});
  SpawnFrom(a, {.kind = kKindFlash, .builder = 1, .partCount = 1, .rate = 0.005f, .size = 6.0f, .param = 6.0f,
                .x = x, .y = 0.2f, .z = z, .r = 0.9f, .g = 0.9f, .b = 1.0f, .texture = 10});
  // clang-format on
}

// A pillar with its burst and flash 0.5 above it, all in one colour.
void SpawnPillarGroup(const Actor* a, float r, float g, float b, float damage, int element) {
  // clang-format off
  SpawnFrom(a, {.kind = kKindPillar, .builder = 5, .partCount = 3, .rate = 0.01f, .size = 0.8f, .param = 3.0f,
                .z = -2.0f, .r = r, .g = g, .b = b, .texture = 11, .damage = damage, .element = element});
  SpawnFrom(a, {.kind = kKindBurstUp, .builder = 2, .partCount = 30, .rate = 0.03f, .size = 4.0f, .param = 4.0f,
                .y = 0.5f, .z = -2.0f, .r = r, .g = g, .b = b, .texture = 18});
  SpawnFrom(a, {.kind = kKindFlash, .builder = 1, .partCount = 1, .rate = 0.01f, .size = 8.0f, .param = 8.0f,
                .y = 0.5f, .z = -2.0f, .r = r, .g = g, .b = b, .texture = 10});
}

// A sword trail on an attack point.
void SpawnTrail(const Actor* a, plat::Frame* point, int builder, float rate, float size, float param, float z,
                float r, float g, float b, int texture, float drift = 0.0f) {
  // For this kind the damage field carries the drift, 0 unless the caller gives one. Motions 17
  // and 24 pass 0.05 for sword 13.
  SpawnFrom(a, {.kind = kKindTrail, .builder = builder, .refFrame = point, .partCount = 60, .rate = rate,
                .size = size, .param = param, .z = z, .r = r, .g = g, .b = b, .texture = texture,
                .damage = drift});
  // clang-format on
}

// The thunder strike of the spells at (x, z): a lightning and its sparkle cloud.
void SpawnThunder(const Actor* a, float x, float z, float damage) {
  // clang-format off
  SpawnFrom(a, {.kind = kKindLightning, .builder = 7, .partCount = 3, .rate = 0.02f, .size = 10.0f, .param = 1.0f,
                .x = x, .y = 0.2f, .z = z, .r = 0.7f, .g = 0.7f, .b = 1.0f, .texture = 16, .damage = damage,
                .element = 2});
  SpawnFrom(a, {.kind = kKindSparkleCloud, .builder = 2, .partCount = 3, .rate = 0.02f, .size = 10.0f,
                .param = 1.5f, .x = x, .y = 0.4f, .z = z, .r = 1.0f, .g = 0.9f, .b = 0.7f, .texture = 18});
  // clang-format on
}

// Draws x and z in two statements because C++ does not fix the order in which function arguments
// are evaluated; written inside one call, the two draws could change places and the same random
// sequence would give other spots. Both lie between -3.0 and 2.9: a remainder of 0 gives -3.0, and
// 59 gives 5.9 - 3 = 2.9.
void SpawnThunderAtRandom(const Actor* a, float damage) {
  const float x = RandomSpot();
  const float z = RandomSpot();
  SpawnThunder(a, x, z, damage);
}

void SpawnFireMissile(const Actor* a, float size, float damage) {
  // clang-format off
  SpawnFrom(a, {.kind = kKindMissile, .builder = 3, .partCount = 20, .rate = 0.04f, .size = size, .param = 0.2f,
                .y = 1.5f, .z = -1.0f, .r = 1.0f, .g = 1.0f, .b = 1.0f, .texture = 19, .damage = damage,
                .element = 1});
  // clang-format on
}

// The burst around the caster that goes with the fire and holy spells.
void SpawnCastBurst(const Actor* a, int texture) {
  // clang-format off
  SpawnFrom(a, {.kind = kKindBurst, .builder = 3, .partCount = 40, .rate = 0.025f, .size = 6.0f, .param = 4.0f,
                .y = 1.5f, .r = 1.0f, .g = 1.0f, .b = 1.0f, .texture = texture});
}

// Used in groups in which one bomb carries the damage and its companions get 0: level 3 of book 4
// spawns five, with 300 on the middle one. The rate falls as the level rises: 0.06, 0.04, 0.03.
void SpawnHolyBomb(const Actor* a, float rate, float x, float y, float z, float damage) {
  SpawnFrom(a, {.kind = kKindArcBomb, .builder = 2, .partCount = 20, .rate = rate, .size = 4.0f, .param = 1.0f,
                .x = x, .y = y, .z = z, .r = 0.7f, .g = 1.0f, .b = 0.9f, .texture = 18, .damage = damage,
                .element = 4});
}

// Damage is fixed at 150 for all levels of book 5, which differ in the number spawned: one at
// level 1, at most four at level 2 and at most nine at level 3.
void SpawnMeteor(const Actor* a, float x, float z) {
  SpawnFrom(a, {.kind = kKindArcBomb2, .builder = 2, .partCount = 20, .rate = 0.06f, .size = 6.0f, .param = 2.0f,
                .x = x, .y = 5.0f, .z = z, .r = 1.0f, .g = 0.9f, .b = 0.7f, .texture = 18, .damage = 150.0f,
                .element = 1});
  // clang-format on
}

void SpawnMeteorAtRandom(const Actor* a) {
  const float x = RandomSpot();
  const float z = RandomSpot();
  SpawnMeteor(a, x, z);
}

// The cast frames of motions 14 and 25: 0.03 a tick, faster through [188, 189.2], held at 189
// while the spell counts.
void AdvanceCast(Actor* a) {
  // Below 188 a tick adds 0.03 + 0.01 = 0.04; from there to 189 it adds 0.19. The clamp puts f
  // back to exactly 189 while stepFlag is above 0, which is still inside the callers' closed range
  // of 188 to 189, so their cast step runs again next tick. Once they clear stepFlag, the call
  // that follows takes f from 189 to 189.18, out of that range, and the cast is over.
  float& f = a->frameTime;
  f += 0.03f;
  if (f <= 189.0f) f += 0.01f;
  if (InFrames(f, 188.0f, 189.2f)) f += 0.15f;
  if (a->stepFlag > 0 && f > 189.0f) f = 189.0f;
}

// Sword 14's left-hand spells, one per cast tick; true for a spell cast once.
bool CastLeftSpecial(Actor* a) {
  // A true result makes the caller set stepFlag to 20, which ends the cast on the next tick; false
  // leaves it counting, and this function is called again. An id without a case spawns nothing and
  // still waits out the count.
  const SwordSpec& l = L();
  switch (LeftId()) {
    // clang-format off
    case 0:
      SpawnFrom(a, {.kind = kKindMissile2, .builder = 1, .partCount = 20, .rate = 0.02f, .size = 10.0f,
                    .param = 0.1f, .y = 1.0f, .z = -1.0f, .r = 1.0f, .g = 1.0f, .b = 1.0f, .texture = 24,
                    .damage = l.thrustPower * 1.5f, .element = 0});
      // clang-format on
      return true;
    case 4:
      SpawnIceGroup(a, 0.0f, -2.0f, 1.0f, 1.0f, l.thrustPower * 0.8f, l.element, 3.0f);
      SpawnIceGroup(a, -1.6f, -1.6f, 1.0f, 1.0f, l.thrustPower * 0.8f, l.element, 3.0f);
      SpawnIceGroup(a, 1.6f, -1.6f, 1.0f, 1.0f, l.thrustPower * 0.8f, l.element, 3.0f);
      return true;
    // clang-format off
    case 9:
      SpawnFrom(a, {.kind = kKindLightning, .builder = 7, .partCount = 20, .rate = 0.02f, .size = 10.0f,
                    .param = 1.0f, .y = 0.2f, .z = -1.5f, .r = 0.7f, .g = 0.7f, .b = 1.0f, .texture = 16,
                    .damage = l.thrustPower * 0.8f, .element = l.element});
      SpawnFrom(a, {.kind = kKindSparkleCloud, .builder = 2, .partCount = 10, .rate = 0.02f, .size = 10.0f,
                    .param = 1.5f, .y = 0.4f, .z = -1.5f, .r = 1.0f, .g = 0.9f, .b = 0.7f, .texture = 18});
      return true;
    case 10:
      SpawnFrom(a, {.kind = kKindMissile, .builder = 3, .partCount = 30, .rate = 0.04f, .size = 10.0f,
                    .param = 0.2f, .y = 1.0f, .z = -1.0f, .r = 1.0f, .g = 1.0f, .b = 1.0f, .texture = 19,
                    .damage = l.thrustPower * 0.8f, .element = l.element});
      return true;
    case 15:
      // Sword 15 casts repeatedly. With stepFlag running from 1 to 19 the test holds at 4, 8, 12
      // and 16, which gives four pillars.
      if (a->stepFlag % 4 == 0) {
        SpawnFrom(a, {.kind = kKindPillar2, .builder = 9, .partCount = 2, .rate = 0.005f, .size = 3.0f,
                      .param = 1.0f, .z = -2.0f, .r = 0.6f, .g = 0.7f, .b = 0.9f, .texture = 25,
                      .damage = l.thrustPower * 0.8f, .element = l.element});
        // Of those four counts only 4 is below 7, so the sparks and the flash go with the first
        // pillar alone.
        if (a->stepFlag < 7) {
          SpawnFrom(a, {.kind = kKindSparks, .builder = 2, .partCount = 30, .rate = 0.05f, .size = 6.0f,
                        .param = 3.0f, .y = 0.2f, .z = -2.0f, .r = 0.5f, .g = 0.6f, .b = 0.8f, .texture = 18});
          SpawnFrom(a, {.kind = kKindFlash, .builder = 1, .partCount = 1, .rate = 0.005f, .size = 8.0f,
                        .param = 8.0f, .y = 0.2f, .z = -2.0f, .r = 0.4f, .g = 0.6f, .b = 0.7f, .texture = 10});
        }
      }
      // clang-format on
      return false;
    default: return false;
  }
}

// The level 1 and 2 spells of the books; true for a spell cast once.
bool CastSpell(Actor* a, int book, int level) {
  switch (book) {
    case 1:
      SpawnFireMissile(a, level == 1 ? 10.0f : 12.0f, level == 1 ? 20.0f : 30.0f);
      SpawnCastBurst(a, 19);
      return true;
    case 2:
      if (level == 1) {
        SpawnThunder(a, 0.0f, -2.0f, 40.0f);
        return true;
      }
      // Level 2 strikes on even counts, 2, 4 and so on to 18: nine strikes of 20 damage at random
      // spots, against a single one of 40 at level 1.
      if (a->stepFlag % 2 == 0) SpawnThunderAtRandom(a, 20.0f);
      return false;
    case 3:
      if (level == 1) {
        SpawnIceGroup(a, 0.0f, -2.0f, 1.5f, 1.5f, 15.0f, 3, 3.0f);
      } else {
        SpawnIceGroup(a, 0.0f, -2.0f, 1.5f, 1.5f, 15.0f, 3, 3.0f);
        SpawnIceGroup(a, -1.6f, -1.6f, 1.0f, 1.0f, 15.0f, 3, 3.0f);
        SpawnIceGroup(a, 1.6f, -1.6f, 1.0f, 1.0f, 15.0f, 3, 3.0f);
      }
      return true;
    case 4:
      if (level == 1) {
        SpawnHolyBomb(a, 0.06f, 0.0f, 4.0f, -2.5f, 100.0f);
      } else {
        SpawnHolyBomb(a, 0.04f, 2.6f, 3.4f, -4.0f, 0.0f);
        SpawnHolyBomb(a, 0.04f, -2.6f, 3.4f, -4.0f, 0.0f);
        SpawnHolyBomb(a, 0.04f, 0.0f, 4.0f, -4.0f, 200.0f);
      }
      SpawnCastBurst(a, 22);
      return true;
    case 5:
      if (level == 1) {
        SpawnMeteor(a, 0.0f, -2.5f);
        return true;
      }
      // Holds at 4, 8, 12 and 16 of the 19 cast ticks, so at most four meteors come down; a
      // request that changes earlier cuts the series short.
      if (a->stepFlag % 4 == 0) SpawnMeteorAtRandom(a);
      return false;
    default: return false;
  }
}

// The level 3 spells; true for a spell cast once.
bool CastGreatSpell(Actor* a, int book) {
  // Called from motion 26, whose count runs from 1 to 39 instead of 19. The same remainders
  // therefore give more: 19 thunder strikes on the even counts and nine meteors on 4 to 36.
  switch (book) {
    case 1:
      SpawnFireMissile(a, 15.0f, 40.0f);
      SpawnCastBurst(a, 19);
      return true;
    case 2:
      if (a->stepFlag % 2 == 0) SpawnThunderAtRandom(a, 10.0f);
      return false;
    case 3:
      SpawnIceGroup(a, 0.0f, -2.0f, 1.5f, 1.5f, 15.0f, 3, 3.0f);
      SpawnIceGroup(a, -1.6f, -1.6f, 1.25f, 1.25f, 15.0f, 3, 3.0f);
      SpawnIceGroup(a, 1.6f, -1.6f, 1.25f, 1.25f, 15.0f, 3, 3.0f);
      SpawnIceGroup(a, -2.0f, 0.0f, 1.0f, 1.0f, 15.0f, 3, 3.0f);
      SpawnIceGroup(a, 2.0f, 0.0f, 1.0f, 1.0f, 15.0f, 3, 3.0f);
      return true;
    case 4:
      SpawnHolyBomb(a, 0.03f, 3.0f, 1.0f, -5.0f, 0.0f);
      SpawnHolyBomb(a, 0.03f, -3.0f, 1.0f, -5.0f, 0.0f);
      SpawnHolyBomb(a, 0.03f, 2.6f, 3.4f, -5.0f, 0.0f);
      SpawnHolyBomb(a, 0.03f, -2.6f, 3.4f, -5.0f, 0.0f);
      SpawnHolyBomb(a, 0.03f, 0.0f, 4.0f, -5.0f, 300.0f);
      SpawnCastBurst(a, 22);
      return true;
    case 5:
      if (a->stepFlag % 4 == 0) SpawnMeteorAtRandom(a);
      return false;
    default: return false;
  }
}

}  // namespace

// Turns a random number into the power factor of sword 11. The remainder gives 0.0 to 9.9 in
// tenths, and values strictly between 4 and 8 lose 3, so nothing from 5.0 to 7.9 comes out: 65
// gives 6.5 and then 3.5, 40 stays 4.0, 90 stays 9.0. One remainder in five gives 8.0 or more, and
// a remainder of 0 makes the power 0. The argument should not be negative, because % keeps the
// sign and the factor would be negative too.
float SwordElevenFactor(int random) {
  float f = static_cast<float>(random % 100) * 0.1f;
  if (f > 4.0f && f < 8.0f) f -= 3.0f;
  return f;
}

// Z attack 1.
bool Char0Motion00(Actor* a) {
  // f is a reference to frameTime, so an addition takes effect at once and the tests below it see
  // the new value. Inside 81 to 89 a tick gains 0.46 on top of the base 0.06: a frame of 81.0
  // becomes 81.46 and is compared with 83 in that form.
  float& f = a->frameTime;
  PoseAndAdvance(a, 0.06f);
  SwingIf(InFrames(f, 81.0f, 81.5f));
  if (InFrames(f, 81.0f, 89.0f)) {
    f += 0.46f;
    if (f <= 83.0f) {
      Lunge(a, 0.1f);
      HitWindow(a, Left(a, 0.5f, L().thrustPower, 1));
    } else {
      // A hit that lands keeps the window from hitting again until RearmHit, so the frames past 83
      // make the actor ready for its next attack.
      RearmHit(a);
    }
  }
  if (f >= 90.0f) EndMotion(a, false);
  return true;
}

// Z attack 2: three thrusts.
bool Char0Motion01(Actor* a) {
  float& f = a->frameTime;
  PoseAndAdvance(a, 0.2f);
  SwingIf(InOpenFrames(f, 92.0f, 92.2f) || InOpenFrames(f, 94.0f, 94.2f) || InOpenFrames(f, 96.0f, 96.2f));
  // Takes back half of the base 0.2 up to frame 92, so the wind-up plays at half the speed of the
  // thrusts.
  if (f <= 92.0f) f -= 0.1f;
  if (InFrames(f, 92.0f, 93.0f) || InFrames(f, 94.0f, 95.0f) || InFrames(f, 96.0f, 97.0f)) {
    Lunge(a, 0.05f);
    HitWindow(a, Left(a, 0.5f, L().thrustPower * 0.8f, 1));
  } else if (InFrames(f, 92.0f, 97.0f)) {
    // Runs in the one-frame gaps 93 to 94 and 95 to 96, about five ticks each at 0.2. Without it
    // the first thrust to land would be the only one to do so.
    RearmHit(a);
  }
  if (f >= 100.0f) EndMotion(a, false);
  return true;
}

// Z attack 3.
bool Char0Motion02(Actor* a) {
  float& f = a->frameTime;
  PoseAndAdvance(a, 0.07f);
  SwingIf(InFrames(f, 81.0f, 81.5f));
  if (InFrames(f, 81.0f, 89.0f)) {
    f += 0.4f;
    if (f <= 85.0f) {
      Lunge(a, 0.2f);
      HitWindow(a, Left(a, 0.5f, L().thrustPower * 1.5f, 3));
    } else {
      RearmHit(a);
    }
  }
  if (f >= 90.0f) EndMotion(a, false);
  return true;
}

// X attack 1.
bool Char0Motion03(Actor* a) {
  float& f = a->frameTime;
  PoseAndAdvance(a, 0.07f);
  SwingIf(InFrames(f, 101.0f, 101.13f));
  if (InFrames(f, 101.0f, 103.0f)) {
    f += 0.1f;
    Lunge(a, 0.1f);
    // Of the frames 101 to 103 only the half frame from 102 can hit, about three ticks at 0.07 +
    // 0.1 = 0.17 each.
    if (InFrames(f, 102.0f, 102.5f)) HitWindow(a, Right(a, 1.0f, R().slashPower, 0));
    else RearmHit(a);
  }
  if (f >= 103.0f) f += 0.05f;
  // Frames 104 to 109 belong to the second and third X attacks, so the motion skips from 103 to
  // its own tail at 116. The tail then plays at 0.07 + 0.05 = 0.12 a tick, about 17 ticks up to
  // 118.
  if (InFrames(f, 103.0f, 110.0f)) f = 116.0f;
  if (f >= 118.0f) EndMotion(a, false);
  return true;
}

// X attack 2.
bool Char0Motion04(Actor* a) {
  float& f = a->frameTime;
  PoseAndAdvance(a, 0.07f);
  SwingIf(InFrames(f, 104.0f, 104.13f));
  if (InFrames(f, 104.0f, 106.0f)) {
    f += 0.1f;
    Lunge(a, 0.1f);
    if (InFrames(f, 104.5f, 105.8f)) HitWindow(a, Right(a, 1.0f, R().slashPower * 0.8f, 0));
    else RearmHit(a);
  }
  if (f >= 106.0f && f < 110.0f) f = 119.0f;
  if (f >= 120.0f) EndMotion(a, false);
  return true;
}

// X attack 3.
bool Char0Motion05(Actor* a) {
  float& f = a->frameTime;
  PoseAndAdvance(a, 0.07f);
  SwingIf(InFrames(f, 107.0f, 107.2f));
  if (InFrames(f, 107.0f, 109.0f)) {
    f += 0.1f;
    Lunge(a, 0.1f);
    if (InFrames(f, 107.8f, 108.8f)) HitWindow(a, Right(a, 1.0f, R().slashPower * 1.2f, 0));
    else RearmHit(a);
  }
  // Tested before the jump below, so the tick that jumps lands on 121.0 exactly; the extra 0.05
  // counts from the next tick.
  if (f >= 121.0f) f += 0.05f;
  if (f >= 109.0f && f < 115.0f) f = 121.0f;
  if (f >= 124.0f) EndMotion(a, false);
  return true;
}

// X attack 4: the knock-down.
bool Char0Motion06(Actor* a) {
  float& f = a->frameTime;
  PoseAndAdvance(a, 0.09f);
  SwingIf(InFrames(f, 110.5f, 110.7f));
  if (InFrames(f, 110.5f, 113.0f)) {
    f += 0.11f;
    Lunge(a, 0.1f);
    if (f <= 112.5f) HitWindow(a, Right(a, 1.0f, R().slashPower * 1.5f, 2));
    else RearmHit(a);
  }
  if (f >= 115.0f) EndMotion(a, false);
  return true;
}

// Z, Z, X finisher.
bool Char0Motion07(Actor* a) {
  float& f = a->frameTime;
  PoseAndAdvance(a, 0.05f);
  SwingIf(InFrames(f, 131.0f, 131.4f));
  if (InFrames(f, 131.0f, 135.0f)) {
    f += 0.3f;
    Lunge(a, 0.2f);
    if (f <= 134.5f) HitWindow(a, Right(a, 1.0f, R().thrustPower * 2.0f, 4));
    else RearmHit(a);
  }
  if (f >= 137.0f) EndMotion(a, false);
  return true;
}

// X, Z attack.
bool Char0Motion08(Actor* a) {
  float& f = a->frameTime;
  PoseAndAdvance(a, 0.08f);
  SwingIf(InFrames(f, 141.0f, 141.22f));
  if (InFrames(f, 141.0f, 144.0f)) {
    f += 0.15f;
    Lunge(a, 0.05f);
    if (f <= 143.5f) HitWindow(a, Left(a, 1.0f, L().slashPower * 0.8f, 0));
    else RearmHit(a);
  }
  if (f >= 144.0f && f < 150.0f) f = 154.0f;
  if (f >= 156.0f) EndMotion(a, false);
  return true;
}

// X, Z, X finisher.
bool Char0Motion09(Actor* a) {
  float& f = a->frameTime;
  PoseAndAdvance(a, 0.15f);
  SwingIf(InFrames(f, 147.0f, 147.3f));
  if (InFrames(f, 147.0f, 150.0f)) {
    f += 0.15f;
    Lunge(a, 0.05f);
    if (f <= 149.5f) HitWindow(a, Right(a, 1.0f, R().thrustPower * 1.3f, 5));
    else RearmHit(a);
  }
  if (f >= 153.0f) EndMotion(a, false);
  return true;
}

// Z charge 1 (request 4).
bool Char0Motion10(Actor* a) {
  float& f = a->frameTime;
  PoseAndAdvance(a, 0.07f);
  SwingIf(InFrames(f, 81.0f, 81.5f));
  if (InFrames(f, 81.0f, 89.0f)) {
    f += 0.42f;
    if (f <= 85.0f) {
      Lunge(a, 0.4f);
      HitWindow(a, Left(a, 1.0f, L().thrustPower * 1.5f, 3));
    } else {
      RearmHit(a);
    }
  }
  // The chain is offered from 89, one frame before the end, and the 4 is this motion's own request
  // number. When it is taken the handler must return at once, or the f >= 90 test below could call
  // EndMotion on top of the chained move.
  if (f >= 89.0f && ChainChargeChar0(a, 4)) return true;
  if (f >= 90.0f) EndMotion(a, true);
  return true;
}

// Z charge 2 (request 5): a lunge and three thrusts, the last heavier.
bool Char0Motion11(Actor* a) {
  float& f = a->frameTime;
  PoseAndAdvance(a, 0.18f);
  SwingIf(InFrames(f, 81.0f, 81.5f) || InOpenFrames(f, 92.0f, 92.2f) || InOpenFrames(f, 94.0f, 94.2f) ||
          InOpenFrames(f, 96.0f, 96.2f));
  // Kept from before the 0.4 is added. The tick that carries f past 85, say from 84.8 to 85.2,
  // re-arms the hit in the inner branch, and the saved flag keeps the second test below from doing
  // it again.
  const bool lunging = InFrames(f, 81.0f, 85.0f);
  if (lunging) {
    f += 0.4f;
    Lunge(a, 0.1f);
    if (InFrames(f, 81.0f, 85.0f)) HitWindow(a, Left(a, 1.0f, L().thrustPower * 0.5f, 1, 0.1f));
    else RearmHit(a);
  }
  if (InFrames(f, 92.0f, 93.0f) || InFrames(f, 94.0f, 95.0f) || InFrames(f, 96.0f, 97.0f)) {
    Lunge(a, 0.05f);
    const bool last = f >= 96.0f;
    HitWindow(a, Left(a, 1.0f, L().thrustPower * (last ? 0.8f : 0.5f), last ? 3 : 1, 0.1f));
  } else if (!lunging && InFrames(f, 81.0f, 97.0f)) {
    RearmHit(a);
  }
  // Skips from the end of the lunge to just before the first thrust, leaving out the frames 85 to
  // 90 in which the single thrust of the other motions runs out.
  if (f >= 85.0f && f < 90.0f) f = 90.0f;
  // The request is tested here so that the shared pass counter is 0 before another motion takes
  // over; request 5 is this motion's own and does not chain.
  if (f >= 98.0f && a->chargeRequest > 0 && a->chargeRequest != 5) {
    gMotionLoopCounter = 0;
    ChainChargeChar0(a, 5);
    return true;
  }
  if (f >= 100.0f) EndMotion(a, true);
  return true;
}

// X charge 1 (request 1).
bool Char0Motion12(Actor* a) {
  float& f = a->frameTime;
  PoseAndAdvance(a, 0.15f);
  SwingIf(InFrames(f, 162.0f, 162.4f));
  if (f < 161.0f) f -= 0.05f;
  if (InFrames(f, 162.0f, 165.0f)) {
    f += 0.15f;
    Lunge(a, 0.15f);
    if (InFrames(f, 162.0f, 164.5f)) HitWindow(a, Right(a, 1.0f, R().slashPower * 1.6f, 5));
    else RearmHit(a);
  }
  if (InFrames(f, 165.0f, 166.0f)) {
    f += 0.05f;
    Lunge(a, 0.1f);
    RearmHit(a);
  }
  if (f >= 166.0f && ChainChargeChar0(a, 1)) return true;
  if (f >= 169.0f) EndMotion(a, true);
  return true;
}

// X charge 2 (request 2): two turning cuts.
bool Char0Motion13(Actor* a) {
  float& f = a->frameTime;
  PoseAndAdvance(a, 0.1f);
  SwingIf(InFrames(f, 173.0f, 173.3f) || InFrames(f, 175.0f, 175.3f));
  if (InFrames(f, 173.0f, 175.0f)) {
    f += 0.15f;
    Lunge(a, 0.3f);
    // The first cut stops hitting at 174.5. The steps here are 0.1 + 0.15 = 0.25, so the half
    // frame up to 175 holds at least one tick, which re-arms the hit and lets the second cut
    // strike the same target.
    if (f <= 174.5f) HitWindow(a, Right(a, 1.0f, R().slashPower * 1.6f, 0));
    else RearmHit(a);
  }
  if (InFrames(f, 175.0f, 178.0f)) {
    f += 0.05f;
    Lunge(a, 0.1f);
    if (f <= 177.5f) HitWindow(a, Right(a, 1.0f, R().slashPower * 1.6f, 2));
    else RearmHit(a);
  }
  if (f >= 178.5f && ChainChargeChar0(a, 2)) return true;
  if (f >= 179.0f) EndMotion(a, true);
  return true;
}

// Left-hand special of swords 0, 4, 9, 10 and 15: a cast, tested before it advances.
bool Char0Motion14(Actor* a) {
  float& f = a->frameTime;
  Pose(a);
  SwingIf(InFrames(f, 188.0f, 188.3f));
  // At 0.04 a tick two or three ticks can fall in this tenth of a frame; setting stepFlag to 1
  // keeps the flash to the first of them. The count of cast ticks then goes on from that 1.
  if (InFrames(f, 187.0f, 187.1f) && a->stepFlag == 0) {
    SpawnChargeFlash(a);
    a->stepFlag = 1;
  }
  if (InFrames(f, 188.0f, 189.0f)) {
    // Casts on the counts 1 to 19. A one-time spell sets 20, the addition makes it 21, and the
    // next tick takes this branch; a repeating one gets here when the count reaches 20.
    if (a->stepFlag > 19) {
      a->stepFlag = 0;
      f = 189.0f;
    } else {
      if (CastLeftSpecial(a)) a->stepFlag = 20;
      a->stepFlag += 1;
    }
  }
  AdvanceCast(a);
  if (f >= 189.2f && ChainChargeChar0(a, 6)) return true;
  if (f >= 190.0f) EndMotion(a, true);
  return true;
}

// Right-hand special of swords 0, 3, 4, 7, 8, 9 and 10.
bool Char0Motion15(Actor* a) {
  float& f = a->frameTime;
  PoseAndAdvance(a, 0.05f);
  SwingIf(InFrames(f, 181.0f, 181.3f));
  const int sword = RightId();
  const SwordSpec& r = R();
  OneShots once(a);
  if (once.Fire(InFrames(f, 180.0f, 180.1f))) SpawnChargeFlash(a);
  // Tested frames lie 0.05 + 0.25 = 0.3 apart here, less than the window's 0.5, so no tick can
  // step over it and miss the sword's effect.
  if (once.Fire(InFrames(f, 183.0f, 183.5f))) {
    switch (sword) {
      // clang-format off
      case 3:
        SpawnFrom(a, {.kind = kKindMissile, .builder = 2, .partCount = 50, .rate = 0.02f, .size = 6.0f,
                      .param = 0.2f, .y = 1.0f, .z = -1.0f, .r = 0.7f, .g = 1.0f, .b = 0.9f, .texture = 18,
                      .damage = r.slashPower * 0.8f, .element = r.element});
        break;
      case 4:
        SpawnFrom(a, {.kind = kKindIceCrystal, .builder = 8, .partCount = 20, .rate = 0.07f, .size = 2.0f,
                      .param = 1.5f, .z = -2.5f, .r = 0.8f, .g = 0.8f, .b = 1.0f, .texture = 17,
                      .damage = r.slashPower * 0.8f, .element = r.element});
        SpawnFrom(a, {.kind = kKindBurstUp, .builder = 3, .partCount = 30, .rate = 0.025f, .size = 6.0f,
                      .param = 4.5f, .y = 0.2f, .z = -2.5f, .r = 0.9f, .g = 0.9f, .b = 1.0f, .texture = 21});
        SpawnFrom(a, {.kind = kKindFlash, .builder = 1, .partCount = 1, .rate = 0.005f, .size = 6.0f,
                      .param = 6.0f, .y = 0.2f, .z = -2.5f, .r = 0.9f, .g = 0.9f, .b = 1.0f, .texture = 10});
        break;
      case 8:
        SpawnFrom(a, {.kind = kKindBurstUp, .builder = 2, .partCount = 30, .rate = 0.03f, .size = 4.0f,
                      .param = 4.0f, .y = 0.5f, .z = -3.0f, .r = 0.9f, .g = 0.9f, .b = 1.0f, .texture = 14});
        for (float z : {-0.1f, 0.2f, 0.5f}) {
          SpawnFrom(a, {.kind = kKindTrail, .builder = 2, .refFrame = a->attackPoint[1], .partCount = 20,
                        .rate = 0.08f, .size = 6.0f, .param = 6.0f, .z = z, .r = 0.9f, .g = 0.9f, .b = 1.0f,
                        .texture = 14});
        }
        break;
      case 9:
        SpawnFrom(a, {.kind = kKindLightningMoving, .builder = 7, .partCount = 20, .rate = 0.02f, .size = 10.0f,
                      .param = 1.0f, .y = 0.2f, .z = -1.5f, .r = 0.7f, .g = 0.7f, .b = 1.0f, .texture = 16,
                      .damage = r.slashPower * 0.8f, .element = r.element});
        SpawnFrom(a, {.kind = kKindSparkleCloud, .builder = 2, .partCount = 10, .rate = 0.02f, .size = 10.0f,
                      .param = 1.5f, .y = 0.4f, .z = -1.5f, .r = 1.0f, .g = 0.9f, .b = 0.7f, .texture = 18,
                      .damage = 0.07f, .element = 0});
        break;
      case 10:
        SpawnPillarGroup(a, 1.0f, 0.9f, 0.6f, r.slashPower * 0.8f, r.element);
        break;
      default:
        break;
        // clang-format on
    }
  }
  once.Close();
  if (InFrames(f, 181.0f, 185.0f) && f <= 184.5f) {
    f += 0.25f;
    Lunge(a, 0.25f);
    // For swords 3, 4, 9 and 10 the damage sits in the effect spawned above, so they get the lunge
    // but no blade hit.
    if (sword == 0 || sword == 7 || sword == 8) HitWindow(a, Right(a, 1.0f, r.slashPower * 1.5f, 7));
  } else if (f > 184.5f) {
    RearmHit(a);
  }
  if (f >= 185.0f) {
    f += 0.1f;
    if (ChainChargeChar0(a, 3)) return true;
  }
  if (f >= 187.0f) EndMotion(a, true);
  return true;
}

// Left-hand special of swords 1, 5, 7 and 8.
bool Char0Motion16(Actor* a) {
  float& f = a->frameTime;
  PoseAndAdvance(a, 0.05f);
  SwingIf(InFrames(f, 191.0f, 191.3f));
  const int sword = LeftId();
  OneShots once(a);
  if (once.Fire(InFrames(f, 190.0f, 190.1f))) SpawnChargeFlash(a);
  if (once.Fire(InFrames(f, 191.0f, 191.5f))) {
    if (sword == 1 || sword == 8) SpawnTrail(a, a->attackPoint[0], 2, 0.04f, 4.0f, 4.0f, -0.1f, 0.9f, 0.9f, 1.0f, 14);
    else if (sword == 5) SpawnTrail(a, a->attackPoint[0], 2, 0.04f, 8.0f, 4.0f, -0.1f, 1.0f, 0.9f, 0.6f, 18);
  }
  if (once.Fire(sword == 8 && InFrames(f, 194.0f, 194.5f))) {
    // KEPT: the pillar takes the right-hand sword's power and element, as the move was made.
    SpawnPillarGroup(a, 0.9f, 0.9f, 0.9f, R().slashPower * 0.8f, R().element);
  }
  once.Close();
  if (InFrames(f, 191.0f, 196.0f)) {
    f += 0.15f;
    // Two blows, with the half frame from 193.5 to 194 between them for re-arming, at least two
    // ticks at 0.2. Swords 7 and 8 have only the first; in the second range 8 has its pillar
    // instead and 7 just lunges.
    if (f <= 193.5f) {
      Lunge(a, 0.1f);
      HitWindow(a, Left(a, 1.0f, L().thrustPower * 1.3f, 1));
    } else if (InFrames(f, 194.0f, 195.5f)) {
      Lunge(a, 0.1f);
      if (sword == 1) HitWindow(a, Left(a, 1.0f, L().thrustPower * 1.3f, 3));
      else if (sword == 5) HitWindow(a, Left(a, 1.0f, L().thrustPower * 1.3f, 5));
    } else {
      RearmHit(a);
    }
  }
  if (f >= 196.0f && ChainChargeChar0(a, 6)) return true;
  if (f >= 197.0f) EndMotion(a, true);
  return true;
}

// Right-hand special of swords 1 and 13, played twice.
bool Char0Motion17(Actor* a) {
  float& f = a->frameTime;
  int32_t& pass = gMotionLoopCounter;
  PoseAndAdvance(a, 0.17f);
  SwingIf(InFrames(f, 162.0f, 162.4f));
  const int sword = RightId();
  OneShots once(a);
  // KEPT: the first advanced frame is past this window, so the flash never shows.
  if (once.Fire(InFrames(f, 160.0f, 160.1f))) SpawnChargeFlash(a);
  if (once.Fire(sword == 1 && InFrames(f, 160.8f, 161.0f)))
    SpawnTrail(a, a->attackPoint[1], 2, 0.06f, 4.0f, 4.0f, -0.1f, 0.9f, 0.9f, 1.0f, 14);
  if (once.Fire(sword == 13 && InFrames(f, 162.0f, 162.5f))) {
    SpawnTrail(a, a->attackPoint[1], 3, 0.1f, 8.0f, 8.0f, -0.1f, 1.0f, 1.0f, 1.0f, 19, 0.05f);
    SpawnPillarGroup(a, 1.0f, 0.9f, 0.6f, R().slashPower * 0.8f, R().element);
  }
  once.Close();
  if (f < 161.0f) f -= 0.05f;
  if (InFrames(f, 162.0f, 165.0f)) {
    f += 0.15f;
    Lunge(a, pass == 0 ? 0.05f : 0.3f);
    if (f <= 164.5f) HitWindow(a, Right(a, 1.0f, R().slashPower, 5));
    else RearmHit(a);
  }
  if (InFrames(f, 165.0f, 169.0f)) {
    if (f <= 166.0f) {
      f += 0.05f;
      Lunge(a, 0.1f);
    }
    if (pass == 0) f += 0.1f;
    RearmHit(a);
  }
  // The counter outlives this motion and others take it as their starting state: left at 1, motion
  // 36 would begin at its second step. It is therefore cleared before the chain. Request 3, this
  // motion's own, is left out.
  if (f >= 166.0f && a->chargeRequest > 0 && a->chargeRequest != 3) {
    pass = 0;
    ChainChargeChar0(a, 3);
    return true;
  }
  if (f >= 169.0f) {
    // The first time through, f goes back to 160 for a second run. The extra 0.1 added above makes
    // the last frames of the first run pass faster, at 0.27 a tick rather than 0.17.
    if (pass == 0) {
      pass = 1;
      f = 160.0f;
    } else {
      pass = 0;
      EndMotion(a, true);
    }
  }
  return true;
}

// Two swords, level 1: both blades at once.
bool Char0Motion18(Actor* a) {
  float& f = a->frameTime;
  PoseAndAdvance(a, 0.1f);
  SwingIf(InFrames(f, 221.0f, 221.2f));
  OneShots once(a);
  if (once.Fire(InFrames(f, 219.0f, 219.1f))) SpawnChargeFlash(a);
  once.Close();
  if (InFrames(f, 221.0f, 223.5f)) {
    f += 0.06f;
    Lunge(a, 0.1f);
    if (f <= 223.0f) HitWindowBoth(a, Right(a, 1.5f, R().slashPower, 3), Left(a, 1.5f, L().thrustPower, 3));
    else RearmHit(a);
  }
  if (f >= 223.5f && ChainChargeChar0(a, 7)) return true;
  if (f >= 224.0f) EndMotion(a, true);
  return true;
}

// Two swords, level 3, and the counter-attack: six spins, the left blade only when the right
// finds no one.
bool Char0Motion19(Actor* a) {
  float& f = a->frameTime;
  PoseAndAdvance(a, 0.09f);
  SwingIf(InOpenFrames(f, 207.0f, 207.2f) || InOpenFrames(f, 209.0f, 209.2f) || InOpenFrames(f, 211.0f, 211.2f) ||
          InOpenFrames(f, 213.0f, 213.2f) || InOpenFrames(f, 215.0f, 215.2f) || InOpenFrames(f, 217.0f, 217.2f));
  OneShots once(a);
  if (once.Fire(InFrames(f, 205.0f, 205.1f))) SpawnChargeFlash(a);
  once.Close();
  if (InFrames(f, 207.0f, 218.0f)) {
    // Gives 0.09 + 0.08 = 0.17 a tick through the spins. The ranges are open and a frame apart, so
    // at least five ticks fall in a gap and re-arm the hit for the next spin; the sixth range
    // stops half a frame early, at 217.5.
    f += 0.08f;
    if (InOpenFrames(f, 207.0f, 208.0f) || InOpenFrames(f, 209.0f, 210.0f) || InOpenFrames(f, 211.0f, 212.0f) ||
        InOpenFrames(f, 213.0f, 214.0f) || InOpenFrames(f, 215.0f, 216.0f) || InOpenFrames(f, 217.0f, 217.5f))
      HitWindowFallback(a, Right(a, 0.5f, R().slashPower, 2), Left(a, 0.5f, L().thrustPower, 2));
    else RearmHit(a);
  }
  if (f >= 218.5f) {
    f -= 0.03f;
    if (ChainChargeChar0(a, 9)) return true;
  }
  if (f >= 219.0f) EndMotion(a, true);
  return true;
}

// Two swords, level 2: a crossing cut with both.
bool Char0Motion20(Actor* a) {
  float& f = a->frameTime;
  PoseAndAdvance(a, 0.06f);
  SwingIf(InFrames(f, 201.0f, 201.2f));
  OneShots once(a);
  if (once.Fire(InFrames(f, 200.0f, 200.1f))) SpawnChargeFlash(a);
  once.Close();
  if (InFrames(f, 201.0f, 203.0f)) {
    f += 0.1f;
    Lunge(a, 0.3f);
    if (f <= 202.5f)
      HitWindowBoth(a, Right(a, 1.0f, R().slashPower * 1.5f, 4), Left(a, 1.0f, L().thrustPower * 1.5f, 4));
    else RearmHit(a);
  }
  if (f >= 203.0f) {
    f += 0.05f;
    // From 203 to 205 a tick adds 0.06 + 0.05 = 0.11, about 18 ticks in which a charged move is
    // accepted.
    if (ChainChargeChar0(a, 8)) return true;
  }
  if (f >= 205.0f) EndMotion(a, true);
  return true;
}

// Left-hand special of swords 2, 3 and 12: a lunge, then thrusts repeated by the sword.
bool Char0Motion21(Actor* a) {
  float& f = a->frameTime;
  int32_t& pass = gMotionLoopCounter;
  PoseAndAdvance(a, 0.05f);
  SwingIf(InFrames(f, 81.0f, 81.9f) || InOpenFrames(f, 92.0f, 92.4f) || InOpenFrames(f, 94.0f, 94.4f) ||
          InOpenFrames(f, 96.0f, 96.4f));
  const int sword = LeftId();
  OneShots once(a);
  if (once.Fire(InFrames(f, 80.0f, 80.3f))) SpawnChargeFlash(a);
  // The lunge is the fast part, 0.05 + 0.3 + 0.5 = 0.85 a tick, so its burst range has to be
  // nearly a frame wide; a range of half a frame could be stepped over.
  const bool burstWindow = InFrames(f, 84.0f, 85.0f) || InOpenFrames(f, 92.0f, 93.0f) ||
                           InOpenFrames(f, 94.0f, 95.0f) || InOpenFrames(f, 96.0f, 97.0f);
  if (once.Fire(sword == 12 && burstWindow)) {
    // clang-format off
    SpawnFrom(a, {.kind = kKindBurst, .builder = 3, .refFrame = a->attackPoint[0], .partCount = 15, .rate = 0.05f,
                  .size = 6.0f, .param = 3.0f, .z = -0.25f, .r = 1.0f, .g = 1.0f, .b = 1.0f, .texture = 21});
    // clang-format on
  }
  once.Close();
  if (f >= 80.0f) f += 0.3f;
  const bool lunging = InFrames(f, 81.0f, 85.0f);
  if (lunging) {
    f += 0.5f;
    Lunge(a, 0.1f);
    if (f <= 85.0f) HitWindow(a, Left(a, 1.0f, L().thrustPower * 0.4f, 0, 0.15f));
    else RearmHit(a);
  }
  if (InFrames(f, 92.0f, 93.0f) || InFrames(f, 94.0f, 95.0f) || InFrames(f, 96.0f, 97.0f)) {
    Lunge(a, 0.05f);
    // Needs two completed repeats: sword 2 reaches it on passes 2 and 3, sword 3 on pass 2, and
    // sword 12 not at all, since its pass stays 0.
    const bool heavy = pass > 1 && f >= 96.0f;
    HitWindow(a, Left(a, 1.0f, L().thrustPower * (heavy ? 0.5f : 0.25f), heavy ? 3 : 1, 0.15f));
  } else if (!lunging && InFrames(f, 81.0f, 97.0f)) {
    RearmHit(a);
  }
  if (f >= 85.0f && f < 90.0f) f = 90.0f;
  // Sends f back to the first thrust. Sword 2 counts 0, 1, 2, 3 and so plays the three thrusts
  // four times, twelve in all; sword 3 plays them three times, nine in all; sword 12 goes straight
  // on.
  if (f >= 98.0f && ((sword == 2 && pass < 3) || (sword == 3 && pass < 2))) {
    pass += 1;
    f = 92.0f;
  }
  // A repeat has already put f back to 92, so the chain test below is met at 98 only when the
  // repeats are used up. Sword 12, still on pass 0, does not chain from here and runs on to 100.
  // Requests 4 to 6 are not taken up.
  const int chainPass = sword == 2 ? 2 : 1;
  const int32_t request = a->chargeRequest;
  if (f >= 98.0f && pass >= chainPass && ((request >= 1 && request <= 3) || (request >= 7 && request <= 9))) {
    pass = 0;
    ChainChargeChar0(a, 6);
    return true;
  }
  if (f >= 100.0f) {
    pass = 0;
    EndMotion(a, true);
  }
  return true;
}

// Right-hand special of swords 2 and 12: a thrust played from its start after one pass.
bool Char0Motion22(Actor* a) {
  float& f = a->frameTime;
  int32_t& pass = gMotionLoopCounter;
  PoseAndAdvance(a, 0.05f);
  SwingIf(InFrames(f, 131.0f, 131.4f));
  const int sword = RightId();
  OneShots once(a);
  if (once.Fire(pass == 0 && InFrames(f, 137.0f, 137.1f))) SpawnChargeFlash(a);
  const bool spawnWindow = InFrames(f, 131.5f, 132.0f) || InFrames(f, 132.5f, 133.0f) || InFrames(f, 133.5f, 134.0f);
  if (once.Fire(spawnWindow)) {
    if (sword == 2) {
      // clang-format off
      SpawnFrom(a, {.kind = kKindFlash, .builder = 2, .partCount = 1, .rate = 0.01f, .size = 6.0f, .param = 6.0f,
                    .y = 1.0f, .r = 0.9f, .g = 0.9f, .b = 1.0f, .texture = 10});
      // clang-format on
    } else if (sword == 12) {
      // KEPT: thunder (2), not the sword's ice, as the move was made.
      SpawnIceGroup(a, 0.0f, 0.0f, 0.75f, 0.75f, R().thrustPower * 0.8f, 2, 4.5f);
    }
  }
  once.Close();
  if (InFrames(f, 131.0f, 135.0f)) {
    f += 0.3f;
    Lunge(a, 0.4f);
    if (f <= 134.5f) HitWindow(a, Right(a, 1.0f, R().slashPower * 1.5f, 0));
    else RearmHit(a);
  }
  // The first pass only runs through the wind-up to 138 and then jumps back to 131, where the
  // thrust begins. The second pass is over at 137, short of 138, so this branch is not taken
  // twice.
  if (f >= 138.0f) {
    pass = 1;
    f = 131.0f;
  }
  // Asking for pass 1 keeps the wind-up out: its frames 137 to 138 also meet f >= 135 here and f
  // >= 137 below, and the motion would be over before its thrust.
  if (pass == 1 && f >= 135.0f && a->chargeRequest > 0 && a->chargeRequest != 3) {
    pass = 0;
    ChainChargeChar0(a, 3);
    return true;
  }
  if (pass == 1 && f >= 137.0f) {
    pass = 0;
    EndMotion(a, true);
  }
  return true;
}

// Right-hand special of swords 5 and 11.
bool Char0Motion23(Actor* a) {
  float& f = a->frameTime;
  PoseAndAdvance(a, 0.05f);
  SwingIf(InFrames(f, 232.0f, 232.2f));
  const int sword = RightId();
  OneShots once(a);
  if (once.Fire(InFrames(f, 230.0f, 230.1f))) SpawnChargeFlash(a, 30);
  if (once.Fire(InFrames(f, 231.6f, 231.8f))) {
    if (sword == 5) SpawnTrail(a, a->attackPoint[1], 2, 0.04f, 10.0f, 4.0f, -0.12f, 1.0f, 0.9f, 0.6f, 18);
    else SpawnTrail(a, a->attackPoint[1], 2, 0.04f, 10.0f, 4.0f, -0.12f, 1.0f, 1.0f, 1.0f, 18);
  }
  once.Close();
  if (f <= 231.5f) f += 0.02f;
  if (InFrames(f, 232.0f, 234.0f)) {
    if (f <= 233.8f) {
      f += 0.1f;
      Lunge(a, 0.3f);
    }
    if (sword == 5) {
      HitWindow(a, Right(a, 1.0f, R().slashPower * 4.0f, 4));
    } else if (sword == 11 && a->hitLanded == 0) {
      // The factor is drawn anew on each tick until a hit lands, so the one that counts is the
      // draw of the tick that connects. After that this motion draws no more random numbers in the
      // window.
      const float factor = SwordElevenFactor(plat::Random());
      HitWindow(a, Right(a, 1.0f, R().slashPower * factor, 7));
    }
  } else {
    RearmHit(a);
  }
  if (f > 234.0f) {
    f += 0.04f;
    if (ChainChargeChar0(a, 3)) return true;
  }
  if (f >= 235.0f) EndMotion(a, true);
  return true;
}

// Left-hand special of swords 11, 13 and 14.
bool Char0Motion24(Actor* a) {
  float& f = a->frameTime;
  PoseAndAdvance(a, 0.05f);
  SwingIf(InFrames(f, 237.0f, 237.2f));
  const int sword = LeftId();
  OneShots once(a);
  if (once.Fire(InFrames(f, 235.0f, 235.1f))) SpawnChargeFlash(a);
  if (once.Fire(InFrames(f, 236.6f, 236.8f))) {
    if (sword == 11) SpawnTrail(a, a->attackPoint[0], 2, 0.04f, 10.0f, 4.0f, -0.12f, 1.0f, 1.0f, 1.0f, 18);
    else if (sword == 14) SpawnTrail(a, a->attackPoint[0], 2, 0.04f, 8.0f, 4.0f, -0.12f, 1.0f, 0.0f, 0.0f, 18);
    else if (sword == 13) SpawnTrail(a, a->attackPoint[0], 3, 0.04f, 8.0f, 4.0f, -0.12f, 1.0f, 1.0f, 1.0f, 19, 0.05f);
  }
  if (once.Fire(sword == 13 && InFrames(f, 238.0f, 238.5f))) {
    // clang-format off
    SpawnFrom(a, {.kind = kKindMissile, .builder = 3, .partCount = 20, .rate = 0.04f, .size = 15.0f, .param = 0.2f,
                  .y = 1.5f, .z = -2.0f, .r = 1.0f, .g = 1.0f, .b = 1.0f, .texture = 19,
                  .damage = L().thrustPower * 0.8f, .element = L().element});
    // clang-format on
  }
  once.Close();
  if (f <= 236.5f) f += 0.02f;
  if (InFrames(f, 237.0f, 238.8f)) {
    f += 0.1f;
    Lunge(a, sword == 13 ? 0.1f : 0.3f);
    if (sword == 11 && a->hitLanded == 0) {
      const float factor = SwordElevenFactor(plat::Random());
      HitWindow(a, Left(a, 1.0f, L().thrustPower * factor, 7));
    } else if (sword == 13 || sword == 14) {
      HitWindow(a, Left(a, 1.0f, L().thrustPower, 3));
    }
  } else {
    RearmHit(a);
  }
  if (f > 239.0f) {
    f += 0.04f;
    if (ChainChargeChar0(a, 6)) return true;
  }
  if (f >= 240.0f) EndMotion(a, true);
  return true;
}

// Magic levels 1 (request 7) and 2 (request 8) of books 1-5: a cast, tested before it advances.
bool Char0Motion25(Actor* a) {
  float& f = a->frameTime;
  Pose(a);
  SwingIf(InFrames(f, 188.0f, 188.3f));
  if (InFrames(f, 187.0f, 187.1f) && a->stepFlag == 0) {
    SpawnChargeFlash(a);
    a->stepFlag = 1;
  }
  if (InFrames(f, 188.0f, 189.0f)) {
    // The request is read on each cast tick, so it must stay 7 or 8 while the cast lasts; another
    // value ends the cast with stepFlag 0 and f 189, just as a finished count does.
    if (a->stepFlag > 19 || (a->chargeRequest != 7 && a->chargeRequest != 8)) {
      a->stepFlag = 0;
      f = 189.0f;
    } else {
      // Request 7 is level 1 and 8 is level 2. A change from one to the other during a repeating
      // spell switches the level while the count runs on.
      if (CastSpell(a, gPlayerStatus.book, a->chargeRequest == 7 ? 1 : 2)) a->stepFlag = 20;
      a->stepFlag += 1;
    }
  }
  AdvanceCast(a);
  if (f >= 189.2f && a->chargeRequest >= 1 && a->chargeRequest <= 6) {
    ChainChargeChar0(a, 0);
    return true;
  }
  if (f >= 190.0f) EndMotion(a, true);
  return true;
}

// Magic level 3 (request 9) of books 1-5: a cast, tested before it advances.
bool Char0Motion26(Actor* a) {
  float& f = a->frameTime;
  Pose(a);
  if (InFrames(f, 224.0f, 224.1f) && a->stepFlag == 0) {
    SpawnChargeFlash(a);
    a->stepFlag = 1;
  }
  // stepFlag is 1 after the flash, so the cast runs on the counts 1 to 39; a one-time spell sets
  // 40 and is over on the next tick. A request other than 9 ends it early.
  if (InFrames(f, 226.5f, 228.0f)) {
    if (a->stepFlag < 40 && a->chargeRequest == 9) {
      if (CastGreatSpell(a, gPlayerStatus.book)) a->stepFlag = 40;
      a->stepFlag += 1;
    } else {
      a->stepFlag = 0;
      f = 228.0f;
    }
  }
  f += 0.05f;
  if (f >= 225.0f && f < 228.0f) f += 0.05f;
  // Holds f at 228, the closed end of the cast range, for as long as the count is above 0. Without
  // the clamp f would leave the range after about 15 ticks at 0.1 and the count would not run out.
  if (a->stepFlag > 0 && f > 228.0f) f = 228.0f;
  if (f >= 229.0f) {
    f += 0.05f;
    if (ChainChargeChar0(a, 9)) return true;
  }
  if (f >= 230.0f) EndMotion(a, true);
  return true;
}

// Right-hand special of sword 14; its hits heal the player.
bool Char0Motion27(Actor* a) {
  float& f = a->frameTime;
  PoseAndAdvance(a, 0.1f);
  SwingIf(InFrames(f, 173.0f, 173.3f) || InFrames(f, 175.0f, 175.3f));
  OneShots once(a);
  if (once.Fire(InFrames(f, 170.0f, 170.3f))) SpawnChargeFlash(a);
  if (once.Fire(InFrames(f, 173.0f, 174.0f)))
    SpawnTrail(a, a->attackPoint[1], 2, 0.03f, 8.0f, 4.0f, -0.5f, 1.0f, 0.0f, 0.0f, 18);
  once.Close();
  // The cuts have the frames, speeds and powers of motion 13, with longer lunges, 0.4 and 0.2
  // against 0.3 and 0.1. The healing is not done in this handler.
  if (InFrames(f, 173.0f, 175.0f)) {
    f += 0.15f;
    Lunge(a, 0.4f);
    if (f <= 174.5f) HitWindow(a, Right(a, 1.0f, R().slashPower * 1.6f, 0));
    else RearmHit(a);
  }
  if (InFrames(f, 175.0f, 178.0f)) {
    f += 0.05f;
    Lunge(a, 0.2f);
    if (f <= 177.5f) HitWindow(a, Right(a, 1.0f, R().slashPower * 1.6f, 2));
    else RearmHit(a);
  }
  if (f >= 178.5f && ChainChargeChar0(a, 3)) return true;
  if (f >= 179.0f) EndMotion(a, true);
  return true;
}

// Right-hand special of sword 15: two swings, then the rising cut.
bool Char0Motion28(Actor* a) {
  float& f = a->frameTime;
  PoseAndAdvance(a, 0.15f);
  SwingIf(InFrames(f, 101.0f, 101.13f) || InFrames(f, 104.0f, 104.13f) || InFrames(f, 162.0f, 162.4f));
  OneShots once(a);
  if (once.Fire(InFrames(f, 100.0f, 100.5f))) SpawnChargeFlash(a);
  if (once.Fire(InFrames(f, 101.2f, 101.7f)))
    SpawnTrail(a, a->attackPoint[1], 2, 0.025f, 8.0f, 4.0f, 0.0f, 0.7f, 1.0f, 0.9f, 18);
  once.Close();
  // Speeds add up by range: 0.15 - 0.05 = 0.1 up to 103, 0.1 + 0.05 = 0.15 from there to 160, and
  // the plain 0.15 after the jump to 161. The swings and the rising cut add their own share on
  // top.
  if (f < 161.0f) f -= 0.05f;
  if (f >= 103.0f && f < 160.0f) f += 0.05f;
  // KEPT: both swings test only [102, 102.5], so the second one never hits.
  for (float lo : {101.0f, 104.0f}) {
    if (!InFrames(f, lo, lo + 2.0f)) continue;
    f += 0.1f;
    Lunge(a, 0.1f);
    if (InFrames(f, 102.0f, 102.5f)) HitWindow(a, Right(a, 1.0f, R().slashPower, 0));
    else RearmHit(a);
  }
  if (InFrames(f, 162.0f, 165.0f)) {
    f += 0.15f;
    Lunge(a, 0.15f);
    if (InFrames(f, 162.0f, 164.5f)) HitWindow(a, Right(a, 1.0f, R().slashPower * 1.6f, 5));
    else RearmHit(a);
  }
  if (InFrames(f, 165.0f, 166.0f)) {
    f += 0.05f;
    Lunge(a, 0.1f);
    RearmHit(a);
  }
  // Joins the second swing to the rising cut: from 161 on, the frames and speeds are those of
  // motion 12.
  if (f >= 106.0f && f < 110.0f) f = 161.0f;
  if (f >= 166.0f && ChainChargeChar0(a, 3)) return true;
  if (f >= 169.0f) EndMotion(a, true);
  return true;
}

// KEPT: nothing starts ids 29-35, and their handler does nothing.
bool Char0MotionEmpty(Actor*) { return true; }

// Sword 6 in either hand: thirteen steps driven by the pass counter. The window of a step can
// cover it whole, so a hit in one leaves the next, entered at once, disarmed.
bool Char0Motion36(Actor* a) {
  float& f = a->frameTime;
  // c is the step, 0 to 12, and lives in the shared counter, so this motion relies on finding it
  // at 0. The steps string together frames of the other attacks, first 80 to 90 with the left
  // sword, then 101 right, 140 left and 147 right, before going back to 80.
  int32_t& c = gMotionLoopCounter;
  PoseAndAdvance(a, 0.1f);
  const Blow left = Left(a, 1.0f, L().thrustPower * 1.5f, 0);
  const Blow right = Right(a, 1.0f, R().slashPower * 1.5f, 0);
  // Each step ends at its last frame: the tick moves on and returns.
  auto next = [&](float end, int32_t nextStep, float nextFrame) {
    // Called first in a step, with f already advanced. When it loads the next step the handler
    // returns, so the new step's tests first run on the following tick, with the base 0.1 added to
    // nextFrame.
    if (f < end) return false;
    c = nextStep;
    f = nextFrame;
    return true;
  };
  // A step's window: a lunge and the blow inside, the hit re-armed outside.
  auto window = [&](float lo, float hi, float step, const Blow& b) {
    if (InFrames(f, lo, hi)) {
      if (step > 0.0f) Lunge(a, step);
      HitWindow(a, b);
    } else {
      RearmHit(a);
    }
  };
  switch (c) {
    case 0:
    case 4:
    case 9:
      // Step 0 leads to frame 101, steps 4 and 9 to 104. The 101 cut therefore follows the first
      // thrust directly, while later rounds open with the 104 cut.
      if (next(90.0f, c + 1, c == 0 ? 101.0f : 104.0f)) return true;
      SwingIf(InFrames(f, 81.0f, 81.5f));
      f += 0.15f;
      if (InFrames(f, 81.0f, 89.0f)) f += 0.4f;
      window(81.0f, 89.0f, c == 0 ? 0.3f : 0.05f, left);
      break;
    case 1:
    case 6:
      if (next(104.0f, c + 1, 140.0f)) return true;
      SwingIf(InFrames(f, 101.0f, 101.13f));
      if (InFrames(f, 101.0f, 103.0f)) f += 0.1f;
      window(101.0f, 103.0f, 0.0f, right);
      break;
    case 2:
    case 7:
      if (next(147.0f, c + 1, 147.0f)) return true;
      SwingIf(InFrames(f, 141.0f, 141.22f));
      f += 0.15f;
      window(141.0f, 144.0f, 0.05f, left);
      break;
    case 3:
    case 8:
      if (next(150.0f, c + 1, 80.0f)) return true;
      SwingIf(InFrames(f, 147.0f, 147.3f));
      if (InFrames(f, 147.0f, 150.0f)) f += 0.15f;
      window(147.0f, 150.0f, 0.05f, right);
      break;
    case 5:
    case 10:
      if (next(106.0f, c + 1, c == 10 ? 160.0f : 101.0f)) return true;
      SwingIf(InFrames(f, 104.0f, 104.13f));
      if (InFrames(f, 104.0f, 106.0f)) f += 0.1f;
      window(104.0f, 106.0f, 0.05f, right);
      break;
    case 11:
    case 12: {
      // Both steps play the same rising cut and keep their own end test, since step 12 ends the
      // motion, which next cannot do. c goes back to 0 before EndMotion, so that the next looping
      // motion starts on its first pass.
      if (f >= 169.0f) {
        if (c == 11) {
          c = 12;
          f = 160.0f;
        } else {
          c = 0;
          EndMotion(a, true);
        }
        return true;
      }
      SwingIf(InFrames(f, 162.0f, 162.4f));
      f += 0.05f;
      if (f < 161.0f) f -= 0.05f;
      const Blow rising = Right(a, 1.0f, R().slashPower * 1.5f, 6);
      if (InFrames(f, 162.0f, 165.0f)) {
        f += 0.15f;
        Lunge(a, c == 11 ? 0.05f : 0.15f);
        if (InFrames(f, 162.0f, 165.0f)) HitWindow(a, rising);
        else RearmHit(a);
      } else {
        RearmHit(a);
      }
      if (InFrames(f, 165.0f, 166.0f)) {
        f += 0.05f;
        Lunge(a, 0.1f);
      }
      if (c == 11 && InFrames(f, 165.0f, 169.0f)) f += 0.1f;
      break;
    }
    default:
      // MENDED: a pass count no step has ends the move rather than leaving it running.
      c = 0;
      EndMotion(a, true);
      break;
  }
  return true;
}
