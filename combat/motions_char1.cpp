#include "combat/motions_char1.h"

#include "combat/actor_states.h"
#include "combat/effect_pool.h"
#include "combat/hits.h"
#include "combat/motion_rules.h"
#include "platform/fixed_table.h"
#include "scenes/save_records.h"
#include "world/game_records.h"

std::array<int32_t, kMotionCountChar1> gChar1HitFlags{};
std::array<int32_t, kRushPhaseCount> gRushHitFlags{};
int32_t gRepeatFlag24 = 0;
int32_t gRepeatFlag28 = 0;
int32_t gRushPhase = 0;
int32_t gRushCycle = 0;

namespace {

// ---- effects ------------------------------------------------------------------------------

plat::Frame* LeftHand(const Actor* a) { return a->attackPoint[0]; }
plat::Frame* RightHand(const Actor* a) { return a->attackPoint[1]; }
plat::Frame* LeftShoe() { return gPlayerPartFrames[4]; }
plat::Frame* RightShoe() { return gPlayerPartFrames[3]; }

// The element of the selected book: books 1-4 their own, book 5 fire.
int BookElement() {
  const int32_t book = gPlayerStatus.book;
  return book >= 1 && book <= 4 ? book : 1;
}

void ElementTrail(plat::Frame* limb, float rate) {
  const int e = BookElement();
  // clang-format off
  SpawnEffect({.kind = kEffectTrail, .builder = 3, .owner = 0, .refFrame = limb, .partCount = 20, .rate = rate,
               .size = 4.0f, .param = 4.0f, .r = 1.0f, .g = 1.0f, .b = 1.0f, .texture = 18 + e, .damage = 0.1f,
               .element = e});
  // clang-format on
}

// Every live trail of the fighter is told to go; the next effect update releases it.
void FinishTrails(const Actor* a) {
  for (EffectSlot& s : gEffectSlots)
    if (s.state > 0 && s.kind == kEffectTrail && s.owner == a->slot) s.state = kEffectFinished;
}

// The three effect ranges of motions 29 and 31.
bool InSweepRange(float f) {
  return InFrames(f, 229.5f, 229.8f) || InFrames(f, 230.0f, 230.3f) || InFrames(f, 230.5f, 230.8f);
}

// Motion 20: the charge flash on every tick of its range, then the book's element on both hands.
void SaberEffects(Actor* a) {
  const float f = a->frameTime;
  if (InFrames(f, 228.0f, 228.1f)) SpawnChargeFlash(a);
  if (InFrames(f, 228.5f, 228.6f)) {
    FinishTrails(a);
    ElementTrail(LeftHand(a), 0.05f);
    ElementTrail(RightHand(a), 0.05f);
  }
}

// Motion 22: enchants both hands and both feet for a long while.
void SummonEffects(Actor* a) {
  const float f = a->frameTime;
  if (InFrames(f, 234.0f, 234.2f)) SpawnChargeFlash(a);
  if (InFrames(f, 236.0f, 236.2f)) {
    FinishTrails(a);
    ElementTrail(LeftHand(a), 0.002f);
    ElementTrail(RightHand(a), 0.002f);
    ElementTrail(LeftShoe(), 0.002f);
    ElementTrail(RightShoe(), 0.002f);
  }
}

// Motion 27: the charge flash, then a flash in each of three ranges.
void BeatGeyserEffects(Actor* a) {
  const float f = a->frameTime;
  OneShots once(a);
  if (once.Fire(InFrames(f, 150.5f, 150.7f))) SpawnChargeFlash(a);
  if (once.Fire(InFrames(f, 151.5f, 151.7f) || InFrames(f, 152.0f, 152.2f) || InFrames(f, 152.5f, 152.7f))) {
    // clang-format off
    SpawnFrom(a, {.kind = kEffectFlash, .builder = 2, .partCount = 1, .rate = 0.01f, .size = 6.0f, .param = 6.0f,
                  .y = 1.0f, .r = 0.9f, .g = 0.9f, .b = 1.0f, .texture = 10});
    // clang-format on
  }
  once.Close();
}

// Motion 29: the charge flash, and six sparks stacked from the chest down on every tick of
// the sweep ranges, no once-flag: two or three bursts a range.
void DreamSaberEffects(Actor* a) {
  const float f = a->frameTime;
  OneShots once(a);
  if (once.Fire(InFrames(f, 228.0f, 228.1f))) SpawnChargeFlash(a);
  once.Close();
  if (!InSweepRange(f)) return;
  struct Spark {
    float h;
    Colour c;
  };
  constexpr auto kSparks = std::to_array<Spark>({{1.0f, {0.5f, 1.0f, 1.0f}},
                                                 {0.9f, {1.0f, 0.5f, 1.0f}},
                                                 {0.8f, {1.0f, 1.0f, 0.5f}},
                                                 {0.7f, {0.5f, 1.0f, 0.5f}},
                                                 {0.6f, {0.5f, 0.5f, 1.0f}},
                                                 {0.5f, {1.0f, 0.5f, 0.5f}}});
  for (const Spark& s : kSparks)
    // clang-format off
    SpawnFrom(a, {.kind = kEffectSparks, .builder = 2, .partCount = 3, .rate = 0.025f, .size = 3.0f, .param = 1.5f,
                  .y = s.h, .r = s.c.r, .g = s.c.g, .b = s.c.b, .texture = 18});
  // clang-format on
}

// Motion 30: a fire explosion ahead once in each range.
void GaleFangEffects(Actor* a) {
  const float f = a->frameTime;
  OneShots once(a);
  if (once.Fire(InFrames(f, 224.5f, 225.0f) || InFrames(f, 226.5f, 227.0f))) {
    // clang-format off
    SpawnExplosion(a, {.at = {0.0f, 0.0f, -1.5f}, .size = 0.8f, .param = 2.0f, .flash = 6.0f, .colour = kFireColour,
                       .damage = 40.0f, .element = 1});
    // clang-format on
  }
  once.Close();
}

// Motion 31: the charge flash, and a fire explosion once in each sweep range.
void AssaultBlowEffects(Actor* a) {
  const float f = a->frameTime;
  OneShots once(a);
  if (once.Fire(InFrames(f, 228.0f, 228.1f))) SpawnChargeFlash(a);
  if (once.Fire(InSweepRange(f))) {
    // clang-format off
    SpawnExplosion(a, {.at = {0.0f, 0.0f, 0.0f}, .size = 0.6f, .param = 2.0f, .flash = 6.0f, .colour = kFireColour,
                       .damage = 30.0f, .element = 1});
    // clang-format on
  }
  once.Close();
}

// ---- the move rows ------------------------------------------------------------------------

// Point, reach, power, reaction speed, hit type; every blow passes element 0.
constexpr BodyBlow LH(float reach, float power, float speed, int type) {
  return {StrikePoint::kLeftHand, reach, power, speed, type};
}
constexpr BodyBlow LS(float reach, float power, float speed, int type) {
  return {StrikePoint::kLeftShoe, reach, power, speed, type};
}
constexpr BodyBlow RS(float reach, float power, float speed, int type) {
  return {StrikePoint::kRightShoe, reach, power, speed, type};
}
// The left hand, then, only when that found nothing, the right one.
constexpr BodyBlow Hands(float reach, float power, float speed, int type) {
  return {StrikePoint::kHandsLeftFirst, reach, power, speed, type};
}
// A window: its frames, its blow, its extra advance and its lunge.
constexpr BodyWindow Window(Frames f, BodyBlow b, float extra = 0.0f, float lunge = 0.0f) {
  return {f, b, extra, lunge};
}
// The three kicks of motions 15, 24 and 28, one flag for all three.
constexpr std::array<BodyWindow, 3> ThreeKicks(BodyBlow b, float extra, float lunge) {
  return {Window(Closed(182.0f, 183.0f), b, extra, lunge), Window(Closed(186.0f, 187.0f), b, extra, lunge),
          Window(Closed(190.0f, 191.0f), b, extra, lunge)};
}
constexpr std::array<Frames, 3> kThreeKickSounds{Closed(182.0f, 182.5f), Closed(186.0f, 186.5f),
                                                 Closed(190.0f, 190.5f)};

// Punch 1 (Z).
// clang-format off
constexpr BodyMove kPunch1{
    .rate = 0.12f,
    .adjust = {FrameAdjust{Closed(80.0f, 83.0f), 0.12f}, FrameAdjust{Closed(82.8f, 83.0f), -0.18f}},
    .sounds = {Closed(81.0f, 81.5f)},
    .windows = {Window(Closed(81.0f, 82.5f), LH(1.0f, 18.0f, 0.09f, kHitLight), 0.0f, 0.04f)},
    .clear = {OpenHigh(80.0f, 81.0f), OpenLow(82.5f, 83.0f)},
    .skip = {OpenHigh(83.0f, 100.0f), 101.0f},
    .end = 102.0f};
// Punch 2.
constexpr BodyMove kPunch2{
    .rate = 0.12f,
    .adjust = {FrameAdjust{Closed(83.0f, 85.0f), 0.1f}, FrameAdjust{Closed(84.8f, 85.0f), -0.21f}},
    .sounds = {Closed(83.0f, 83.5f)},
    .windows = {Window(Closed(83.0f, 84.5f), LH(1.0f, 20.0f, 0.09f, kHitLight), 0.0f, 0.04f)},
    .clear = {OpenLow(84.5f, 85.0f)},
    .skip = {OpenHigh(85.0f, 100.0f), 103.0f},
    .end = 104.0f};
// Punch 3.
constexpr BodyMove kPunch3{
    .rate = 0.13f,
    .adjust = {FrameAdjust{Closed(87.8f, 88.2f), -0.085f}},
    .sounds = {Closed(85.0f, 85.5f)},
    .windows = {Window(Closed(86.0f, 87.5f), LH(1.0f, 23.0f, 0.075f, kHitMedium), 0.1f, 0.12f)},
    .clear = {OpenLow(87.5f, 88.0f)},
    .skip = {OpenHigh(88.0f, 100.0f), 105.0f},
    .end = 106.0f};
// Punch 4.
constexpr BodyMove kPunch4{
    .rate = 0.13f,
    .adjust = {FrameAdjust{From(91.0f), -0.04f}, FrameAdjust{Closed(90.8f, 91.2f), -0.06f}},
    .sounds = {Closed(88.0f, 88.5f)},
    .lunges = {FrameLunge{Closed(88.0f, 90.5f), 0.1f}},
    .windows = {Window(Closed(89.5f, 90.5f), LH(1.0f, 28.0f, 0.06f, kHitKnockDownHeavy), 0.06f)},
    .clear = {OpenLow(90.5f, 91.0f)},
    .skip = {OpenHigh(91.0f, 100.0f), 107.0f},
    .end = 108.0f};
// Punch 5.
constexpr BodyMove kPunch5{
    .rate = 0.18f,
    .adjust = {FrameAdjust{From(96.0f), -0.05f}},
    .sounds = {Closed(93.0f, 93.5f)},
    .lunges = {FrameLunge{Closed(95.5f, 98.0f), 0.035f}},
    .windows = {Window(Closed(93.5f, 95.5f), LH(1.0f, 34.0f, 0.06f, kHitLaunch), 0.12f, 0.1f)},
    .clear = {OpenLow(95.5f, 96.0f)},
    .end = 100.0f};
// Kick 1 (X).
constexpr BodyMove kKick1{
    .rate = 0.16f,
    .adjust = {FrameAdjust{UpTo(111.5f), -0.03f}, FrameAdjust{Closed(111.5f, 114.0f), 0.12f}},
    .sounds = {Closed(111.0f, 111.5f)},
    .windows = {Window(Closed(111.5f, 112.5f), LS(1.0f, 29.0f, 0.06f, kHitLight), 0.0f, 0.15f)},
    .clear = {OpenLow(112.5f, 113.0f)},
    .skip = {OpenHigh(113.0f, 128.0f), 129.0f},
    .end = 132.0f};
// Kick 2.
constexpr BodyMove kKick2{
    .rate = 0.14f,
    .adjust = {FrameAdjust{Closed(116.5f, 118.0f), 0.07f}},
    .sounds = {Closed(115.0f, 115.5f)},
    .windows = {Window(Closed(115.5f, 116.5f), RS(1.0f, 28.0f, 0.06f, kHitMedium), 0.0f, 0.15f)},
    .clear = {OpenLow(116.5f, 117.0f)},
    .skip = {OpenHigh(117.0f, 128.0f), 133.0f},
    .end = 134.0f};
// Kick 3.
constexpr BodyMove kKick3{
    .rate = 0.11f,
    .adjust = {FrameAdjust{Closed(120.9f, 121.2f), -0.08f}},
    .sounds = {Closed(119.0f, 119.5f)},
    .windows = {Window(Closed(119.5f, 120.5f), LS(1.5f, 36.0f, 0.06f, kHitKnockDownHeavy), 0.07f, 0.3f)},
    .clear = {OpenLow(120.5f, 121.0f)},
    .skip = {OpenHigh(121.0f, 128.0f), 135.0f},
    .end = 136.0f};
// Kick 4.
constexpr BodyMove kKick4{
    .rate = 0.15f,
    .adjust = {FrameAdjust{Closed(123.0f, 124.0f), -0.1f}, FrameAdjust{Closed(123.0f, 125.0f), 0.15f},
               FrameAdjust{Closed(125.9f, 126.2f), -0.12f}},
    .sounds = {Closed(125.0f, 125.5f)},
    .windows = {Window(Closed(124.5f, 125.5f), RS(1.0f, 45.0f, 0.06f, kHitKnockBack), 0.0f, 0.3f)},
    .clear = {OpenLow(125.5f, 126.0f)},
    .end = 128.0f};
// Z, Z, X finisher.
constexpr BodyMove kZZXFinisher{
    .rate = 0.1f,
    .adjust = {FrameAdjust{Closed(141.0f, 142.0f), 0.14f}, FrameAdjust{Closed(141.8f, 142.2f), -0.05f}},
    .sounds = {Closed(141.0f, 141.5f)},
    .windows = {Window(Closed(141.0f, 141.7f), LS(1.0f, 32.0f, 0.06f, kHitKnockDownHeavy), 0.0f, 0.2f)},
    .clear = {OpenLow(141.7f, 142.0f)},
    .end = 145.0f};
// "スラムニードル" (request 4).
constexpr BodyMove kSlamNeedle{
    .rate = 0.12f,
    .adjust = {FrameAdjust{UpTo(151.0f), -0.04f}, FrameAdjust{Closed(151.0f, 152.0f), 0.12f},
               FrameAdjust{Closed(152.8f, 153.2f), -0.05f}},
    .sounds = {Closed(151.5f, 152.0f)},
    .windows = {Window(Closed(151.5f, 152.7f), LH(1.0f, 31.0f, 0.06f, kHitMedium), 0.0f, 0.3f)},
    .clear = {OpenLow(152.7f, 153.0f)},
    .chain = After(153.0f),
    .ownRequest = 4,
    .end = 155.0f,
    .clearsCharge = true};
// "バイタルポイント" (request 5).
constexpr BodyMove kVitalPoint{
    .rate = 0.12f,
    .adjust = {FrameAdjust{Closed(157.0f, 159.0f), 0.15f}, FrameAdjust{Closed(158.8f, 159.2f), -0.05f}},
    .sounds = {Closed(157.0f, 157.5f)},
    .windows = {Window(Closed(157.0f, 157.7f), LH(1.0f, 39.0f, 0.08f, kHitKnockDownHeavy), 0.0f, 0.3f)},
    .clear = {OpenLow(157.7f, 159.0f)},
    .chain = After(159.0f),
    .ownRequest = 5,
    .end = 160.0f,
    .clearsCharge = true};
// "ベルグノーム" (request 6).
constexpr BodyMove kBergGnome{
    .rate = 0.06f,
    .adjust = {FrameAdjust{Closed(224.0f, 227.0f), 0.06f}},
    .sounds = {Closed(224.0f, 224.5f), Closed(226.0f, 226.5f)},
    .lunges = {FrameLunge{Open(224.0f, 225.0f), 0.1f}, FrameLunge{Open(226.0f, 227.0f), 0.1f}},
    .windows = {Window(Closed(224.0f, 225.0f), LH(1.0f, 32.0f, 0.1f, kHitMedium)),
                Window(Closed(226.0f, 226.8f), LH(1.0f, 37.0f, 0.1f, kHitLaunch))},
    .clear = {Open(225.0f, 226.0f), OpenLow(226.8f, 227.0f)},
    .chain = After(227.0f),
    .ownRequest = 6,
    .end = 228.0f,
    .clearsCharge = true};
// "サマーソルト" (request 1).
constexpr BodyMove kSomersault{
    .rate = 0.1f,
    .adjust = {FrameAdjust{Closed(166.5f, 175.0f), 0.36f}},
    .sounds = {Closed(167.0f, 167.5f)},
    .lunges = {FrameLunge{Closed(166.5f, 173.0f), 0.12f}},
    .windows = {Window(Closed(167.0f, 170.5f), LS(1.0f, 39.0f, 0.06f, kHitLaunch))},
    .clear = {OpenLow(170.5f, 171.0f)},
    .chain = After(176.0f),
    .ownRequest = 1,
    .end = 177.0f,
    .clearsCharge = true};
// "ベルグラッシュ" (request 2).
constexpr BodyMove kBergRush{
    .rate = 0.25f,
    .sounds = kThreeKickSounds,
    .windows = ThreeKicks(RS(1.0f, 23.0f, 0.1f, kHitKnockDownHeavy), 0.15f, 0.2f),
    .clear = {Closed(182.0f, 191.5f)},
    .chain = After(193.0f),
    .ownRequest = 2,
    .end = 195.0f,
    .clearsCharge = true};
// "レッドフライ" (request 3).
constexpr BodyMove kRedFly{
    .rate = 0.12f,
    .adjust = {FrameAdjust{Closed(212.0f, 213.5f), 0.12f}, FrameAdjust{Closed(214.0f, 216.0f), 0.05f}},
    .sounds = {Closed(212.5f, 213.0f)},
    .lunges = {FrameLunge{Closed(212.0f, 213.7f), 0.3f}},
    .windows = {Window(Closed(213.0f, 214.0f), RS(1.0f, 65.0f, 0.06f, kHitKnockBack))},
    .clear = {OpenLow(214.0f, 214.5f)},
    .chain = After(215.0f),
    .ownRequest = 3,
    .end = 216.0f,
    .clearsCharge = true};
// "デッドフロート" (request 7, book 0).
constexpr BodyMove kDeadFloat{
    .rate = 0.06f,
    .adjust = {FrameAdjust{Closed(161.0f, 163.0f), 0.12f}},
    .sounds = {Closed(161.0f, 161.5f)},
    .windows = {Window(Closed(162.0f, 162.5f), LH(1.0f, 57.0f, 0.06f, kHitLaunchHigh), 0.0f, 0.2f)},
    .clear = {OpenLow(162.5f, 163.0f)},
    .chain = After(163.5f),
    .ownRequest = 7,
    .end = 164.0f,
    .clearsCharge = true};
// "ベルグトルネード" (request 8, book 0).
constexpr BodyMove kBergTornado{
    .rate = 0.13f,
    .adjust = {FrameAdjust{Closed(196.0f, 198.0f), 0.08f}, FrameAdjust{Closed(199.0f, 201.0f), 0.1f},
               FrameAdjust{Closed(200.8f, 201.2f), -0.05f}},
    .sounds = {Closed(199.0f, 199.5f)},
    .lunges = {FrameLunge{Closed(196.0f, 198.0f), 0.025f}},
    .windows = {Window(Closed(196.0f, 198.5f), LS(1.0f, 41.0f, 0.06f, kHitMedium)),
                Window(Closed(199.0f, 200.5f), LS(1.0f, 37.0f, 0.06f, kHitKnockDownHeavy), 0.0f, 0.3f)},
    .clear = {Open(198.5f, 199.0f), OpenLow(200.5f, 201.0f)},
    .chain = After(201.0f),
    .ownRequest = 8,
    .end = 204.0f,
    .clearsCharge = true};
// "コウプデグレイス" (request 9, book 0; request 7, book 6): both hands at once.
constexpr BodyMove kCoupDeGrace{
    .rate = 0.06f,
    .adjust = {FrameAdjust{Closed(217.0f, 220.0f), 0.4f}, FrameAdjust{Closed(220.0f, 223.0f), 0.05f}},
    .sounds = {Closed(219.0f, 219.5f)},
    .lunges = {FrameLunge{Closed(217.0f, 220.0f), 0.5f}},
    .windows = {Window(Closed(219.0f, 219.7f), Hands(1.5f, 97.0f, 0.06f, kHitKnockBack))},
    .clear = {OpenLow(219.7f, 221.0f)},
    .chain = After(220.0f),
    .ownRequest = 9,
    .end = 223.0f,
    .clearsCharge = true};
// clang-format on
// The Lv3 move of books 1-5 ("サモンファイア", "サモンライト", "サモンアイス", "サモンホーリー";
// request 9): no hit of its own.
// clang-format off
constexpr BodyMove kSummon{.rate = 0.08f,
                           .effects = SummonEffects,
                           .chain = After(237.0f),
                           .ownRequest = 9,
                           .end = 237.0f,
                           .clearsCharge = true};
// clang-format on
// "ベルグレイブ" (request 8, book 6).
// clang-format off
constexpr BodyMove kBergGrave{
    .rate = 0.25f,
    .sounds = kThreeKickSounds,
    .windows = ThreeKicks(RS(1.0f, 19.0f, 0.06f, kHitKnockDownHeavy), 0.22f, 0.2f),
    .clear = {Closed(182.0f, 191.5f)},
    .repeat = &gRepeatFlag24,
    .again = 181.0f,
    .repeatAfter = 193.0f,
    .chain = After(193.0f),
    .ownRequest = 8,
    .end = 195.0f,
    .clearsCharge = true};
// "ビートゲイザー" (request 7, book 7).
constexpr BodyMove kBeatGeyser{
    .rate = 0.12f,
    .adjust = {FrameAdjust{UpTo(151.0f), -0.04f}, FrameAdjust{Closed(151.0f, 152.0f), 0.1f},
               FrameAdjust{Closed(152.8f, 153.2f), -0.03f}},
    .sounds = {Closed(151.5f, 152.0f)},
    .windows = {Window(Closed(151.5f, 152.7f), LH(1.0f, 52.0f, 0.06f, kHitMedium), 0.0f, 0.3f)},
    .clear = {OpenLow(152.7f, 153.0f)},
    .effects = BeatGeyserEffects,
    .chain = After(153.0f),
    .ownRequest = 7,
    .end = 155.0f,
    .clearsCharge = true};
// clang-format on
// "ベルグインパクト" (request 8, book 7).
// KEPT: the second pass steps over the clear range (191, 191.5] at 0.4 a tick plus the
// window's 0.22, so a last kick that lands leaves the flag set and the next run of this
// move loses its first kick.
// clang-format off
constexpr BodyMove kBergImpact{
    .rate = 0.4f,
    .sounds = kThreeKickSounds,
    .windows = ThreeKicks(RS(1.0f, 19.0f, 0.12f, kHitKnockDownHeavy), 0.22f, 0.3f),
    .clear = {Closed(182.0f, 191.5f)},
    .effects = ChargeFlashOnce<Closed(180.5f, 180.9f)>,
    .repeat = &gRepeatFlag28,
    .again = 181.0f,
    .repeatAfter = 193.0f,
    .chain = After(193.0f),
    .ownRequest = 8,
    .end = 195.0f,
    .clearsCharge = true};
// clang-format on
// The sweeps of both hands: the Lv1 move of books 1-5 ("ファイアセイバー", "ライトセイバー",
// "アイスセイバー", "ホーリーセイバー"; request 7), "ドリームセイバー" (request 9, book 7) and
// "アサルトブロウ" (request 8, book 8), each with its own power, lunge and effects.
constexpr BodyMove Sweep(float power, float lunge, MoveEffects effects, int request) {
  // clang-format off
  return {.rate = 0.08f,
          .adjust = {FrameAdjust{Closed(229.0f, 231.0f), 0.05f}},
          .sounds = {Closed(229.0f, 229.5f)},
          .lunges = {FrameLunge{Closed(229.0f, 231.0f), lunge}},
          .windows = {Window(Closed(229.0f, 230.7f), Hands(1.0f, power, 0.06f, kHitKnockDownHeavy))},
          .clear = {OpenLow(230.7f, 231.0f)},
          .effects = effects,
          .chain = After(231.2f),
          .ownRequest = request,
          .end = 232.0f,
          .clearsCharge = true};
  // clang-format on
}
constexpr BodyMove kSaber = Sweep(57.0f, 0.2f, SaberEffects, 7);
constexpr BodyMove kDreamSaber = Sweep(110.0f, 0.4f, DreamSaberEffects, 9);
constexpr BodyMove kAssaultBlow = Sweep(110.0f, 0.3f, AssaultBlowEffects, 8);
// "ゲイルファング" (request 7, book 8): no hit of its own.
// clang-format off
constexpr BodyMove kGaleFang{
    .rate = 0.06f,
    .adjust = {FrameAdjust{Closed(224.0f, 227.0f), 0.08f}},
    .sounds = {Closed(224.0f, 224.5f), Closed(226.0f, 226.5f)},
    .lunges = {FrameLunge{Open(224.0f, 225.0f), 0.1f}, FrameLunge{Open(226.0f, 227.0f), 0.1f}},
    .effects = GaleFangEffects,
    .chain = After(227.0f),
    .ownRequest = 7,
    .end = 228.0f,
    .clearsCharge = true};
// clang-format on

bool Run(Actor* a, const BodyMove& m, int motion) { return RunBodyMove(a, m, gChar1HitFlags[motion]); }

}  // namespace

