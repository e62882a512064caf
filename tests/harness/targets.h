// Fighters for tests: fill and empty an enemy row the way the game's enemy slots do.
#pragma once

#include "platform/math3d.h"

namespace harness {

// Row slot (1-3) becomes an enemy of kind (0-19) standing at position (scene root frame),
// facing +z, with the kind's model from the current folder, its parameter row scaled by the
// difficulty option, Idle at frame 1 and active. Needs gSceneRoot and gWorldFrame. False
// (the row left inactive, nothing kept) when the slot or kind is out of range or a load fails.
bool PlaceTarget(int slot, int kind, plat::Vec3 position);
// Releases the row's frames, model and compass mark; Idle, frame 0, inactive. An inactive
// row is left as it is.
void RemoveTarget(int slot);

}  // namespace harness
