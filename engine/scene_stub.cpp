#include "engine/scene_stub.h"

bool PlaceholderSceneFrame() { return true; }
