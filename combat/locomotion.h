// The player's walking, running and turning.
#pragma once

// One tick of the player's locomotion from the pad.
void UpdatePlayerLocomotion();
