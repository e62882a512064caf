// The follow camera.
#pragma once
#include <array>
#include <cstdint>

struct FaceSet;

struct CameraState {
  float position[3];
  float previousPosition[3];
  float followDistance;
  float minHeight;
  float groundPoint[3];
};

extern CameraState gCamera;
// F3 toggle: first-person view with tank steering.
extern int32_t gFirstPersonView;
// The player's part frame 0 in the body frame over the last four updates of the first-person
// view, newest first.
extern std::array<std::array<float, 3>, 4> gFirstPersonHistory;

// One tick of the follow camera against the faces (always gCamera and gCameraFaceSet).
void UpdateCamera(CameraState* camera, FaceSet* faces);
// Keeps the camera 0.2 off the walls of the set.
void CameraPushOutOfWalls(CameraState* camera, FaceSet* faces);
// The floor under the camera, at most 0.2 above it, into groundPoint.
void CameraGroundHeight(CameraState* camera, FaceSet* faces);
// Places the mini-map and the actors' icons; clears the fighters' turn rates.
void UpdateCompass();
