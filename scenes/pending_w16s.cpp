// Stand-ins for calls whose owners have not landed yet.
#include "combat/effects.h"
#include "world/camera.h"
#include "world/render.h"

void UpdateCamera(CameraState*, FaceSet*) {}
void UpdateEffects() {}
void DrawHudQuads() {}
