// The effect records: 100 effect slots, each with its parts, each part with the visual that
// draws its strip. Field order and types as the effect pool keeps them.
#pragma once
#include <array>
#include <cstdint>

#include "engine/effect_visual.h"
#include "platform/im_draw.h"
#include "platform/rm_fwd.h"

struct EffectPart {
  plat::Frame* frame;        // part frame, child of the slot frame
  plat::Material* material;  // emissive only
  EffectVisual visual;
  float vec[3];
  float life;
};

struct EffectSlot {
  plat::Frame* frame;     // slot frame, child of gSceneRoot; null = free
  plat::Frame* refFrame;  // borrowed
  EffectPart* parts;      // partCount parts
  float x, y, z;
  float r, g, b;
  float rate;
  float timer;
  float param;
  float damage;
  int32_t element;
  int32_t kind;
  int32_t partCount;
  int32_t owner;
  int32_t state;
};

constexpr int kEffectSlotCount = 100;
extern std::array<EffectSlot, kEffectSlotCount> gEffectSlots;

// One tick of every slot.
void UpdateEffects();
// Frees one slot and everything it made.
void ReleaseEffectSlot(int slot);
