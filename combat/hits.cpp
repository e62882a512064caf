/*
 * Decides whom a blow strikes and carries out what follows from it. ResolveAttackHit passes its
 * packed arguments to the hook if one is set, else to RunAttackHit, which walks the rows of
 * gActors with row 0 as the player. A fighter in reach and not untouchable is turned toward the
 * attacker, loses HP, feeds the combo counters, gets a sound and effects, and last goes to
 * ApplyHitReaction. The frames set there are the ones Untouchable and WithinReach test on later
 * blows, so the three must be changed together.
 */
#include "combat/hits.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "combat/actor.h"
#include "combat/effects.h"
#include "engine/scene_root.h"
#include "engine/sound.h"
#include "platform/rm_frame.h"
#include "scenes/save_records.h"
#include "scenes/title.h"
#include "world/game_records.h"
#include "world/game_scene.h"

int32_t gHitCount = 0;
int32_t gComboDamage = 0;
int32_t gHitCounterState = 0;

namespace {

AttackHitHook gAttackHitHook;

constexpr int32_t kHitCountCap = 49;  // above it, blows on reeling fighters do nothing
constexpr int32_t kComboDamageCap = 999;
constexpr int32_t kHammerSword = 7;
constexpr int32_t kHealingSword = 14;
constexpr int32_t kHealingMotionRight = 27;
constexpr int32_t kHealingMotionLeft = 24;
constexpr int32_t kHammerSpecialRight = 15;
constexpr int32_t kHammerSpecialLeft = 16;
// The single-precision 0.01 of the element damage, applied in double.
constexpr double kPercentFactor = static_cast<double>(0.01f);

// Every hit effect is owned by the player's row, follows the target's body and sits 1 above it.
// clang-format off
constexpr SpawnArgs kHitFlash{.kind = kEffectFlash, .builder = 4, .partCount = 3, .rate = 0.025f, .size = 3.0f,
                              .param = 5.0f, .y = 1.0f, .r = 0.9f, .g = 0.9f, .b = 1.0f, .texture = 10};
constexpr SpawnArgs kBigHitFlash{.kind = kEffectFlash, .builder = 1, .partCount = 1, .rate = 0.01f, .size = 8.0f,
                                 .param = 8.0f, .y = 1.0f, .r = 0.9f, .g = 0.9f, .b = 1.0f, .texture = 10};
constexpr SpawnArgs kDarkBurst{.kind = kEffectBurst, .builder = 2, .partCount = 15, .rate = 0.025f, .size = 4.0f,
                               .param = 3.0f, .y = 1.0f, .r = 1.0f, .g = 0.0f, .b = 0.0f, .texture = 26};
// Texture 18 + element.
constexpr SpawnArgs kElementBurst{.kind = kEffectBurst, .builder = 3, .partCount = 15, .rate = 0.025f, .size = 6.0f,
                                  .param = 3.0f, .y = 1.0f, .r = 1.0f, .g = 1.0f, .b = 1.0f, .texture = 18};
constexpr SpawnArgs kBurstBack{.kind = kEffectBurstBack, .builder = 2, .partCount = 30, .rate = 0.025f,
                               .size = 1.0f, .param = 3.0f, .y = 1.0f, .r = 1.0f, .g = 0.9f, .b = 0.6f, .texture = 18};
constexpr SpawnArgs kBurstFront{.kind = kEffectBurstFront, .builder = 2, .partCount = 30, .rate = 0.025f,
                                .size = 1.0f, .param = 3.0f, .y = 1.0f, .r = 1.0f, .g = 0.9f, .b = 0.6f,
                                .texture = 18};
// clang-format on

void SpawnHitEffect(SpawnArgs a, plat::Frame* target, int32_t textureOffset = 0) {
  a.refFrame = target;
  a.texture += textureOffset;
  SpawnEffect(a);
}

// Enemy kinds whose own blows on the player throw the dark burst.
bool DarkKind(int32_t kind) { return kind == 6 || kind == 10 || kind == 12 || kind == 14 || kind == 16; }

bool IsOwnAttackPoint(const Actor& a, const plat::Frame* f) {
  return f == a.attackPoint[0] || f == a.attackPoint[1] || f == a.attackPoint[2];
}

// Out of reach of any blow: invulnerable, downed past the point of being hit, or crushed.
bool Untouchable(const Actor& t) {
  if (t.invulnerableTicks != 0) return true;
  switch (t.state) {
    case kStateKnockDown:
    // ApplyHitReaction starts these two at frame 32, so a falling fighter can still be hit up to
    // 38. The heavy fall starts at 47 and closes after 53; a launch starts at 32 but is open only
    // from 34 to 38.
    case kStateKnockBack: return t.frameTime > 38.0f;
    case kStateKnockDownHeavy: return t.frameTime > 53.0f;
    case kStateLaunched: return t.frameTime > 38.0f || t.frameTime < 34.0f;
    case kStateCrushed: return true;
    default: return false;
  }
}

bool WithinReach(const Actor& t, const plat::Vec3& p, float reach) {
  // The target is a ball centred one radius above its position, or one and a half while its frame
  // is strictly between 35 and 37, whatever its state: with radius 2 the centre moves from 2 to 3.
  const float lift = (t.frameTime > 35.0f && t.frameTime < 37.0f) ? 1.5f * t.radius : t.radius;
  const float dx = p.x - t.position[0];
  const float dy = p.y - (t.position[1] + lift);
  const float dz = p.z - t.position[2];
  return std::sqrt(dx * dx + dy * dy + dz * dz) < reach + t.radius;
}

// Power is raised to at least defence + 1, so a blow without an element deals at least 1: power 10
// against defence 30 counts as 31. The percent is applied after that and can still bring the
// result to 0: at 50 percent, 15.5 - 30 is negative.
int32_t Damage(const Actor& t, float power, int element) {
  const float p = std::max(power, static_cast<float>(t.defence + 1));
  double d;
  if (element >= 1 && element <= 4) {
    // The factor lies just under 0.01 and the result is truncated below, so round products can
    // lose a point: 150 percent of power 40 against defence 10 gives 49.99... and so 49.
    d = static_cast<double>(static_cast<float>(t.elementPercent[element - 1]) * p) * kPercentFactor -
        static_cast<double>(t.defence);
  } else {
    // MENDED: a negative element counts as none instead of indexing before the percents.
    d = static_cast<double>(p - static_cast<float>(t.defence));
  }
  d = std::trunc(d);
  // Put as a negation so that a NaN also ends as 0 before the integer cast.
  if (!(d > 0.0)) return 0;
  // Keeps an absurd power inside the integer range.
  return d > 1e9 ? 1000000000 : static_cast<int32_t>(d);
}

// The element of the player's last trail while character 1 fights; element otherwise.
// KEPT: it also covers enemy blows on the player, and a finished trail (state 100) counts.
int TrailElement(int element) {
  if (gSelectedCharacter != 1) return element;
  for (const EffectSlot& s : gEffectSlots) {
    // There is no break, so among several matching trails the highest slot decides, not the
    // newest.
    if (s.state > 0 && s.kind == kEffectTrail && s.owner == gActors[0].slot) element = s.element;
  }
  return element;
}

void FaceEachOther(const Actor& attacker, const Actor& target, const plat::Frame* ap) {
  const float dx = target.position[0] - attacker.position[0];
  const float dz = target.position[2] - attacker.position[2];
  // A blow from another frame, such as an effect's, leaves the attacker's facing alone; the target
  // is turned either way. Fighters look along their own -z, so the negated offset for one and the
  // plain offset for the other point them at each other.
  const bool ownPoint = IsOwnAttackPoint(attacker, ap) || ap == gPlayerPartFrames[3] || ap == gPlayerPartFrames[4];
  // A zero offset leaves a frame as it is (the platform refuses a zero direction).
  if (ownPoint && attacker.bodyFrame) attacker.bodyFrame->SetOrientation(gSceneRoot, -dx, 0.0f, -dz, 0.0f, 1.0f, 0.0f);
  if (target.bodyFrame) target.bodyFrame->SetOrientation(gSceneRoot, dx, 0.0f, dz, 0.0f, 1.0f, 0.0f);
}

void Relaunch(Actor* t) {
  // Frame 36.5 lies inside the 34 to 38 span in which a launched fighter can be struck, so further
  // blows can keep it up. The speed is 0.5, against 3.0 or 3.5 for a first launch.
  t->frameTime = 36.5f;
  t->baseHeight = t->position[1];
  t->airTime = 0.0f;
  t->launchSpeed = 0.5f;
}

void EnterReaction(Actor* t, int32_t state, float frame) {
  t->state = state;
  t->frameTime = frame;
}

}  // namespace

