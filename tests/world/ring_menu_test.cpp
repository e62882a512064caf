// The ring menu driven by pad words: opening, turning, switching rings, choosing and closing,
// and where the ring and its entries stand before the camera.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "combat/actor_states.h"
#include "engine/pad.h"
#include "engine/sound.h"
#include "harness/sound_probe.h"
#include "world/item_fixture.h"

namespace {

// Drives the ring menu one tick at a time through RunRingMenu and checks its globals, frames and
// sounds after each step. OpenRing starts from kRingOpen and runs through kRingGrow to kRingInput;
// from there a test presses keys with Tick and lets timed states run out with TicksInState. All
// the state is in globals, so SetUp lays down a small known inventory before each test. A test
// that needs other swords, books or bag items must set them before OpenRing, because the opening
// tick fills the ring from gPlayerStatus.
class Ring : public fixture::Items {
 protected:
  void SetUp() override {
    fixture::Items::SetUp();
    // A fresh record: swords 0 and 1 (right 0, left 1), book 0, the memory stone.
    gPlayerStatus.swordOwned[0] = gPlayerStatus.swordOwned[1] = 1;
    gPlayerStatus.bookOwned[0] = 1;
    gPlayerStatus.bagItems[0] = kItemMemoryStone;
    gPlayerStatus.rightSword = 0;
    gPlayerStatus.leftSword = 1;
    gPlayerStatus.formatMarker = 5;
  }
  void TearDown() override {
    // The ring-switching test ends with character 1 selected; the global is put back so that later
    // tests do not inherit it.
    gSelectedCharacter = 0;
    fixture::Items::TearDown();
  }