// ---- combo motions ------------------------------------------------------------------------

// Punch 1 (Z).
bool Char1Motion00(Actor* a) { return Run(a, kPunch1, 0); }
// Punch 2.
bool Char1Motion01(Actor* a) { return Run(a, kPunch2, 1); }
// Punch 3.
bool Char1Motion02(Actor* a) { return Run(a, kPunch3, 2); }
// Punch 4.
bool Char1Motion03(Actor* a) { return Run(a, kPunch4, 3); }
// Punch 5.
bool Char1Motion04(Actor* a) { return Run(a, kPunch5, 4); }
// Kick 1 (X).
bool Char1Motion05(Actor* a) { return Run(a, kKick1, 5); }
// Kick 2.
bool Char1Motion06(Actor* a) { return Run(a, kKick2, 6); }
// Kick 3.
bool Char1Motion07(Actor* a) { return Run(a, kKick3, 7); }
// Kick 4.
bool Char1Motion08(Actor* a) { return Run(a, kKick4, 8); }
// Z, Z, X finisher.
bool Char1Motion09(Actor* a) { return Run(a, kZZXFinisher, 9); }

// X, X, X, Z dash: it never ends by itself but glides into the fifth punch.
bool Char1Motion10(Actor* a) {
  PoseAndAdvance(a, 0.15f);
  Lunge(a, 0.02f);
  if (a->frameTime >= 149.0f) {
    a->motion = 4;
    a->frameTime = 92.0f;
  }
  return true;
}

