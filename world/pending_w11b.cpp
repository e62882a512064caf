// Stand-ins for routines still to be built; each does nothing and returns its neutral value.
#include "world/physics.h"

void PushPointOutOfWalls(float[3], const float[3], const FaceSet*, float, float) {}
void FindFloorBelow(const float[3], const FaceSet*, float, float[3]) {}

