#include "combat/motion_rules.h"

#include "combat/attack_input.h"
#include "combat/hits.h"
#include "combat/motion_tables.h"
#include "engine/sound.h"
#include "platform/random.h"
#include "platform/rm_animation.h"
#include "platform/rm_frame.h"
#include "scenes/save_records.h"
#include "world/game_records.h"

// ---- the steps ---------------------------------------------------------------------------

void Pose(Actor* a) {
  if (a->animationSet) a->animationSet->SetTime(a->frameTime);
}

void PoseAndAdvance(Actor* a, float rate) {
  Pose(a);
  a->frameTime += rate;
}

bool AddIn(Actor* a, float lo, float hi, float d) {
  if (!InFrames(a->frameTime, lo, hi)) return false;
  a->frameTime += d;
  return true;
}

void SwingIf(bool inWindow) {
  if (inWindow) PlaySound(kSoundSwing);
}

void Lunge(Actor* a, float d) {
  if (a->bodyFrame) a->bodyFrame->SetPosition(a->bodyFrame, 0.0f, 0.0f, -d);
}

bool Strikes(const Actor* a, const Blow& b) {
  return ResolveAttackHit(b.point, a->slot, b.reach, b.power, b.reactionSpeed, b.element, b.hitType) == 0;
}

void HitWindow(int32_t& flag, const Actor* a, const Blow& b) {
  if (flag == 0 && Strikes(a, b)) flag = 1;
}

void HitWindowBoth(Actor* a, const Blow& first, const Blow& second) {
  if (a->hitLanded != 0) return;
  const bool hitFirst = Strikes(a, first);
  const bool hitSecond = Strikes(a, second);
  if (hitFirst || hitSecond) a->hitLanded = 1;
}

void HitWindowFallback(int32_t& flag, const Actor* a, const Blow& first, const Blow& second) {
  if (flag != 0) return;
  if (Strikes(a, first) || Strikes(a, second)) flag = 1;
}

bool OneShots::Fire(bool inWindow) {
  if (!inWindow) return false;
  any_ = true;
  if (a_->stepFlag != 0) return false;
  a_->stepFlag = 1;
  return true;
}

void OneShots::Close() {
  if (!any_) a_->stepFlag = 0;
}

bool WantsChain(const Actor* a, int ownRequest) { return a->chargeRequest > 0 && a->chargeRequest != ownRequest; }

bool ChainChargeChar0(Actor* a, int ownRequest) {
  if (!WantsChain(a, ownRequest)) return false;
  StartChargeMoveChar0(a);
  return true;
}

bool ChainChargeChar1(Actor* a, int ownRequest) {
  if (!WantsChain(a, ownRequest)) return false;
  StartChargeMoveChar1(a);
  return true;
}

void EndMotion(Actor* a, bool clearCharge) {
  a->state = kStateIdle;
  a->frameTime = 1.0f;
  for (int32_t& tap : a->commandQueue) tap = 0;
  if (clearCharge) a->chargeRequest = 0;
}

int HeldSwordId(int hand) { return hand == 0 ? gPlayerStatus.rightSword : gPlayerStatus.leftSword; }

const SwordSpec& HeldSword(int hand) {
  static const SwordSpec kNoSword{};
  const int id = HeldSwordId(hand);
  // MENDED: a sword id outside the table (a spoilt save record) strikes with nothing rather
  // than reading past the table.
  return id >= 0 && id < kSwordCount ? gSwordTable[id] : kNoSword;
}

// ---- effect groups -----------------------------------------------------------------------

void SpawnFrom(const Actor* a, SpawnArgs s) {
  s.owner = a->slot;
  if (!s.refFrame) s.refFrame = a->bodyFrame;
  SpawnEffect(s);
}

void SpawnChargeFlash(const Actor* a, int gatherParts) {
  const Colour c = kChargeColour;
  // clang-format off
  SpawnFrom(a, {.kind = kEffectGather, .builder = 2, .partCount = gatherParts, .rate = 0.03f, .size = 2.0f,
                .param = 6.0f, .y = 1.0f, .r = c.r, .g = c.g, .b = c.b, .texture = 18});
  SpawnFrom(a, {.kind = kEffectFlash, .builder = 5, .partCount = 3, .rate = 0.01f, .size = 1.0f, .param = 3.0f,
                .r = c.r, .g = c.g, .b = c.b, .texture = 11});
  // clang-format on
}

