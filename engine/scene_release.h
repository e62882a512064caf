// Release of scene-graph objects held in program-wide pointers: each releases only an object
// that exists, detaches a frame from its parent first (when both exist) and clears the pointer.
#pragma once
#include "platform/rm_fwd.h"

void ReleaseSceneFrame(plat::Frame*& frame, plat::Frame* parent);
void ReleaseSceneMesh(plat::MeshBuilder*& mesh);
void ReleaseSceneViewport(plat::Viewport*& viewport);
