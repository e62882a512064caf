// The fixed top of the 3D frame graph and the one viewport (created by CreateSceneAndViewport).
#pragma once
#include "platform/rm_fwd.h"

extern plat::Frame* gSceneRoot;     // root of the scene, no parent
extern plat::Frame* gWorldFrame;    // child of the root: actors, map, effects, mini-map
extern plat::Frame* gCameraTarget;  // child of the root: the point the camera looks at
extern plat::Frame* gCameraFrame;   // child of the root: the viewport's camera
extern plat::Viewport* gViewport;   // the viewport on gRMDevice seen from gCameraFrame
