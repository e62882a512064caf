// Program entry, the window and the scene loop.
#pragma once
#include <array>
#include <cstdint>

#include "platform/events.h"

using SceneFrameFn = bool (*)();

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

extern bool gHwnd;      // the game window exists
extern int gInstance;   // the program instance
extern int32_t gSceneId;
extern const std::array<SceneFrameFn, kSceneCount> gSceneFrameTable;

// Runs the program: start-up, then the loop until quit. Returns the exit code.
int WinMain();
// The message loop over a scene table, until quit; returns the exit code.
int RunSceneLoop(const std::array<SceneFrameFn, kSceneCount>& table);
// Handles one dispatched message.
void WindowProc(const plat::Message& msg);
bool RegisterGameWindowClass();
