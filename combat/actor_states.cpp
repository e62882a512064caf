/*
 * Advances a fighter by one tick according to its state number, which picks a handler from a
 * table. Frame time is both the place in the animation and the clock of the state: sounds, impacts
 * and state changes are tied to ranges of it, except where a tick counter or the flight decides.
 * Reactions to hits finish by returning to Idle with the queued taps dropped, while Walk, Run and
 * item use keep them. Slot 0 is the player; other slots are enemies, which differ in how they
 * leave Walk and Run, die and find their motion handler. The death timer and the crushed pose are
 * kept per slot outside the actor.
 */
#include "combat/actor_states.h"

#include "combat/effects.h"
#include "combat/enemies.h"
#include "combat/motions.h"
#include "engine/music.h"
#include "engine/pad.h"
#include "engine/scene_root.h"
#include "engine/sound.h"
#include "platform/rm_animation.h"
#include "platform/rm_frame.h"
#include "scenes/save_records.h"
#include "world/game_scene.h"
#include "world/population.h"
#include "world/room_items.h"

constexpr std::array<ActorStateHandler, kActorStateCount> gActorStateHandlers = std::to_array<ActorStateHandler>({
    ActorStateIdle,
    ActorStateWalk,
    ActorStateRun,
    ActorStateHitLight,
    ActorStateHitMedium,
    ActorStateKnockDown,
    ActorStateKnockDownHeavy,
    ActorStateKnockBack,
    ActorStateLaunched,
    ActorStateStunned,
    ActorStateUseItem,
    RunMotionHandler,
    ActorStateCrushed,
});
// Pins the table size and the place of the motion entry only; the other entries must be kept in
// the order of the state ids by hand.
static_assert(gActorStateHandlers.size() == 13 && gActorStateHandlers[kStateMotion] == RunMotionHandler);

std::array<int32_t, kActorCount> gDeathTimer{};
std::array<std::array<float, 3>, kActorCount> gCrushedPosition{};
std::array<std::array<float, 3>, kActorCount> gCrushedDirection{};
std::array<std::array<float, 3>, kActorCount> gCrushedUp{};

namespace {
constexpr uint32_t kDirectionBits = kPadUp | kPadDown | kPadLeft | kPadRight;
constexpr int kReviveItem = 4;
constexpr int kBagSlots = 8;

constexpr float kSpiralRingRate = 0.0111111f;  // one ninetieth

constexpr int kGetUpInvulnerableTicks = 90;

bool In(float v, float lo, float hi) { return v >= lo && v <= hi; }

// Without an animation set nothing is posed, but the state still runs on frame time.
void Pose(Actor* a) {
  if (a->animationSet) a->animationSet->SetTime(a->frameTime);
}

// Moves the body along its own z axis; fighters face -z, so a positive d is backwards.
void SlideBack(Actor* a, float d) {
  // The frame is its own reference, so the offset is added to where it stands and builds up tick
  // by tick.
  if (a->bodyFrame) a->bodyFrame->SetPosition(a->bodyFrame, 0.0f, 0.0f, d);
}

// With a speed near zero, frame time would hardly move and the reaction would not reach its end
// frame.
void FixReactionSpeed(Actor* a) {
  if (a->reactionSpeed <= 0.01f) a->reactionSpeed = 0.05f;
}

// The coordinates are relative to ref: the body frame puts the effects on the fighter, the scene
// root at a place in the world.
void SpawnImpactEffects(int owner, plat::Frame* ref, float x, float flashY, float sparksY, float z) {
  SpawnEffect(kEffectFlash, 1, owner, ref, 1, 0.025f, 5.0f, 5.0f, x, flashY, z, 0.9f, 0.9f, 1.0f, 13, 0.0f, 0);
  SpawnEffect(kEffectSparks, 2, owner, ref, 10, 0.05f, 4.0f, 1.0f, x, sparksY, z, 1.0f, 1.0f, 1.0f, 14, 0.0f, 0);
}

void ImpactFlash(Actor* a) { SpawnImpactEffects(a->slot, a->bodyFrame, 0.0f, 0.01f, 0.2f, 0.0f); }

void Impact(Actor* a) {
  PlaySound(kSoundDown);
  ImpactFlash(a);
}

// The charge-flash pair shown by an item use and a revive.
void HealFlash(Actor* a) {
  SpawnEffect(kEffectGather, 2, a->slot, a->bodyFrame, 15, 0.03f, 2.0f, 6.0f, 0.0f, 1.0f, 0.0f, 0.7f, 1.0f, 0.9f, 18,
              0.0f, 0);
  SpawnEffect(kEffectFlash, 5, a->slot, a->bodyFrame, 3, 0.01f, 1.0f, 3.0f, 0.0f, 0.0f, 0.0f, 0.7f, 1.0f, 0.9f, 11,
              0.0f, 0);
}

void GetUp(Actor* a) {
  SpawnEffect(kEffectSpiralRing, 2, a->slot, a->bodyFrame, 36, kSpiralRingRate, 2.0f, a->radius, 0.0f, a->radius * 0.5f,
              0.0f, 0.8f, 0.8f, 1.0f, 18, 0.0f, 0);
  a->invulnerableTicks = kGetUpInvulnerableTicks;
  EndAndClearActorState(a);
}

struct SparkSpec {
  float height;
  float r, g, b;
};
constexpr auto kFullHealSparks = std::to_array<SparkSpec>({
    {1.5f, 0.5f, 1.0f, 1.0f},
    {1.4f, 1.0f, 0.5f, 1.0f},
    {1.3f, 1.0f, 1.0f, 0.5f},
    {1.2f, 0.5f, 1.0f, 0.5f},
    {1.1f, 0.5f, 0.5f, 1.0f},
    {1.0f, 1.0f, 0.5f, 0.5f},
});
static_assert(kFullHealSparks.size() == 6);

}  // namespace

