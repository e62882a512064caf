// Display and 3D device bring-up and release.
#pragma once
#include <cstdint>

#include "platform/d3d_device.h"
#include "platform/surface.h"

// Filled while the devices are enumerated.
struct DeviceSearch {
  int32_t found;                   // 1 once a hardware device was found
  int32_t zDepth;                  // z-buffer bit depth to use; 16 after the reset
  const plat::DeviceGuid* device;  // the hardware device found
};

extern plat::DirectDraw* gDirectDraw;
extern plat::Surface* gPrimarySurface;  // front of the chain; a whole-back-buffer blit onto it shows a frame
extern plat::Surface* gBackBuffer;      // render target of the 3D device and of all 2D drawing
extern plat::Surface* gZBuffer;         // attached to the back buffer
extern plat::RetainedMode* gD3DRM;
extern plat::Direct3D* gD3D;
extern plat::D3DDevice* gD3DDevice;
extern plat::RMDevice* gRMDevice;
extern DeviceSearch gDeviceSearch;
extern plat::BltFx gClearBltFx;  // colour fill with black

// What the bring-up and the shutdown run of the game above the engine: the start-up reset
// of its records and the release of its resources. Set once by the program; unset hooks do
// nothing.
struct GameRecordHooks {
  bool (*reset)() = nullptr;
  void (*release)() = nullptr;
};
void SetGameRecordHooks(const GameRecordHooks& hooks);

// The whole bring-up; boxes and releases on failure.
bool InitGraphics();
// Start-up values of the graphics and scene pointers, then the game-record reset.
void ResetGraphicsGlobals();
bool InitDirectDraw();
bool InitDirect3D();
bool CreateZBuffer(int32_t depth);
bool EnumDeviceCallback(const plat::DeviceGuid* guid, const char* description, const char* name,
                        const plat::DeviceDesc* hardware, const plat::DeviceDesc* software, void* context);
// The engine's whole shutdown; releases only what exists and may run any number of times.
bool ReleaseGraphics();
// Fills the back buffer with black and shows it, when both surfaces exist.
void PresentBlackFrame();
