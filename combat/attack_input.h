// The player's attack buttons: taps, combo links and charge moves.
#pragma once

struct Actor;

// Empty the six tap slots and start the move chosen by chargeRequest (left as it is).
void StartChargeMoveChar0(Actor* player);
