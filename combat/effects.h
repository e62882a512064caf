// The effect records: 100 effect slots, each with its parts, each part with the visual that
// draws its strip. Field order and types as the effect pool keeps them.
#pragma once
#include <array>
#include <cstdint>
#include <functional>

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

constexpr int kPersistentEffectSlots = 7;  // slots 0-6: four shadows, the charge aura, two sword trails
constexpr int kEffectKindCount = 23;       // kinds 1-23
constexpr int kEffectBuilderCount = 10;    // builders 0-9

enum EffectKind : int32_t {
  kEffectShadow = 1,
  kEffectTrail = 2,
  kEffectFlash = 3,
  kEffectBurst = 4,
  kEffectBurstUp = 5,
  kEffectBurstFront = 6,
  kEffectBurstBack = 7,
  kEffectSparks = 8,
  kEffectSpinFlash = 9,
  kEffectChargeAura = 10,
  kEffectMissile = 11,
  kEffectSwordTrail = 12,
  kEffectLightning = 13,
  kEffectLightningMoving = 14,
  kEffectSparkleCloud = 15,
  kEffectArcBomb = 16,
  kEffectPillar = 17,
  kEffectArcBomb2 = 18,
  kEffectIceCrystal = 19,
  kEffectGather = 20,
  kEffectMissile2 = 21,
  kEffectSpiralRing = 22,
  kEffectPillar2 = 23,
};

// EffectSlot::state values besides the kind's own phases 2-6.
constexpr int32_t kEffectFree = 0;
constexpr int32_t kEffectSpawned = 1;
constexpr int32_t kEffectFinished = 100;

// The arguments of one spawn, in the order of SpawnEffect's parameters. Spawn tables write
// them with designated initialisers, so no two of the floats can trade places unnoticed.
struct SpawnArgs {
  int kind = 0;
  int builder = 0;
  int owner = 0;  // actor row 0-3
  plat::Frame* refFrame = nullptr;
  int partCount = 0;
  float rate = 0;
  float size = 0;  // scale of the builder's shape; not stored
  float param = 0;
  float x = 0, y = 0, z = 0;  // relative to refFrame
  float r = 0, g = 0, b = 0;
  int texture = 0;  // texture id for the builder; not stored
  float damage = 0;
  int element = 0;
};

// Starts an effect in the lowest free slot (only slots 0-6 for an inactive owner). Dropped
// without a word when refFrame is null, no slot is free or the effect cannot be made.
void SpawnEffect(int kind, int builder, int owner, plat::Frame* refFrame, int partCount, float rate, float size,
                 float param, float x, float y, float z, float r, float g, float b, int texture, float damage,
                 int element);
void SpawnEffect(const SpawnArgs& a);

// One tick of every slot, 0 to 99 in order: releases finished slots and those (from 7 on)
// whose owner is no longer active, and runs the kind of every other live slot.
void UpdateEffects();
// Frees one slot and everything it made; a slot without a frame only has its fields cleared.
void ReleaseEffectSlot(int slot);
// Fills slots 0-6 once per run; false unless all seven took their slots.
bool CreatePersistentEffects();

// Test seam, unused by the game: while set, every SpawnEffect call is handed here first with
// its arguments; a false result drops the spawn. An empty function removes the seam.
using SpawnEffectSeam = std::function<bool(const SpawnArgs&)>;
void SetSpawnEffectSeam(SpawnEffectSeam seam);
