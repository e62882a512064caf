// Time of one game tick plus the render of the game scene, in room 8 at 800 x 600, on the
// stand-in data (made with make-data beside this program unless a data folder is given).
// Target: 4 ms a frame.
// Options: --frames N, DIR (a data folder to run in).
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "combat/actor.h"
#include "combat/effects.h"
#include "engine/graphics.h"
#include "engine/options.h"
#include "engine/scene.h"
#include "engine/scene_root.h"
#include "engine/text_font.h"
#include "game/program.h"
#include "platform/rm_frame.h"
#include "platform/window.h"
#include "tests/harness/start_in_room.h"
#include "world/game_scene.h"
#include "world/render.h"

namespace fs = std::filesystem;

namespace {
// Returns the folder, or an empty string if make-data failed, which main checks for. The folder
// has a fixed name and is used again by later runs.
std::string MakeData() {
  const fs::path dir = fs::temp_directory_path() / "rz-tick-bench-data";
  const fs::path maker = fs::read_symlink("/proc/self/exe").parent_path() / "make-data";
  const std::string cmd = "'" + maker.string() + "' '" + dir.string() + "' >/dev/null";
  return std::system(cmd.c_str()) == 0 ? dir.string() : std::string();
}

// Gives the mean, not a median, so one slow run raises the result. runs must be at least 1; main
// makes sure of it.
template <typename Fn>
double MsPerRun(int runs, Fn fn) {
  const auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < runs; ++i) fn();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() / runs;
}
}  // namespace

int main(int argc, char** argv) {
  int frames = 600;
  std::string data;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--frames") && i + 1 < argc) frames = std::max(1, std::atoi(argv[++i]));
    else data = argv[i];
  }
  if (data.empty()) data = MakeData();
  if (data.empty() || chdir(data.c_str()) != 0) {
    std::fprintf(stderr, "tick bench: no data folder\n");
    return 1;
  }
  ConnectSubsystems();
  const bool window = plat::InitWindowSystem() && plat::CreateMainWindow("tick bench", 800, 600);
  if (window) plat::ShowMainWindow();
  gOptions = {};
  gScreenWidth = 800;
  gScreenHeight = 600;
  if (!InitGraphics() || !CreateSceneAndViewport()) return 1;
  CreateTextFont();
  if (!harness::StartInRoom(0, 73, {0, -40, 0}, {-1, 0, 0})) return 1;
  gGameSubState = kSubStatePlay;

  auto tick = [] {
    GameTick();
    gSceneRoot->Move(1.0f);
  };
  for (int i = 0; i < 30; ++i) {  // warm up
    tick();
    RenderGameScene();
  }
  const double tickMs = MsPerRun(frames, tick);
  const double renderMs = MsPerRun(frames, [] { RenderGameScene(); });
  const double frameMs = MsPerRun(frames, [&] {
    tick();
    RenderGameScene();
  });
  // Every free effect slot holds a burst of 15 parts; a finished one is spawned again at once.
  int live = 0;
  auto fillBursts = [&live] {
    live = 0;
    for (const EffectSlot& s : gEffectSlots) live += s.state != kEffectFree && s.kind == kEffectBurst;
    for (int n = live; n < kEffectSlotCount; ++n) {
      // clang-format off
      SpawnEffect({.kind = kEffectBurst, .builder = 2, .refFrame = gActors[0].bodyFrame, .partCount = 15, .rate = 0.005f,
                   .size = 1.0f, .param = 4.0f, .y = 1.0f, .r = 1.0f, .g = 0.8f, .b = 0.5f, .texture = 18});
      // clang-format on
    }
  };
  for (int i = 0; i < 250; ++i) {  // past the first tick of every burst
    fillBursts();
    tick();
  }
  const double burstTickMs = MsPerRun(frames, [&] {
    fillBursts();
    tick();
  });
  std::printf("tick bench, room 8, 800x600, %d frames, %s\n", frames,
              window && plat::DisplayAvailable() ? "window" : "no window");
  std::printf("%-28s %8.3f ms\n", "tick", tickMs);
  std::printf("%-28s %8.3f ms\n", "RenderGameScene", renderMs);
  std::printf("%-28s %8.3f ms (target 4 ms)\n", "tick + RenderGameScene", frameMs);
  std::printf("%-28s %8.3f ms (%d bursts of 15 parts, %.1f us per 100; target 100 us)\n", "tick, effect slots full",
              burstTickMs, live, live ? burstTickMs * 1000.0 * 100.0 / live : 0.0);
  ReleaseGraphics();
  plat::ShutdownWindowSystem();
  return 0;
}
