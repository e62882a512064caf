// The actor state machine: one handler per ActorStateId.
#pragma once
#include <array>

#include "combat/actor.h"

// Runs one tick of the actor's state; returns true.
using ActorStateHandler = bool (*)(Actor* actor);

extern std::array<ActorStateHandler, kActorStateCount> gActorStateHandlers;
