// The 20 screen-space HUD quads and the screen fade (quad 19).
#pragma once
#include <array>
#include <cstdint>

#include "platform/im_draw.h"
#include "platform/rm_fwd.h"

struct HudQuad {
  plat::TLVertex vertices[4];  // top-left, top-right, bottom-left, bottom-right
  plat::Material* material;
  int32_t textureIndex;  // index into gTextures
  uint8_t visible;
  int32_t blend;  // 0 alpha, 1 additive, 2 multiply
};

constexpr int kHudQuadCount = 20;
constexpr int kFadeQuad = 19;
extern std::array<HudQuad, kHudQuadCount> gHudQuads;
extern int32_t gFadeActive;  // 1 while a fade runs
extern int32_t gFadeLevel;   // 0 to 255: the brightness the fade quad lets through

// Materials and the layout from the 320 x 240 design, all quads hidden.
void SetupHudQuads();
// Places quad index in screen pixels.
void SetHudQuadRect(int index, float x, float y, float width, float height);
// One step of the fade: direction 0 in (from black), other out. 100 when over, 50 on the
// call whose level is exactly 128, else 0.
int StepScreenFade(int direction, int step);
// Releases the quads' materials.
void ReleaseHudMaterials();
