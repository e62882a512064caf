/*
 * Checks the slot, and for a new enemy also the kind and the world frame, before calling the
 * game's enemy functions; slot 0 is refused.
 */
#include "harness/targets.h"

#include "combat/actor.h"
#include "combat/enemies.h"
#include "engine/graph_root.h"

namespace harness {

bool PlaceTarget(int slot, int kind, plat::Vec3 position) {
  if (slot < 1 || slot >= kActorCount || kind < 0 || kind >= kEnemyKindCount || !gWorldFrame) return false;
  RemoveTarget(slot);
  return CreateEnemy(slot, kind, position.x, position.y, position.z);
}

void RemoveTarget(int slot) {
  if (slot < 1 || slot >= kActorCount) return;
  ReleaseEnemy(slot);
}

}  // namespace harness
