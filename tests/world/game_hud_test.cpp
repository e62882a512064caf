/*
 * Checks the on-screen gauges, counters and faces by setting the game's globals, calling an update
 * function and reading the vertices, texture and visibility it left in gHudQuads. Positions are
 * written in design pixels and converted with Px, which fits only the 640 x 480 set by the
 * fixture. The updates keep state between calls, such as timers and the last HP seen, so the order
 * and number of calls in a test matter. Only the last test goes through RenderGameScene; the
 * others call one update directly.
 */
#include <gtest/gtest.h>

#include <vector>

#include "combat/actor.h"
#include "combat/hits.h"
#include "combat/motions.h"
#include "engine/entry.h"
#include "engine/hud.h"
#include "engine/options.h"
#include "scenes/save_records.h"
#include "scenes/title.h"
#include "world/render.h"

namespace {

// At 640 x 480 a design pixel is two screen pixels.
float Px(int design) { return static_cast<float>(2 * design); }

// Vertices run top left, top right, bottom left, bottom right. Mirrored quads, such as the
// right-hand charge flash and the enemy's HP bar, swap left and right, so their vertex 0 lies at
// the right.
const plat::TLVertex& V(int quad, int vertex) { return gHudQuads[quad].vertices[vertex]; }

// Puts every global the updates read into a known state, because they outlive a test. The counter
// state of 100 makes the first UpdateHitCounter a reset, so tests of the counter call it once
// before they set any hits.
class Hud : public ::testing::Test {
 protected:
  void SetUp() override {
    gScreenWidth = 640;
    gScreenHeight = 480;
    SetupHudQuads();
    gActors = {};
    gActors[0].active = 1;
    gActors[0].hp = gActors[0].maxHp = 100;
    gHitCount = gComboDamage = 0;
    gHitCounterState = 100;
    gHoldX = gHoldZ = 0;
    gTargetSlot = gTargetTimer = 0;
    // Zeroed memory of HP makes a newly placed enemy count as changed on its first update. Entry 0
    // belongs to actor slot 1.
    gLastEnemyHp = {};
    gTitleMenuChoice = 0;
    gSelectedCharacter = 0;
    gSceneId = kSceneGame;
  }
  void TearDown() override {
    ReleaseHudMaterials();
    gActors = {};
    // A choice of 1 left behind would switch off enemy targeting in later tests.
    gTitleMenuChoice = 0;
  }
  static void Enemy(int slot, int kind, int hp, int maxHp) {
    Actor& e = gActors[slot];
    e.active = 1;
    e.kind = kind;
    e.hp = hp;
    e.maxHp = maxHp;
  }
};

// Left u of a digit quad, or -1 when the quad shows the blank cell.
float DigitU(int quad) {
  // The digit sheet holds ten cells of width 0.1, so digit 7 starts at u = 0.7. A blank place has
  // all four corners on u = 0.01, which no digit's left edge uses.
  const HudQuad& q = gHudQuads[quad];
  if (q.vertices[0].tu == 0.01f && q.vertices[1].tu == 0.01f && q.vertices[2].tu == 0.01f && q.vertices[3].tu == 0.01f)
    return -1.0f;
  EXPECT_NEAR(q.vertices[1].tu - q.vertices[0].tu, 0.1f, 1e-6f);
  return q.vertices[0].tu;
}

TEST_F(Hud, HitCounterShowsForFortyFramesWithAShrinkingPop) {
  UpdateHitCounter();  // the new-game reset
  EXPECT_EQ(gHitCounterState, 0);
  for (int i = 6; i <= 12; ++i) EXPECT_FALSE(gHudQuads[i].visible);

  gHitCount = 3;
  std::vector<int> shown, pop;
  for (int frame = 1; frame <= 45; ++frame) {
    UpdateHitCounter();
    shown.push_back(gHudQuads[7].visible);
    for (int i = 6; i <= 12; ++i) ASSERT_EQ(gHudQuads[i].visible, gHudQuads[7].visible) << "frame " << frame;
    // Recovers the pop from how far the left edge of quad 6 sits left of design x 220. On frame 1
    // it is at 2 * 211 = 422, and (440 - 422) / 2 gives 9.
    pop.push_back(static_cast<int>((Px(220) - V(6, 0).sx) / 2.0f));
  }
  for (int frame = 1; frame <= 45; ++frame) EXPECT_EQ(shown[frame - 1], frame <= 40 ? 1 : 0) << "frame " << frame;
  for (int frame = 1; frame <= 10; ++frame) EXPECT_EQ(pop[frame - 1], 10 - frame) << "frame " << frame;
  EXPECT_EQ(pop[30], 0);
  // Every side of a digit grows by the pop: the damage ones digit at p = 9.
  gHitCount = 4;
  // The changed count restarts the pop at 9, so the 16 pixel wide digit spans 223 to 257, 34
  // pixels.
  UpdateHitCounter();
  EXPECT_FLOAT_EQ(V(11, 0).sx, Px(232 - 9));
  EXPECT_FLOAT_EQ(V(11, 0).sy, Px(78 - 9));
  EXPECT_FLOAT_EQ(V(11, 3).sx, Px(248 + 9));
  EXPECT_FLOAT_EQ(V(11, 3).sy, Px(94 + 9));

  // The hit test's state 1 restarts the counter without a change of count.
  for (int i = 0; i < 50; ++i) UpdateHitCounter();
  EXPECT_FALSE(gHudQuads[7].visible);
  gHitCounterState = 1;
  UpdateHitCounter();
  EXPECT_TRUE(gHudQuads[7].visible);
  EXPECT_EQ(gHitCounterState, 0);
  // The first shown frame already uses up one of the forty, and the request in the state is
  // cleared so that it restarts the counter only once.
  EXPECT_EQ(gHitCounterTimer, 39);
}

TEST_F(Hud, DigitsBlankTheirLeadingPlaces) {
  struct Case {
    int hits, damage;
    float hitTens, hitOnes, hundreds, tens, ones;  // left u; -1 blank
    // clang-format off
  } const cases[] = {
      {7, 5, -1, 0.7f, -1, -1, 0.5f},
      {12, 99, 0.1f, 0.2f, -1, 0.9f, 0.9f},
      {30, 100, 0.3f, 0.0f, 0.1f, 0.0f, 0.0f},
      {50, 999, 0.5f, 0.0f, 0.9f, 0.9f, 0.9f},
      {1, 1199, -1, 0.1f, 0.1f, 0.9f, 0.9f},  // a first blow past 999 wraps its hundreds digit
  };
  // clang-format on
  UpdateHitCounter();  // the new-game reset
  // Only leading zeros are blanked: 7 hits leave the tens empty, while 30 hits show their final 0.
  // The hit count differs from row to row, so each update sees a new hit.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.hits << " hits, " << c.damage << " damage");
    gHitCount = c.hits;
    gComboDamage = c.damage;
    UpdateHitCounter();
    EXPECT_FLOAT_EQ(DigitU(6), c.hitTens);
    EXPECT_FLOAT_EQ(DigitU(7), c.hitOnes);
    EXPECT_FLOAT_EQ(DigitU(9), c.hundreds);
    EXPECT_FLOAT_EQ(DigitU(10), c.tens);
    EXPECT_FLOAT_EQ(DigitU(11), c.ones);
  }
}

