// Stand-ins for pieces that other work brings; none of them changes what the game does.
#include <utility>

#include "combat/effects.h"
#include "combat/motions.h"

int32_t gHoldX = 0;
int32_t gHoldZ = 0;
int32_t gMotionLoopCounter = 0;

namespace {
SpawnEffectSeam& Seam() {
  static SpawnEffectSeam seam;
  return seam;
}
}  // namespace

// No effect is made; a test seam still sees the spawn.
void SetSpawnEffectSeam(SpawnEffectSeam seam) { Seam() = std::move(seam); }
void SpawnEffect(const SpawnArgs& a) {
  if (Seam()) Seam()(a);
}
void SpawnEffect(int kind, int builder, int owner, plat::Frame* refFrame, int partCount, float rate, float size,
                 float param, float x, float y, float z, float r, float g, float b, int texture, float damage,
                 int element) {
  SpawnEffect(SpawnArgs{kind, builder, owner, refFrame, partCount, rate, size, param, x, y, z, r, g, b, texture,
                        damage, element});
}
