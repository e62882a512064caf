// The room's map layers: the frames and meshes live with the graphics they are released with.
#pragma once
#include "engine/map_frames.h"