void SetAttackHitHook(AttackHitHook hook) { gAttackHitHook = std::move(hook); }

uint8_t ResolveAttackHit(plat::Frame* attackPoint, int attacker, float reach, float power, float reactionSpeed,
                         int element, int hitType) {
  const AttackHitCall call{attackPoint, attacker, reach, power, reactionSpeed, element, hitType};
  // A hook that wants the real test must call RunAttackHit; ResolveAttackHit would lead straight
  // back to the hook.
  if (gAttackHitHook) return gAttackHitHook(call);
  return RunAttackHit(call);
}

uint8_t RunAttackHit(const AttackHitCall& call) {
  uint8_t result = 1;
  // MENDED: no frame or an attacker outside the four rows hits nothing instead of reading
  // through a null frame or past the rows.
  if (!call.attackPoint || call.attacker < 0 || call.attacker >= kActorCount) return result;
  const Actor& from = gActors[call.attacker];
  Actor& player = gActors[0];
  plat::Vec3 p;
  call.attackPoint->GetPosition(gSceneRoot, &p);
  const plat::Frame* rightPoint = player.attackPoint[1];
  const plat::Frame* leftPoint = player.attackPoint[0];
  const int32_t rightSword = gPlayerStatus.rightSword;
  const int32_t leftSword = gPlayerStatus.leftSword;
  int element = call.element;

  for (int i = 0; i < kActorCount; ++i) {
    Actor& t = gActors[i];
    if (!t.active || i == call.attacker || (call.attacker > 0 && i > 0)) continue;
    if (!WithinReach(t, p, call.reach)) continue;
    if (Untouchable(t)) continue;

    FaceEachOther(from, t, call.attackPoint);
    element = TrailElement(element);
    const int32_t damage = Damage(t, call.power, element);
    // The combo counts only HP that was there to lose: a blow of 80 on a fighter with 30 left adds
    // 30.
    const int32_t counted = std::min(damage, t.hp);

    // Reads the state before ApplyHitReaction changes it, and relies on the reeling states forming
    // one unbroken range. A blow on a fighter outside it restarts the count at 1 even if another
    // is still reeling.
    if (t.state < kStateHitLight || t.state > kStateStunned) {
      gHitCounterState = 1;
      gHitCount = 1;
      // MENDED: one blow can deal more than the counter shows; capped here as on the
      // extending path.
      gComboDamage = std::min(counted, kComboDamageCap);
    } else {
      // KEPT: the cap ends the whole scan, so later rows are not tested in this call.
      if (gHitCount > kHitCountCap) return result;
      // The cap is tested before the increment, so 49 still becomes 50 and the next blow on a
      // reeling fighter stops above.
      gHitCount += 1;
      gComboDamage = std::min(gComboDamage + counted, kComboDamageCap);
    }

    t.hp -= damage;
    if (gTitleMenuChoice == 1) t.hp = t.maxHp;
    if (t.hp < 0) t.hp = 0;

    int hitType = call.hitType;
    const bool rightStruck = call.attackPoint == rightPoint;
    const bool leftStruck = call.attackPoint == leftPoint;
    const bool playerBlow = i > 0;
    if (playerBlow) {
      if ((rightSword == kHealingSword && player.motion == kHealingMotionRight) ||
          (leftSword == kHealingSword && player.motion == kHealingMotionLeft)) {
        // Healing takes the full damage, not the counted part, in whole fifths: 52 gives 10 and 4
        // gives 0.
        player.hp = std::min(player.hp + damage / 5, player.maxHp);
      }
      if ((rightSword == kHammerSword && rightStruck) ||
          (leftSword == kHammerSword && leftStruck && player.motion == kHammerSpecialLeft)) {
        // A hammer in the left hand makes this a crush for either hand; with only the right one,
        // motion 15 crushes and its other blows stun. The sound and effects below see the changed
        // type.
        hitType = (player.motion == kHammerSpecialRight || leftSword == kHammerSword) ? kHitCrush : kHitStun;
      }
    }

    if (playerBlow && ((rightStruck && rightSword == kHammerSword) || (leftStruck && leftSword == kHammerSword))) {
      PlaySound(kSoundPiko);
    } else if (gSelectedCharacter == 1 && call.attacker == 0) {
      PlaySound(kSoundAttack);
    } else if (leftStruck && (hitType == kHitMedium || hitType == kHitKnockDownHeavy)) {
      PlaySound(kSoundLeftAttack);
    } else {
      PlaySound(kSoundRightAttack);
    }

    SpawnHitEffect(kHitFlash, t.bodyFrame);
    const bool darkPlayerBlow =
        playerBlow && ((rightSword == kHealingSword && rightStruck) || (leftSword == kHealingSword && leftStruck));
    const bool darkEnemyBlow = i == 0 && DarkKind(from.kind) && IsOwnAttackPoint(from, call.attackPoint);
    // A struck fighter gets at most one burst: dark goes before element, and element before hit
    // type. Light and medium blows have no burst of their own.
    if (darkPlayerBlow || darkEnemyBlow) {
      SpawnHitEffect(kDarkBurst, t.bodyFrame);
    } else if (element >= 1 && element <= 4) {
      SpawnHitEffect(kElementBurst, t.bodyFrame, element);
    } else if (hitType == kHitKnockDownHeavy) {
      SpawnHitEffect(kBurstBack, t.bodyFrame);
    } else if (hitType == kHitKnockDown || (hitType >= kHitKnockBack && hitType <= kHitCrush)) {
      SpawnHitEffect(kBurstFront, t.bodyFrame);
    }
    if (damage > 50) SpawnHitEffect(kBigHitFlash, t.bodyFrame);

    ApplyHitReaction(&t, call.reactionSpeed, hitType);
    result = 0;
  }
  return result;
}

