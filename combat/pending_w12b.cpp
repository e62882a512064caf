// Stand-ins for pieces that other work brings; none of them changes what the game does.
#include <utility>

#include "combat/effects.h"

namespace {
SpawnEffectSeam& Seam() {
  static SpawnEffectSeam seam;
  return seam;
}
}  // namespace

// No effect is made; a test seam still sees the spawn (the positional form is stood in for
// elsewhere).
void SetSpawnEffectSeam(SpawnEffectSeam seam) { Seam() = std::move(seam); }
void SpawnEffect(const SpawnArgs& a) {
  if (Seam()) Seam()(a);
}
