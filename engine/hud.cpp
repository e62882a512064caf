/*
 * Keeps the corners, texture choice, blend and material of the screen-space quads. SetupHudQuads
 * scales a fixed design table to the screen, so the screen size must be known before it runs.
 * SetHudQuadRect later moves corners only, leaving texture coordinates and colour as they were.
 * StepScreenFade turns the last quad into a full-screen cover and changes its colour a step per
 * call, with gFadeActive and gFadeLevel carrying the fade from one call to the next.
 */
#include "engine/hud.h"

#include "engine/options.h"
#include "platform/rm_mesh.h"

std::array<HudQuad, kHudQuadCount> gHudQuads{};
int32_t gFadeActive = 0;
int32_t gFadeLevel = 0;

namespace {

struct QuadLayout {
  int32_t texture, blend;
  int32_t tl[2], tr[2], bl[2], br[2];  // design coordinates
  float uLeft, uRight, vTop, vBottom;
};

// The row number is the quad index. Rows 1, 3 and 5 mirror the row before them about x = 160: 42
// becomes 278, so the left corner lies on the right and the picture is flipped. Their winding is
// reversed too, which matters if back faces are culled. The last row is empty because
// StepScreenFade places that quad itself.
constexpr std::array<QuadLayout, kHudQuadCount> kHudLayout{{
    {0, 1, {42, 17}, {158, 17}, {42, 49}, {158, 49}, 0.078125f, 0.984375f, 0, 1},
    {0, 1, {278, 17}, {162, 17}, {278, 49}, {162, 49}, 0.078125f, 0.984375f, 0, 1},
    {1, 1, {42, 17}, {158, 17}, {42, 49}, {158, 49}, 0.078125f, 0.984375f, 0, 1},
    {1, 1, {278, 17}, {162, 17}, {278, 49}, {162, 49}, 0.078125f, 0.984375f, 0, 1},
    {2, 1, {33, 25}, {141, 25}, {33, 29}, {141, 29}, 0.0078125f, 0.8515625f, 0, 1},
    {2, 1, {287, 25}, {179, 25}, {287, 29}, {179, 29}, 0.0078125f, 0.8515625f, 0, 1},
    {4, 1, {220, 58}, {236, 58}, {220, 74}, {236, 74}, 0, 0.0625f, 0, 1},
    {4, 1, {232, 58}, {248, 58}, {232, 74}, {248, 74}, 0, 0.0625f, 0, 1},
    {3, 1, {248, 58}, {280, 58}, {248, 74}, {280, 74}, 0, 0.3125f, 0, 1},
    {4, 1, {208, 78}, {224, 78}, {208, 94}, {224, 94}, 0, 0.0625f, 0, 1},
    {4, 1, {220, 78}, {236, 78}, {220, 94}, {236, 94}, 0, 0.0625f, 0, 1},
    {4, 1, {232, 78}, {248, 78}, {232, 94}, {248, 94}, 0, 0.0625f, 0, 1},
    {3, 1, {248, 78}, {312, 78}, {248, 94}, {312, 94}, 0.3125f, 1, 0, 1},
    {5, 1, {214, 180}, {290, 180}, {214, 200}, {290, 200}, 0.02f, 0.98f, 0.02f, 0.98f},
    {8, 0, {0, 0}, {32, 0}, {0, 32}, {32, 32}, 0.02f, 0.98f, 0.02f, 0.98f},
    {8, 0, {288, 0}, {320, 0}, {288, 32}, {320, 32}, 0.02f, 0.98f, 0.02f, 0.98f},
    {7, 2, {0, 0}, {16, 0}, {0, 16}, {16, 16}, 0.02f, 0.98f, 0.02f, 0.98f},
    {6, 1, {0, 0}, {16, 0}, {0, 16}, {16, 16}, 0.02f, 0.98f, 0.02f, 0.98f},
    {6, 1, {0, 0}, {16, 0}, {0, 16}, {16, 16}, 0.02f, 0.98f, 0.02f, 0.98f},
    {9, 2, {0, 0}, {0, 0}, {0, 0}, {0, 0}, 0, 0, 0, 0},
}};

// KEPT: design coordinates scale by integer division, so edges fall on whole pixels as the
// screens were laid out.
plat::TLVertex LayoutVertex(const int32_t p[2], float u, float v) {
  // Multiplying before dividing keeps the precision: at width 480, x 33 gives 15840 / 320 = 49,
  // whereas 33 / 320 would already be 0.
  float x = static_cast<float>(gScreenWidth * p[0] / 320);
  float y = static_cast<float>(gScreenHeight * p[1] / 240);
  return {x, y, 0.9f, 1.0f, 0xFFFFFFFFu, 0, u, v};
}

void PlaceQuad(HudQuad& q, float x0, float y0, float x1, float y1) {
  q.vertices[0].sx = x0;
  q.vertices[0].sy = y0;
  q.vertices[1].sx = x1;
  q.vertices[1].sy = y0;
  q.vertices[2].sx = x0;
  q.vertices[2].sy = y1;
  q.vertices[3].sx = x1;
  q.vertices[3].sy = y1;
}

}  // namespace