// The gauge fills in three stages of 20 ticks and stops at edge 42 from hold 60. The flash starts
// one tick after a stage is reached: at hold 21 it reaches 19 pixels beyond the segment's edge,
// 134 - 19 = 115, and shrinks to nothing by hold 40. Its grey rises by 12.8 a tick, from 12
// through 128 to a cap of 255. After hold 80 it is parked.
TEST_F(Hud, ChargeGaugeFillAndStageFlash) {
  struct Case {
    int hold;
    int edge;       // left edge of the left gauge, design x
    int flashLeft;  // 0: parked
    int grow;       // the flash's extra height above and below
    uint32_t grey;
    // clang-format off
  } const cases[] = {
      {0, 158, 0, 0, 0},   {20, 134, 0, 0, 0},     {21, 133, 115, 19, 12},  {30, 115, 124, 10, 128},
      {39, 97, 133, 1, 243}, {40, 95, 134, 0, 255}, {41, 93, 76, 19, 12},    {60, 42, 95, 0, 255},
      {61, 42, 23, 19, 12},  {80, 42, 42, 0, 255},   {81, 42, 0, 0, 0},       {99, 42, 0, 0, 0},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "hold " << c.hold);
    gHoldZ = c.hold;
    gHoldX = c.hold;
    UpdateChargeGauges();
    for (int i = 0; i <= 3; ++i) EXPECT_TRUE(gHudQuads[i].visible);
    // Edge and u move together, one texel per design pixel, so filling uncovers the picture
    // instead of stretching it. Edge 158 gives 126 / 128.
    const float u = static_cast<float>(c.edge - 32) / 128.0f;
    for (int v : {0, 2}) {
      EXPECT_FLOAT_EQ(V(0, v).sx, Px(c.edge));
      EXPECT_FLOAT_EQ(V(0, v).tu, u);
      // The right gauge mirrors the left across the 320 pixel wide design screen, so 158 becomes
      // 162.
      EXPECT_FLOAT_EQ(V(1, v).sx, Px(320 - c.edge));
      EXPECT_FLOAT_EQ(V(1, v).tu, u);
    }
    EXPECT_FLOAT_EQ(V(0, 1).sx, Px(158)) << "the full end stays";
    for (int quad : {2, 3}) {
      const bool right = quad == 3;
      if (c.flashLeft == 0) {
        for (const plat::TLVertex& v : gHudQuads[quad].vertices) {
          EXPECT_EQ(v.sx, -1.0f);
          EXPECT_EQ(v.sy, -1.0f);
          EXPECT_EQ(v.color, 0u);
        }
        continue;
      }
      EXPECT_FLOAT_EQ(V(quad, 0).sx, Px(right ? 320 - c.flashLeft : c.flashLeft));
      EXPECT_FLOAT_EQ(V(quad, 3).sx, Px(right ? 162 : 158));
      EXPECT_FLOAT_EQ(V(quad, 0).sy, Px(17 - 2 * c.grow));
      EXPECT_FLOAT_EQ(V(quad, 3).sy, Px(49 + 2 * c.grow));
      // The multiplication copies the grey into all four bytes of the colour, alpha included: 12
      // becomes 0x0C0C0C0C.
      const uint32_t word = c.grey * 0x01010101u;
      for (const plat::TLVertex& v : gHudQuads[quad].vertices) EXPECT_EQ(v.color, word);
    }
  }
  // Each stage flashes over the segment the previous stage filled.
  gHoldZ = 45;
  UpdateChargeGauges();
  // Hold 45 is in the second stage, whose flash begins at design x 95, the first stage's end: 95 -
  // 32 = 63. For hold 25 the same sum is 134 - 32 = 102.
  EXPECT_FLOAT_EQ(V(2, 0).tu, 63.0f / 128.0f);
  gHoldZ = 25;
  UpdateChargeGauges();
  EXPECT_FLOAT_EQ(V(2, 2).tu, 102.0f / 128.0f);
}