void SpawnExplosion(const Actor* a, const Explosion& e) {
  const Offset o = e.at;
  const Colour c = e.colour;
  // clang-format off
  SpawnFrom(a, {.kind = kEffectPillar, .builder = 5, .partCount = 3, .rate = 0.01f, .size = e.size, .param = e.param,
                .x = o.x, .y = o.y, .z = o.z, .r = c.r, .g = c.g, .b = c.b, .texture = 11, .damage = e.damage,
                .element = e.element});
  SpawnFrom(a, {.kind = kEffectBurstUp, .builder = 2, .partCount = 30, .rate = 0.03f, .size = 4.0f, .param = 4.0f,
                .x = o.x, .y = o.y + 0.5f, .z = o.z, .r = c.r, .g = c.g, .b = c.b, .texture = 18});
  SpawnFrom(a, {.kind = kEffectFlash, .builder = 1, .partCount = 1, .rate = 0.01f, .size = e.flash, .param = e.flash,
                .x = o.x, .y = o.y + 0.5f, .z = o.z, .r = c.r, .g = c.g, .b = c.b, .texture = 10});
  // clang-format on
}

void SpawnIceGroup(const Actor* a, const IceCrystal& c) {
  // clang-format off
  SpawnFrom(a, {.kind = kEffectIceCrystal, .builder = 8, .partCount = 20, .rate = 0.07f, .size = c.size,
                .param = c.param, .x = c.x, .z = c.z, .r = 0.8f, .g = 0.8f, .b = 1.0f, .texture = 17,
                .damage = c.damage, .element = c.element});
  SpawnFrom(a, {.kind = kEffectBurstUp, .builder = 3, .partCount = 30, .rate = 0.025f, .size = 6.0f,
                .param = c.burstParam, .x = c.x, .y = 0.2f, .z = c.z, .r = 0.9f, .g = 0.9f, .b = 1.0f, .texture = 21});
  SpawnFrom(a, {.kind = kEffectFlash, .builder = 1, .partCount = 1, .rate = 0.005f, .size = 6.0f, .param = 6.0f,
                .x = c.x, .y = 0.2f, .z = c.z, .r = 0.9f, .g = 0.9f, .b = 1.0f, .texture = 10});
  // clang-format on
}

void SpawnTrail(const Actor* a, const SwordTrail& t) {
  // clang-format off
  SpawnFrom(a, {.kind = kEffectTrail, .builder = t.builder, .refFrame = t.point, .partCount = 60, .rate = t.rate,
                .size = t.size, .param = t.param, .z = t.z, .r = t.colour.r, .g = t.colour.g, .b = t.colour.b,
                .texture = t.texture, .damage = t.drift});
  // clang-format on
}

void SpawnThunder(const Actor* a, float x, float z, float damage) {
  // clang-format off
  SpawnFrom(a, {.kind = kEffectLightning, .builder = 7, .partCount = 3, .rate = 0.02f, .size = 10.0f, .param = 1.0f,
                .x = x, .y = 0.2f, .z = z, .r = 0.7f, .g = 0.7f, .b = 1.0f, .texture = 16, .damage = damage,
                .element = 2});
  SpawnFrom(a, {.kind = kEffectSparkleCloud, .builder = 2, .partCount = 3, .rate = 0.02f, .size = 10.0f,
                .param = 1.5f, .x = x, .y = 0.4f, .z = z, .r = 1.0f, .g = 0.9f, .b = 0.7f, .texture = 18});
  // clang-format on
}

void SpawnFireMissile(const Actor* a, float size, float damage) {
  // clang-format off
  SpawnFrom(a, {.kind = kEffectMissile, .builder = 3, .partCount = 20, .rate = 0.04f, .size = size, .param = 0.2f,
                .y = 1.5f, .z = -1.0f, .r = 1.0f, .g = 1.0f, .b = 1.0f, .texture = 19, .damage = damage,
                .element = 1});
  // clang-format on
}

void SpawnCastBurst(const Actor* a, int texture) {
  // clang-format off
  SpawnFrom(a, {.kind = kEffectBurst, .builder = 3, .partCount = 40, .rate = 0.025f, .size = 6.0f, .param = 4.0f,
                .y = 1.5f, .r = 1.0f, .g = 1.0f, .b = 1.0f, .texture = texture});
  // clang-format on
}

void SpawnHolyBomb(const Actor* a, Offset o, float rate, float damage, int element) {
  // clang-format off
  SpawnFrom(a, {.kind = kEffectArcBomb, .builder = 2, .partCount = 20, .rate = rate, .size = 4.0f, .param = 1.0f,
                .x = o.x, .y = o.y, .z = o.z, .r = 0.7f, .g = 1.0f, .b = 0.9f, .texture = 18, .damage = damage,
                .element = element});
  // clang-format on
}

void SpawnMeteor(const Actor* a, float x, float z) {
  // clang-format off
  SpawnFrom(a, {.kind = kEffectArcBomb2, .builder = 2, .partCount = 20, .rate = 0.06f, .size = 6.0f, .param = 2.0f,
                .x = x, .y = 5.0f, .z = z, .r = 1.0f, .g = 0.9f, .b = 0.7f, .texture = 18, .damage = 150.0f,
                .element = 1});
  // clang-format on
}

