/*
 * Zero-initialised storage, so each slot starts in state 0, kEffectFree.
 */
#include "combat/effects.h"

std::array<EffectSlot, kEffectSlotCount> gEffectSlots{};
