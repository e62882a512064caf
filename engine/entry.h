// The window and the scene loop.
#pragma once
#include <array>
#include <cstdint>

#include "platform/events.h"

using SceneFrameFn = bool (*)();
using WindowProcFn = void (*)(const plat::Message& msg);

enum SceneId : int32_t {
  kSceneTitle = 0,
  kSceneGame = 1,
  kSceneEvent = 2,
  kSceneGameOver = 3,
  kSceneEnding = 4,
  kSceneResult = 5,
  kSceneDoor = 6,
  kSceneSelect = 7,
  kSceneCount = 8,
};

extern bool gHwnd;     // the game window exists
extern int gInstance;  // the program instance
extern int32_t gSceneId;

// The message loop over a scene table, until quit; returns the exit code. Messages go to
// windowProc; a frame function that returns false, or a scene id outside the table, ends
// the loop with the unexpected-error box.
int RunSceneLoop(const std::array<SceneFrameFn, kSceneCount>& table, WindowProcFn windowProc);
bool RegisterGameWindowClass();
