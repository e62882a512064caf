/*
 * Defines the one shared fighter table, zeroed at start: null pointers, Idle, inactive.
 */
#include "combat/actor.h"

std::array<Actor, kActorCount> gActors{};
