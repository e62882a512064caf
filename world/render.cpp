#include "world/render.h"

#include "engine/entry.h"
#include "engine/graphics.h"

void RenderGameScene() {
  if (gSceneId == kSceneGame) PresentBlackFrame();
}
