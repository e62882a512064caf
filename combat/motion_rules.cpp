/*
 * Carries out the small steps that motions are built from: posing, advancing, striking, spawning
 * and ending. Blows go through ResolveAttackHit, whose 0 for a hit Strikes turns into true; a hit
 * then sets hitLanded, which blocks further blows until it is cleared. stepFlag does the same for
 * one-shot spawns. Both flags live in the fighter's row, so they last from tick to tick.
 */
#include "combat/motion_rules.h"

#include "combat/attack_input.h"
#include "combat/hits.h"
#include "engine/sound.h"
#include "platform/rm_animation.h"
#include "platform/rm_frame.h"
#include "scenes/save_records.h"

void Pose(Actor* a) {
  if (a->animationSet) a->animationSet->SetTime(a->frameTime);
}

void PoseAndAdvance(Actor* a, float rate) {
  Pose(a);
  a->frameTime += rate;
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

void HitWindow(Actor* a, const Blow& b) {
  if (a->hitLanded == 0 && Strikes(a, b)) a->hitLanded = 1;
}

void HitWindowBoth(Actor* a, const Blow& first, const Blow& second) {
  if (a->hitLanded != 0) return;
  // Both results are taken before they are combined, so a hit by the first hand does not skip the
  // second.
  const bool hitFirst = Strikes(a, first);
  const bool hitSecond = Strikes(a, second);
  if (hitFirst || hitSecond) a->hitLanded = 1;
}

void HitWindowFallback(Actor* a, const Blow& first, const Blow& second) {
  if (a->hitLanded != 0) return;
  if (Strikes(a, first) || Strikes(a, second)) a->hitLanded = 1;
}

bool OneShots::Fire(bool inWindow) {
  if (!inWindow) return false;
  // Noted even when nothing fires, so that Close keeps the flag set while the window lasts. With a
  // window of 82 to 83 and a rate of 0.5, frame 82 fires, 82.5 and 83 do not, and 83.5 re-arms.
  // Windows with no tick between them therefore share one shot.
  any_ = true;
  if (a_->stepFlag != 0) return false;
  a_->stepFlag = 1;
  return true;
}

void OneShots::Close() {
  if (!any_) a_->stepFlag = 0;
}

void SpawnFrom(const Actor* a, SpawnArgs s) {
  s.owner = a->slot;
  if (!s.refFrame) s.refFrame = a->bodyFrame;
  SpawnEffect(s);
}

void SpawnChargeFlash(const Actor* a, int gatherParts) {
  // clang-format off
  SpawnFrom(a, {.kind = 20, .builder = 2, .partCount = gatherParts, .rate = 0.03f, .size = 2.0f, .param = 6.0f,
                .y = 1.0f, .r = 0.7f, .g = 1.0f, .b = 0.9f, .texture = 18});
  SpawnFrom(a, {.kind = 3, .builder = 5, .partCount = 3, .rate = 0.01f, .size = 1.0f, .param = 3.0f, .r = 0.7f,
                .g = 1.0f, .b = 0.9f, .texture = 11});
  // clang-format on
}

bool ChainChargeChar0(Actor* a, int ownRequest) {
  if (a->chargeRequest <= 0 || a->chargeRequest == ownRequest) return false;
  StartChargeMoveChar0(a);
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
  // Static because the function returns a reference to it.
  static const SwordSpec kNoSword{};
  const int id = HeldSwordId(hand);
  // MENDED: a sword id outside the table (a spoilt save record) strikes with nothing rather
  // than reading past the table.
  return id >= 0 && id < kSwordCount ? gSwordTable[id] : kNoSword;
}