void SpawnFullHealSparks() {
  for (const SparkSpec& s : kFullHealSparks) {
    SpawnEffect(kEffectSparks, 2, 0, gActors[0].bodyFrame, 10, 0.025f, 3.0f, 1.5f, 0.0f, s.height, 0.0f, s.r, s.g, s.b,
                18, 0.0f, 0);
  }
}

namespace {

// Leaves state and frame time alone. The player is still in KnockDown, held at frame 40; with hp
// restored, the next tick takes the living path, runs on to frame 45 and gets up.
void Revive(Actor* a, int bagSlot) {
  PlaySound(kSoundHeal);
  a->hp = a->maxHp;
  HealFlash(a);
  SpawnFullHealSparks();
  gPlayerStatus.bagItems[bagSlot] = 0;
}

// The end of a death: an enemy is counted and released, the player revived by the first
// revive item in the bag or the game lost.
void FinishDeath(Actor* a) {
  if (a->slot != 0) {
    gDefeatedCount += 1;
    ReleaseEnemy(a->slot);
    return;
  }
  for (int i = 0; i < kBagSlots; ++i) {
    if (gPlayerStatus.bagItems[i] == kReviveItem) {
      Revive(a, i);
      return;
    }
  }
  ClearRoomItems();
  PlayMusic(kMusicGameOver, 60000);
  gGameSubState = kSubStateFadeOut;
}

bool ValidSlot(const Actor* a) { return a->slot >= 0 && a->slot < kActorCount; }
}  // namespace

void EndActorState(Actor* a) {
  a->frameTime = 1.0f;
  a->state = kStateIdle;
}

// A tap left in the queue would start an opening blow as soon as the fighter is back in Idle.
void EndAndClearActorState(Actor* a) {
  EndActorState(a);
  for (int32_t& c : a->commandQueue) c = 0;
  a->chargeRequest = 0;
}

bool RunActorState(Actor* a) {
  // MENDED: the table has no entry past Crushed; a stray state ends instead of jumping wild.
  if (a->state < 0 || a->state >= kActorStateCount) {
    EndAndClearActorState(a);
    return true;
  }
  return gActorStateHandlers[a->state](a);
}

bool ActorStateIdle(Actor* a) {
  Pose(a);
  a->frameTime += 0.1f;
  if ((a->input[0] & kDirectionBits) && gGameSubState != kSubStateRingMenu && gGameSubState != kSubStateComboMenu) {
    a->state = kStateWalk;
  }
  // Comes after the direction check so that an item request wins over a step made in the same
  // tick.
  if (a->slot == 0 && gPlayerStatus.itemUseRequest > 0) {
    a->frameTime = 60.0f;
    a->state = kStateUseItem;
    return true;
  }
  if (a->frameTime >= 5.0f) a->frameTime = 1.0f;
  return true;
}

