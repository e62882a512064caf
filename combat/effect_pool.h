// The effect pool: 100 effect slots, 0-6 persistent.
#pragma once

// One tick of every effect slot.
void UpdateEffects();
// Frees one slot.
void ReleaseEffectSlot(int slot);
