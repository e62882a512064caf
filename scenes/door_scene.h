// The door cut scenes (scene 6): a gate's door opens between fades, then play resumes.
#pragma once
#include <cstdint>

constexpr int kFirstDoor = 10;
constexpr int kDoorCount = 5;  // doors 10-14

// The door script's state, 0-3; 0 when no door scene runs.
extern int32_t gDoorStep;

// Starts door id (10-14) from inside a game tick; false when a scene-graph call failed (the
// scene still runs to its end). Keeps gNextTickTime.
bool StartDoorScene(int id);
void DoorSceneTick(int id);
void UpdateDoorScene();
bool RenderDoorScene();