// The bar is 108 design pixels long at full HP, so 50 of 100 ends at 33 + 54 = 87. At 0 HP it has
// no width but stays visible. Faces are a quarter of the sheet wide, one per character.
TEST_F(Hud, PlayerFaceAndHpBar) {
  struct Case {
    int character, hp;
    float faceU;
    int edge;
  } const cases[] = {{0, 100, 0.0f, 141}, {1, 50, 0.25f, 87}, {0, 0, 0.0f, 33}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hp);
    gSelectedCharacter = c.character;
    gActors[0].hp = c.hp;
    UpdateStatusGauges();
    EXPECT_TRUE(gHudQuads[14].visible);
    EXPECT_FLOAT_EQ(V(14, 0).tu, c.faceU);
    EXPECT_FLOAT_EQ(V(14, 3).tu, c.faceU + 0.25f);
    EXPECT_FLOAT_EQ(V(14, 3).tv, 0.25f);
    EXPECT_TRUE(gHudQuads[4].visible);
    EXPECT_FLOAT_EQ(V(4, 1).sx, Px(c.edge));
    EXPECT_FLOAT_EQ(V(4, 3).sx, Px(c.edge));
    EXPECT_FLOAT_EQ(V(4, 1).tu, static_cast<float>(c.edge - 33 + 1) / 128.0f);
    EXPECT_FLOAT_EQ(V(4, 0).sx, Px(33)) << "the bar's left end never moves";
  }
}

