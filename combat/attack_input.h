// The player's attack buttons: taps, combo links and charge moves.
#pragma once
#include <array>
#include <cstdint>

#include "combat/motion_tables.h"  // the hold counters gHoldX and gHoldZ

struct Actor;

// Per player character: a link input was seen inside the running motion's link window.
extern std::array<int32_t, 2> gComboLinkFlag;

// One tick of attack input for the player row; ends with the selected character's combo logic.
void DecodeAttackInput(Actor* player);
void UpdateComboChar0(Actor* player);
void UpdateComboChar1(Actor* player);
// Empty the six tap slots and start the move chosen by chargeRequest (left as it is).
void StartChargeMoveChar0(Actor* player);
void StartChargeMoveChar1(Actor* player);
