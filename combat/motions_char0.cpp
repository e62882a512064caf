#include "combat/motions_char0.h"

#include "combat/motion_rules.h"
#include "combat/motion_tables.h"
#include "platform/random.h"
#include "scenes/save_records.h"

namespace {

constexpr float kReaction = 0.06f;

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

void SpawnThunderAtRandom(const Actor* a, float damage) {
  const float x = RandomSpot();
  const float z = RandomSpot();
  SpawnThunder(a, x, z, damage);
}

void SpawnHolyBomb(const Actor* a, float rate, Offset o, float damage) { SpawnHolyBomb(a, o, rate, damage, 4); }

void SpawnMeteorAtRandom(const Actor* a) {
  const float x = RandomSpot();
  const float z = RandomSpot();
  SpawnMeteor(a, x, z);
}

// The crystals of the ice spells: 15 ice damage each, the burst's param 3.
void SpawnIce(const Actor* a, float x, float z, float size) {
  SpawnIceGroup(a, {.x = x, .z = z, .size = size, .param = size, .burstParam = 3.0f, .damage = 15.0f, .element = 3});
}

// The pillar of the sword specials, 2 ahead.
void SpawnSwordPillar(const Actor* a, Colour c, float damage, int element) {
  // clang-format off
  SpawnExplosion(a, {.at = {0.0f, 0.0f, -2.0f},
                     .size = 0.8f,
                     .param = 3.0f,
                     .flash = 8.0f,
                     .colour = c,
                     .damage = damage,
                     .element = element});
  // clang-format on
}

// The cast frames of motions 14 and 25: 0.03 a tick, faster through [188, 189.2], held at 189
// while the spell counts.
void AdvanceCast(Actor* a) {
  float& f = a->frameTime;
  f += 0.03f;
  if (f <= 189.0f) f += 0.01f;
  if (InFrames(f, 188.0f, 189.2f)) f += 0.15f;
  if (a->stepFlag > 0 && f > 189.0f) f = 189.0f;
}

// Sword 14's left-hand spells, one per cast tick; true for a spell cast once.
bool CastLeftSpecial(Actor* a) {
  const SwordSpec& l = L();
  switch (LeftId()) {
    case 0:
      // clang-format off
      SpawnFrom(a, {.kind = kEffectMissile2, .builder = 1, .partCount = 20, .rate = 0.02f, .size = 10.0f,
                    .param = 0.1f, .y = 1.0f, .z = -1.0f, .r = 1.0f, .g = 1.0f, .b = 1.0f, .texture = 24,
                    .damage = l.thrustPower * 1.5f, .element = 0});
      // clang-format on
      return true;
    case 4:
      for (const Offset o : {Offset{0.0f, 0.0f, -2.0f}, Offset{-1.6f, 0.0f, -1.6f}, Offset{1.6f, 0.0f, -1.6f}}) {
        // clang-format off
        SpawnIceGroup(a, {.x = o.x, .z = o.z, .size = 1.0f, .param = 1.0f, .burstParam = 3.0f,
                          .damage = l.thrustPower * 0.8f, .element = l.element});
        // clang-format on
      }
      return true;
    case 9:
      // clang-format off
      SpawnFrom(a, {.kind = kEffectLightning, .builder = 7, .partCount = 20, .rate = 0.02f, .size = 10.0f,
                    .param = 1.0f, .y = 0.2f, .z = -1.5f, .r = 0.7f, .g = 0.7f, .b = 1.0f, .texture = 16,
                    .damage = l.thrustPower * 0.8f, .element = l.element});
      SpawnFrom(a, {.kind = kEffectSparkleCloud, .builder = 2, .partCount = 10, .rate = 0.02f, .size = 10.0f,
                    .param = 1.5f, .y = 0.4f, .z = -1.5f, .r = 1.0f, .g = 0.9f, .b = 0.7f, .texture = 18});
      return true;
    case 10:
      SpawnFrom(a, {.kind = kEffectMissile, .builder = 3, .partCount = 30, .rate = 0.04f, .size = 10.0f,
                    .param = 0.2f, .y = 1.0f, .z = -1.0f, .r = 1.0f, .g = 1.0f, .b = 1.0f, .texture = 19,
                    .damage = l.thrustPower * 0.8f, .element = l.element});
      // clang-format on
      return true;
    case 15:
      if (a->stepFlag % 4 == 0) {
        // clang-format off
        SpawnFrom(a, {.kind = kEffectPillar2, .builder = 9, .partCount = 2, .rate = 0.005f, .size = 3.0f,
                      .param = 1.0f, .z = -2.0f, .r = 0.6f, .g = 0.7f, .b = 0.9f, .texture = 25,
                      .damage = l.thrustPower * 0.8f, .element = l.element});
        if (a->stepFlag < 7) {
          SpawnFrom(a, {.kind = kEffectSparks, .builder = 2, .partCount = 30, .rate = 0.05f, .size = 6.0f,
                        .param = 3.0f, .y = 0.2f, .z = -2.0f, .r = 0.5f, .g = 0.6f, .b = 0.8f, .texture = 18});
          SpawnFrom(a, {.kind = kEffectFlash, .builder = 1, .partCount = 1, .rate = 0.005f, .size = 8.0f,
                        .param = 8.0f, .y = 0.2f, .z = -2.0f, .r = 0.4f, .g = 0.6f, .b = 0.7f, .texture = 10});
          // clang-format on
        }
      }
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
      if (a->stepFlag % 2 == 0) SpawnThunderAtRandom(a, 20.0f);
      return false;
    case 3:
      SpawnIce(a, 0.0f, -2.0f, 1.5f);
      if (level != 1) {
        SpawnIce(a, -1.6f, -1.6f, 1.0f);
        SpawnIce(a, 1.6f, -1.6f, 1.0f);
      }
      return true;
    case 4:
      if (level == 1) {
        SpawnHolyBomb(a, 0.06f, {0.0f, 4.0f, -2.5f}, 100.0f);
      } else {
        SpawnHolyBomb(a, 0.04f, {2.6f, 3.4f, -4.0f}, 0.0f);
        SpawnHolyBomb(a, 0.04f, {-2.6f, 3.4f, -4.0f}, 0.0f);
        SpawnHolyBomb(a, 0.04f, {0.0f, 4.0f, -4.0f}, 200.0f);
      }
      SpawnCastBurst(a, 22);
      return true;
    case 5:
      if (level == 1) {
        SpawnMeteor(a, 0.0f, -2.5f);
        return true;
      }
      if (a->stepFlag % 4 == 0) SpawnMeteorAtRandom(a);
      return false;
    default: return false;
  }
}

// The level 3 spells; true for a spell cast once.
bool CastGreatSpell(Actor* a, int book) {
  switch (book) {
    case 1:
      SpawnFireMissile(a, 15.0f, 40.0f);
      SpawnCastBurst(a, 19);
      return true;
    case 2:
      if (a->stepFlag % 2 == 0) SpawnThunderAtRandom(a, 10.0f);
      return false;
    case 3:
      SpawnIce(a, 0.0f, -2.0f, 1.5f);
      SpawnIce(a, -1.6f, -1.6f, 1.25f);
      SpawnIce(a, 1.6f, -1.6f, 1.25f);
      SpawnIce(a, -2.0f, 0.0f, 1.0f);
      SpawnIce(a, 2.0f, 0.0f, 1.0f);
      return true;
    case 4:
      SpawnHolyBomb(a, 0.03f, {3.0f, 1.0f, -5.0f}, 0.0f);
      SpawnHolyBomb(a, 0.03f, {-3.0f, 1.0f, -5.0f}, 0.0f);
      SpawnHolyBomb(a, 0.03f, {2.6f, 3.4f, -5.0f}, 0.0f);
      SpawnHolyBomb(a, 0.03f, {-2.6f, 3.4f, -5.0f}, 0.0f);
      SpawnHolyBomb(a, 0.03f, {0.0f, 4.0f, -5.0f}, 300.0f);
      SpawnCastBurst(a, 22);
      return true;
    case 5:
      if (a->stepFlag % 4 == 0) SpawnMeteorAtRandom(a);
      return false;
    default: return false;
  }
}

// ---- the combo and charge rows ------------------------------------------------------------

// hit(AP-L or AP-R, reach, the sword's slash or thrust x factor, reaction speed, its element, type).
constexpr SwordBlow LeftThrust(float reach, float factor, int type, float speed = kReaction) {
  return {SwordHand::kLeft, reach, SwordPower::kThrust, factor, type, speed};
}
constexpr SwordBlow LeftSlash(float reach, float factor, int type) {
  return {SwordHand::kLeft, reach, SwordPower::kSlash, factor, type, kReaction};
}
constexpr SwordBlow RightThrust(float reach, float factor, int type) {
  return {SwordHand::kRight, reach, SwordPower::kThrust, factor, type, kReaction};
}
constexpr SwordBlow RightSlash(float reach, float factor, int type) {
  return {SwordHand::kRight, reach, SwordPower::kSlash, factor, type, kReaction};
}
// A segment whose lunge steps only inside its window, and one whose lunge steps all through.
constexpr SwordSegment LungeInWindow(Frames range, float extra, float lunge, std::array<SwordWindow, 3> windows) {
  return {range, extra, lunge, true, windows};
}
constexpr SwordSegment LungeThrough(Frames range, float extra, float lunge, std::array<SwordWindow, 3> windows = {}) {
  return {range, extra, lunge, false, windows};
}

// Z attack 1.
// clang-format off
constexpr SwordMove kZAttack1{
    .rate = 0.06f,
    .sounds = {Closed(81.0f, 81.5f)},
    .segments = {LungeInWindow(Closed(81.0f, 89.0f), 0.46f, 0.1f,
                               {SwordWindow{Closed(81.0f, 83.0f), LeftThrust(0.5f, 1.0f, 1)}})},
    .end = 90.0f};
// Z attack 2: three thrusts.
constexpr SwordWindow kZAttack2Thrust(Frames f) { return {f, LeftThrust(0.5f, 0.8f, 1)}; }
constexpr SwordMove kZAttack2{
    .rate = 0.2f,
    .sounds = {Open(92.0f, 92.2f), Open(94.0f, 94.2f), Open(96.0f, 96.2f)},
    .adjust = {FrameAdjust{UpTo(92.0f), -0.1f}},
    .segments = {LungeInWindow(Closed(92.0f, 97.0f), 0.0f, 0.05f,
                               {kZAttack2Thrust(Closed(92.0f, 93.0f)), kZAttack2Thrust(Closed(94.0f, 95.0f)),
                                kZAttack2Thrust(Closed(96.0f, 97.0f))})},
    .end = 100.0f};
// Z attack 3.
constexpr SwordMove kZAttack3{
    .rate = 0.07f,
    .sounds = {Closed(81.0f, 81.5f)},
    .segments = {LungeInWindow(Closed(81.0f, 89.0f), 0.4f, 0.2f,
                               {SwordWindow{Closed(81.0f, 85.0f), LeftThrust(0.5f, 1.5f, 3)}})},
    .end = 90.0f};
// X attack 1.
constexpr SwordMove kXAttack1{
    .rate = 0.07f,
    .sounds = {Closed(101.0f, 101.13f)},
    .segments = {LungeThrough(Closed(101.0f, 103.0f), 0.1f, 0.1f,
                              {SwordWindow{Closed(102.0f, 102.5f), RightSlash(1.0f, 1.0f, 0)}})},
    .lateAdjust = {From(103.0f), 0.05f},
    .skip = {Closed(103.0f, 110.0f), 116.0f},
    .end = 118.0f};
// X attack 2.
constexpr SwordMove kXAttack2{
    .rate = 0.07f,
    .sounds = {Closed(104.0f, 104.13f)},
    .segments = {LungeThrough(Closed(104.0f, 106.0f), 0.1f, 0.1f,
                              {SwordWindow{Closed(104.5f, 105.8f), RightSlash(1.0f, 0.8f, 0)}})},
    .skip = {OpenHigh(106.0f, 110.0f), 119.0f},
    .end = 120.0f};
// X attack 3.
constexpr SwordMove kXAttack3{
    .rate = 0.07f,
    .sounds = {Closed(107.0f, 107.2f)},
    .segments = {LungeThrough(Closed(107.0f, 109.0f), 0.1f, 0.1f,
                              {SwordWindow{Closed(107.8f, 108.8f), RightSlash(1.0f, 1.2f, 0)}})},
    .lateAdjust = {From(121.0f), 0.05f},
    .skip = {OpenHigh(109.0f, 115.0f), 121.0f},
    .end = 124.0f};
// X attack 4: the knock-down.
constexpr SwordMove kXAttack4{
    .rate = 0.09f,
    .sounds = {Closed(110.5f, 110.7f)},
    .segments = {LungeThrough(Closed(110.5f, 113.0f), 0.11f, 0.1f,
                              {SwordWindow{Closed(110.5f, 112.5f), RightSlash(1.0f, 1.5f, 2)}})},
    .end = 115.0f};
// Z, Z, X finisher.
constexpr SwordMove kZZXFinisher{
    .rate = 0.05f,
    .sounds = {Closed(131.0f, 131.4f)},
    .segments = {LungeThrough(Closed(131.0f, 135.0f), 0.3f, 0.2f,
                              {SwordWindow{Closed(131.0f, 134.5f), RightThrust(1.0f, 2.0f, 4)}})},
    .end = 137.0f};
// X, Z attack.
constexpr SwordMove kXZAttack{
    .rate = 0.08f,
    .sounds = {Closed(141.0f, 141.22f)},
    .segments = {LungeThrough(Closed(141.0f, 144.0f), 0.15f, 0.05f,
                              {SwordWindow{Closed(141.0f, 143.5f), LeftSlash(1.0f, 0.8f, 0)}})},
    .skip = {OpenHigh(144.0f, 150.0f), 154.0f},
    .end = 156.0f};
// X, Z, X finisher.
constexpr SwordMove kXZXFinisher{
    .rate = 0.15f,
    .sounds = {Closed(147.0f, 147.3f)},
    .segments = {LungeThrough(Closed(147.0f, 150.0f), 0.15f, 0.05f,
                              {SwordWindow{Closed(147.0f, 149.5f), RightThrust(1.0f, 1.3f, 5)}})},
    .end = 153.0f};
// "サーキットエラー" (Z charge 1, request 4).
constexpr SwordMove kCircuitError{
    .rate = 0.07f,
    .sounds = {Closed(81.0f, 81.5f)},
    .segments = {LungeInWindow(Closed(81.0f, 89.0f), 0.42f, 0.4f,
                               {SwordWindow{Closed(81.0f, 85.0f), LeftThrust(1.0f, 1.5f, 3)}})},
    .chain = From(89.0f),
    .ownRequest = 4,
    .end = 90.0f,
    .clearsCharge = true};
// clang-format on
// "マッドゲイル" (Z charge 2, request 5): a lunge and three thrusts, the last heavier. The second
// segment starts past the first one's range, so a blow landed in the lunge stays landed.
constexpr SwordWindow kMadGaleThrust(Frames f) { return {f, LeftThrust(1.0f, 0.5f, 1, 0.1f)}; }
// clang-format off
constexpr SwordMove kMadGale{
    .rate = 0.18f,
    .sounds = {Closed(81.0f, 81.5f), Open(92.0f, 92.2f), Open(94.0f, 94.2f), Open(96.0f, 96.2f)},
    .segments = {LungeThrough(Closed(81.0f, 85.0f), 0.4f, 0.1f, {kMadGaleThrust(Closed(81.0f, 85.0f))}),
                 LungeInWindow(OpenLow(85.0f, 97.0f), 0.0f, 0.05f,
                               {kMadGaleThrust(Closed(92.0f, 93.0f)), kMadGaleThrust(Closed(94.0f, 95.0f)),
                                SwordWindow{Closed(96.0f, 97.0f), LeftThrust(1.0f, 0.8f, 3, 0.1f)}})},
    .skip = {OpenHigh(85.0f, 90.0f), 90.0f},
    .chain = From(98.0f),
    .ownRequest = 5,
    .chainResetsPasses = true,
    .end = 100.0f,
    .clearsCharge = true};
// "ゴーストダンス" (X charge 1, request 1).
constexpr SwordMove kGhostDance{
    .rate = 0.15f,
    .sounds = {Closed(162.0f, 162.4f)},
    .adjust = {FrameAdjust{Below(161.0f), -0.05f}},
    .segments = {LungeThrough(Closed(162.0f, 165.0f), 0.15f, 0.15f,
                              {SwordWindow{Closed(162.0f, 164.5f), RightSlash(1.0f, 1.6f, 5)}}),
                 LungeThrough(Closed(165.0f, 166.0f), 0.05f, 0.1f)},
    .chain = From(166.0f),
    .ownRequest = 1,
    .end = 169.0f,
    .clearsCharge = true};
// "ヘルズスピン" (X charge 2, request 2): two turning cuts.
constexpr SwordMove kHellsSpin{
    .rate = 0.1f,
    .sounds = {Closed(173.0f, 173.3f), Closed(175.0f, 175.3f)},
    .segments = {LungeThrough(Closed(173.0f, 175.0f), 0.15f, 0.3f,
                              {SwordWindow{Closed(173.0f, 174.5f), RightSlash(1.0f, 1.6f, 0)}}),
                 LungeThrough(Closed(175.0f, 178.0f), 0.05f, 0.1f,
                              {SwordWindow{Closed(175.0f, 177.5f), RightSlash(1.0f, 1.6f, 2)}})},
    .chain = From(178.5f),
    .ownRequest = 2,
    .end = 179.0f,
    .clearsCharge = true};
// clang-format on

// ---- the specials that are rows too -------------------------------------------------------

void SoulBloatEffects(Actor* a) {
  const float f = a->frameTime;
  OneShots once(a);
  if (once.Fire(InFrames(f, 170.0f, 170.3f))) SpawnChargeFlash(a);
  if (once.Fire(InFrames(f, 173.0f, 174.0f))) {
    // clang-format off
    SpawnTrail(a, {.point = a->attackPoint[1], .builder = 2, .rate = 0.03f, .size = 8.0f, .param = 4.0f, .z = -0.5f,
                   .colour = {1.0f, 0.0f, 0.0f}, .texture = 18});
    // clang-format on
  }
  once.Close();
}
void JeffreyAttackEffects(Actor* a) {
  const float f = a->frameTime;
  OneShots once(a);
  if (once.Fire(InFrames(f, 100.0f, 100.5f))) SpawnChargeFlash(a);
  if (once.Fire(InFrames(f, 101.2f, 101.7f))) {
    // clang-format off
    SpawnTrail(a, {.point = a->attackPoint[1], .builder = 2, .rate = 0.025f, .size = 8.0f, .param = 4.0f, .z = 0.0f,
                   .colour = {0.7f, 1.0f, 0.9f}, .texture = 18});
    // clang-format on
  }
  once.Close();
}
// Both hands' blows on the same tick.
constexpr SwordWindow BothHands(Frames f, SwordBlow right, SwordBlow left) { return {f, right, true, left}; }

// "ダブルショック" (two swords, level 1, request 7).
// clang-format off
constexpr SwordMove kDoubleShock{
    .rate = 0.1f,
    .sounds = {Closed(221.0f, 221.2f)},
    .effects = ChargeFlashOnce<Closed(219.0f, 219.1f)>,
    .segments = {LungeThrough(
        Closed(221.0f, 223.5f), 0.06f, 0.1f,
        {BothHands(Closed(221.0f, 223.0f), RightSlash(1.5f, 1.0f, 3), LeftThrust(1.5f, 1.0f, 3))})},
    .chain = From(223.5f),
    .ownRequest = 7,
    .end = 224.0f,
    .clearsCharge = true};
// "クロスショック" (two swords, level 2, request 8).
constexpr SwordMove kCrossShock{
    .rate = 0.06f,
    .sounds = {Closed(201.0f, 201.2f)},
    .effects = ChargeFlashOnce<Closed(200.0f, 200.1f)>,
    .segments = {LungeThrough(
        Closed(201.0f, 203.0f), 0.1f, 0.3f,
        {BothHands(Closed(201.0f, 202.5f), RightSlash(1.0f, 1.5f, 4), LeftThrust(1.0f, 1.5f, 4))})},
    .lateAdjust = {From(203.0f), 0.05f},
    .chain = From(203.0f),
    .ownRequest = 8,
    .end = 205.0f,
    .clearsCharge = true};
// "ソウルブロート" (right hand, sword 14, request 3).
constexpr SwordMove kSoulBloat{
    .rate = 0.1f,
    .sounds = {Closed(173.0f, 173.3f), Closed(175.0f, 175.3f)},
    .effects = SoulBloatEffects,
    .segments = {LungeThrough(Closed(173.0f, 175.0f), 0.15f, 0.4f,
                              {SwordWindow{Closed(173.0f, 174.5f), RightSlash(1.0f, 1.6f, 0)}}),
                 LungeThrough(Closed(175.0f, 178.0f), 0.05f, 0.2f,
                              {SwordWindow{Closed(175.0f, 177.5f), RightSlash(1.0f, 1.6f, 2)}})},
    .chain = From(178.5f),
    .ownRequest = 3,
    .end = 179.0f,
    .clearsCharge = true};
// "ジェフリアタック" (right hand, sword 15, request 3): two swings, then the rising cut.
// KEPT: both swings test only [102, 102.5], so the second one never hits.
constexpr SwordMove kJeffreyAttack{
    .rate = 0.15f,
    .sounds = {Closed(101.0f, 101.13f), Closed(104.0f, 104.13f), Closed(162.0f, 162.4f)},
    .effects = JeffreyAttackEffects,
    .adjust = {FrameAdjust{Below(161.0f), -0.05f}, FrameAdjust{OpenHigh(103.0f, 160.0f), 0.05f}},
    .segments = {LungeThrough(Closed(101.0f, 103.0f), 0.1f, 0.1f,
                              {SwordWindow{Closed(102.0f, 102.5f), RightSlash(1.0f, 1.0f, 0)}}),
                 LungeThrough(Closed(104.0f, 106.0f), 0.1f, 0.1f,
                              {SwordWindow{Closed(102.0f, 102.5f), RightSlash(1.0f, 1.0f, 0)}}),
                 LungeThrough(Closed(162.0f, 165.0f), 0.15f, 0.15f,
                              {SwordWindow{Closed(162.0f, 164.5f), RightSlash(1.0f, 1.6f, 5)}}),
                 LungeThrough(Closed(165.0f, 166.0f), 0.05f, 0.1f)},
    .skip = {OpenHigh(106.0f, 110.0f), 161.0f},
    .chain = From(166.0f),
    .ownRequest = 3,
    .end = 169.0f,
    .clearsCharge = true};
// clang-format on

}  // namespace