// ---- single-button charge moves -----------------------------------------------------------

// "スラムニードル".
bool Char1Motion11(Actor* a) { return Run(a, kSlamNeedle, 11); }
// "バイタルポイント".
bool Char1Motion12(Actor* a) { return Run(a, kVitalPoint, 12); }
// "ベルグノーム".
bool Char1Motion13(Actor* a) { return Run(a, kBergGnome, 13); }
// "サマーソルト".
bool Char1Motion14(Actor* a) { return Run(a, kSomersault, 14); }
// "ベルグラッシュ".
bool Char1Motion15(Actor* a) { return Run(a, kBergRush, 15); }
// "レッドフライ".
bool Char1Motion16(Actor* a) { return Run(a, kRedFly, 16); }

// ---- the book moves -----------------------------------------------------------------------

// "デッドフロート".
bool Char1Motion17(Actor* a) { return Run(a, kDeadFloat, 17); }
// "ベルグトルネード".
bool Char1Motion18(Actor* a) { return Run(a, kBergTornado, 18); }
// "コウプデグレイス" (book 0).
bool Char1Motion19(Actor* a) { return Run(a, kCoupDeGrace, 19); }
// "ファイアセイバー", "ライトセイバー", "アイスセイバー", "ホーリーセイバー" (books 1-5, Lv1).
bool Char1Motion20(Actor* a) { return Run(a, kSaber, 20); }

