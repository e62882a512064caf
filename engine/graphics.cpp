/*
 * Brings up the full-screen display and the 3D device, and takes both down again. InitGraphics
 * clears the pointers, then runs InitDirectDraw before InitDirect3D, because the second needs the
 * DirectDraw object and back buffer of the first. Device enumeration leaves its findings in
 * gDeviceSearch, which then decides the z-buffer and the device. A step that fails releases
 * nothing itself: the pointers stay set and ReleaseGraphics cleans up whatever was made.
 */
#include "engine/graphics.h"

#include "engine/options.h"
#include "engine/map_frames.h"
#include "engine/pictures.h"
#include "engine/graph_release.h"
#include "engine/graph_root.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "platform/rm_mesh.h"
#include "platform/rm_viewport.h"
#include "platform/window.h"

plat::DirectDraw* gDirectDraw = nullptr;
plat::Surface* gPrimarySurface = nullptr;
plat::Surface* gBackBuffer = nullptr;
plat::Surface* gZBuffer = nullptr;
plat::RetainedMode* gD3DRM = nullptr;
plat::Direct3D* gD3D = nullptr;
plat::D3DDevice* gD3DDevice = nullptr;
plat::RMDevice* gRMDevice = nullptr;
// The depth of 16 stays in force when no hardware device is found.
DeviceSearch gDeviceSearch{0, 16, nullptr};
plat::BltFx gClearBltFx{0, 0};

namespace {
GameRecordHooks gGameRecordHooks;

void Box(const char* text, const char* caption) { plat::MessageBox(text, caption, plat::kBoxTopmost); }
}  // namespace

void SetGameRecordHooks(const GameRecordHooks& hooks) { gGameRecordHooks = hooks; }

bool InitGraphics() {
  ResetGraphicsGlobals();
  // On failure the release runs before the box, so the message comes after the attempt to restore
  // the normal display mode.
  if (!InitDirectDraw()) {
    ReleaseGraphics();
    Box("DirectDrawの初期化に失敗しました。", "error");
    return false;
  }
  if (!InitDirect3D()) {
    ReleaseGraphics();
    Box("Direct3Dの初期化に失敗しました。", "error");
    return false;
  }
  return true;
}

// Pointers are overwritten, not released, so this is only for a start where nothing is held yet;
// after a bring-up, ReleaseGraphics must come first.
void ResetGraphicsGlobals() {
  gDeviceSearch = {0, 16, nullptr};
  gDirectDraw = nullptr;
  gPrimarySurface = nullptr;
  gBackBuffer = nullptr;
  gZBuffer = nullptr;
  gD3DRM = nullptr;
  gD3D = nullptr;
  gD3DDevice = nullptr;
  gRMDevice = nullptr;
  gViewport = nullptr;
  gSceneRoot = nullptr;
  gWorldFrame = nullptr;
  gCameraTarget = nullptr;
  gCameraFrame = nullptr;
  gMapFrame = nullptr;
  gMapMesh = nullptr;
  gMiniMapFrame = nullptr;
  gMiniMapMesh = nullptr;
  gActorCollisionMesh = nullptr;
  gCameraCollisionMesh = nullptr;
  gLightmapFrames.fill(nullptr);
  gLightmapMeshes.fill(nullptr);
  gClearBltFx.size = sizeof(plat::BltFx);
  if (gGameRecordHooks.reset) gGameRecordHooks.reset();
}

bool InitDirectDraw() {
  gDirectDraw = plat::DirectDraw::Create();
  if (!gDirectDraw) return false;
  // Exclusive full-screen access has to be granted before the display mode may be changed.
  if (!gDirectDraw->SetCooperativeLevel(plat::kCoopExclusive | plat::kCoopFullscreen | plat::kCoopAllowReboot))
    return false;
  if (!gDirectDraw->SetDisplayMode(gScreenWidth, gScreenHeight, 16)) return false;
  gPrimarySurface = gDirectDraw->CreatePrimarySurface(1);
  if (!gPrimarySurface) {
    Box("FAILED CreateSurface Primary", "");
    return false;
  }
  gBackBuffer = gPrimarySurface->GetAttachedBackBuffer();
  if (!gBackBuffer) {
    Box("FAILED GetAttachedSurface", "");
    return false;
  }
  if (!CheckPixelFormat(gPrimarySurface)) {
    Box("FAILED CheckPixelFormat", "");
    return false;
  }
  return true;
}

