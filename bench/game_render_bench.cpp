// Render time of the game scene at 800 x 600: the stand-in room 8 with its miniature, the
// player standing in it seen from the settled follow camera, the gauge frame and the HUD.
// Options: --frames N, --data DIR (a data folder; default: the stand-in data made afresh by
// make-data beside this program).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "combat/actor.h"
#include "engine/entry.h"
#include "engine/graphics.h"
#include "engine/map_frames.h"
#include "engine/options.h"
#include "engine/graph.h"
#include "engine/graph_root.h"
#include "game/program.h"
#include "platform/rm_frame.h"
#include "platform/rm_mesh.h"
#include "platform/rm_viewport.h"
#include "scenes/save_records.h"
#include "world/camera.h"
#include "world/face_sets.h"
#include "world/game_records.h"
#include "world/game_scene.h"
#include "world/render.h"

namespace fs = std::filesystem;

namespace {

// Success is a zero exit status from the shell. The quotes keep a path with spaces in one piece,
// and the tool's error messages still reach the terminal.
bool MakeStandInData(const fs::path& self, const fs::path& dir) {
  const fs::path maker = self.parent_path() / "make-data";
  const std::string cmd = "'" + maker.string() + "' '" + dir.string() + "' >/dev/null";
  return std::system(cmd.c_str()) == 0;
}

// The room's visible layer and miniature, as the room load leaves them.
bool LoadRoom8() {
  // Frames and meshes are created only where the globals are still null. Both meshes must load
  // before either is attached to its frame.
  if (!gMapFrame) gMapFrame = plat::Frame::Create(gWorldFrame);
  if (!gMiniMapFrame) gMiniMapFrame = plat::Frame::Create(gWorldFrame);
  if (!gMapMesh) gMapMesh = plat::MeshBuilder::Create();
  if (!gMiniMapMesh) gMiniMapMesh = plat::MeshBuilder::Create();
  if (!gMapMesh->Load("obj/map/05/08") || !gMiniMapMesh->Load("obj/map/05/08_v")) return false;
  return gMapFrame->AddVisual(gMapMesh) && gMiniMapFrame->AddVisual(gMiniMapMesh);
}

}  // namespace

int main(int argc, char** argv) {
  int frames = 300;
  std::string data;
  bool made = false;
  // Options are read in pairs, so a last word without a value is ignored, as is an unknown pair.
  for (int i = 1; i + 1 < argc; i += 2) {
    // At least one frame is kept, since the mean divides by the count and the median and maximum
    // index into the samples.
    if (!std::strcmp(argv[i], "--frames")) frames = std::max(1, std::atoi(argv[i + 1]));
    if (!std::strcmp(argv[i], "--data")) data = argv[i + 1];
  }
  if (data.empty()) {
    data = (fs::temp_directory_path() / ("game_render_bench_" + std::to_string(::getpid()))).string();
    if (!MakeStandInData(fs::absolute(argv[0]), data)) {
      std::fprintf(stderr, "game_render_bench: could not make the stand-in data in %s\n", data.c_str());
      return 1;
    }
    // Set only for a folder generated here, so the clean-up at the end leaves a folder given with
    // --data alone.
    made = true;
  }
  std::error_code ec;
  // The room meshes are named by relative paths, so the working directory has to change before
  // anything is loaded.
  fs::current_path(data, ec);
  if (ec) {
    std::fprintf(stderr, "game_render_bench: no data folder %s\n", data.c_str());
    return 1;
  }

  ConnectSubsystems();
  gOptions = {};
  gScreenWidth = 800;
  gScreenHeight = 600;
  gSelectedCharacter = 0;
  // The steps run from left to right and stop at the first failure.
  if (!InitGraphics() || !CreateSceneAndViewport() || !LoadGameResources() || !LoadRoom8()) {
    std::fprintf(stderr, "game_render_bench: the scene could not be built\n");
    ReleaseGraphics();
    return 1;
  }

  Actor& p = gActors[0];
  p.hp = p.maxHp = 100;
  p.speed = 0.06f;
  p.bodyFrame->SetPosition(gSceneRoot, 0.0f, -40.0f, 0.0f);
  p.bodyFrame->SetOrientation(gSceneRoot, -1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f);
  // The actor's own height repeats the -40 given to its frame, so the two agree.
  p.position[1] = -40.0f;
  gCamera.followDistance = 6.0f;
  gCamera.minHeight = 3.0f;
  gCameraFrame->SetPosition(p.bodyFrame, 0.0f, 1.5f, 1.0f);
  // The follow camera moves a step per call. Running it many times beforehand lets it come to
  // rest, so the timed frames share one view.
  for (int i = 0; i < 1000; ++i) UpdateCamera(&gCamera, &gCameraFaceSet);
  UpdateCompass();
  gViewField = 0.8f;
  gViewport->SetField(gViewField);
  gSceneId = kSceneGame;
  gGameSubState = kSubStatePlay;

  for (int i = 0; i < 10; ++i) RenderGameScene();  // warm-up
  std::vector<double> ms;
  ms.reserve(static_cast<size_t>(frames));
  for (int i = 0; i < frames; ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    RenderGameScene();
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  // Counting non-zero pixels of the last frame shows whether the scene was really drawn: a very
  // fast time with almost nothing drawn would mean little.
  size_t drawn = 0;
  const uint16_t* px = gBackBuffer->Pixels16();
  for (int i = 0; i < gScreenWidth * gScreenHeight; ++i) drawn += px[i] != 0;
  // Sorting puts the median at the middle index and the maximum at the end. With 300 frames the
  // median is ms[150], the upper of the two middle values.
  std::sort(ms.begin(), ms.end());
  double sum = 0.0;
  for (double v : ms) sum += v;
  std::printf("game render, room 8 at 800x600, %d frames: mean %.3f ms, median %.3f ms, max %.3f ms per frame; "
              "%.1f %% of the pixels drawn\n",
              frames, sum / frames, ms[ms.size() / 2], ms.back(),
              100.0 * static_cast<double>(drawn) / (gScreenWidth * gScreenHeight));

  ReleaseGraphics();
  if (made) {
    // The process leaves the folder before deleting it. Errors from both calls go to ec and do not
    // change the exit code.
    fs::current_path(fs::temp_directory_path(), ec);
    fs::remove_all(data, ec);
  }
  return 0;
}
