// The per-tick updates of the 23 effect kinds, each taking its slot number, and the helpers
// they share.
#pragma once
#include <array>

#include "combat/effect_pool.h"

using EffectKindUpdate = void (*)(int slot);

void UpdateEffectShadow(int slot);
void UpdateEffectTrail(int slot);
void UpdateEffectFlash(int slot);
void UpdateEffectBurst(int slot);
void UpdateEffectBurstUp(int slot);
void UpdateEffectBurstFront(int slot);
void UpdateEffectBurstBack(int slot);
void UpdateEffectSparks(int slot);
void UpdateEffectSpinFlash(int slot);
void UpdateEffectChargeAura(int slot);
void UpdateEffectMissile(int slot);
void UpdateEffectSwordTrail(int slot);
void UpdateEffectLightning(int slot);
void UpdateEffectLightningMoving(int slot);
void UpdateEffectSparkleCloud(int slot);
void UpdateEffectArcBomb(int slot);
void UpdateEffectPillar(int slot);
void UpdateEffectArcBomb2(int slot);
void UpdateEffectIceCrystal(int slot);
void UpdateEffectGather(int slot);
void UpdateEffectMissile2(int slot);
void UpdateEffectSpiralRing(int slot);
void UpdateEffectPillar2(int slot);

// Index = kind; entry 0 (a free slot) runs nothing.
extern const std::array<EffectKindUpdate, kEffectKindCount + 1> gEffectKindUpdates;

// A random value from 0 up to length in steps of 0.01.
float RandomOffset(float length);
// Writes the effect colour less amount into every channel of the part's material.
void FadeEffectPart(const EffectSlot& s, EffectPart& p, float amount);
// One tick of a fade-out: the timer advances by step; past 1 the slot is finished (false),
// else every part is faded by the timer (true).
bool FadeEffectStep(EffectSlot& s, float step);
// Writes the effect colour, unfaded, into every part.
void ShowEffectColour(const EffectSlot& s);
// Turns the part frame toward the camera without rolling.
void FaceEffectCamera(EffectPart& p);
// Puts the part frame far above the slot frame.
void ParkEffectPart(const EffectSlot& s, EffectPart& p);
// The slot frame's position relative to the scene root, into the slot's x, y, z.
void StoreEffectWorldPosition(EffectSlot& s);
