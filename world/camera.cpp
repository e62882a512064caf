#include "world/camera.h"

CameraState gCamera{};
int32_t gFirstPersonView = 0;