namespace {

// One step of the spell of the selected book; n is the step count kept in stepFlag.
void CastStep(Actor* a, int32_t n) {
  switch (gPlayerStatus.book) {
    case 1:
      // MENDED: a stale count from an earlier cast would never reach this book's one step and
      // held the frame for good; any count of 1-19 casts it.
      if (n < 1) return;
      SpawnFireMissile(a, 12.0f, 30.0f);
      SpawnCastBurst(a, 19);
      a->stepFlag = 21;
      return;
    case 2:
      if (n % 2 == 0) {
        const float x = RandomSpot();
        const float z = RandomSpot();
        SpawnThunder(a, x, z, 40.0f);
      }
      a->stepFlag += 1;
      return;
    case 3: {
      if (n < 1) return;  // MENDED: as book 1
      struct Crystal {
        float x, z, size;
      };
      constexpr auto kCrystals =
          std::to_array<Crystal>({{0.0f, -2.0f, 1.5f}, {-1.6f, -1.6f, 1.0f}, {1.6f, -1.6f, 1.0f}});
      for (const Crystal& c : kCrystals) {
        // clang-format off
        SpawnIceGroup(a, {.x = c.x, .z = c.z, .size = c.size, .param = c.size, .burstParam = 3.0f, .damage = 15.0f,
                          .element = 3});
        // clang-format on
      }
      a->stepFlag = 21;
      return;
    }
    case 4: {
      if (n < 1) return;  // MENDED: as book 1
      constexpr auto kBombs = std::to_array<Offset>(
          {{3.0f, 1.0f, -5.0f}, {-3.0f, 1.0f, -5.0f}, {2.6f, 3.4f, -5.0f}, {-2.6f, 3.4f, -5.0f}, {0.0f, 4.0f, -5.0f}});
      for (size_t i = 0; i < kBombs.size(); ++i) {
        const bool centre = i + 1 == kBombs.size();  // only the highest one deals damage
        SpawnHolyBomb(a, kBombs[i], 0.03f, centre ? 300.0f : 0.0f, centre ? 4 : 0);
      }
      SpawnCastBurst(a, 22);
      a->stepFlag = 21;
      return;
    }
    case 5:
      if (n % 4 == 0) {
        const float x = RandomSpot();
        const float z = RandomSpot();
        SpawnMeteor(a, x, z);
      }
      a->stepFlag += 1;
      return;
    default:
      // Only books 1-5 start this motion; another book casts nothing and the cast ends.
      a->stepFlag = 21;
      return;
  }
}

}  // namespace