float SwordElevenFactor(int random) {
  float f = static_cast<float>(random % 100) * 0.1f;
  if (f > 4.0f && f < 8.0f) f -= 3.0f;
  return f;
}

// Z attack 1.
bool Char0Motion00(Actor* a) { return RunSwordMove(a, kZAttack1); }
// Z attack 2.
bool Char0Motion01(Actor* a) { return RunSwordMove(a, kZAttack2); }
// Z attack 3.
bool Char0Motion02(Actor* a) { return RunSwordMove(a, kZAttack3); }
// X attack 1.
bool Char0Motion03(Actor* a) { return RunSwordMove(a, kXAttack1); }
// X attack 2.
bool Char0Motion04(Actor* a) { return RunSwordMove(a, kXAttack2); }
// X attack 3.
bool Char0Motion05(Actor* a) { return RunSwordMove(a, kXAttack3); }
// X attack 4.
bool Char0Motion06(Actor* a) { return RunSwordMove(a, kXAttack4); }
// Z, Z, X finisher.
bool Char0Motion07(Actor* a) { return RunSwordMove(a, kZZXFinisher); }
// X, Z attack.
bool Char0Motion08(Actor* a) { return RunSwordMove(a, kXZAttack); }
// X, Z, X finisher.
bool Char0Motion09(Actor* a) { return RunSwordMove(a, kXZXFinisher); }
// "サーキットエラー" (Z charge 1).
bool Char0Motion10(Actor* a) { return RunSwordMove(a, kCircuitError); }
// "マッドゲイル" (Z charge 2).
bool Char0Motion11(Actor* a) { return RunSwordMove(a, kMadGale); }
// "ゴーストダンス" (X charge 1).
bool Char0Motion12(Actor* a) { return RunSwordMove(a, kGhostDance); }
// "ヘルズスピン" (X charge 2).
bool Char0Motion13(Actor* a) { return RunSwordMove(a, kHellsSpin); }