bool InitDirect3D() {
  plat::RetainedMode* rm = plat::RetainedMode::Create();
  if (!rm) return false;
  gD3DRM = rm->QueryRetainedMode2();
  // The queried interface holds its own reference, so the first one is released whether or not the
  // query worked.
  rm->Release();
  if (!gD3DRM) return false;
  gD3D = gDirectDraw->QueryDirect3D();
  if (!gD3D) return false;
  // Must come before the next steps, which read the depth and the device it finds.
  gD3D->EnumDevices(EnumDeviceCallback, &gDeviceSearch);
  // Attached before the device is created, since Direct3D takes up the z-buffer of its render
  // target at that moment.
  CreateZBuffer(gDeviceSearch.zDepth);  // a missing z-buffer does not stop the bring-up
  if (gDeviceSearch.found) {
    gD3DDevice = gD3D->CreateDevice(*gDeviceSearch.device, gBackBuffer);
    // A hardware device that cannot be created ends the bring-up; the software devices are tried
    // only when none was found.
    if (!gD3DDevice) return false;
  } else {
    // Tried in this order, and the first that can be created is kept.
    for (const plat::DeviceGuid* guid : {&plat::kRampDevice, &plat::kMmxDevice, &plat::kRgbDevice}) {
      gD3DDevice = gD3D->CreateDevice(*guid, gBackBuffer);
      if (gD3DDevice) break;
    }
    if (!gD3DDevice) return false;
  }
  gRMDevice = gD3DRM->CreateDeviceFromD3D(gD3D, gD3DDevice);
  if (!gRMDevice) return false;
  if (!gRMDevice->SetBufferCount(2)) return false;
  return true;
}

bool EnumDeviceCallback(const plat::DeviceGuid* guid, const char*, const char*, const plat::DeviceDesc* hardware,
                        const plat::DeviceDesc*, void* context) {
  auto* search = static_cast<DeviceSearch*>(context);
  // The first hardware device wins: later ones are passed over, though enumeration runs on. A
  // colour model of 0 means the driver has no hardware support.
  if (search->found || !hardware || hardware->colorModel == 0) return true;
  // Tested from the deepest up, the last supported wins: 16 over 24 over 32.
  const uint32_t depths = hardware->zBufferBitDepths;
  // A device with 16 and 24 bits ends at 16, one with 24 and 32 at 24, and one with none of these
  // keeps the earlier value.
  if (depths & plat::kZDepth32) search->zDepth = 32;
  if (depths & plat::kZDepth24) search->zDepth = 24;
  if (depths & plat::kZDepth16) search->zDepth = 16;
  search->found = 1;
  // Only the pointer is kept, and InitDirect3D reads through it once enumeration is over.
  search->device = guid;
  return true;
}

bool CreateZBuffer(int32_t depth) {
  // The z-buffer must be where the device can reach it: video memory for hardware, system memory
  // for the software devices.
  const plat::SurfaceMemory memory = gDeviceSearch.found ? plat::kVideoMemory : plat::kSystemMemory;
  gZBuffer = gDirectDraw->CreateSurface(gScreenWidth, gScreenHeight, plat::SurfaceKind::ZBuffer, memory, depth);
  if (!gZBuffer) return false;
  // If attaching fails the surface stays in gZBuffer for ReleaseGraphics to free.
  return gBackBuffer && gBackBuffer->AddAttachedSurface(gZBuffer);
}

bool ReleaseGraphics() {
  plat::ShowCursor(true);
  if (gGameRecordHooks.release) gGameRecordHooks.release();
  if (gDirectDraw) {
    // If the display cannot be restored, the function stops with the objects below still held, so
    // a later call can try again.
    if (!gDirectDraw->SetCooperativeLevel(plat::kCoopNormal)) return false;
    if (!gDirectDraw->RestoreDisplayMode()) return false;
  }
  // Frames go before their parents, because detaching needs the parent alive: the layers leave
  // gWorldFrame before it is released, and the root goes last.
  ReleaseSceneFrame(gCameraFrame, gSceneRoot);
  ReleaseSceneFrame(gCameraTarget, gSceneRoot);
  ReleaseAndClear(gActorCollisionMesh);
  ReleaseAndClear(gCameraCollisionMesh);
  ReleaseAndClear(gLightmapMeshes[0]);
  ReleaseAndClear(gLightmapMeshes[1]);
  ReleaseSceneFrame(gLightmapFrames[0], gWorldFrame);
  ReleaseSceneFrame(gLightmapFrames[1], gWorldFrame);
  ReleaseAndClear(gMapMesh);
  ReleaseSceneFrame(gMapFrame, gWorldFrame);
  ReleaseAndClear(gMiniMapMesh);
  ReleaseSceneFrame(gMiniMapFrame, gWorldFrame);
  ReleaseAndClear(gViewport);
  ReleaseAndClear(gZBuffer);
  ReleaseSceneFrame(gWorldFrame, gSceneRoot);
  ReleaseSceneFrame(gSceneRoot, nullptr);
  // Objects go before what they were made from, ending with the DirectDraw object that the rest
  // depends on.
  ReleaseAndClear(gRMDevice);
  ReleaseAndClear(gD3DDevice);
  ReleaseAndClear(gD3DRM);
  ReleaseAndClear(gD3D);
  ReleaseAndClear(gBackBuffer);
  ReleaseAndClear(gPrimarySurface);
  ReleaseAndClear(gDirectDraw);
  plat::TimeEndPeriod(1);
  return true;
}

void PresentBlackFrame() {
  if (!gBackBuffer || !gPrimarySurface) return;
  // The fill needs gClearBltFx.size, which ResetGraphicsGlobals sets.
  gBackBuffer->Blt(nullptr, nullptr, nullptr, plat::kBltColorFill | plat::kBltWait, &gClearBltFx);
  gPrimarySurface->Blt(nullptr, gBackBuffer, nullptr, plat::kBltWait, nullptr);
}
