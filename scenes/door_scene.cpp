/*
 * Plays a door's opening as a four-step script between two fades and then returns to the game
 * scene. StartDoorScene switches the scene and loads the model; DoorSceneFrame then paces
 * DoorSceneTick, which poses the scene and advances the script, and the render. The script keeps
 * its place in gDoorStep and gEventAnimTime, and its last step sets both to 0 for the next door.
 */
#include "scenes/door_scene.h"

#include "engine/entry.h"
#include "engine/hud.h"
#include "engine/map_frames.h"
#include "engine/scene_root.h"
#include "engine/sound.h"
#include "platform/clock.h"
#include "platform/fixed_table.h"
#include "platform/rm_animation.h"
#include "platform/rm_frame.h"
#include "platform/rm_viewport.h"
#include "scenes/cut_scene.h"
#include "scenes/scene_frames.h"
#include "world/game_scene.h"

int32_t gDoorStep = 0;

namespace {
// Entries of 61 bytes, by door id - 10.
constexpr auto kDoorFiles = FixedTable<const char*, kDoorCount>(
    {"obj/event/door_7", "obj/event/door_8", "obj/event/door_9", "obj/event/door_10", "obj/event/door_11"});
static_assert(NamesFit(kDoorFiles, 61));
constexpr const char* kDoorCameraFrame = "Frame2_door2";

void DoorTick() { DoorSceneTick(gCutSceneId); }
}  // namespace

// Sets the event and scene ids before anything can fail, so the script runs even after a false
// return.
bool StartDoorScene(int id) {
  gCutSceneId = id;
  gSceneId = kSceneDoor;
  for (HudQuad& q : gHudQuads) q.visible = 0;
  if (gMapFrame && gSceneRoot) gMapFrame->SetPosition(gSceneRoot, 0.0f, 0.0f, 0.0f);
  if (id < kFirstDoor || id >= kFirstDoor + kDoorCount) return false;
  // Door 12 takes entry 2, "obj/event/door_9".
  if (!LoadCutScene(kDoorFiles[id - kFirstDoor])) return false;
  return RideCutSceneCamera(kDoorCameraFrame);
}

bool DoorSceneFrame() {
  RunCutSceneTicks(DoorTick, RenderDoorScene);
  return true;
}

void DoorSceneTick(int) {
  // Catch-up may call another tick after the one that ended the scene; it must do nothing.
  if (gSceneId != kSceneDoor) return;
  if (gViewport) gViewport->SetField(0.5f);
  if (gCutSceneAnimSet) gCutSceneAnimSet->SetTime(gEventAnimTime);
  if (gCameraFrame && gCameraTarget) {
    gCameraFrame->SetPosition(gCameraTarget, 0.0f, 0.0f, 0.25f);
    gCameraFrame->SetOrientation(gCameraTarget, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f);
  }
  UpdateDoorScene();
  if (gSceneRoot) gSceneRoot->Move(1.0f);
}

void UpdateDoorScene() {
  switch (gDoorStep) {
    case 0:
      if (StepScreenFade(0, 4) == 100) gDoorStep = 1;
      break;
    case 1:
      PlaySound(kSoundDoor);
      gDoorStep = 2;
      break;
    case 2:
      // Passes 4.0 after about 50 ticks, and the closing fade starts while the door still moves.
      gEventAnimTime += 0.08f;
      if (gEventAnimTime > 4.0f) gDoorStep = 3;
      break;
    case 3:
      gEventAnimTime += 0.08f;
      // Holds the last pose until the fade is done.
      if (gEventAnimTime > 8.0f) gEventAnimTime = 8.0f;
      if (StepScreenFade(1, 4) == 100) {
        gEventAnimTime = 0.0f;
        gDoorStep = 0;
        EndEvent();
        gSceneId = kSceneGame;
        gGameSubState = kSubStateFadeIn;
        SettleCameraBehindPlayer();
        // Restarts the tick clock from now, so the hand-over isn't made up in catch-up ticks.
        gNextTickTime = static_cast<double>(plat::TimeGetTime());
      }
      break;
    default: break;
  }
}

bool RenderDoorScene() {
  if (gSceneId != kSceneDoor) return true;
  return RenderCutScene(false);
}
