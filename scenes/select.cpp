/*
 * Runs the choice between the two player characters, one frame at a time through
 * gSelectPhaseTable. The load phase fills the picture slots; the update phase steps through
 * fade-in, choice, cross-fade and fade-out. A change of character swaps the live record and hp at
 * once, before the cross-fade plays. Leaving frees the pictures, builds the chosen character and
 * hands over to the game scene.
 */
#include "scenes/select.h"

#include "combat/actor.h"
#include "engine/entry.h"
#include "engine/graphics.h"
#include "engine/pad.h"
#include "engine/sound.h"
#include "engine/transitions.h"
#include "platform/clock.h"
#include "platform/fixed_table.h"
#include "platform/message_box.h"
#include "scenes/save_records.h"
#include "scenes/scene2d.h"
#include "scenes/scene_frames.h"
#include "world/game_records.h"
#include "world/game_scene.h"
#include "world/rooms.h"

int32_t gSelectPhase = 0;
int32_t gSelectStep = 0;
uint32_t gSelectLastFrameTime = 0;

namespace {

const std::array<PhaseFn, 2> gSelectPhaseTable = FixedTable<PhaseFn, 2>({LoadSelectScene, UpdateSelectScene});

// The live record goes back to the character left, the chosen one's record is taken up.
void ChangeCharacter(int to) {
  const int from = gSelectedCharacter;
  // Record and hp are stored under the old index first, because SelectPlayerRecord overwrites both
  // from the new one.
  gSavedPlayerStatus[from] = gPlayerStatus;
  gCharacterHp[from] = gActors[0].hp;
  gSelectedCharacter = to;
  SelectPlayerRecord();
  gSelectStep = 2;
}

bool Fail(const char* text) {
  ReleaseGraphics();
  plat::MessageBox(text, "警告", plat::kBoxTopmost);
  return false;
}

}  // namespace

bool SelectSceneFrame() { return RunSceneFrame(gSelectLastFrameTime, kSceneFrameMs, gSelectPhaseTable[gSelectPhase]); }

bool LoadSelectScene() {
  if (!LoadScenePictures(kSelectPictureNames.data(), kSelectPictureCount)) return false;
  gSelectPhase = 1;
  return true;
}

bool UpdateSelectScene() {
  if (gSelectStep == 0) {
    if (BandFadeIn(0, gSelectedCharacter + 1, 1, 1, 1, 0, 0, 240, 320, 2, 2, 2, 2, 1, 18) == 0) gSelectStep = 1;
  }
  if (gSelectStep == 1) {
    const PadBits pad = PadHistory()[0];
    // The four direction bits must match exactly, so a diagonal changes nothing; while left or
    // right alone is held, X and Z are not tested.
    if ((pad & 0xF) == kPadLeft) {
      if (gSelectedCharacter == 1) ChangeCharacter(0);
    } else if ((pad & 0xF) == kPadRight) {
      if (gSelectedCharacter == 0) ChangeCharacter(1);
    } else if (pad & (kPadX | kPadZ)) {
      PlaySound(kSoundSelect);
      gSelectStep = 3;
    }
  }
  if (gSelectStep == 2) {
    const int c = gSelectedCharacter;
    // With c = 1 this passes slot 2, the new character's picture, then slot 1.
    if (CrossFadePicture(c + 1, (1 - c) + 1, 2) == 0) {
      PlaySound(kSoundCursor);
      gSelectStep = 1;
    }
  }
  if (gSelectStep == 3) {
    if (BandFadeOut(0, gSelectedCharacter + 1, 2, 2, 2, 0, 0, 240, 320, 2, 2, 2, 2, 1, 18) == 0) {
      gSelectStep = 0;
      // Returns past ShowWorkingPicture, since leaving frees the pictures.
      return LeaveSelectScene();
    }
  }
  ShowWorkingPicture();
  return true;
}

bool LeaveSelectScene() {
  FreeScenePictures(kSelectPictureCount);
  gSelectPhase = 0;
  // MENDED: a character that cannot be built ends the program as at the title, instead of
  // starting the game scene on a model that is not there.
  if (!CreatePlayerCharacter()) return Fail("キャラの作成に失敗しました。");
  if (!LoadSkillMeshes()) return Fail("魔法の作成に失敗しました。");
  SetupRoomEntry();
  gSceneId = kSceneGame;
  gGameSubState = kSubStateFadeIn;
  gNextTickTime = static_cast<double>(plat::TimeGetTime());
  return true;
}
