// The program: start-up, the window procedure, the scene table and the wiring of the
// subsystems.
#pragma once
#include <array>

#include "engine/entry.h"
#include "platform/events.h"

extern const std::array<SceneFrameFn, kSceneCount> gSceneFrameTable;

// Runs the program: start-up, then the loop until quit. Returns the exit code.
int WinMain();
// Handles one dispatched message: ESC, F1-F3 and the window's destruction.
void WindowProc(const plat::Message& msg);
// Hands the engine what it reaches of the game: the record reset and resource release, the
// player's pad history and the effect materials. WinMain runs it first; tests that drive the
// subsystems in-process run it themselves.
void ConnectSubsystems();
