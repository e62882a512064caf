#include "scenes/game_over.h"

#include "engine/entry.h"
#include "engine/music.h"
#include "engine/pad.h"
#include "engine/transitions.h"
#include "platform/clock.h"
#include "platform/fixed_table.h"
#include "scenes/scene2d.h"
#include "scenes/scene_frames.h"
#include "world/game_scene.h"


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
  if (gGameOverStep == 0) {
    if (BandFadeIn(0, 1, 1, 1, 1, 0, 0, 240, 320, 2, 2, 2, 2, 1, 18) == 0) gGameOverStep = 1;
  }
  // KEPT: a button already held when the fade-in ends confirms on that same frame.
  if (gGameOverStep == 1) {
    if (PadHistory()[0] & (kPadX | kPadZ | kPadS | kPadC)) {
      gGameOverStep = 2;
      StopMusic(kMusicBoss3);  // KEPT: only this piece is stopped; the title stops the rest
    }
  }
  if (gGameOverStep == 2) {
    if (BandFadeOut(0, 1, 2, 2, 2, 0, 0, 240, 320, 2, 2, 2, 2, 1, 18) == 0) {
      FreeScenePictures(kGameOverPictureCount);
      gGameOverStep = 0;
      gGameOverPhase = 0;
      gSceneId = kSceneTitle;
      gNextTickTime = static_cast<double>(plat::TimeGetTime());
      return true;
    }
  }
  ShowWorkingPicture();
  return true;
}
