/*
 * Maps each effect kind to its update and supplies the fading, colouring, turning and parking
 * steps the updates share. The helpers work on the slot or part handed to them, and FadeEffectStep
 * drives a whole fade by moving the timer and passing it on as the amount to darken.
 */
#include "combat/effect_kinds.h"

#include "combat/effect_builders.h"
#include "engine/graph_root.h"
#include "platform/random.h"
#include "platform/rm_frame.h"
#include "platform/rm_mesh.h"

// Entry 0 is a null pointer, so it must not be called. The order has to match the kind numbers.
const std::array<EffectKindUpdate, kEffectKindCount + 1> gEffectKindUpdates = std::to_array<EffectKindUpdate>({
    nullptr,
    UpdateEffectShadow,
    UpdateEffectTrail,
    UpdateEffectFlash,
    UpdateEffectBurst,
    UpdateEffectBurstUp,
    UpdateEffectBurstFront,
    UpdateEffectBurstBack,
    UpdateEffectSparks,
    UpdateEffectSpinFlash,
    UpdateEffectChargeAura,
    UpdateEffectMissile,
    UpdateEffectSwordTrail,
    UpdateEffectLightning,
    UpdateEffectLightningMoving,
    UpdateEffectSparkleCloud,
    UpdateEffectArcBomb,
    UpdateEffectPillar,
    UpdateEffectArcBomb2,
    UpdateEffectIceCrystal,
    UpdateEffectGather,
    UpdateEffectMissile2,
    UpdateEffectSpiralRing,
    UpdateEffectPillar2,
});

float RandomOffset(float length) {
  const int c = static_cast<int>(length * 100.0f);
  // MENDED: a length below 0.01 would take the random number modulo 0; it gives 0.
  if (c <= 0) return 0;
  // The remainder stays below c, so length itself is never reached: 4 gives 0 to 3.99.
  return static_cast<float>(plat::Random() % c) * 0.01f;
}

void FadeEffectPart(const EffectSlot& s, EffectPart& p, float amount) {
  // Nothing is clamped: a channel of 0.3 at amount 0.5 is written as -0.2.
  if (p.material) p.material->SetEmissive(s.r - amount, s.g - amount, s.b - amount);
}

bool FadeEffectStep(EffectSlot& s, float step) {
  s.timer += step;
  // On the finishing tick no colour is written, so callers stop at false.
  if (s.timer > 1) {
    s.state = kEffectFinished;
    return false;
  }
  for (int i = 0; i < s.partCount; ++i) FadeEffectPart(s, s.parts[i], s.timer);
  return true;
}

void ShowEffectColour(const EffectSlot& s) {
  for (int i = 0; i < s.partCount; ++i)
    if (s.parts[i].material) s.parts[i].material->SetEmissive(s.r, s.g, s.b);
}

void FaceEffectCamera(EffectPart& p) {
  if (p.frame && gCameraFrame) p.frame->LookAt(gCameraFrame, gSceneRoot);
}

void ParkEffectPart(const EffectSlot& s, EffectPart& p) {
  // Life is left alone; the caller sets it to 0 for reuse or 1 for done.
  if (p.frame) p.frame->SetPosition(s.frame, 0, kEffectParkHeight, 0);
}

void StoreEffectWorldPosition(EffectSlot& s) {
  plat::Vec3 v;
  // On success the spawn offset is overwritten, so later placing by x, y, z must be relative to
  // gSceneRoot. On failure the old values stay.
  if (!s.frame->GetPosition(gSceneRoot, &v)) return;
  s.x = v.x;
  s.y = v.y;
  s.z = v.z;
}
