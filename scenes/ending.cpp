/*
 * Shows the ending pictures by a timetable and then moves on to the result scene. EndingSceneFrame
 * calls the function of the current phase: loading, which repeats while it fails and is called
 * again, then updating. The update walks kEndingSteps with gEndingStep and gEndingCounter, and the
 * last step resets them for another visit.
 */
#include "scenes/ending.h"

#include "engine/entry.h"
#include "engine/music.h"
#include "engine/transitions.h"
#include "platform/clock.h"
#include "platform/fixed_table.h"
#include "scenes/scene2d.h"
#include "scenes/scene_frames.h"
#include "world/game_scene.h"

int32_t gEndingPhase = 0;
int32_t gEndingStep = 0;
int32_t gEndingCounter = 0;
uint32_t gEndingLastFrameTime = 0;

namespace {

const std::array<PhaseFn, 2> gEndingPhaseTable = FixedTable<PhaseFn, 2>({LoadEndingScene, UpdateEndingScene});

enum class Shot { FadeIn, CrossFade, FadeOut };

struct EndingStep {
  Shot shot;
  int32_t wait;  // frames counted before the transition runs; -1 none
  bool even;     // the transition runs on even counts only
  int32_t slot;  // the picture faded to, or faded out from
};

constexpr int kEndingStepCount = 17;
// clang-format off
constexpr auto kEndingSteps = FixedTable<EndingStep, kEndingStepCount>({
    {Shot::FadeIn, -1, false, 1},   {Shot::CrossFade, 60, true, 2}, {Shot::CrossFade, 85, true, 3},
    {Shot::CrossFade, 85, true, 4}, {Shot::CrossFade, 85, true, 5}, {Shot::CrossFade, 85, true, 6},
    {Shot::CrossFade, 85, true, 7}, {Shot::CrossFade, 85, true, 8}, {Shot::CrossFade, 85, true, 9},
    {Shot::FadeOut, 70, false, 9},  {Shot::FadeIn, -1, false, 10},  {Shot::CrossFade, 70, true, 11},
    {Shot::FadeOut, 70, false, 11}, {Shot::FadeIn, -1, false, 12},  {Shot::CrossFade, 40, true, 13},
    {Shot::CrossFade, 60, true, 14}, {Shot::FadeOut, 40, false, 14},
});
// clang-format on

// 0 on the call that finishes the step's transition.
int RunShot(const EndingStep& s) {
  switch (s.shot) {
    case Shot::FadeIn: return BandFadeIn(0, s.slot, 1, 1, 1, 0, 0, 240, 320, 2, 2, 2, 2, 1, 18);
    // Fades from the slot just before, so cross-faded pictures must sit in consecutive slots.
    case Shot::CrossFade: return CrossFadePicture(s.slot, s.slot - 1, 1);
    case Shot::FadeOut: return BandFadeOut(0, s.slot, 1, 1, 1, 0, 0, 240, 320, 2, 2, 2, 2, 1, 18);
  }
  return 1;
}

}  // namespace

bool EndingSceneFrame() { return RunSceneFrame(gEndingLastFrameTime, kEndingFrameMs, gEndingPhaseTable[gEndingPhase]); }

bool LoadEndingScene() {
  if (!LoadScenePictures(kEndingPictureNames.data(), kEndingPictureCount)) return false;
  PlayMusicNow(kMusicStaff, 0);
  gEndingPhase = 1;
  return true;
}

// Loops so that a finished step hands over to the next within the same frame.
bool UpdateEndingScene() {
  for (;;) {
    const EndingStep& s = kEndingSteps[gEndingStep];
    bool due = true;
    if (s.wait >= 0) {
      ++gEndingCounter;
      // The count runs on during the transition, and an even step advances on every second frame.
      // With a wait of 60 it first runs at 62, then 64; with 85, at 86.
      due = gEndingCounter > s.wait && (!s.even || gEndingCounter % 2 == 0);
    }
    if (!due || RunShot(s) != 0) break;
    gEndingCounter = 0;
    if (gEndingStep == kEndingStepCount - 1) {
      // The pictures are gone after this, so the function returns without showing the working
      // picture.
      FreeScenePictures(kEndingPictureCount);
      gEndingStep = 0;
      gEndingPhase = 0;
      gSceneId = kSceneResult;
      gNextTickTime = static_cast<double>(plat::TimeGetTime());
      return true;
    }
    ++gEndingStep;
  }
  ShowWorkingPicture();
  return true;
}
