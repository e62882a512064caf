#include "engine/scene_release.h"

// Frames, meshes and viewports come with the scene graph; until it exists nothing creates
// them, so these pointers are always null here and there is nothing to release.
// The scene graph replaces these bodies with DeleteChild/Release on the real objects.

void ReleaseSceneFrame(plat::Frame*& frame, plat::Frame* parent) {
  (void)parent;
  frame = nullptr;
}

void ReleaseSceneMesh(plat::MeshBuilder*& mesh) { mesh = nullptr; }

void ReleaseSceneViewport(plat::Viewport*& viewport) { viewport = nullptr; }
