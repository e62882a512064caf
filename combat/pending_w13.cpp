// Stand-ins for calls whose owners have not landed yet: no hit, no effect, no charge move;
// the test hook and seam already see every call.
#include <utility>

#include "combat/attack_input.h"
#include "combat/effects.h"
#include "combat/hits.h"

namespace {
AttackHitHook gAttackHitHook;
SpawnEffectSeam gSpawnEffectSeam;
}  // namespace

uint8_t ResolveAttackHit(plat::Frame* attackPoint, int attacker, float reach, float power, float reactionSpeed,
                         int element, int hitType) {
  if (!gAttackHitHook) return 1;
  return gAttackHitHook({attackPoint, attacker, reach, power, reactionSpeed, element, hitType});
}

void SetAttackHitHook(AttackHitHook hook) { gAttackHitHook = std::move(hook); }

void SpawnEffect(int kind, int builder, int owner, plat::Frame* refFrame, int partCount, float rate, float size,
                 float param, float x, float y, float z, float r, float g, float b, int texture, float damage,
                 int element) {
  SpawnEffect(SpawnArgs{kind, builder, owner, refFrame, partCount, rate, size, param, x, y, z, r, g, b, texture,
                        damage, element});
}

void SpawnEffect(const SpawnArgs& a) {
  if (gSpawnEffectSeam) gSpawnEffectSeam(a);
}

void SetSpawnEffectSeam(SpawnEffectSeam seam) { gSpawnEffectSeam = std::move(seam); }

void StartChargeMoveChar0(Actor*) {}
