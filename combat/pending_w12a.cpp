// Stand-ins for calls whose owners have not landed yet; each does nothing harmful.
#include <utility>

#include "combat/hits.h"

namespace {
AttackHitHook& Hook() {
  static AttackHitHook hook;
  return hook;
}
}  // namespace

void SetAttackHitHook(AttackHitHook hook) { Hook() = std::move(hook); }
uint8_t RunAttackHit(const AttackHitCall&) { return 1; }  // nothing is hit

uint8_t ResolveAttackHit(plat::Frame* attackPoint, int attacker, float reach, float power, float reactionSpeed,
                         int element, int hitType) {
  const AttackHitCall call{attackPoint, attacker, reach, power, reactionSpeed, element, hitType};
  return Hook() ? Hook()(call) : RunAttackHit(call);
}