// The Lv2 spell of books 1-5 ("カルマ", "ヘブンスジャッジ", "グラシャルポック", "ディバイテッド",
// "デスアスター"): tests its windows before it advances and holds the frame while it casts.
bool Char1Motion21(Actor* a) {
  Pose(a);
  const float f = a->frameTime;
  SwingIf(InFrames(f, 206.0f, 206.5f));
  if (InFrames(f, 206.0f, 206.2f)) {
    FinishTrails(a);
    if (a->stepFlag == 0) {
      SpawnChargeFlash(a);
      a->stepFlag = 1;
    }
  }
  if (InFrames(f, 206.0f, 207.0f)) {
    const int32_t n = a->stepFlag;
    if (n < 20 && a->chargeRequest == 8) {
      CastStep(a, n);
    } else {
      a->stepFlag = 0;
      a->frameTime = 207.0f;
    }
  }
  a->frameTime += 0.05f;
  AddIn(a, 206.0f, 208.0f, 0.1f);
  if (a->frameTime >= 207.0f && a->stepFlag > 0) a->frameTime = 207.0f;
  if (a->frameTime > 208.0f && ChainChargeChar1(a, 8)) return true;
  if (a->frameTime >= 210.0f) EndMotion(a, true);
  return true;
}

// "サモンファイア", "サモンライト", "サモンアイス", "サモンホーリー" (books 1-5, Lv3).
bool Char1Motion22(Actor* a) { return Run(a, kSummon, 22); }
// "コウプデグレイス" (book 6).
bool Char1Motion23(Actor* a) {
  static constexpr BodyMove kBookSix = WithRequest(kCoupDeGrace, 7);
  return Run(a, kBookSix, 23);
}
// "ベルグレイブ".
bool Char1Motion24(Actor* a) { return Run(a, kBergGrave, 24); }