float RandomSpot() { return static_cast<float>(plat::Random() % 60) * 0.1f - 3.0f; }

// ---- move rows ---------------------------------------------------------------------------

namespace {

void Adjust(Actor* a, const FrameAdjust& j) {
  if (j.frames.Holds(a->frameTime)) a->frameTime += j.delta;
}

void Skip(Actor* a, const FrameSkip& s) {
  if (s.frames.Holds(a->frameTime)) a->frameTime = s.to;
}

Blow SwordBlowOf(const Actor* a, const SwordBlow& b) {
  const int hand = b.hand == SwordHand::kRight ? 0 : 1;
  const SwordSpec& s = HeldSword(hand);
  const float power = b.power == SwordPower::kSlash ? s.slashPower : s.thrustPower;
  return {a->attackPoint[b.hand == SwordHand::kRight ? 1 : 0],
          b.reach,
          power * b.factor,
          b.reactionSpeed,
          s.element,
          b.hitType};
}

plat::Frame* PointOf(const Actor* a, StrikePoint p) {
  switch (p) {
    case StrikePoint::kRightHand: return a->attackPoint[1];
    case StrikePoint::kLeftShoe: return gPlayerPartFrames[4];
    case StrikePoint::kRightShoe: return gPlayerPartFrames[3];
    default: return a->attackPoint[0];
  }
}

// Every blow of character 1 passes element 0: a live element trail gives it its element.
Blow BodyBlowOf(const Actor* a, const BodyBlow& b, StrikePoint point) {
  return {PointOf(a, point), b.reach, b.power, b.reactionSpeed, 0, b.hitType};
}

}  // namespace

bool RunSwordMove(Actor* a, const SwordMove& m) {
  float& f = a->frameTime;
  PoseAndAdvance(a, m.rate);
  SwingIf(AnyHolds(m.sounds, f));
  if (m.effects) m.effects(a);
  for (const FrameAdjust& j : m.adjust) Adjust(a, j);
  for (const SwordSegment& s : m.segments) {
    if (!s.range.Holds(f)) continue;
    f += s.extra;
    if (!s.lungeInWindowOnly && s.lunge != 0.0f) Lunge(a, s.lunge);
    const SwordWindow* hit = nullptr;
    for (const SwordWindow& w : s.windows) {
      if (w.frames.Holds(f)) {
        hit = &w;
        break;
      }
    }
    if (!hit) {
      RearmHit(a);
      continue;
    }
    if (s.lungeInWindowOnly) Lunge(a, s.lunge);
    if (hit->bothHands) HitWindowBoth(a, SwordBlowOf(a, hit->blow), SwordBlowOf(a, hit->other));
    else HitWindow(a, SwordBlowOf(a, hit->blow));
  }
  Adjust(a, m.lateAdjust);
  Skip(a, m.skip);
  if (m.chain.Holds(f) && WantsChain(a, m.ownRequest)) {
    if (m.chainResetsPasses) gMotionLoopCounter = 0;
    StartChargeMoveChar0(a);
    return true;
  }
  if (f >= m.end) EndMotion(a, m.clearsCharge);
  return true;
}

void StrikeStep(Actor* a, const BodyMove& m, int32_t& flag) {
  PoseAndAdvance(a, m.rate);
  for (const FrameAdjust& j : m.adjust) Adjust(a, j);
  if (m.repeat && a->frameTime < m.again) *m.repeat = 0;
  const float f = a->frameTime;
  SwingIf(AnyHolds(m.sounds, f));
  for (const FrameLunge& l : m.lunges)
    if (l.frames.Holds(f)) Lunge(a, l.d);
  for (const BodyWindow& w : m.windows) {
    if (!w.frames.Holds(f)) continue;
    if (w.extra != 0.0f) a->frameTime += w.extra;
    if (w.lunge != 0.0f) Lunge(a, w.lunge);
    if (w.blow.point == StrikePoint::kHandsLeftFirst)
      HitWindowFallback(flag, a, BodyBlowOf(a, w.blow, StrikePoint::kLeftHand),
                        BodyBlowOf(a, w.blow, StrikePoint::kRightHand));
    else HitWindow(flag, a, BodyBlowOf(a, w.blow, w.blow.point));
    return;
  }
  if (AnyHolds(m.clear, f)) flag = 0;
}

bool RunBodyMove(Actor* a, const BodyMove& m, int32_t& flag) {
  StrikeStep(a, m, flag);
  if (m.effects) m.effects(a);
  Skip(a, m.skip);
  if (m.repeat && a->frameTime > m.repeatAfter && *m.repeat == 0) {
    a->frameTime = m.again;
    *m.repeat = 1;
    return true;
  }
  if (m.chain.Holds(a->frameTime) && ChainChargeChar1(a, m.ownRequest)) return true;
  if (a->frameTime >= m.end) EndMotion(a, m.clearsCharge);
  return true;
}
