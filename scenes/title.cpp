/*
 * Runs the title scene as a chain of phases: gTitlePhase picks the function for the frame, and
 * that function moves the phase on when its work is done. Loading leads to the logos, then the
 * menu, then the start of a play, which sets the phase back to 0 for the next visit. Within a
 * phase, step variables carry the progress from frame to frame. Pictures are composed in slot 0
 * and put on screen by ShowWorkingPicture.
 */
#include "scenes/title.h"

#include "engine/graphics.h"
#include "engine/music.h"
#include "engine/pad.h"
#include "engine/pictures.h"
#include "engine/sound.h"
#include "engine/transitions.h"
#include "platform/clock.h"
#include "platform/fixed_table.h"
#include "platform/message_box.h"
#include "scenes/result.h"
#include "scenes/scene2d.h"
#include "scenes/scene_frames.h"
#include "scenes/story_events.h"
#include "world/game_records.h"
#include "world/game_scene.h"
#include "world/map_layers.h"
#include "world/rooms.h"
#include "engine/entry.h"

int32_t gTitlePhase = 0;
int32_t gTitleLogoStep = 0;
int32_t gTitleLogoCounter = 0;
int32_t gTitleMenuStep = 0;
int32_t gTitleMenuCursor = 0;
int32_t gTitleMenuChoice = 0;
int32_t gGameResourcesLoaded = 0;
uint32_t gTitleLastFrameTime = 0;

namespace {

constexpr const char* kTitleWordFile = "pic/title_word";
constexpr int kIntroMapIndex = 47;  // the map of room 48
constexpr int kArenaCell = 0;       // room 49
constexpr int kMusicChangeAtMeasure = 60000;

// Indexed by gTitlePhase, so the order must match the numbers the phase functions assign.
const std::array<PhaseFn, 4> gTitlePhaseTable =
    FixedTable<PhaseFn, 4>({LoadTitleScene, UpdateTitleLogos, UpdateTitleMenu, StartFromTitle});

bool Fail(const char* text) {
  ReleaseGraphics();
  plat::MessageBox(text, "警告", plat::kBoxTopmost);
  return false;
}

// The loading picture of the chosen mode.
int LoadingSlot() { return gTitleMenuChoice == 1 ? 5 : 4; }

// The flag is set only after a successful load, so a failed slot is tried again on the next call.
bool LoadWordSlot(int slot) {
  PictureSlot& s = gPictureSlots[slot];
  if (s.loaded) return true;
  if (!LoadPictureSurface(slot, kTitleWordFile, kTitleWordWidth, kTitleWordHeight)) return false;
  s.loaded = 1;
  return true;
}

// Slot 7: the words with every channel halved, kept also as the saved copy.
bool LoadDarkWordSlot() {
  PictureSlot& s = gPictureSlots[kTitleDarkWordSlot];
  if (s.loaded) return true;
  if (!LoadPictureSurface(kTitleDarkWordSlot, kTitleWordFile, kTitleWordWidth, kTitleWordHeight)) return false;
  s.loaded = 1;
  s.savedCopy.assign(static_cast<size_t>(kTitleWordWidth) * kTitleWordHeight, 0);
  void* p = nullptr;
  int32_t pitch = 0;
  if (!s.surface->Lock(&p, &pitch)) return true;
  for (int y = 0; y < kTitleWordHeight; ++y) {
    // The pitch is in bytes, so the row address is worked out before the cast to 16-bit pixels.
    // The saved copy has no padding: x = 5, y = 2 lands at 2 * 96 + 5 = 197.
    uint16_t* row = reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(p) + static_cast<size_t>(y) * pitch);
    for (int x = 0; x < kTitleWordWidth; ++x) {
      row[x] = DarkenPixel(row[x]);
      s.savedCopy[static_cast<size_t>(y) * kTitleWordWidth + x] = row[x];
    }
  }
  s.surface->Unlock();
  return true;
}

// Copying the background first wipes the words of the previous frame. Both word slots are drawn
// with the rectangles of the bright slot, which step 0 of UpdateTitleMenu must have set.
void DrawTitleMenu() {
  PictureSlot& work = gPictureSlots[0];
  if (!work.surface) return;
  work.surface->Blt(&work.destRects[0], gPictureSlots[3].surface, &work.srcRects[0], plat::kBltWait, nullptr);
  const PictureSlot& words = gPictureSlots[kTitleWordSlot];
  for (int item = 0; item < 2; ++item) {
    plat::Surface* src = gTitleMenuCursor == item ? words.surface : gPictureSlots[kTitleDarkWordSlot].surface;
    work.surface->Blt(&words.destRects[item], src, &words.srcRects[item], plat::kBltWait | plat::kBltKeySrc, nullptr);
  }
}

}  // namespace

// Shifting one bit further than the channel's position drops its lowest bit, which would otherwise
// spill into the channel below. With mask 0xF800 and shift 11, a full 31 becomes 15, giving
// 0x7800.
uint16_t DarkenPixel(uint16_t pixel) {
  int32_t out = 0;
  for (int c = 0; c < 3; ++c) out += ((pixel & gPixelMask[c]) >> (gPixelShift[c] + 1)) << gPixelShift[c];
  return static_cast<uint16_t>(out);
}

bool TitleSceneFrame() { return RunSceneFrame(gTitleLastFrameTime, kSceneFrameMs, gTitlePhaseTable[gTitlePhase]); }

