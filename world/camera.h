// The follow camera.
#pragma once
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

struct FaceSet;
// One tick of the follow camera against the faces (always gCamera and gCameraFaceSet).
void UpdateCamera(CameraState* camera, FaceSet* faces);
// F3 toggle: first-person view with tank steering.
extern int32_t gFirstPersonView;

// One tick of the follow camera against the camera collision faces.
void UpdateCamera(CameraState* camera, FaceSet* faces);
// Places the mini-map and the actors' icons; clears the fighters' turn rates.
void UpdateCompass();
