#include "engine/scene_stub.h"

#include "engine/graphics.h"
#include "platform/clock.h"

bool PlaceholderSceneFrame() {
  // About 60 frames a second, like the built scenes.
  static uint32_t last = 0;
  static bool shown = false;
  const uint32_t now = plat::TimeGetTime();
  if (shown && now - last < 16) return true;
  shown = true;
  last = now;
  PresentBlackFrame();
  return true;
}