// Slots are searched in order and the search stops at the first match. An enemy matches when its
// HP differs from the remembered value and is below its maximum.
TEST_F(Hud, TargetIsTheFirstEnemyWhoseHpChangedBelowItsMaximum) {
  Enemy(1, 3, 200, 200);
  Enemy(2, 5, 100, 100);
  Enemy(3, 7, 100, 100);
  UpdateStatusGauges();
  EXPECT_EQ(gTargetTimer, 0) << "enemies at full HP are never picked";
  EXPECT_FALSE(gHudQuads[15].visible);
  EXPECT_FALSE(gHudQuads[5].visible);

  gActors[2].hp = 80;
  UpdateStatusGauges();
  EXPECT_EQ(gTargetSlot, 2);
  EXPECT_EQ(gTargetTimer, 120);
  EXPECT_TRUE(gHudQuads[15].visible);
  EXPECT_TRUE(gHudQuads[5].visible);
  // 80 of 100 HP gives 108 * 0.8 = 86.4, cut to 86 pixels; the texture reaches one texel further,
  // to 87.
  EXPECT_FLOAT_EQ(V(5, 1).sx, Px(287 - 86)) << "grows leftward from 287";
  EXPECT_FLOAT_EQ(V(5, 3).tu, 87.0f / 128.0f);
  EXPECT_FLOAT_EQ(V(5, 0).sx, Px(287));

  // Both change in one frame: the first in slot order wins.
  gActors[1].hp = 150;
  gActors[2].hp = 60;
  UpdateStatusGauges();
  EXPECT_EQ(gTargetSlot, 1);
  EXPECT_FLOAT_EQ(V(5, 1).sx, Px(287 - 81));
  // Slot 2's new HP was not looked at: it re-picks on the next frame.
  UpdateStatusGauges();
  EXPECT_EQ(gTargetSlot, 2);

  // 120 frames after the last pick the face and bar go.
  for (int frame = 1; frame <= 120; ++frame) {
    // The frame of the pick is not counted: 120 more updates still show the target, and the one
    // after them hides it.
    UpdateStatusGauges();
    ASSERT_TRUE(gHudQuads[15].visible) << "frame " << frame;
  }
  UpdateStatusGauges();
  EXPECT_FALSE(gHudQuads[15].visible);
  EXPECT_FALSE(gHudQuads[5].visible);
  EXPECT_EQ(gTargetTimer, 0);
}

TEST_F(Hud, NoTargetInPractice) {
  gTitleMenuChoice = 1;
  Enemy(1, 3, 100, 100);
  for (int hp : {90, 90, 80}) {
    gActors[1].hp = hp;
    UpdateStatusGauges();
    EXPECT_EQ(gTargetTimer, 0);
    EXPECT_FALSE(gHudQuads[15].visible);
    // HP is still remembered in practice although no target is picked.
    EXPECT_EQ(gLastEnemyHp[0], hp);
  }
}

// Faces are numbered along the rows. Kind 13 is cell 13 + 2 = 15, column 3 of row 3; kind 19 is
// cell 19 - 14 = 5 of the second sheet, column 1 of row 1.
TEST_F(Hud, TargetFaceCellsByKind) {
  struct Case {
    int kind, texture;
    float u0, v0, v1;
  } const cases[] = {
      {0, 8, 0.5f, 0.0f, 0.25f},    // after the two player characters
      {13, 8, 0.75f, 0.75f, 1.0f},  // the last cell of the 4 x 4 sheet
      {14, 27, 0.0f, 0.0f, 0.5f},   // the second sheet's 4 x 2 cells
      {19, 27, 0.25f, 0.5f, 1.0f},
  };
  int hp = 99;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    // HP drops by one per row, because an unchanged value would not be picked and the old face
    // would stay.
    Enemy(1, c.kind, --hp, 100);
    UpdateStatusGauges();
    ASSERT_EQ(gTargetSlot, 1);
    EXPECT_EQ(gHudQuads[15].textureIndex, c.texture);
    EXPECT_FLOAT_EQ(V(15, 0).tu, c.u0);
    EXPECT_FLOAT_EQ(V(15, 3).tu, c.u0 + 0.25f);
    EXPECT_FLOAT_EQ(V(15, 0).tv, c.v0);
    EXPECT_FLOAT_EQ(V(15, 3).tv, c.v1);
  }
}

TEST_F(Hud, RoomClearMarkerOnlyWithoutEnemies) {
  ASSERT_TRUE(RenderGameScene());
  EXPECT_TRUE(gHudQuads[13].visible) << "from the first frame of an empty room";
  Enemy(3, 0, 100, 100);
  RenderGameScene();
  EXPECT_FALSE(gHudQuads[13].visible);
  gActors[3].active = 0;
  RenderGameScene();
  EXPECT_TRUE(gHudQuads[13].visible);

  // Outside the game scene the render leaves everything as it is.
  gSceneId = kSceneTitle;
  // In the game scene this enemy would hide the marker and the hit count would bring up the
  // counter; neither may happen here.
  Enemy(2, 0, 100, 100);
  gHitCount = 5;
  EXPECT_TRUE(RenderGameScene());
  EXPECT_TRUE(gHudQuads[13].visible);
  EXPECT_FALSE(gHudQuads[7].visible);
}

}  // namespace