bool ActorStateWalk(Actor* a) {
  Pose(a);
  a->frameTime += 0.13f;
  if (a->slot == 0) {
    // The range is a little wider than the step of 0.13, so it cannot be jumped over. From 12.0
    // the frame goes 12.91, 13.04, 13.17, and only 13.04 falls inside.
    if (In(a->frameTime, 12.92f, 13.08f)) PlaySound(kSoundStep);
    if (In(a->frameTime, 15.92f, 16.08f)) PlaySound(kSoundStep2);
    if (!(a->input[0] & kDirectionBits)) {
      EndActorState(a);
      return true;
    }
  }
  // Coming from Idle the frame is far below 10, so it is lifted to the start of the walk. Frames
  // 10 to 12 play once as a lead-in, then 12 to 18 repeat.
  if (a->frameTime < 10.0f) {
    a->frameTime = 10.0f;
  } else if (a->frameTime >= 18.0f) {
    a->frameTime = 12.0f;
  }
  return true;
}

// Unlike Walk, this has no lower bound on frame time, so whatever starts a run must also set its
// frame.
bool ActorStateRun(Actor* a) {
  Pose(a);
  a->frameTime += 0.15f;
  if (a->slot == 0) {
    if (In(a->frameTime, 22.92f, 23.08f)) PlaySound(kSoundStep);
    if (In(a->frameTime, 25.92f, 26.08f)) PlaySound(kSoundStep2);
    if (!(a->input[0] & kDirectionBits)) {
      EndActorState(a);
      return true;
    }
  }
  if (a->frameTime >= 28.0f) a->frameTime = 22.0f;
  return true;
}

bool ActorStateHitLight(Actor* a) {
  FixReactionSpeed(a);
  Pose(a);
  a->frameTime += a->reactionSpeed;
  if (a->frameTime <= 31.0f) SlideBack(a, 0.025f);
  if (a->frameTime >= 32.0f) EndAndClearActorState(a);
  return true;
}

bool ActorStateHitMedium(Actor* a) {
  FixReactionSpeed(a);
  Pose(a);
  a->frameTime += a->reactionSpeed;
  if (a->frameTime >= 47.0f) EndAndClearActorState(a);
  return true;
}

bool ActorStateKnockDown(Actor* a) {
  FixReactionSpeed(a);
  Pose(a);
  const bool alive = a->hp >= 1;
  a->frameTime += alive ? a->reactionSpeed * 1.5f : a->reactionSpeed;
  if (In(a->frameTime, 38.0f, 38.2f)) Impact(a);
  // The push fades as the fall goes on and is weaker for the dead: at frame 36 it is 0.045 for the
  // living and 0.018 for the dead.
  if (a->frameTime <= 38.0f) SlideBack(a, (45.0f - a->frameTime) * (alive ? 0.005f : 0.002f));
  if (a->frameTime >= 45.0f) {
    GetUp(a);
    return true;
  }
  // Holds the dead on the ground at frame 40, short of the get-up at 45. The timer gives a second
  // impact on tick 119 and ends the death on tick 121, then returns to 0 for the slot's next
  // death.
  if (a->frameTime >= 40.0f && a->hp < 1 && ValidSlot(a)) {
    a->frameTime = 40.0f;
    int32_t& timer = gDeathTimer[a->slot];
    timer += 1;
    if (timer == 119) {
      SpawnImpactEffects(0, gSceneRoot, a->position[0], a->groundPoint[1] + 0.01f, a->groundPoint[1] + 0.2f,
                         a->position[2]);
    }
    if (timer > 120) {
      timer = 0;
      for (int32_t& c : a->commandQueue) c = 0;
      a->chargeRequest = 0;
      FinishDeath(a);
    }
  }
  return true;
}

// Does not look at hp: the wait and the end of a death exist only in ActorStateKnockDown.
bool ActorStateKnockDownHeavy(Actor* a) {
  FixReactionSpeed(a);
  Pose(a);
  a->frameTime += a->frameTime <= 52.0f ? a->reactionSpeed : 1.5f * a->reactionSpeed;
  if (In(a->frameTime, 53.0f, 53.2f)) Impact(a);
  if (a->frameTime >= 60.0f) GetUp(a);
  return true;
}

bool ActorStateKnockBack(Actor* a) {
  // KEPT: no lower bound on the reaction speed here; every knock-back comes with a positive one.
  Pose(a);
  a->frameTime += 2.0f * a->reactionSpeed;
  if (In(a->frameTime, 38.0f, 38.2f)) Impact(a);
  // The push shrinks to nothing at frame 40, from 0.2 at frame 36; past 40 the factor would turn
  // negative and pull the fighter forward.
  if (a->frameTime <= 40.0f) SlideBack(a, (40.0f - a->frameTime) * 0.05f);
  if (a->frameTime >= 45.0f) GetUp(a);
  return true;
}