bool LoadTitleScene() {
  if (!LoadScenePictures(kTitlePictureNames.data(), kTitlePictureCount)) return false;
  if (!LoadWordSlot(kTitleWordSlot)) return false;
  if (!LoadDarkWordSlot()) return false;
  for (int id = 0; id <= kStopAllMusic; ++id) StopMusic(id);
  gTitlePhase = 1;
  return true;
}

// The steps are separate ifs, so a step that ends hands over to the next within the same frame.
bool UpdateTitleLogos() {
  if (gTitleLogoStep == 0) {
    if (BandFadeIn(0, 1, 1, 1, 1, 0, 0, 240, 320, 2, 2, 2, 2, 1, 18) == 0) gTitleLogoStep = 1;
  }
  if (gTitleLogoStep == 1) {
    ++gTitleLogoCounter;
    // The fade advances only when called, so it must stay last in this condition. Its first call
    // comes at count 63, then every third frame until it returns 0.
    if (gTitleLogoCounter > 60 && gTitleLogoCounter % 3 == 0 && CrossFadePicture(2, 1, 1) == 0) {
      gTitleLogoCounter = 0;
      gTitleLogoStep = 2;
    }
  }
  if (gTitleLogoStep == 2) {
    ++gTitleLogoCounter;
    if (gTitleLogoCounter > 100) {
      gTitleLogoCounter = 0;
      gTitleLogoStep = 3;
    }
  }
  if (gTitleLogoStep == 3) {
    ++gTitleLogoCounter;
    if (gTitleLogoCounter % 3 == 0 && CrossFadePicture(3, 2, 1) == 0) {
      gTitleLogoStep = 0;
      gTitleLogoCounter = 0;
      gTitlePhase = 2;
    }
  }
  ShowWorkingPicture();
  return true;
}

bool UpdateTitleMenu() {
  if (gTitleMenuStep == 0) {
    PlayMusicNow(kMusicOpening, 1);
    PictureSlot& words = gPictureSlots[kTitleWordSlot];
    words.destRects[0] = {114, 160, 210, 181};
    words.srcRects[0] = {0, 0, 96, 21};
    words.destRects[1] = {114, 181, 210, 202};
    words.srcRects[1] = {0, 21, 96, 42};
    gTitleMenuStep = 1;
  }
  if (gTitleMenuStep == 1) {
    const PadBits* pad = PadHistory();
    // A move needs one direction alone now and none in the previous entry, so holding a key moves
    // the cursor once and a diagonal does nothing.
    const PadBits now = pad[0] & 0xF, before = pad[1] & 0xF;
    if (now == kPadUp && before == 0) {
      if (gTitleMenuCursor != 0) PlaySound(kSoundCursor);
      gTitleMenuCursor = 0;
    }
    if (now == kPadDown && before == 0) {
      if (gTitleMenuCursor != 1) PlaySound(kSoundCursor);
      gTitleMenuCursor = 1;
    }
    if (pad[0] & (kPadX | kPadZ | kPadS | kPadC)) {
      PlaySound(kSoundSelect);
      gTitleMenuStep = 2;
      // Kept apart from the cursor, which step 3 clears before StartFromTitle reads the choice.
      gTitleMenuChoice = gTitleMenuCursor;
    }
    DrawTitleMenu();
  }
  if (gTitleMenuStep == 2) {
    if (BandFadeOut(0, 0, 1, 4, 2, 110, 0, 130, 0, 2, 0, 2, 320, 20, 100) == 0) gTitleMenuStep = 3;
  }
  if (gTitleMenuStep == 3) {
    if (BandFadeIn(0, LoadingSlot(), 2, 2, 2, 90, 0, 150, 320, 2, 2, 2, 2, 1, 16) == 0) {
      gTitleMenuStep = 0;
      gTitleMenuCursor = 0;
      gTitlePhase = 3;
    }
  }
  ShowWorkingPicture();
  return true;
}

bool StartFromTitle() {
  if (gGameResourcesLoaded == 0) {
    gGameResourcesLoaded = 1;
    if (!LoadGameResources()) return Fail("シーンの作成に失敗しました。");
  }
  // While the fade runs, every frame leaves here; the code below runs once, after its last step.
  if (BandFadeOut(0, LoadingSlot(), 2, 2, 2, 90, 0, 150, 320, 2, 2, 2, 2, 1, 16) != 0) {
    ShowWorkingPicture();
    return true;
  }
  FreeScenePictures(kTitleSlotCount);
  gTitlePhase = 0;
  gSceneId = kSceneGame;
  ResetNewGame();
  if (!CreatePlayerCharacter()) return Fail("キャラの作成に失敗しました。");
  if (!LoadSkillMeshes()) return Fail("魔法の作成に失敗しました。");
  if (gTitleMenuChoice == 0) {
    LoadRoomMap(kIntroMapIndex);
    // The result can be ignored because an event whose scene-graph call failed still runs to its
    // ending.
    StartEvent(0);
    gGameStartTime = plat::TimeGetTime();
  } else {
    // Practice replaces the scene id set above.
    gSceneId = kSceneSelect;
    gCurrentCell = gPreviousCell = kArenaCell;
    EnterRoom();
    PlayMusic(kMusicPractice, kMusicChangeAtMeasure);
  }
  // Set last, so the time spent loading lies before the first tick.
  gNextTickTime = static_cast<double>(plat::TimeGetTime());
  return true;
}
