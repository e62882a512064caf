// The thirteen actor states: one handler per ActorStateId, run once per tick for every active
// row in slot order.
#pragma once
#include <array>
#include <cstdint>

#include "combat/actor.h"

// Poses the fighter, advances its state by one tick; the result is always true.
using ActorStateHandler = bool (*)(Actor* actor);

bool ActorStateIdle(Actor* actor);
bool ActorStateWalk(Actor* actor);
bool ActorStateRun(Actor* actor);
bool ActorStateHitLight(Actor* actor);
bool ActorStateHitMedium(Actor* actor);
bool ActorStateKnockDown(Actor* actor);
bool ActorStateKnockDownHeavy(Actor* actor);
bool ActorStateKnockBack(Actor* actor);
bool ActorStateLaunched(Actor* actor);
bool ActorStateStunned(Actor* actor);
bool ActorStateUseItem(Actor* actor);
// The Motion state: runs the handler of the fighter's motion id from its character's or
// kind's table.
bool RunMotionHandler(Actor* actor);
bool ActorStateCrushed(Actor* actor);

// Index = ActorStateId.
extern const std::array<ActorStateHandler, kActorStateCount> gActorStateHandlers;

// Runs the handler of the row's state; a state outside the table ends in Idle.
bool RunActorState(Actor* actor);

// Ticks each fighter has lain dead, by slot.
extern std::array<int32_t, kActorCount> gDeathTimer;
// The body frame's pose relative to the scene root when its Crushed state began, by slot.
extern std::array<std::array<float, 3>, kActorCount> gCrushedPosition;
extern std::array<std::array<float, 3>, kActorCount> gCrushedDirection;
extern std::array<std::array<float, 3>, kActorCount> gCrushedUp;

// The six coloured sparks of a full heal (a revive item, the life stone) around the player's
// body frame.
void SpawnFullHealSparks();

// Ends the state: Idle at frame 1.
void EndActorState(Actor* actor);
// Ends the state and empties the tap queue and the charge request.
void EndAndClearActorState(Actor* actor);
