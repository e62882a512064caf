#include "scenes/scene2d.h"

#include <cmath>
#include <cstring>

#include "engine/entry.h"
#include "engine/graphics.h"
#include "engine/options.h"
#include "engine/music.h"
#include "engine/pad.h"
#include "engine/pictures.h"
#include "engine/transitions.h"
#include "platform/clock.h"
#include "platform/events.h"
#include "platform/message_box.h"
#include "world/game_scene.h"

namespace {

void BoxReadFailed() { plat::MessageBox("Failed to ReadBmp", "", plat::kBoxTopmost); }

void ReleaseSlotSurface(PictureSlot& s) {
  if (s.surface) s.surface->Release();
  s.surface = nullptr;
}

}  // namespace

bool RunSceneFrame(uint32_t& lastFrameTime, double intervalMs, PhaseFn phase) {
  // The first whole-millisecond reading that ends the wait: slept for, then read for.
  const uint32_t waitMs = static_cast<uint32_t>(std::ceil(intervalMs));
  plat::SleepUntilNear(lastFrameTime + waitMs);
  while (static_cast<double>(static_cast<uint32_t>(plat::TimeGetTime() - lastFrameTime)) < intervalMs) {
  }
  lastFrameTime = plat::TimeGetTime();
  PollInput();
  const bool ok = phase();
  if (!ok) plat::PostQuitMessage(0);
  // MENDED: a failed phase may have released the graphics (its box follows the release): the
  // frame then shows nothing rather than blitting through surfaces that are gone.
  if (ok && gBackBuffer && gPrimarySurface) gPrimarySurface->Blt(nullptr, gBackBuffer, nullptr, 0, nullptr);
  plat::NoteNextFrameDue(lastFrameTime + waitMs);
  return true;
}

bool LoadPictureSurface(int slot, const char* name, int width, int height) {
  PictureSlot& s = gPictureSlots[static_cast<size_t>(slot)];
  ReleaseSlotSurface(s);
  if (!LoadBmpToSurface(name, &s.surface, 1, 0)) {
    ReleaseSlotSurface(s);
    BoxReadFailed();
    return false;
  }
  // MENDED: the copies and the transitions take the picture to be of its fixed size; a file
  // of another size is refused like an unreadable one instead of being read past its end.
  if (s.surface->Width() != width || s.surface->Height() != height) {
    ReleaseSlotSurface(s);
    BoxReadFailed();
    return false;
  }
  return true;
}

bool LoadScenePictures(const char* const* names, int count) {
  for (int i = 0; i < count && i < static_cast<int>(kPictureSlotCount); ++i) {
    PictureSlot& s = gPictureSlots[static_cast<size_t>(i)];
    if (s.loaded) continue;
    if (!LoadPictureSurface(i, names[i], kScenePictureWidth, kScenePictureHeight)) return false;
    s.loaded = 1;
    s.destRects[0] = s.srcRects[0] = {0, 0, kScenePictureWidth, kScenePictureHeight};
    s.destRects[1] = s.srcRects[1] = {0, 0, gScreenWidth, gScreenHeight};
    s.savedCopy.assign(static_cast<size_t>(kScenePictureWidth) * kScenePictureHeight, 0);
    void* p = nullptr;
    int32_t pitch = 0;
    if (s.surface->Lock(&p, &pitch)) {
      for (int y = 0; y < kScenePictureHeight; ++y)
        std::memcpy(s.savedCopy.data() + static_cast<size_t>(y) * kScenePictureWidth,
                    static_cast<const uint8_t*>(p) + static_cast<size_t>(y) * pitch, kScenePictureWidth * 2);
      s.surface->Unlock();
    }
  }
  return true;
}

void ShowWorkingPicture() {
  PictureSlot& w = gPictureSlots[0];
  if (!gBackBuffer || !w.surface) return;
  gBackBuffer->Blt(&w.destRects[1], w.surface, &w.srcRects[0], plat::kBltWait, nullptr);
}

void FreeScenePictures(int count) {
  for (int i = 0; i < count && i < static_cast<int>(kPictureSlotCount); ++i) {
    PictureSlot& s = gPictureSlots[static_cast<size_t>(i)];
    ReleaseSlotSurface(s);
    s.savedCopy.clear();
    s.savedCopy.shrink_to_fit();
    s.loaded = 0;
  }
}

bool RunClosingScreen(int32_t& step, int32_t& phase, int pictureCount) {
  if (step == 0) {
    if (BandFadeIn(0, 1, 1, 1, 1, 0, 0, 240, 320, 2, 2, 2, 2, 1, 18) == 0) step = 1;
  }
  // KEPT: a button already held when the fade-in ends confirms on that same frame.
  if (step == 1) {
    if (PadHistory()[0] & (kPadX | kPadZ | kPadS | kPadC)) {
      step = 2;
      StopMusic(kMusicBoss3);  // KEPT: only this piece is stopped; the title stops the rest
    }
  }
  if (step == 2) {
    if (BandFadeOut(0, 1, 2, 2, 2, 0, 0, 240, 320, 2, 2, 2, 2, 1, 18) == 0) {
      FreeScenePictures(pictureCount);
      step = 0;
      phase = 0;
      gSceneId = kSceneTitle;
      gNextTickTime = static_cast<double>(plat::TimeGetTime());
      return true;
    }
  }
  return false;
}
