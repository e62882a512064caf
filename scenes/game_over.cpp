/*
 * Loads the game-over picture in phase 0 and runs the shared closing screen in phase 1; a failed
 * load leaves the phase at 0.
 */
#include "scenes/game_over.h"

#include "platform/fixed_table.h"
#include "scenes/scene2d.h"
#include "scenes/scene_frames.h"

int32_t gGameOverPhase = 0;
int32_t gGameOverStep = 0;
uint32_t gGameOverLastFrameTime = 0;

namespace {
const std::array<PhaseFn, 2> gGameOverPhaseTable = FixedTable<PhaseFn, 2>({LoadGameOverScene, UpdateGameOverScene});
}  // namespace

bool GameOverSceneFrame() {
  return RunSceneFrame(gGameOverLastFrameTime, kSceneFrameMs, gGameOverPhaseTable[gGameOverPhase]);
}

bool LoadGameOverScene() {
  if (!LoadScenePictures(kGameOverPictureNames.data(), kGameOverPictureCount)) return false;
  gGameOverPhase = 1;
  return true;
}

bool UpdateGameOverScene() {
  // True means the closing screen has ended, so there is no picture left to show this frame.
  if (RunClosingScreen(gGameOverStep, gGameOverPhase, kGameOverPictureCount)) return true;
  ShowWorkingPicture();
  return true;
}
