/*
 * Counts calls to MeasureFrameRate over windows of about a second while a key is held, keeping the
 * highest and lowest counts, then shows both after release. It must be called once per frame for
 * the counts to mean frames.
 */
#include "engine/frame_rate.h"

#include <cstdio>

#include "engine/graphics.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/message_box.h"
#include "platform/text_dc.h"

int32_t gFpsMeasuring = 0;

namespace {
constexpr int kVkF = 70;
uint32_t gFpsWindowStart = 0;
int32_t gFpsCount = 0;
int32_t gFpsMax = 0;
int32_t gFpsMin = 100;
}  // namespace

void ResetFrameRate() {
  gFpsMeasuring = 0;
  gFpsWindowStart = 0;
  gFpsCount = 0;
  gFpsMax = 0;
  gFpsMin = 100;
}

void MeasureFrameRate() {
  uint8_t keys[256];
  plat::GetKeyboardState(keys);
  const bool down = (keys[kVkF] & 0x80) != 0;
  if (down && !gFpsMeasuring) {
    gFpsMeasuring = 1;
    gFpsWindowStart = plat::TimeGetTime();
    gFpsCount = 1;
    gFpsMax = 0;
    gFpsMin = 100;
    return;
  }
  if (gFpsMeasuring) {
    // Unsigned subtraction keeps the elapsed time right when the millisecond clock wraps to 0.
    if (plat::TimeGetTime() - gFpsWindowStart >= 1000) {
      if (gFpsCount > gFpsMax) gFpsMax = gFpsCount;
      if (gFpsCount < gFpsMin) gFpsMin = gFpsCount;
      gFpsWindowStart = plat::TimeGetTime();
      gFpsCount = 0;
    }
    ++gFpsCount;
  }
  // Waits until the current window is 500 ms old: after a release at 1.2 s, with a window begun at
  // 1.0 s, the result appears at about 1.5 s.
  if (!down && gFpsMeasuring && plat::TimeGetTime() - gFpsWindowStart >= 500) {
    char text[64];
    std::snprintf(text, sizeof text, "Max = %d/sec  Min = %d/sec fps", gFpsMax, gFpsMin);
    if (gPrimarySurface) {
      if (plat::TextDC* dc = gPrimarySurface->GetDC()) {
        dc->TextOut(0, 0, text);
        gPrimarySurface->ReleaseDC(dc);
      }
    }
    plat::MessageBox(text, "RESULT", plat::kBoxTopmost);
    ResetFrameRate();
  }
}
