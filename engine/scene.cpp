/*
 * Sets the device's render quality, builds a root frame with world, camera target and camera
 * frames under it, and puts a viewport on the camera frame. The frames must come first because the
 * viewport takes gCameraFrame.
 */
#include "engine/scene.h"

#include "engine/graphics.h"
#include "engine/options.h"
#include "platform/rm_frame.h"
#include "platform/rm_viewport.h"

bool SetupRenderQuality() {
  if (!gRMDevice) return false;
  if (!gRMDevice->SetQuality(plat::kRenderFlat)) return false;
  // Any value other than 0 selects linear filtering.
  if (!gRMDevice->SetTextureQuality(gOptions.texturetype != 0 ? plat::kTextureLinear : plat::kTextureNearest))
    return false;
  return gRMDevice->SetRenderMode(plat::kRenderBlendedTransparency | plat::kRenderSortedTransparency);
}

bool CreateSceneFrames() {
  if (!SetupRenderQuality()) return false;
  if (!gD3DRM || !(gSceneRoot = gD3DRM->CreateFrame(nullptr))) return false;
  gSceneRoot->SetSceneBackground(0xFF000000u);
  if (!(gWorldFrame = gD3DRM->CreateFrame(gSceneRoot))) return false;
  if (!(gCameraTarget = gD3DRM->CreateFrame(gSceneRoot))) return false;
  if (!(gCameraFrame = gD3DRM->CreateFrame(gSceneRoot))) return false;
  return true;
}

bool CreateMainViewport() {
  gViewport = gD3DRM && gRMDevice
                  ? gD3DRM->CreateViewport(gRMDevice, gCameraFrame, 0, 0, gRMDevice->GetWidth(), gRMDevice->GetHeight())
                  : nullptr;
  if (!gViewport) {
    ReleaseGraphics();
    return false;
  }
  if (!gViewport->SetBack(100.0f)) {
    ReleaseGraphics();
    return false;
  }
  // Refused: the front plane stays at 1.0, which the view angle is measured against.
  gViewport->SetFront(0.0f);
  return true;
}

bool CreateSceneAndViewport() {
  // The viewport is not tried when the frames fail. When the viewport itself fails,
  // ReleaseGraphics has already run inside CreateMainViewport, so it must stand being called
  // twice.
  if (!CreateSceneFrames() || !CreateMainViewport()) {
    ReleaseGraphics();
    return false;
  }
  return true;
}
