// Drives a run from program start through the title's practice item and the select scene
// into the practice arena, then hands every later frame to the test's own step.
#pragma once
#include <memory>

#include "harness/game_run.h"
#include "harness/tick_script.h"
#include "platform/input.h"
#include "platform/random.h"
#include "engine/entry.h"
#include "scenes/save_records.h"
#include "scenes/select.h"
#include "scenes/title.h"
#include "world/game_scene.h"

namespace harness {

// Sets spec.everyFrame: down, up again and C on the title's menu (practice), right at the
// select for character 1, X to confirm; from the first frame the arena plays on, play(c) runs
// after every frame, whatever scene follows. The game's random numbers (which it seeds from
// the time) are seeded alike for every run as the arena starts to play.
inline void StartPractice(RunSpec& spec, int character, Step play) {
  struct Drive {
    int menuFrames = 0;
    bool chose = false;
    bool playing = false;
  };
  auto d = std::make_shared<Drive>();
  spec.everyFrame = [d, character, play](Context& c) {
    if (d->playing) return play(c);
    if (gSceneId == kSceneTitle && gTitlePhase == 2 && gTitleMenuStep == 1) {
      ++d->menuFrames;
      if (d->menuFrames == 1) c.Hold(plat::kVkDown);
      if (d->menuFrames == 2) c.Release(plat::kVkDown);
      if (d->menuFrames == 3) c.Hold('C');
    }
    if (gSceneId == kSceneTitle && gTitlePhase == 3) c.Release('C');
    if (gSceneId == kSceneSelect && gSelectStep == 1 && !d->chose) {
      if (gSelectedCharacter != character) {
        c.Hold(character == 1 ? plat::kVkRight : plat::kVkLeft);
      } else {
        c.Release(plat::kVkRight);
        c.Release(plat::kVkLeft);
        c.Hold('X');
        d->chose = true;
      }
    }
    if (gSceneId == kSceneGame) c.Release('X');
    if (gSceneId == kSceneGame && gGameSubState == kSubStatePlay) {
      d->playing = true;
      plat::SeedRandom(1);
      play(c);
    }
  };
}

}  // namespace harness
