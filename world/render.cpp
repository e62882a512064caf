#include "world/render.h"

#include "engine/entry.h"
#include "engine/graphics.h"

void RenderGameScene() {
  if (gSceneId != kSceneGame || !gBackBuffer || !gPrimarySurface) return;
  gBackBuffer->Blt(nullptr, nullptr, nullptr, plat::kBltColorFill | plat::kBltWait, &gClearBltFx);
  gPrimarySurface->Blt(nullptr, gBackBuffer, nullptr, plat::kBltWait, nullptr);
}
