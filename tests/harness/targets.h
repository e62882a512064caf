// Fighters for tests: fill and empty an enemy row through the game's own enemy slots.
#pragma once

#include "platform/math3d.h"

namespace harness {

// Row slot (1-3) becomes an enemy of kind (0-19) standing at position (scene root frame), as
// CreateEnemy makes it (any enemy there first released). Needs gSceneRoot and gWorldFrame.
// False (the row left inactive, nothing kept) when the slot or kind is out of range or a load
// fails.
bool PlaceTarget(int slot, int kind, plat::Vec3 position);
// ReleaseEnemy: the row's frames, model and compass mark go; an inactive row is left as it is.
void RemoveTarget(int slot);

}  // namespace harness
