#include "engine/entry.h"

#include "engine/graphics.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "platform/window.h"

plat::Window* gHwnd = nullptr;
int gInstance = 0;
int32_t gSceneId = kSceneTitle;

bool RegisterGameWindowClass() { return plat::InitWindowSystem(); }

int RunSceneLoop(const std::array<SceneFrameFn, kSceneCount>& table, WindowProcFn windowProc) {
  intptr_t lastParam = 0;
  for (;;) {
    plat::Message msg;
    if (plat::PeekMessage(msg)) {
      lastParam = msg.param;
      if (msg.kind == plat::MessageKind::Quit) return static_cast<int>(msg.param);
      windowProc(msg);
      continue;
    }
    // MENDED: a scene id outside the table ends the loop as a failed frame would, not through a wild pointer.
    const bool known = gSceneId >= 0 && gSceneId < kSceneCount;
    if (known && table[gSceneId]()) {
      plat::PauseBetweenFrames();
      continue;
    }
    plat::MessageBox("予期せぬエラーが発生しました", "警告", plat::kBoxTopmost);
    ReleaseGraphics();
    return static_cast<int>(lastParam);
  }
}