void SetupHudQuads() {
  for (int i = 0; i < kHudQuadCount; ++i) {
    HudQuad& q = gHudQuads[i];
    q.visible = 0;
    // Lets the setup run again, for instance after a change of screen size, without losing the
    // earlier material.
    if (q.material) q.material->Release();
    q.material = plat::Material::Create();
    q.material->emissive = {1.0f, 1.0f, 1.0f, 0.0f};
    const QuadLayout& l = kHudLayout[i];
    q.vertices[0] = LayoutVertex(l.tl, l.uLeft, l.vTop);
    q.vertices[1] = LayoutVertex(l.tr, l.uRight, l.vTop);
    q.vertices[2] = LayoutVertex(l.bl, l.uLeft, l.vBottom);
    q.vertices[3] = LayoutVertex(l.br, l.uRight, l.vBottom);
    q.textureIndex = l.texture;
    q.blend = l.blend;
  }
}

// An index out of range is ignored. A negative width flips the picture: x 278 with width -116 puts
// the left corner at 278 and the right one at 162.
void SetHudQuadRect(int index, float x, float y, float width, float height) {
  if (index < 0 || index >= kHudQuadCount) return;
  PlaceQuad(gHudQuads[index], x, y, x + width, y + height);
}

// The end is reported one call after the level reaches its limit, so the last level can still be
// drawn. Fading in with step 100 gives levels 100, 200 and 255, each returning 0, and the fourth
// call returns 100. A caller waiting for 50 needs a step that lands on 128: 32 does when fading
// in, 5 goes from 125 to 130.
int StepScreenFade(int direction, int step) {
  HudQuad& q = gHudQuads[kFadeQuad];
  if (gFadeActive == 0) {
    q.visible = 1;
    if (direction == 0) gFadeLevel = 0;
    if (direction == 1) gFadeLevel = 255;
    PlaceQuad(q, 0, 0, static_cast<float>(gScreenWidth), static_cast<float>(gScreenHeight));
    gFadeActive = 1;
  }
  if (direction == 0) {
    if (gFadeLevel >= 255) {
      gFadeActive = 0;
      // After a fade in the cover shrinks to nothing; after a fade out it keeps its full size and
      // stays black until the next fade.
      PlaceQuad(q, 0, 0, 0, 0);
      return 100;
    }
    gFadeLevel += step;
    if (gFadeLevel > 255) gFadeLevel = 255;
  } else {
    if (gFadeLevel <= 0) {
      gFadeActive = 0;
      return 100;
    }
    gFadeLevel -= step;
    if (gFadeLevel < 0) gFadeLevel = 0;
  }
  uint32_t l = static_cast<uint32_t>(gFadeLevel) & 0xFF;
  // The level goes into alpha, red, green and blue alike, so 128 gives 0x80808080. With the
  // multiply blend, 255 leaves the picture unchanged and 0 makes it black.
  uint32_t color = (l << 24) | (l << 16) | (l << 8) | l;
  for (plat::TLVertex& v : q.vertices) v.color = color;
  return gFadeLevel == 128 ? 50 : 0;
}

void ReleaseHudMaterials() {
  for (HudQuad& q : gHudQuads) {
    if (q.material) {
      q.material->Release();
      // Cleared so that neither a second release nor the next setup releases the same material
      // again.
      q.material = nullptr;
    }
  }
}
