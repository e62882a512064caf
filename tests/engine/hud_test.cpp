/*
 * Checks the layout of the HUD quads, the screen fade that is drawn with one of them, and the
 * tables of the shape catalogue. The HUD tests go through Screen, which sets the size, clears the
 * fade state and lays the quads out again; then they read gHudQuads and gFadeLevel. The shape test
 * reads constant tables and needs no set-up.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/hud.h"
#include "engine/options.h"
#include "engine/shapes.h"

namespace {
void Screen(int w, int h) {
  gScreenWidth = w;
  gScreenHeight = h;
  gFadeActive = 0;
  gFadeLevel = 0;
  SetupHudQuads();
}
}  // namespace

TEST(Hud, LayoutScalesTheDesignInIntegers) {
  Screen(640, 480);
  const HudQuad& q0 = gHudQuads[0];
  EXPECT_EQ(q0.vertices[0].sx, 84);
  EXPECT_EQ(q0.vertices[0].sy, 34);
  EXPECT_EQ(q0.vertices[3].sx, 316);
  EXPECT_EQ(q0.vertices[3].sy, 98);
  EXPECT_EQ(q0.vertices[0].sz, 0.9f);
  EXPECT_EQ(q0.vertices[0].rhw, 1.0f);
  EXPECT_EQ(q0.vertices[0].color, 0xFFFFFFFFu);
  for (int mirrored : {1, 3, 5}) {
    const HudQuad& q = gHudQuads[mirrored];
    EXPECT_GT(q.vertices[0].sx, q.vertices[1].sx) << mirrored;
  }
  EXPECT_EQ(gHudQuads[1].vertices[0].tu, 0.078125f);
  EXPECT_EQ(gHudQuads[5].vertices[1].tu, 0.8515625f);
  EXPECT_EQ(gHudQuads[14].textureIndex, 8);
  EXPECT_EQ(gHudQuads[14].blend, 0);
  EXPECT_EQ(gHudQuads[19].textureIndex, 9);
  EXPECT_EQ(gHudQuads[19].blend, 2);
  for (const HudQuad& q : gHudQuads) {
    EXPECT_EQ(q.visible, 0);
    ASSERT_NE(q.material, nullptr);
  }
  Screen(480, 360);
  EXPECT_EQ(gHudQuads[4].vertices[0].sy, 37);  // 37.5 truncated
  // The arguments are left, top, width and height: 10.5 + 30 gives 40.5 and 20 + 40 gives 60.
  // Unlike the layout above, this keeps fractions.
  SetHudQuadRect(16, 10.5f, 20, 30, 40);
  EXPECT_EQ(gHudQuads[16].vertices[1].sx, 40.5f);
  EXPECT_EQ(gHudQuads[16].vertices[3].sy, 60);
  ReleaseHudMaterials();
}

TEST(Hud, ScreenFadeSequences) {
  // In by 4, call 32 brings the level to 128 and returns 50, call 64 reaches 256, held at 255, and
  // call 65 returns 100. In by 3 the level steps from 126 to 129 and no call returns 50; call 85
  // reaches 255 and call 86 returns 100.
  struct Case {
    const char* name;
    int direction, step;
    std::vector<int> callsWith50;
    int callWith100;
  } cases[] = {
      {"in by 4", 0, 4, {32}, 65},
      {"in by 3", 0, 3, {}, 86},
      {"out by 4", 1, 4, {}, 65},
      {"out at once", 1, 256, {}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Screen(640, 480);
    std::vector<int> with50;
    int call = 0, r = 0;
    while (r != 100 && call < 1000) {
      r = StepScreenFade(c.direction, c.step);
      ++call;
      if (r == 50) with50.push_back(call);
      if (c.direction == 0 && call == 64) {
        EXPECT_EQ(gFadeLevel, c.step == 4 ? 255 : 192);
      }
    }
    EXPECT_EQ(with50, c.callsWith50);
    EXPECT_EQ(call, c.callWith100);
  }
  // After a fade-out the quad still covers the screen black; the next fade-in starts at 0
  // and ends with the quad collapsed but visible.
  Screen(640, 480);
  while (StepScreenFade(1, 4) != 100) {
  }
  const HudQuad& q = gHudQuads[kFadeQuad];
  EXPECT_EQ(q.visible, 1);
  EXPECT_EQ(q.vertices[3].sx, 640);
  EXPECT_EQ(q.vertices[3].sy, 480);
  EXPECT_EQ(q.vertices[0].color, 0u);
  // The level of 4 after one step shows that the fade-in set out from 0 and not from where the
  // fade-out ended.
  EXPECT_EQ(StepScreenFade(0, 4), 0);
  EXPECT_EQ(gFadeLevel, 4);
  while (StepScreenFade(0, 4) != 100) {
  }
  EXPECT_EQ(q.visible, 1);
  // With its four corners at the origin the quad covers no pixels, so it hides nothing although it
  // stays visible and white.
  for (const auto& v : q.vertices) {
    EXPECT_EQ(v.sx, 0);
    EXPECT_EQ(v.sy, 0);
    EXPECT_EQ(v.color, 0xFFFFFFFFu);
  }
  ReleaseHudMaterials();
}

TEST(Shapes, CatalogueTables) {
  const ShapeTemplate* all[] = {&kShapeQuad,       &kShapeFlatQuad, &kShapeShard,  &kShapeRibbon,
                                &kShapeBoltRibbon, &kShapePrismA,   &kShapePrismB, &kShapeCone};
  const int counts[] = {4, 4, 3, 22, 22, 8, 8, 26};
  for (int s = 0; s < 8; ++s) {
    ASSERT_EQ(all[s]->count, counts[s]);
    for (int i = 0; i < all[s]->count; ++i) {
      const plat::Vertex& v = all[s]->vertices[i];
      EXPECT_EQ(v.nx, 0);
      EXPECT_EQ(v.ny, 0);
      EXPECT_EQ(v.nz, 1);
      EXPECT_EQ(v.x, all[s]->positions[i].x);
      EXPECT_EQ(v.y, all[s]->positions[i].y);
      EXPECT_EQ(v.z, all[s]->positions[i].z);
    }
  }
  EXPECT_EQ(kShapeBoltRibbon.positions, kShapeRibbon.positions);
  EXPECT_EQ(kShapeRibbon.positions[20].x, -0.5f);
  EXPECT_EQ(kShapeRibbon.positions[21].y, 5.0f);
  // Two vertices make a rung, so vertex 3 is on rung 1 and vertex 19 on rung 9: tv is 1 less 0.1 a
  // rung. The last rung has 0.02 and not 0.
  EXPECT_EQ(kShapeRibbon.vertices[3].tv, 0.9f);
  EXPECT_EQ(kShapeRibbon.vertices[19].tv, 0.1f);
  EXPECT_EQ(kShapeRibbon.vertices[21].tv, 0.02f);
  EXPECT_EQ(kShapeBoltRibbon.vertices[8].tv, 0.98f);   // rung 4
  EXPECT_EQ(kShapeBoltRibbon.vertices[13].tv, 0.02f);  // rung 6
  EXPECT_EQ(kShapeBoltRibbon.vertices[2].tv, 0.5f);    // rung 1
  for (int k = 0; k < 2; ++k) {
    // The last two of the 26 vertices repeat the first two and close the ring; only the positions
    // are compared.
    EXPECT_EQ(kShapeCone.vertices[24 + k].x, kShapeCone.vertices[k].x);
    EXPECT_EQ(kShapeCone.vertices[24 + k].y, kShapeCone.vertices[k].y);
    EXPECT_EQ(kShapeCone.vertices[24 + k].z, kShapeCone.vertices[k].z);
  }
  EXPECT_EQ(kShapeCone.vertices[1].x, 0.43f);
  EXPECT_EQ(kShapeCone.vertices[1].z, -0.25f);
  EXPECT_EQ(kShapeCone.vertices[2].tu, 0.5f);
  EXPECT_EQ(kShapeCone.vertices[4].tu, 0.02f);
  EXPECT_EQ(kShapeCone.vertices[3].tv, 0.98f);
}
