// Test controls of the platform: a driven clock, scripted keys and joystick, forced graphics
// failures, failing file writes, recorded boxes, offline audio and live-object counts. Only
// tests, benchmarks and the platform itself include this; game code never does.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/input.h"
#include "platform/surface.h"

namespace plat {

// Clock: replaces the real clock and sleep; empty hooks restore them.
struct ClockHooks {
  std::function<uint32_t()> now;
  std::function<void(uint32_t)> sleep;
};
void SetClockHooks(ClockHooks hooks);
// The reading the last frame noted as its next frame's due time (NoteNextFrameDue), if it
// has not been used by a pause yet.
bool NotedFrameDue(uint32_t* due);

// Keys held by a test, OR-ed into the keyboard state, and a stand-in joystick.
void SetTestKey(int vk, bool down);
void ClearTestKeys();
struct TestJoystick {
  bool present = false;
  bool readFails = false;
  JoyReading reading;
};
void SetTestJoystick(const TestJoystick& joy);
// Called before every GetKeyboardState with the number of earlier calls, so a test can
// script keys by sample.
void SetKeyboardSampleHook(std::function<void(uint64_t sample)> hook);

// Graphics objects: the named call fails while set.
enum class GraphicsCall {
  DirectDrawCreate,
  SetCooperativeLevel,
  SetDisplayMode,
  CreatePrimarySurface,
  GetAttachedBackBuffer,
  CreateZBuffer,
  RetainedModeCreate,
  QueryDirect3D,
  CreateDevice,
  CreateDeviceFromD3D,
  SetBufferCount,
  RestoreDisplayMode,
  CreateFrame,
  CreateViewport,
  CreateUserVisual,
  Count,
};
void SetGraphicsFailure(GraphicsCall call, bool fail);
void ClearGraphicsFailures();
bool GraphicsCallFails(GraphicsCall call);
// Live graphics objects of any kind (surfaces, devices, display).
int LiveGraphicsObjects();
// Scene objects alive (frames, meshes, materials, textures, ...).
int LiveObjectCount();

// Every message box shown, in order.
struct BoxRecord {
  std::string text;
  std::string caption;
  unsigned flags;
};
const std::vector<BoxRecord>& RecordedBoxes();
void ClearRecordedBoxes();
// A box drawn in a window of its own, as it first appears: its title, whether it stays on
// top, its pixels (0xRRGGBB, row by row) and where its text lies.
struct BoxShown {
  std::string title;
  bool topmost = false;
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
  Rect text{};
};
// Called from inside the box's wait, once it is on the screen; empty to stop.
void SetBoxShownHook(std::function<void(const BoxShown&)> hook);

// Audio: with a rate, devices are made without any output and render only when asked
// (device->mixer().Render); 0 restores real output.
void SetOfflineAudioForTests(int rate);
// Whether an audio output is open.
bool AudioOutputOpen();

// Random generator: while fixed, every SeedRandom seeds with the given seed instead of its
// argument. RandomState reads the generator's state.
void SetFixedRandomSeed(bool fixed, uint32_t seed);
uint32_t RandomState();

// Texture files named by models: while a hook is set, each name goes to it and no file is
// opened (the faces stay untextured); an empty hook restores loading.
void SetTextureLoadHook(std::function<void(const std::string& name)> hook);

// Present path: Auto takes SDL's accelerated renderer only where a GPU device is there;
// the others force one path (set before the window is made).
enum class PresentPath { Auto, Software, Accelerated };
void SetPresentPathForTests(PresentPath path);
// The SDL renderer presenting the game ("software", "opengl", ...; "" when none).
std::string PresentRendererName();
// The last presented picture as read back from the renderer, 0xAARRGGBB.
bool ReadPresentedPixels(std::vector<uint32_t>* argb, int* width, int* height);

// Replacing writes of the file functions (WriteAtStart, ReplaceFile): while set, each one's
// temporary gets only half the bytes and the write fails (a full disk), its sync fails, or its
// rename fails.
enum class WriteFault { None, ShortWrite, FailedSync, FailedRename };
void SetWriteFault(WriteFault fault);

// A w x h RGB565 picture scaled for an outW x outH output as presented without a GPU, read
// back as 0xAARRGGBB: through SDL's software renderer (reference) or the game's own path.
bool ScalePictureForTests(const uint16_t* pic, int w, int h, int outW, int outH, bool reference,
                          std::vector<uint32_t>* argb);

// The handle the game window has once made, for calls that only need to be given one.
struct Window;
Window* WindowHandleForTests();

// The instance lock's name; each test run takes its own.
void SetInstanceLockName(const std::string& name);

}  // namespace plat