void ApplyHitReaction(Actor* target, float reactionSpeed, int hitType) {
  Actor* t = target;
  t->reactionSpeed = reactionSpeed;
  int type = hitType;
  // Order matters: a refused reaction first falls back to a knock-down, which permission 0 can
  // then reduce again. A launch can go from 5 to 2 to 0, and a stun from 7 to 3 to 1. A crush is
  // never reduced.
  if (type == kHitKnockBack && t->reactionAllowed[1] == 0) type = kHitKnockDown;
  if ((type == kHitLaunch || type == kHitLaunchHigh) && t->reactionAllowed[2] == 0) type = kHitKnockDown;
  if (type == kHitStun && t->reactionAllowed[3] == 0) type = kHitKnockDownHeavy;
  if (t->reactionAllowed[0] == 0) {
    if (type == kHitKnockDown) {
      type = kHitLight;
    } else if (type == kHitKnockDownHeavy) {
      type = kHitMedium;
    }
  }

  const int32_t state = t->state;
  switch (type) {
    case kHitLight:
    case kHitMedium:
    case kHitKnockDown:
    case kHitKnockDownHeavy: {
      if (state == kStateKnockDown || state == kStateKnockBack) {
        gViewField = 0.7f;
      } else if (state == kStateKnockDownHeavy) {
        gViewField = 0.7f;
        if (t->frameTime > 49.0f) {
          // Setting the frame back keeps the fighter longer at or below 53, where blows still
          // land: 51 becomes 49.8. Two pairs of blow type and player motion set it back less.
          float back = 1.2f;
          if (type == kHitMedium && gActors[0].motion == 21) back = 0.1f;
          if (type == kHitKnockDown && gActors[0].motion == 19) back = 0.5f;
          t->frameTime -= back;
        }
      } else if (state == kStateLaunched) {
        gViewField = 0.6f;
        Relaunch(t);
      } else {
        gViewField = 0.7f;
        static constexpr int32_t kStates[4] = {kStateHitLight, kStateHitMedium, kStateKnockDown, kStateKnockDownHeavy};
        static constexpr float kFrames[4] = {30.0f, 45.0f, 32.0f, 47.0f};
        EnterReaction(t, kStates[type], kFrames[type]);
      }
      break;
    }
    case kHitKnockBack:
      // This reaction ignores the current state, so even a fall or launch under way restarts at
      // 32.
      gViewField = 0.3f;
      EnterReaction(t, kStateKnockBack, 32.0f);
      break;
    case kHitLaunch:
    case kHitLaunchHigh:
      // A knocked-back fighter is not launched, but one in a plain or heavy knock-down is.
      if (state == kStateKnockBack) {
        gViewField = 0.7f;
      } else if (state == kStateLaunched) {
        gViewField = 0.6f;
        Relaunch(t);
      } else {
        gViewField = 0.6f;
        EnterReaction(t, kStateLaunched, 32.0f);
        t->launchSpeed = type == kHitLaunch ? 3.0f : 3.5f;
      }
      break;
    case kHitStun:
      if (state == kStateKnockDown || state == kStateKnockDownHeavy || state == kStateKnockBack) {
        gViewField = 0.7f;
      } else if (state == kStateLaunched) {
        gViewField = 0.6f;
        Relaunch(t);
      } else if (state == kStateStunned) {
        gViewField = 0.5f;
        // A second stun ends the first in a knock-down instead of renewing its 400 ticks.
        t->stunTicks = 0;
        EnterReaction(t, kStateKnockDown, 32.0f);
      } else {
        gViewField = 0.5f;
        EnterReaction(t, kStateStunned, 6.0f);
        t->stunTicks = 400;
      }
      break;
    case kHitCrush:
      t->crushTicks = 0;
      t->state = kStateCrushed;
      break;
    default: break;  // no such reaction
  }
}