// ---- the rush -----------------------------------------------------------------------------

namespace {

// A phase strikes as a move row does, then leaves from its frames.
struct RushPhase {
  BodyMove strike;
  Frames leave;
  float next;  // the next phase's first frame
};
constexpr auto kRushPhases = FixedTable<RushPhase, kRushPhaseCount>({
    // clang-format off
    {{.rate = 0.17f,
      .adjust = {FrameAdjust{Closed(80.0f, 83.0f), 0.12f}, FrameAdjust{Closed(82.8f, 83.0f), -0.18f}},
      .sounds = {Closed(81.0f, 81.5f)},
      .windows = {Window(Closed(81.0f, 82.5f), LH(1.0f, 7.0f, 0.09f, kHitLight), 0.0f, 0.04f)},
      .clear = {OpenHigh(80.0f, 81.0f), OpenLow(82.5f, 83.0f)}},
     OpenHigh(83.0f, 100.0f),
     110.0f},
    {{.rate = 0.21f,
      .adjust = {FrameAdjust{Closed(111.5f, 114.0f), 0.12f}},
      .sounds = {Closed(111.0f, 111.5f)},
      .windows = {Window(Closed(111.5f, 112.5f), LS(1.0f, 9.0f, 0.06f, kHitLight), 0.0f, 0.15f)},
      .clear = {OpenLow(112.5f, 113.0f)}},
     OpenHigh(113.0f, 128.0f),
     155.0f},
    {{.rate = 0.17f,
      .adjust = {FrameAdjust{Closed(157.0f, 159.0f), 0.15f}, FrameAdjust{Closed(158.8f, 159.2f), -0.05f}},
      .sounds = {Closed(157.0f, 157.5f)},
      .windows = {Window(Closed(157.0f, 157.7f), LH(1.0f, 13.0f, 0.08f, kHitMedium), 0.0f, 0.3f)},
      .clear = {OpenLow(157.7f, 159.0f)}},
     After(159.0f),
     195.0f},
    {{.rate = 0.18f,
      .adjust = {FrameAdjust{Closed(196.0f, 198.0f), 0.08f}, FrameAdjust{Closed(199.0f, 201.0f), 0.1f},
                 FrameAdjust{Closed(200.8f, 201.2f), -0.05f}},
      .sounds = {Closed(199.0f, 199.5f)},
      .lunges = {FrameLunge{Closed(196.0f, 198.0f), 0.025f}},
      .windows = {Window(Closed(196.0f, 198.5f), LS(1.0f, 15.0f, 0.06f, kHitMedium)),
                  Window(Closed(199.0f, 200.5f), LS(1.0f, 15.0f, 0.06f, kHitMedium))},
      .clear = {Open(198.5f, 199.0f), OpenLow(200.5f, 201.0f)}},
     After(201.0f),
     223.0f},
    // After its last frame the cycle starts again at 80, or after three the finisher follows.
    {{.rate = 0.11f,
      .adjust = {FrameAdjust{Closed(224.0f, 227.0f), 0.08f}},
      .sounds = {Closed(224.0f, 224.5f), Closed(226.0f, 226.5f)},
      .lunges = {FrameLunge{Open(224.0f, 225.0f), 0.1f}, FrameLunge{Open(226.0f, 227.0f), 0.1f}},
      .windows = {Window(Closed(224.0f, 225.0f), LH(1.0f, 15.0f, 0.06f, kHitMedium)),
                  Window(Closed(226.0f, 226.8f), LH(1.0f, 13.0f, 0.1f, kHitLight))},
      .clear = {Open(225.0f, 226.0f), OpenLow(226.8f, 227.0f)}},
     After(227.0f),
     165.0f},
    // The finisher ends the motion.
    {{.rate = 0.15f,
      .adjust = {FrameAdjust{Closed(166.5f, 175.0f), 0.36f}},
      .sounds = {Closed(167.0f, 167.5f)},
      .lunges = {FrameLunge{Closed(166.5f, 173.0f), 0.12f}},
      .windows = {Window(Closed(167.0f, 170.5f), LS(1.0f, 39.0f, 0.06f, kHitLaunch))},
      .clear = {OpenLow(170.5f, 171.0f)}},
     From(177.0f),
     0.0f},
    // clang-format on
});
constexpr int kRushCycles = 3;
constexpr int kRushFinisher = kRushPhaseCount - 1;

}  // namespace

