// The player's attack input: taps, combos and charge moves.
#pragma once

#include "combat/actor.h"

// One tick of the player's attack buttons.
void DecodeAttackInput(Actor* actor);
