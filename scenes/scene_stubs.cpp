// Stand-ins for the story event and door scenes until they are built: each ends at once
// where its scene would end, so that a play goes on.
#include "engine/entry.h"
#include "engine/music.h"
#include "platform/clock.h"
#include "scenes/cut_scene.h"
#include "scenes/scene_frames.h"
#include "world/game_scene.h"
#include "world/rooms.h"

namespace {
constexpr int kIntroEndCell = 105;  // room 1
}  // namespace

// Stand-in: the intro (event 0) hands over to the select scene in room 1, as its end does;
// any other event returns to the game scene with a fade-in.
bool EventSceneFrame() {
  if (gCutSceneId == 0) {
    gSceneId = kSceneSelect;
    gCurrentCell = gPreviousCell = kIntroEndCell;
    EnterRoom();
    PlayMusic(kMusicCastle, 60000);
  } else {
    gSceneId = kSceneGame;
    gGameSubState = kSubStateFadeIn;
  }
  gNextTickTime = static_cast<double>(plat::TimeGetTime());
  return true;
}

// Stand-in: back to the game scene with a fade-in, as a door scene ends.
bool DoorSceneFrame() {
  gSceneId = kSceneGame;
  gGameSubState = kSubStateFadeIn;
  gNextTickTime = static_cast<double>(plat::TimeGetTime());
  return true;
}