// "ワイプアウト" (request 9, book 6), the rush: five phases three times over, then the
// finisher; it never chains.
bool Char1Motion25(Actor* a) {
  const int32_t phase = gRushPhase;
  const RushPhase& p = kRushPhases[phase];
  StrikeStep(a, p.strike, gRushHitFlags[phase]);
  if (!p.leave.Holds(a->frameTime)) return true;
  if (phase == kRushFinisher) {
    gRushPhase = 0;
    gRushCycle = 0;
    EndMotion(a, true);
  } else if (phase == kRushFinisher - 1 && gRushCycle < kRushCycles - 1) {
    gRushCycle += 1;
    a->frameTime = 80.0f;
    gRushPhase = 0;
  } else {
    a->frameTime = p.next;
    gRushPhase = phase + 1;
  }
  return true;
}

// ---- the counter-attack -------------------------------------------------------------------

// "インフィニット", started by combo playback: strikes with the whole body and empties nothing
// at its end.
bool Char1Motion26(Actor* a) {
  PoseAndAdvance(a, 0.08f);
  AddIn(a, 61.8f, 62.2f, -0.04f);
  const float f = a->frameTime;
  if (InFrames(f, 61.8f, 62.2f)) HitWindow(a, {a->bodyFrame, 3.0f, 30.0f, 0.06f, 0, kHitKnockBack});
  else RearmHit(a);
  OneShots once(a);
  if (once.Fire(InFrames(f, 61.0f, 61.5f))) SpawnChargeFlash(a);
  if (once.Fire(InFrames(f, 61.8f, 62.2f))) {
    SpawnExplosion(a, {.at = {0.0f, 0.0f, 0.0f}, .size = 0.8f, .param = 3.0f, .flash = 4.0f, .colour = kChargeColour});
    // clang-format off
    SpawnFrom(a, {.kind = kEffectFlash, .builder = 1, .partCount = 1, .rate = 0.01f, .size = 8.0f, .param = 8.0f,
                  .y = 1.5f, .r = kChargeColour.r, .g = kChargeColour.g, .b = kChargeColour.b, .texture = 10});
    // clang-format on
  }
  once.Close();
  if (f >= 63.0f) EndActorState(a);
  return true;
}

