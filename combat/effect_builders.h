// The part builders: each gives every part of a freshly spawned slot its frame and its strip,
// then parks the slot frame above the scene until the kind places it.
#pragma once
#include <array>

#include "combat/effect_pool.h"

// (slot, size, texture): size scales the shape, texture is a texture id.
using EffectBuilder = void (*)(int slot, float size, int texture);

void BuildEffectShadowQuads(int slot, float size, int texture);
void BuildEffectQuads(int slot, float size, int texture);
void BuildEffectQuads2(int slot, float size, int texture);
void BuildEffectSheetQuads(int slot, float size, int texture);
void BuildEffectQuads3(int slot, float size, int texture);
void BuildEffectRings(int slot, float size, int texture);
void BuildEffectSwordRibbon(int slot, float size, int texture);
void BuildEffectBoltRibbon(int slot, float size, int texture);
void BuildEffectShards(int slot, float size, int texture);
void BuildEffectCrosses(int slot, float size, int texture);

// Index = builder number.
extern const std::array<EffectBuilder, kEffectBuilderCount> gEffectBuilders;

// Where parked effects and parts wait: this far above their reference.
constexpr float kEffectParkHeight = 100.0f;