  // One tick of the menu with this tick's pad word (the word before it given too).
  static void Tick(uint32_t now = 0, uint32_t before = 0) {
    // With before left at 0, the keys in now count as newly pressed. Passing the same word twice
    // makes them held, which matters because a choice needs a new press.
    Pad(now, before);
    RunRingMenu();
  }
  // Ticks with the pad word until the state differs from the present one; how many ran.
  static int TicksInState(uint32_t pad = 0) {
    const int32_t s = gRingMenuState;
    int n = 0;
    // The count includes the tick that leaves the state. The cap of 500 turns a state that never
    // ends into a wrong count instead of a hang.
    while (gRingMenuState == s && n < 500) {
      Tick(pad, pad);
      ++n;
    }
    return n;
  }
  // Opens the ring shown on gRingIndex and lets it grow.
  static void OpenRing(int ring) {
    gRingIndex = gRingNextTab = ring;
    gRingMenuState = kRingOpen;
    gGameSubState = kSubStateRingMenu;
    Tick();
    // A failed ASSERT returns from this helper only; the calling test goes on.
    ASSERT_EQ(gRingMenuState, kRingGrow);
    TicksInState();
    ASSERT_EQ(gRingMenuState, kRingInput);
  }
  // One step of a turn to its end.
  static void Turn(uint32_t dir) {
    // The press has to start a rotation. On an empty ring the state stays kRingInput, and
    // TicksInState would then run to its cap.
    Tick(dir);
    TicksInState();
  }
  // Gives the position of f in the axes of ref: against the camera z is the depth in front of it,
  // against a holder the result is the offset from that entry.
  static plat::Vec3 Rel(plat::Frame* f, plat::Frame* ref) {
    plat::Vec3 v;
    f->GetPosition(ref, &v);
    return v;
  }
  static void SetBag(const std::array<int32_t, 8>& bag) {
    // All eight slots are written, so SetBag({}) empties the bag.
    for (int i = 0; i < 8; ++i) gPlayerStatus.bagItems[i] = bag[i];
  }
  // The holder nearest the camera.
  static int Nearest() {
    // Stays -1 when the ring has no entries; on equal distances the lower index wins.
    int best = -1;
    float bestD = 1e9f;
    for (int i = 0; i < gRingItemCount; ++i) {
      const plat::Vec3 p = Rel(gRingHolderFrames[i], gCameraFrame);
      const float d = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
      if (d < bestD) {
        bestD = d;
        best = i;
      }
    }
    return best;
  }
};

TEST_F(Ring, GrowsInTwentyTicksAndClosesInTwenty) {
  gRingMenuState = kRingOpen;
  gGameSubState = kSubStateRingMenu;
  Tick();
  EXPECT_EQ(gRingMenuState, kRingGrow);
  EXPECT_EQ(gRingItemCount, 2);
  EXPECT_EQ(TicksInState(), 20);
  EXPECT_EQ(gRingAnim, 1.0f);
  // The first matrix element shows the ring's scale: 0.15 when fully grown, and back to 1 after
  // the close.
  EXPECT_NEAR(gRing->GetLocalMatrix().m[0][0], 0.15f, 1e-6f);
  Tick(kPadC);
  EXPECT_EQ(gRingMenuState, kRingClose);
  EXPECT_EQ(TicksInState(), 20);
  EXPECT_EQ(gGameSubState, kSubStatePlay);
  EXPECT_EQ(gRingAnim, 0.0f);
  // A height of 100 is the parking place, out of the scene in play; the tests read it as "not
  // shown".
  EXPECT_FLOAT_EQ(WorldOf(gRingRoot).y, 100.0f);
  EXPECT_EQ(gRing->GetLocalMatrix().m[0][0], 1.0f);
  for (plat::Frame* h : gRingHolderFrames) EXPECT_TRUE(h->GetVisuals().empty());
}

TEST_F(Ring, CHeldWhenTheGrowEndsClosesAgain) {
  gRingMenuState = kRingOpen;
  gGameSubState = kSubStateRingMenu;
  int ticks = 0;
  while (gGameSubState == kSubStateRingMenu && ticks < 200) {
    // C is in both words, so it is never a new press here. The menu closes all the same, since C
    // works while held, unlike X.
    Tick(kPadC, kPadC);
    ++ticks;
  }
  EXPECT_EQ(ticks, 1 + 20 + 1 + 20);  // open, grow, one input tick, close
}

TEST_F(Ring, ATurnTakesSixtySevenTicksWithOneEntryAndFiveWithSixteen) {
  harness::SoundProbe sounds({kSoundSwing});
  struct Case {
    int owned;
    uint32_t dir;
    int cursorAfter, ticks;
  };
  // Left moves the cursor up by one and right moves it down, both wrapping: with one entry 0 stays
  // 0, with sixteen right goes from 0 to 15. The tick counts fit a fixed turning speed, as a
  // sixteenth of 67 is about 4.2 and the fifth tick completes it.
  for (const Case c : {Case{1, kPadLeft, 0, 67}, Case{16, kPadLeft, 1, 5}, Case{16, kPadRight, 15, 5}}) {
    SCOPED_TRACE(c.owned);
    for (int id = 0; id < 16; ++id) gPlayerStatus.swordOwned[id] = id < c.owned;
    OpenRing(kRingSwords);
    // Reading the probe also empties it, so the sounds of opening are not counted with those of
    // the turn.
    sounds.Started();
    Tick(c.dir);
    // The entries travel against the key: a left press turns the ring right. The cursor has
    // already moved on this first tick, before the rotation runs.
    EXPECT_EQ(gRingMenuState, c.dir == kPadLeft ? kRingRotateRight : kRingRotateLeft);
    EXPECT_EQ(gRingCursor, c.cursorAfter);
    EXPECT_EQ(sounds.Started(), std::set<int>{kSoundSwing});
    EXPECT_EQ(TicksInState(), c.ticks);
    EXPECT_EQ(gRingMenuState, kRingInput);
    gRingMenuState = kRingClose;
    TicksInState();
  }
}

TEST_F(Ring, UpAndDownCycleTheRingsAndCharacterOneHasNoSwordRing) {
  struct Case {
    int character;
    uint32_t dir;
    std::vector<int> rings;  // shown after each switch, starting from the first
  };
  // Character 0 goes round all three rings. For character 1 ring 0 is passed over in both
  // directions, so both keys alternate between 1 and 2, and a request for the sword ring opens on
  // ring 1.
  const Case cases[] = {
      {0, kPadDown, {0, 1, 2, 0}},
      {0, kPadUp, {0, 2, 1, 0}},
      {1, kPadDown, {1, 2, 1}},
      {1, kPadUp, {1, 2, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.character * 10 + static_cast<int>(c.dir));
    gSelectedCharacter = c.character;
    OpenRing(kRingSwords);
    EXPECT_EQ(gRingIndex, c.rings[0]);
    for (size_t k = 1; k < c.rings.size(); ++k) {
      Tick(c.dir);
      EXPECT_EQ(gRingNextTab, c.rings[k]);
      ASSERT_EQ(gRingMenuState, kRingShrinkForTab);
      EXPECT_EQ(TicksInState(c.dir), 20) << "the shrink";
      EXPECT_EQ(gRingMenuState, kRingSwitchTab);
      // The direction is pressed afresh on both ticks that lead to the grow, yet the switch must
      // still land on the ring chosen at the start and not skip one.
      Tick(c.dir);
      Tick(c.dir);
      EXPECT_EQ(gRingIndex, c.rings[k]);
      ASSERT_EQ(gRingMenuState, kRingGrow);
      TicksInState();
    }
    gRingMenuState = kRingClose;
    TicksInState();
  }
}

TEST_F(Ring, TheRightHandTakingTheLeftHandsSwordSwapsTheStars) {
  harness::SoundProbe sounds({kSoundSword});
  gPlayerStatus.swordOwned[2] = 1;
  OpenRing(kRingSwords);
  ASSERT_EQ(gRingMarkR, 0);
  ASSERT_EQ(gRingMarkL, 1);
  Turn(kPadLeft);
  ASSERT_EQ(gRingCursor, 1);
  sounds.Started();
  Tick(kPadX);
  EXPECT_EQ(sounds.Started(), std::set<int>{kSoundSword});
  // The right hand had entry 0 and the left entry 1. Giving entry 1 to the right hands entry 0 to
  // the left, so one sword is never in both hands.
  EXPECT_EQ(gRingMarkR, 1);
  EXPECT_EQ(gRingMarkL, 0);
  Tick(kPadX, kPadX);  // held: no second choice
  EXPECT_EQ(sounds.Started(), std::set<int>{});
  // Star 1 marks the right hand, star 2 the left and star 0 the book. A hand's star sits 0.75
  // along its holder's z axis with no sideways offset.
  const plat::Vec3 r = Rel(gStarFrames[1], gRingHolderFrames[1]);
  const plat::Vec3 l = Rel(gStarFrames[2], gRingHolderFrames[0]);
  EXPECT_NEAR(r.z, 0.75f, 1e-4f);
  EXPECT_NEAR(l.z, 0.75f, 1e-4f);
  EXPECT_NEAR(std::fabs(r.x) + std::fabs(r.y) + std::fabs(l.x) + std::fabs(l.y), 0.0f, 1e-4f);
  EXPECT_FLOAT_EQ(WorldOf(gStarFrames[0]).y, 100.0f) << "no book star on the sword ring";
  // Z with X held goes to the right hand; Z alone to the left, taking the right's mark.
  Tick(kPadX | kPadZ, kPadX);
  EXPECT_EQ(gRingMarkR, 1);
  Tick(kPadZ);
  EXPECT_EQ(gRingMarkL, 1);
  EXPECT_EQ(gRingMarkR, 0);
}

TEST_F(Ring, ABookChosenMovesTheStarAndSelectsIt) {
  harness::SoundProbe sounds({kSoundCursor});
  gPlayerStatus.bookOwned[3] = gPlayerStatus.bookOwned[5] = 1;
  gPlayerStatus.book = 3;
  OpenRing(kRingBooks);
  // The owned books are 0, 3 and 5, so book 3 is entry 1. The cursor and the marks count entries,
  // while gPlayerStatus.book holds the id: choosing book 5 below gives mark 2.
  EXPECT_EQ(gRingCursor, 1);
  Turn(kPadLeft);
  sounds.Started();
  Tick(kPadZ);
  EXPECT_EQ(gPlayerStatus.book, 5);
  EXPECT_EQ(gRingMarkR, 2);
  EXPECT_EQ(sounds.Started(), std::set<int>{kSoundCursor});
  Tick();
  EXPECT_NEAR(Rel(gStarFrames[0], gRingHolderFrames[2]).y, 0.75f, 1e-4f);
}

TEST_F(Ring, TheMemoryStoneKeepsTheMenuOpenAndSavesOnce) {
  harness::SoundProbe sounds({kSoundCursor});
  gPlayerStatus.bagItems[1] = kItemClubKey;
  OpenRing(kRingItems);
  Actor& p = gActors[0];
  p.state = kStateIdle;
  p.frameTime = 1.0f;
  int saves = 0;
  for (int t = 0; t < 120; ++t) {
    // X pressed once, and again while the request waits for the use animation.
    Tick(t == 0 || t == 10 ? uint32_t{kPadX} : 0u);
    RunActorState(&p);
    saves += sounds.Started().count(kSoundCursor);
    ASSERT_EQ(gRingMenuState, kRingInput) << "tick " << t;
  }
  EXPECT_EQ(saves, 1);
  EXPECT_EQ(gPlayerStatus.bagItems[0], kItemMemoryStone);
  EXPECT_TRUE(Shows(gRingHolderFrames[0], gItemMeshes[0]));
  EXPECT_EQ(harness::ReadFile("dat/itm05_0.dat").size(), 160u);
  // The key stays as well.
  Turn(kPadLeft);
  gPlayerStatus.itemUseRequest = 0;
  Tick(kPadX);
  EXPECT_EQ(gPlayerStatus.itemUseRequest, kItemClubKey);
  EXPECT_EQ(gRingMenuState, kRingInput);
  EXPECT_EQ(gPlayerStatus.bagItems[1], kItemClubKey);
}

TEST_F(Ring, AHerbLeavesTheBagAndItsOwnHolderAndTheMenuCloses) {
  // The gap in slot 1 makes entries and slots differ: entry 1 is the green herb in slot 2. Using
  // it must clear slot 2, and the red herb must stay in slot 3.
  SetBag({kItemMemoryStone, 0, kItemGreenHerb, kItemRedHerb, 0, 0, 0, 0});
  OpenRing(kRingItems);
  ASSERT_EQ(gRingItemCount, 3);
  Turn(kPadLeft);
  ASSERT_EQ(gRingCursor, 1);
  EXPECT_EQ(GetMenuSelection(), kItemGreenHerb);
  Tick(kPadX);
  EXPECT_EQ(gPlayerStatus.itemUseRequest, kItemGreenHerb);
  const std::array<int32_t, 8> bag = {kItemMemoryStone, 0, 0, kItemRedHerb, 0, 0, 0, 0};
  EXPECT_EQ(std::vector<int32_t>(gPlayerStatus.bagItems, gPlayerStatus.bagItems + 8),
            std::vector<int32_t>(bag.begin(), bag.end()));
  // Item meshes are numbered one below the item ids, which here happens to match the holder
  // numbers.
  EXPECT_FALSE(Shows(gRingHolderFrames[1], gItemMeshes[1]));
  EXPECT_TRUE(Shows(gRingHolderFrames[2], gItemMeshes[2]));
  EXPECT_TRUE(Shows(gRingHolderFrames[0], gItemMeshes[0]));
  // A herb is used up and closes the menu, whereas the memory stone and the keys stay in the bag
  // and leave it open.
  EXPECT_EQ(gRingMenuState, kRingClose);
  EXPECT_EQ(TicksInState(), 20);
  EXPECT_EQ(gGameSubState, kSubStatePlay);
}

// A herb chosen while a request waits: a request for an item still in the bag (the memory
// stone, a key) gives way to it, and the herb leaves the bag and closes the menu; a request
// for an item that has already left the bag (a herb, a bible) is kept and the herb stays.
TEST_F(Ring, AChoiceWhileARequestIsPendingReplacesItUnlessThatItemHasLeftTheBag) {
  struct Case {
    int32_t pending;
    bool replaced;
  } cases[] = {
      {kItemMemoryStone, true}, {kItemClubKey, true},  {kItemDiamondKey, true},
      {kItemGreenHerb, false},  {kItemRedHerb, false}, {kItemThunderBible, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pending);
    SetBag({kItemMemoryStone, kItemGreenHerb, 0, 0, 0, 0, 0, 0});
    OpenRing(kRingItems);
    gPlayerStatus.itemUseRequest = c.pending;
    Turn(kPadLeft);
    ASSERT_EQ(GetMenuSelection(), kItemGreenHerb);
    Tick(kPadX);
    EXPECT_EQ(gPlayerStatus.itemUseRequest, c.replaced ? kItemGreenHerb : c.pending);
    EXPECT_EQ(gPlayerStatus.bagItems[1], c.replaced ? 0 : kItemGreenHerb);
    EXPECT_EQ(Shows(gRingHolderFrames[1], gItemMeshes[1]), !c.replaced);
    EXPECT_EQ(gRingMenuState, c.replaced ? kRingClose : kRingInput);
    // Closed (or closing) before the next case opens the ring again.
    gRingMenuState = kRingClose;
    TicksInState();
    gPlayerStatus.itemUseRequest = 0;
  }
}

TEST_F(Ring, AnEmptyRingOpensAndClosesAndIgnoresTurnsAndChoices) {
  harness::SoundProbe sounds({kSoundSwing, kSoundSword});
  for (const int ring : {kRingSwords, kRingItems}) {
    SCOPED_TRACE(ring);
    gPlayerStatus.swordOwned[0] = gPlayerStatus.swordOwned[1] = 0;
    SetBag({});
    OpenRing(ring);
    EXPECT_EQ(gRingItemCount, 0);
    sounds.Started();
    for (const uint32_t pad : {kPadLeft, kPadRight, kPadX, kPadZ}) {
      Tick(pad);
      EXPECT_EQ(gRingMenuState, kRingInput);
    }
    EXPECT_TRUE(sounds.Started().empty());
    EXPECT_EQ(gPlayerStatus.itemUseRequest, 0);
    EXPECT_EQ(GetMenuSelection(), 0);
    // A ring step worked out by dividing by a count of zero would show up here as an infinity or a
    // NaN.
    const plat::Mat4 m = gRingRoot->WorldMatrix();
    for (int r = 0; r < 4; ++r)
      for (int k = 0; k < 4; ++k) ASSERT_TRUE(std::isfinite(m.m[r][k]));
    EXPECT_NEAR(Rel(gRingRoot, gCameraFrame).z, 1.75f, 1e-4f);
    Tick(kPadC);
    EXPECT_EQ(TicksInState(), 20);
    EXPECT_EQ(gGameSubState, kSubStatePlay);
  }
}

TEST_F(Ring, TheEntryAtTheCursorIsNearestTheCamera) {
  for (int id = 0; id < 5; ++id) gPlayerStatus.swordOwned[id] = 1;
  gPlayerStatus.rightSword = 2;
  OpenRing(kRingSwords);
  const plat::Vec3 root = Rel(gRingRoot, gCameraFrame);
  EXPECT_NEAR(root.x, 0.0f, 1e-4f);
  EXPECT_NEAR(root.y, 0.0f, 1e-4f);
  EXPECT_NEAR(root.z, 1.75f, 1e-4f);
  EXPECT_EQ(gRingCursor, 2);
  EXPECT_EQ(Nearest(), 2);
  // A turn starts from the entry in front and moves toward the next one.
  Tick(kPadLeft);
  Tick();
  // The cursor is already at 3, but after two ticks the rotation has not yet carried entry 2 from
  // the front.
  EXPECT_EQ(Nearest(), 2);
  TicksInState();
  EXPECT_EQ(gRingCursor, 3);
  EXPECT_EQ(Nearest(), 3);
  Turn(kPadRight);
  Turn(kPadRight);
  EXPECT_EQ(gRingCursor, 1);
  EXPECT_EQ(Nearest(), 1);
  // An idle tick after the turn must not make the ring jump.
  Tick();
  EXPECT_EQ(Nearest(), 1);
}

TEST_F(Ring, BooksFaceAwayFromTheCameraWhicheverIsInFront) {
  gPlayerStatus.bookOwned[1] = gPlayerStatus.bookOwned[2] = 1;
  gPlayerStatus.book = 1;
  OpenRing(kRingBooks);
  Tick();
  // The camera stands behind the player on +z: away from it is -z.
  for (int i = 0; i < gRingItemCount; ++i) {
    plat::Vec3 d, u;
    // Measured against the scene root, so the ring's own turn is included for each book.
    gRingHolderFrames[i]->GetOrientation(gSceneRoot, &d, &u);
    EXPECT_NEAR(d.x, 0.0f, 1e-4f) << i;
    EXPECT_NEAR(d.z, -1.0f, 1e-4f) << i;
  }
}

TEST_F(Ring, SelectionIsTheIdUnderTheCursor) {
  gPlayerStatus.swordOwned[3] = gPlayerStatus.swordOwned[7] = 1;
  gPlayerStatus.rightSword = 7;
  gPlayerStatus.leftSword = 3;
  OpenRing(kRingSwords);
  // The entries are swords 0, 1, 3 and 7. The right hand's 7 puts the cursor at entry 3, and the
  // left hand's 3 is entry 2.
  EXPECT_EQ(GetMenuSelection(), 7);
  EXPECT_EQ(gRingMarkL, 2);
  Turn(kPadLeft);
  EXPECT_EQ(GetMenuSelection(), 0);  // wrapped to the first entry, sword 0
  Turn(kPadRight);
  Turn(kPadRight);
  EXPECT_EQ(GetMenuSelection(), 3);
}

}  // namespace

namespace {

TEST_F(Ring, ANewGameLeavesTheMenuClosedAndParked) {
  gPlayerStatus.swordOwned[4] = 1;
  OpenRing(kRingSwords);
  Turn(kPadLeft);
  Tick(kPadDown);
  // The reset comes in the middle of a switch, with the cursor at 1 and ring 1 next, so the zeros
  // below have to come from ResetNewGame.
  ASSERT_TRUE(ResetNewGame());
  EXPECT_EQ(gRingMenuState, kRingOpen);
  EXPECT_EQ(gRingIndex, 0);
  EXPECT_EQ(gRingNextTab, 0);
  EXPECT_EQ(gRingCursor, 0);
  EXPECT_EQ(gRingItemCount, 0);
  EXPECT_EQ(gRingMarkR, 0);
  EXPECT_EQ(gRingMarkL, 0);
  EXPECT_EQ(gRingAnim, 0.0f);
  EXPECT_FLOAT_EQ(WorldOf(gRingRoot).y, 100.0f);
  for (plat::Frame* f : gStarFrames) EXPECT_FLOAT_EQ(WorldOf(f).y, 100.0f);
  for (plat::Frame* h : gRingHolderFrames) EXPECT_TRUE(h->GetVisuals().empty());
}

}  // namespace