// ---- book 7 and book 8 moves --------------------------------------------------------------

// "ビートゲイザー".
bool Char1Motion27(Actor* a) { return Run(a, kBeatGeyser, 27); }
// "ベルグインパクト".
bool Char1Motion28(Actor* a) { return Run(a, kBergImpact, 28); }
// "ドリームセイバー".
bool Char1Motion29(Actor* a) { return Run(a, kDreamSaber, 29); }
// "ゲイルファング".
bool Char1Motion30(Actor* a) { return Run(a, kGaleFang, 30); }
// "アサルトブロウ".
bool Char1Motion31(Actor* a) { return Run(a, kAssaultBlow, 31); }

// "ショックウェイブ": tests before it advances; five pillars 10 ticks apart, 1 to 9 units ahead.
bool Char1Motion32(Actor* a) {
  Pose(a);
  const float f = a->frameTime;
  SwingIf(InFrames(f, 243.0f, 243.2f));
  if (InFrames(f, 240.0f, 240.1f) && a->stepFlag == 0) {
    SpawnChargeFlash(a);
    a->stepFlag = 1;
  } else if (InFrames(f, 243.5f, 244.0f)) {
    const int32_t b = a->stepFlag;
    if (b > 49) {
      a->frameTime = 244.0f;
      a->stepFlag = 0;
    } else {
      if (b % 10 == 0) {
        // clang-format off
        SpawnExplosion(a, {.at = {0.0f, 0.0f, -0.2f * static_cast<float>(b) - 1.0f}, .size = 1.0f, .param = 3.0f,
                           .flash = 6.0f, .colour = kFireColour, .damage = 60.0f, .element = 1});
        // clang-format on
      }
      a->stepFlag += 1;
    }
  } else {
    a->stepFlag = 0;
  }
  a->frameTime += 0.1f;
  AddIn(a, 242.0f, 244.0f, 0.05f);
  // KEPT: the hold comes before the -0.02, so a held frame reads 243.98 and stays in the wave's
  // window until the count is through.
  if (a->frameTime >= 244.0f && a->stepFlag > 0) a->frameTime = 244.0f;
  AddIn(a, 244.0f, 245.0f, -0.02f);
  if (a->frameTime > 244.5f && ChainChargeChar1(a, 9)) return true;
  if (a->frameTime >= 245.0f) EndMotion(a, true);
  return true;
}
