/*
 * Gives up scene objects through references to the callers' pointers, so a repeated call finds
 * null and does nothing.
 */
#include "engine/scene_release.h"

#include "platform/rm_mesh.h"
#include "platform/rm_viewport.h"

void ReleaseSceneFrame(plat::Frame*& frame, plat::Frame* parent) {
  if (!frame) return;
  // Detaching needs the frame still alive, so it comes before Release.
  if (parent) parent->DeleteChild(frame);
  frame->Release();
  frame = nullptr;
}

void ReleaseSceneMesh(plat::MeshBuilder*& mesh) {
  if (!mesh) return;
  mesh->Release();
  mesh = nullptr;
}

void ReleaseSceneViewport(plat::Viewport*& viewport) {
  if (!viewport) return;
  viewport->Release();
  viewport = nullptr;
}