bool ActorStateLaunched(Actor* a) {
  Pose(a);
  if (a->frameTime >= 38.1f) {
    a->frameTime += 0.12f;
  } else {
    a->frameTime += 0.08f;
    // Launch speed minus gravity over the air time is the current upward speed. The clip waits for
    // the flight: at most frame 36 while rising, 38 while falling. On the ground it jumps to 38.1,
    // which selects the first branch from then on, so the landing impact comes once.
    if (a->launchSpeed - a->airTime * a->gravity > 0.0f) {
      SlideBack(a, 0.02f);
      if (a->frameTime > 36.0f) a->frameTime = 36.0f;
    } else if (a->position[1] > a->groundPoint[1]) {
      SlideBack(a, 0.02f);
      if (a->frameTime > 38.0f) a->frameTime = 38.0f;
    } else if (a->frameTime > 36.0f) {
      a->frameTime = 38.1f;
      Impact(a);
    }
  }
  if (a->frameTime >= 45.0f) GetUp(a);
  return true;
}

bool ActorStateStunned(Actor* a) {
  Pose(a);
  a->frameTime += 0.05f;
  a->stunTicks -= 1;
  // The counter, not the clip, ends the stun: a count of 3 ends it on the fourth tick, while
  // frames 6 to 9 repeat.
  if (a->stunTicks < 0) {
    a->stunTicks = 0;
    EndAndClearActorState(a);
    return true;
  }
  if (a->frameTime >= 9.0f) a->frameTime = 6.0f;
  return true;
}

bool ActorStateUseItem(Actor* a) {
  Pose(a);
  a->frameTime += 0.05f;
  // Slows this character to a net 0.01 a tick around frame 62, so that stretch lasts about 40
  // ticks instead of about 8.
  if (gSelectedCharacter == 1 && In(a->frameTime, 61.8f, 62.2f)) a->frameTime -= 0.04f;
  if (In(a->frameTime, 61.0f, 61.2f)) {
    HealFlash(a);
    ApplyItemUseRequest();
  }
  if (a->frameTime >= 63.0f) EndActorState(a);
  return true;
}

bool RunMotionHandler(Actor* a) {
  // The motion handler poses the model itself.
  MotionHandler handler = nullptr;
  const int32_t m = a->motion;
  if (a->slot != 0) {
    // The table holds one row of motions per kind, so both indices are checked; a motion id past
    // its row would otherwise pick a handler of the next kind.
    if (a->kind >= 0 && a->kind < kEnemyKindCount && m >= 0 && m < kMotionsPerEnemyKind) {
      handler = gEnemyMotionTable[a->kind * kMotionsPerEnemyKind + m];
    }
  } else if (gSelectedCharacter == 1) {
    if (m >= 0 && m < kMotionCountChar1) handler = gMotionTableChar1[m];
  } else {
    if (m >= 0 && m < kMotionCountChar0) handler = gMotionTableChar0[m];
  }
  // MENDED: a motion id outside its table (or one without a handler) ends the motion rather
  // than calling through a wild entry.
  if (!handler) {
    EndAndClearActorState(a);
    return true;
  }
  return handler(a);
}

bool ActorStateCrushed(Actor* a) {
  if (!ValidSlot(a) || !a->bodyFrame) return true;
  plat::Frame* body = a->bodyFrame;
  auto& pos = gCrushedPosition[a->slot];
  auto& dir = gCrushedDirection[a->slot];
  auto& up = gCrushedUp[a->slot];
  // A count of 0 marks the first tick, when the pose is saved before the body is flattened. The
  // state must therefore be entered with crushTicks at 0, or the slot's older pose would be used.
  if (a->crushTicks == 0) {
    plat::Vec3 p, d, u;
    body->GetPosition(gSceneRoot, &p);
    body->GetOrientation(gSceneRoot, &d, &u);
    pos = {p.x, p.y, p.z};
    dir = {d.x, d.y, d.z};
    up = {u.x, u.y, u.z};
    body->AddScale(plat::Combine::After, 1.2f, 0.05f, 1.2f);
    ImpactFlash(a);
  }
  a->crushTicks += 1;
  // Pins the body to the saved place on every tick, whatever else moved it in between.
  body->SetPosition(gSceneRoot, pos[0], pos[1], pos[2]);
  if (a->crushTicks > 200) {
    ImpactFlash(a);
    body->SetPosition(gSceneRoot, pos[0], pos[1], pos[2]);
    body->SetOrientation(gSceneRoot, dir[0], dir[1], dir[2], up[0], up[1], up[2]);
    EndAndClearActorState(a);
    // Idle would pose the model only on its next run; this shows frame 1 at once.
    if (a->animationSet) a->animationSet->SetTime(1.0f);
  }
  return true;
}
