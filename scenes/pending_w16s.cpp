// Stand-ins for calls whose owners have not landed yet.
#include "world/camera.h"
#include "world/render.h"
#include "world/rooms.h"

bool EnterRoom() { return true; }
void ResetRoomState() {}
void UpdateCamera(CameraState*, FaceSet*) {}
void DrawHudQuads() {}