// Left-hand special of swords 0, 4, 9, 10 and 15: a cast, tested before it advances.
bool Char0Motion14(Actor* a) {
  float& f = a->frameTime;
  Pose(a);
  SwingIf(InFrames(f, 188.0f, 188.3f));
  if (InFrames(f, 187.0f, 187.1f) && a->stepFlag == 0) {
    SpawnChargeFlash(a);
    a->stepFlag = 1;
  }
  if (InFrames(f, 188.0f, 189.0f)) {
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
  if (once.Fire(InFrames(f, 183.0f, 183.5f))) {
    switch (sword) {
      case 3:
        // clang-format off
        SpawnFrom(a, {.kind = kEffectMissile, .builder = 2, .partCount = 50, .rate = 0.02f, .size = 6.0f,
                      .param = 0.2f, .y = 1.0f, .z = -1.0f, .r = 0.7f, .g = 1.0f, .b = 0.9f, .texture = 18,
                      .damage = r.slashPower * 0.8f, .element = r.element});
        break;
      case 4:
        SpawnFrom(a, {.kind = kEffectIceCrystal, .builder = 8, .partCount = 20, .rate = 0.07f, .size = 2.0f,
                      .param = 1.5f, .z = -2.5f, .r = 0.8f, .g = 0.8f, .b = 1.0f, .texture = 17,
                      .damage = r.slashPower * 0.8f, .element = r.element});
        SpawnFrom(a, {.kind = kEffectBurstUp, .builder = 3, .partCount = 30, .rate = 0.025f, .size = 6.0f,
                      .param = 4.5f, .y = 0.2f, .z = -2.5f, .r = 0.9f, .g = 0.9f, .b = 1.0f, .texture = 21});
        SpawnFrom(a, {.kind = kEffectFlash, .builder = 1, .partCount = 1, .rate = 0.005f, .size = 6.0f,
                      .param = 6.0f, .y = 0.2f, .z = -2.5f, .r = 0.9f, .g = 0.9f, .b = 1.0f, .texture = 10});
        break;
      case 8:
        SpawnFrom(a, {.kind = kEffectBurstUp, .builder = 2, .partCount = 30, .rate = 0.03f, .size = 4.0f,
                      .param = 4.0f, .y = 0.5f, .z = -3.0f, .r = 0.9f, .g = 0.9f, .b = 1.0f, .texture = 14});
        for (float z : {-0.1f, 0.2f, 0.5f}) {
          SpawnFrom(a, {.kind = kEffectTrail, .builder = 2, .refFrame = a->attackPoint[1], .partCount = 20,
                        .rate = 0.08f, .size = 6.0f, .param = 6.0f, .z = z, .r = 0.9f, .g = 0.9f, .b = 1.0f,
                        .texture = 14});
          // clang-format on
        }
        break;
      case 9:
        // clang-format off
        SpawnFrom(a, {.kind = kEffectLightningMoving, .builder = 7, .partCount = 20, .rate = 0.02f, .size = 10.0f,
                      .param = 1.0f, .y = 0.2f, .z = -1.5f, .r = 0.7f, .g = 0.7f, .b = 1.0f, .texture = 16,
                      .damage = r.slashPower * 0.8f, .element = r.element});
        SpawnFrom(a, {.kind = kEffectSparkleCloud, .builder = 2, .partCount = 10, .rate = 0.02f, .size = 10.0f,
                      .param = 1.5f, .y = 0.4f, .z = -1.5f, .r = 1.0f, .g = 0.9f, .b = 0.7f, .texture = 18,
                      .damage = 0.07f, .element = 0});
        // clang-format on
        break;
      case 10: SpawnSwordPillar(a, {1.0f, 0.9f, 0.6f}, r.slashPower * 0.8f, r.element); break;
      default: break;
    }
  }
  once.Close();
  if (InFrames(f, 181.0f, 185.0f) && f <= 184.5f) {
    f += 0.25f;
    Lunge(a, 0.25f);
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
    if (sword == 1 || sword == 8)
      // clang-format off
      SpawnTrail(a, {.point = a->attackPoint[0],
                     .builder = 2,
                     .rate = 0.04f,
                     .size = 4.0f,
                     .param = 4.0f,
                     .z = -0.1f,
                     .colour = {0.9f, 0.9f, 1.0f},
                     .texture = 14});
    else if (sword == 5)
      SpawnTrail(a, {.point = a->attackPoint[0],
                     .builder = 2,
                     .rate = 0.04f,
                     .size = 8.0f,
                     .param = 4.0f,
                     .z = -0.1f,
                     .colour = {1.0f, 0.9f, 0.6f},
                     .texture = 18});
    // clang-format on
  }
  if (once.Fire(sword == 8 && InFrames(f, 194.0f, 194.5f))) {
    // KEPT: the pillar takes the right-hand sword's power and element, as the move was made.
    SpawnSwordPillar(a, {0.9f, 0.9f, 0.9f}, R().slashPower * 0.8f, R().element);
  }
  once.Close();
  if (InFrames(f, 191.0f, 196.0f)) {
    f += 0.15f;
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
    // clang-format off
    SpawnTrail(a, {.point = a->attackPoint[1],
                   .builder = 2,
                   .rate = 0.06f,
                   .size = 4.0f,
                   .param = 4.0f,
                   .z = -0.1f,
                   .colour = {0.9f, 0.9f, 1.0f},
                   .texture = 14});
  if (once.Fire(sword == 13 && InFrames(f, 162.0f, 162.5f))) {
    SpawnTrail(a, {.point = a->attackPoint[1],
                   .builder = 3,
                   .rate = 0.1f,
                   .size = 8.0f,
                   .param = 8.0f,
                   .z = -0.1f,
                   .colour = {1.0f, 1.0f, 1.0f},
                   .texture = 19,
                   .drift = 0.05f});
    // clang-format on
    SpawnSwordPillar(a, {1.0f, 0.9f, 0.6f}, R().slashPower * 0.8f, R().element);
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
  if (f >= 166.0f && a->chargeRequest > 0 && a->chargeRequest != 3) {
    pass = 0;
    ChainChargeChar0(a, 3);
    return true;
  }
  if (f >= 169.0f) {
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

// "ダブルショック" (two swords, level 1): both blades at once.
bool Char0Motion18(Actor* a) { return RunSwordMove(a, kDoubleShock); }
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
    f += 0.08f;
    if (InOpenFrames(f, 207.0f, 208.0f) || InOpenFrames(f, 209.0f, 210.0f) || InOpenFrames(f, 211.0f, 212.0f) ||
        InOpenFrames(f, 213.0f, 214.0f) || InOpenFrames(f, 215.0f, 216.0f) || InOpenFrames(f, 217.0f, 217.5f))
      HitWindowFallback(a->hitLanded, a, Right(a, 0.5f, R().slashPower, 2), Left(a, 0.5f, L().thrustPower, 2));
    else RearmHit(a);
  }
  if (f >= 218.5f) {
    f -= 0.03f;
    if (ChainChargeChar0(a, 9)) return true;
  }
  if (f >= 219.0f) EndMotion(a, true);
  return true;
}

// "クロスショック" (two swords, level 2): a crossing cut with both.
bool Char0Motion20(Actor* a) { return RunSwordMove(a, kCrossShock); }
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
  const bool burstWindow = InFrames(f, 84.0f, 85.0f) || InOpenFrames(f, 92.0f, 93.0f) ||
                           InOpenFrames(f, 94.0f, 95.0f) || InOpenFrames(f, 96.0f, 97.0f);
  if (once.Fire(sword == 12 && burstWindow)) {
    // clang-format off
    SpawnFrom(a, {.kind = kEffectBurst, .builder = 3, .refFrame = a->attackPoint[0], .partCount = 15, .rate = 0.05f,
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
    const bool heavy = pass > 1 && f >= 96.0f;
    HitWindow(a, Left(a, 1.0f, L().thrustPower * (heavy ? 0.5f : 0.25f), heavy ? 3 : 1, 0.15f));
  } else if (!lunging && InFrames(f, 81.0f, 98.0f)) {
    // The hit range runs to the repeat at 98, so a thrust landed late in [96, 97] is
    // re-armed before the jump back to 92 and every pass lands all its windows.
    RearmHit(a);
  }
  if (f >= 85.0f && f < 90.0f) f = 90.0f;
  if (f >= 98.0f && ((sword == 2 && pass < 3) || (sword == 3 && pass < 2))) {
    pass += 1;
    f = 92.0f;
  }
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
      SpawnFrom(a, {.kind = kEffectFlash, .builder = 2, .partCount = 1, .rate = 0.01f, .size = 6.0f, .param = 6.0f,
                    .y = 1.0f, .r = 0.9f, .g = 0.9f, .b = 1.0f, .texture = 10});
    } else if (sword == 12) {
      // KEPT: thunder (2), not the sword's ice, as the move was made.
      SpawnIceGroup(a, {.x = 0.0f,
                        .z = 0.0f,
                        .size = 0.75f,
                        .param = 0.75f,
                        .burstParam = 4.5f,
                        .damage = R().thrustPower * 0.8f,
                        .element = 2});
      // clang-format on
    }
  }
  once.Close();
  if (InFrames(f, 131.0f, 135.0f)) {
    f += 0.3f;
    Lunge(a, 0.4f);
    if (f <= 134.5f) HitWindow(a, Right(a, 1.0f, R().slashPower * 1.5f, 0));
    else RearmHit(a);
  }
  if (f >= 138.0f) {
    pass = 1;
    f = 131.0f;
  }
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
    if (sword == 5)
      // clang-format off
      SpawnTrail(a, {.point = a->attackPoint[1],
                     .builder = 2,
                     .rate = 0.04f,
                     .size = 10.0f,
                     .param = 4.0f,
                     .z = -0.12f,
                     .colour = {1.0f, 0.9f, 0.6f},
                     .texture = 18});
    else
      SpawnTrail(a, {.point = a->attackPoint[1],
                     .builder = 2,
                     .rate = 0.04f,
                     .size = 10.0f,
                     .param = 4.0f,
                     .z = -0.12f,
                     .colour = {1.0f, 1.0f, 1.0f},
                     .texture = 18});
    // clang-format on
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
    if (sword == 11)
      // clang-format off
      SpawnTrail(a, {.point = a->attackPoint[0],
                     .builder = 2,
                     .rate = 0.04f,
                     .size = 10.0f,
                     .param = 4.0f,
                     .z = -0.12f,
                     .colour = {1.0f, 1.0f, 1.0f},
                     .texture = 18});
    else if (sword == 14)
      SpawnTrail(a, {.point = a->attackPoint[0],
                     .builder = 2,
                     .rate = 0.04f,
                     .size = 8.0f,
                     .param = 4.0f,
                     .z = -0.12f,
                     .colour = {1.0f, 0.0f, 0.0f},
                     .texture = 18});
    else if (sword == 13)
      SpawnTrail(a, {.point = a->attackPoint[0],
                     .builder = 3,
                     .rate = 0.04f,
                     .size = 8.0f,
                     .param = 4.0f,
                     .z = -0.12f,
                     .colour = {1.0f, 1.0f, 1.0f},
                     .texture = 19,
                     .drift = 0.05f});
  }
  if (once.Fire(sword == 13 && InFrames(f, 238.0f, 238.5f))) {
    SpawnFrom(a, {.kind = kEffectMissile, .builder = 3, .partCount = 20, .rate = 0.04f, .size = 15.0f, .param = 0.2f,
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
    if (a->stepFlag > 19 || (a->chargeRequest != 7 && a->chargeRequest != 8)) {
      a->stepFlag = 0;
      f = 189.0f;
    } else {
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
  if (a->stepFlag > 0 && f > 228.0f) f = 228.0f;
  if (f >= 229.0f) {
    f += 0.05f;
    if (ChainChargeChar0(a, 9)) return true;
  }
  if (f >= 230.0f) EndMotion(a, true);
  return true;
}

// "ソウルブロート" (right-hand special of sword 14); its hits heal the player.
bool Char0Motion27(Actor* a) { return RunSwordMove(a, kSoulBloat); }

// "ジェフリアタック" (right-hand special of sword 15): two swings, then the rising cut.
bool Char0Motion28(Actor* a) { return RunSwordMove(a, kJeffreyAttack); }
// KEPT: nothing starts ids 29-35, and their handler does nothing.
bool Char0MotionEmpty(Actor*) { return true; }

// Sword 6 in either hand: thirteen steps driven by the pass counter. The window of a step can
// cover it whole, so a hit in one leaves the next, entered at once, disarmed.
bool Char0Motion36(Actor* a) {
  float& f = a->frameTime;
  int32_t& c = gMotionLoopCounter;
  PoseAndAdvance(a, 0.1f);
  const Blow left = Left(a, 1.0f, L().thrustPower * 1.5f, 0);
  const Blow right = Right(a, 1.0f, R().slashPower * 1.5f, 0);
  // Each step ends at its last frame: the tick moves on and returns.
  auto next = [&](float end, int32_t nextStep, float nextFrame) {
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
