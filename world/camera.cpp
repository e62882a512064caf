#include "world/camera.h"

int32_t gFirstPersonView = 0;
