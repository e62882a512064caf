// Attack buttons: hold counting, taps and charge requests, combo links and charge moves.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <set>
#include <string>
#include <vector>

#include "combat/actor.h"
#include "combat/attack_input.h"
#include "combat/motions.h"
#include "combat/swords.h"
#include "engine/pad.h"
#include "engine/sound.h"
#include "harness/in_dir.h"
#include "harness/sound_probe.h"
#include "scenes/combo.h"
#include "scenes/save_records.h"

namespace {

constexpr uint32_t kX = kPadX;
constexpr uint32_t kZ = kPadZ;

class AttackInputTest : public ::testing::Test {
 protected:
  // Tests also call this between cases, so it has to reset whatever the decoder carries from tick
  // to tick: hold counters, link flags, loop counter and play request. It leaves gSwordTable
  // alone, so a table filled once serves all cases of a test.
  void SetUp() override {
    gActors[0] = Actor{};
    gActors[0].active = 1;
    gHoldX = gHoldZ = 0;
    gMotionLoopCounter = 0;
    gComboLinkFlag = {0, 0};
    gComboPlayRequest = 0;
    gSelectedCharacter = 0;
    gPlayerStatus = PlayerStatus{};
  }
  Actor& P() { return gActors[0]; }
  // One tick: this tick's pad word into the history, then the decoder.
  void Tick(uint32_t pad) {
    uint32_t* in = P().input;
    // input[0] is the newest word. Copying from the oldest slot down keeps a word from being
    // overwritten before it has moved on.
    for (int i = 4; i > 0; --i) in[i] = in[i - 1];
    in[0] = pad;
    DecodeAttackInput(&P());
  }
  std::vector<int32_t> Queue() { return {std::begin(P().commandQueue), std::end(P().commandQueue)}; }
};

// A reeling player: the combo logic leaves queue and request alone, so the decoder is seen bare.
void HoldStill(Actor& a) { a.state = kStateHitLight; }

TEST_F(AttackInputTest, HoldLengthGivesTapOrChargeLevelTwoTicksAfterRelease) {
  struct Case {
    uint32_t button;
    int held;
    int32_t tap;      // expected tap in slot 0, or 0
    int32_t request;  // expected charge request, or 0
  };
  // The rows sit on both sides of each limit: 1 to 17 ticks give a tap, 18 to 38 level 1, 39 to 58
  // level 2, 59 to 97 level 3, and from 98 on a tap again. X gives tap 1 and requests 1 to 3, Z
  // gives tap 2 and requests 4 to 6.
  const Case cases[] = {
      {kPadX, 1, 1, 0},  {kPadX, 17, 1, 0}, {kPadX, 18, 0, 1}, {kPadX, 38, 0, 1}, {kPadX, 39, 0, 2},
      {kPadX, 58, 0, 2}, {kPadX, 59, 0, 3}, {kPadX, 97, 0, 3}, {kPadX, 98, 1, 0}, {kPadX, 130, 1, 0},
      {kPadZ, 5, 2, 0},  {kPadZ, 18, 0, 4}, {kPadZ, 39, 0, 5}, {kPadZ, 97, 0, 6}, {kPadZ, 98, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("button " + std::to_string(c.button) + " held " + std::to_string(c.held));
    SetUp();
    HoldStill(P());
    int actedOn = -1;
    for (int t = 0; t < c.held + 6; ++t) {
      Tick(t < c.held ? c.button : 0);
      // Only the first tick with a result is kept. The button is down on ticks 0 to held - 1, so
      // the result comes two ticks after the first tick without it; that delay leaves time for the
      // other button's release to join in.
      if (actedOn < 0 && (P().commandQueue[0] != 0 || P().chargeRequest != 0)) actedOn = t;
    }
    EXPECT_EQ(actedOn, c.held + 2);  // let go on tick `held`
    EXPECT_EQ(P().commandQueue[0], c.tap);
    EXPECT_EQ(P().commandQueue[1], 0);
    EXPECT_EQ(P().chargeRequest, c.request);
    EXPECT_EQ(gHoldX, 0);
    EXPECT_EQ(gHoldZ, 0);
  }
}

TEST_F(AttackInputTest, BothReleasedWithinTwoTicksGiveOneTwoButtonResult) {
  struct Case {
    int heldX;
    int gap;  // ticks between letting go of X and of Z
    int32_t request;
    std::vector<int32_t> requests;  // every request value seen, in order
    int32_t play;
  };
  // clang-format off
  const Case cases[] = {
      {30, 0, 7, {7}, 0},    {30, 1, 7, {7}, 0}, {30, 2, 7, {7}, 0},   {30, 3, 4, {1, 4}, 0},
      {50, 0, 8, {8}, 0},    {50, 2, 8, {8}, 0}, {70, 1, 9, {9}, 0},   {10, 0, 0, {}, 1},
      {10, 2, 0, {}, 1},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE("held " + std::to_string(c.heldX) + " gap " + std::to_string(c.gap));
    SetUp();
    HoldStill(P());
    // With X held 30 ticks and a gap of 3, X acts alone on tick 32 and gives request 1. Z is let
    // go on tick 33, too late to join, and its own level 1 replaces that with 4. Up to a gap of 2
    // a single value appears: 7, 8 or 9 by level, or the play request when both were short.
    std::vector<int32_t> seen;
    for (int t = 0; t < c.heldX + c.gap + 8; ++t) {
      uint32_t pad = 0;
      if (t < c.heldX) pad |= kPadX;
      if (t < c.heldX + c.gap) pad |= kPadZ;
      Tick(pad);
      // A reeling player never uses up the request, so it stays set for many ticks; a value is
      // recorded only when it changes.
      if (P().chargeRequest != 0 && (seen.empty() || seen.back() != P().chargeRequest))
        seen.push_back(P().chargeRequest);
    }
    EXPECT_EQ(P().chargeRequest, c.request);
    EXPECT_EQ(seen, c.requests);
    EXPECT_EQ(gComboPlayRequest, c.play);
    if (c.gap < 3) {
      EXPECT_EQ(Queue(), (std::vector<int32_t>{0, 0, 0, 0, 0, 0}));  // no tap leaks past the mask
    }
    for (uint32_t w : P().input) EXPECT_EQ(w & (kPadX | kPadZ), 0u);
  }
}

TEST_F(AttackInputTest, TwoShortTapsThreeTicksApartStaySingleAndTheSeventhTapIsDropped) {
  HoldStill(P());
  // X and Z let go three ticks apart: two taps.
  for (int t = 0; t < 12; ++t) Tick((t < 4 ? kX : 0) | (t < 7 ? kZ : 0));
  EXPECT_EQ(Queue(), (std::vector<int32_t>{1, 2, 0, 0, 0, 0}));
  EXPECT_EQ(gComboPlayRequest, 0);
  // Five more alternating taps: the last one finds every slot taken.
  for (uint32_t b : {kX, kZ, kX, kZ, kZ}) {
    // Two ticks down and four up let each tap be decoded before the next press, and keep two
    // releases from merging into a two-button result.
    for (int t = 0; t < 6; ++t) Tick(t < 2 ? b : 0);
  }
  // Seven taps were made for six slots. The last is lost and overwrites nothing.
  EXPECT_EQ(Queue(), (std::vector<int32_t>{1, 2, 1, 2, 1, 2}));
}

TEST_F(AttackInputTest, ChargeSoundRestartsOnEveryTickWithACounterAboveTen) {
  harness::SoundProbe sounds({kSoundCharge});
  HoldStill(P());
  std::vector<int> ticksWithSound;
  for (int t = 0; t < 30; ++t) {
    // The button goes up on tick 15, but the release takes effect two ticks later, so the sound is
    // still restarted on ticks 15 and 16.
    Tick(t < 15 ? kX : 0);
    if (sounds.Started().count(kSoundCharge)) ticksWithSound.push_back(t);
  }
  // The counter reads 2 on tick 2 and passes 10 on tick 11; the release clears it on tick 17.
  std::vector<int> expected;
  for (int t = 11; t <= 16; ++t) expected.push_back(t);
  EXPECT_EQ(ticksWithSound, expected);
}

TEST_F(AttackInputTest, MotionLoopCounterIsClearedOutsideMotion) {
  P().state = kStateMotion;
  P().motion = 30;  // no link window
  // Motions that repeat count their passes here, so a count left by an interrupted one must not
  // reach the next.
  gMotionLoopCounter = 5;
  Tick(0);
  EXPECT_EQ(gMotionLoopCounter, 5);
  P().state = kStateWalk;
  Tick(0);
  EXPECT_EQ(gMotionLoopCounter, 0);
}

// Drives the combo logic alone: each tick the running motion advances one frame, then the
// character's combo step runs; the started motions are collected.
std::vector<int32_t> PlayCombo(Actor& a, std::vector<int32_t> taps, int ticks) {
  // There is no bounds check, so taps must fit the six slots of the queue.
  for (size_t i = 0; i < taps.size(); ++i) a.commandQueue[i] = taps[i];
  std::vector<int32_t> started;
  for (int t = 0; t < ticks; ++t) {
    // Whole steps matter: link frames are whole numbers, and a tap first seen half a frame past
    // one is ignored.
    if (a.state == kStateMotion) a.frameTime += 1.0f;
    // The -1 makes a motion started from another state count as new. The frame is taken after the
    // advance, so only a jump made by the combo step itself differs from it.
    const int32_t motion = a.state == kStateMotion ? a.motion : -1;
    const float frame = a.frameTime;
    if (gSelectedCharacter == 0) {
      UpdateComboChar0(&a);
    } else {
      UpdateComboChar1(&a);
    }
    // Both comparisons are needed: motion 3 links into motion 4 at the same frame 103, and a
    // restart of the same motion would change only the frame.
    if (a.state == kStateMotion && (a.motion != motion || a.frameTime != frame)) started.push_back(a.motion);
  }
  return started;
}

TEST_F(AttackInputTest, TapChainsOfCharacterZero) {
  struct Case {
    std::vector<int32_t> taps;
    std::vector<int32_t> motions;
  };
  // Four X taps open motion 3 at 100, which reaches its link at 103 and goes to 4, then to 5 at
  // 106 and 6 at 109. No motion handler runs here, so the last motion just counts on until the
  // ticks are used up.
  const Case cases[] = {
      {{1, 1, 1, 1}, {3, 4, 5, 6}},
      {{2, 2, 1}, {0, 1, 7}},
      {{1, 2, 1}, {3, 8, 9}},
      {{2, 2, 2}, {0, 1, 2}},
  };
  for (const Case& c : cases) {
    SetUp();
    EXPECT_EQ(PlayCombo(P(), c.taps, 60), c.motions);
    // A used slot reads 4 rather than 0, which sets it apart from a waiting tap and from an empty
    // slot.
    for (size_t i = 0; i < c.taps.size(); ++i) EXPECT_EQ(P().commandQueue[i], 4) << "slot " << i;
  }
}

TEST_F(AttackInputTest, EveryLinkStartsItsMoveAtTheLinkFrameAndConsumesItsSlot) {
  // The slot is the tap's place in the chain: slot 0 opened it, so the first link reads slot 1. In
  // the first row, motion 0 with tap 2 in slot 1 only raises the flag at frame 84, and at 85 it
  // starts motion 1 at frame 91.
  struct Case {
    int character, motion;
    float link;
    int slot;
    int32_t tap;
    int32_t next;
    float nextFrame;
  };
  // clang-format off
  const Case cases[] = {
      {0, 0, 85, 1, 2, 1, 91},   {0, 1, 98, 2, 1, 7, 130},  {0, 1, 98, 2, 2, 2, 80},
      {0, 3, 103, 1, 1, 4, 103}, {0, 3, 103, 1, 2, 8, 140}, {0, 4, 106, 2, 1, 5, 106},
      {0, 5, 109, 3, 1, 6, 109}, {0, 8, 144, 2, 1, 9, 144}, {1, 0, 83, 1, 2, 1, 83},
      {1, 1, 85, 2, 1, 9, 140},  {1, 1, 85, 2, 2, 2, 85},   {1, 2, 88, 3, 2, 3, 88},
      {1, 3, 91, 4, 2, 4, 91},   {1, 5, 113, 1, 1, 6, 113}, {1, 6, 117, 2, 1, 7, 117},
      {1, 7, 121, 3, 1, 8, 121}, {1, 7, 121, 3, 2, 10, 146},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE("character " + std::to_string(c.character) + " motion " + std::to_string(c.motion));
    SetUp();
    gSelectedCharacter = c.character;
    // The reference stays valid through the second SetUp below, which assigns a new value to the
    // same array element.
    Actor& a = P();
    a.state = kStateMotion;
    a.motion = c.motion;
    a.frameTime = c.link - 1.0f;
    a.commandQueue[c.slot] = c.tap;
    auto step = [&] { c.character == 0 ? UpdateComboChar0(&a) : UpdateComboChar1(&a); };
    step();
    EXPECT_EQ(gComboLinkFlag[c.character], 1);
    EXPECT_EQ(a.motion, c.motion);
    a.frameTime = c.link;
    step();
    EXPECT_EQ(a.motion, c.next);
    EXPECT_EQ(a.frameTime, c.nextFrame);
    EXPECT_EQ(a.commandQueue[c.slot], 4);
    EXPECT_EQ(gComboLinkFlag[c.character], 0);

    // The same tap arriving once the link frame has passed does nothing.
    SetUp();
    gSelectedCharacter = c.character;
    a.state = kStateMotion;
    a.motion = c.motion;
    // SetUp has cleared the link flag, so the step meets the tap for the first time half a frame
    // too late and must leave both motion and slot as they are.
    a.frameTime = c.link + 0.5f;
    a.commandQueue[c.slot] = c.tap;
    step();
    EXPECT_EQ(a.motion, c.motion);
    EXPECT_EQ(a.commandQueue[c.slot], c.tap);
  }
}

TEST_F(AttackInputTest, OpeningBlowsAndCharacterOneGoesOnIntoTheLinkStep) {
  P().commandQueue[0] = 1;
  UpdateComboChar0(&P());
  EXPECT_EQ(P().motion, 3);
  EXPECT_EQ(P().frameTime, 100.0f);

  SetUp();
  gSelectedCharacter = 1;
  // An opening blow can start from a run. Slot 1 is filled in advance to show that the same call
  // goes on to look for the link.
  P().state = kStateRun;
  P().commandQueue[0] = 1;
  P().commandQueue[1] = 1;
  UpdateComboChar1(&P());
  EXPECT_EQ(P().motion, 5);
  EXPECT_EQ(P().frameTime, 110.0f);
  EXPECT_EQ(gComboLinkFlag[1], 1);  // slot 1 seen inside motion 5's window on the same call

  SetUp();
  gSelectedCharacter = 1;
  P().commandQueue[0] = 2;
  UpdateComboChar1(&P());
  EXPECT_EQ(P().motion, 0);
  EXPECT_EQ(P().frameTime, 80.0f);
  EXPECT_EQ(gComboLinkFlag[1], 0);
}

TEST_F(AttackInputTest, AChargeReleasedWithATapWinsAndALateChargeStartsAtTheLinkFrame) {
  // The tap alone would open motion 3. The charge move starts instead and empties the queue, so
  // slot 0 ends at 0 and not at the used mark 4.
  P().commandQueue[0] = 1;
  P().chargeRequest = 1;
  UpdateComboChar0(&P());
  EXPECT_EQ(P().motion, 12);
  EXPECT_EQ(P().frameTime, 160.0f);
  EXPECT_EQ(Queue(), (std::vector<int32_t>{0, 0, 0, 0, 0, 0}));
  // The request outlives the start because a running move may still read it: the cast in motion 25
  // goes by its level.
  EXPECT_EQ(P().chargeRequest, 1);

  // Motion 2 has no link taps: only a request is watched.
  SetUp();
  P().state = kStateMotion;
  P().motion = 2;
  P().frameTime = 89.0f;
  P().chargeRequest = 4;
  UpdateComboChar0(&P());
  EXPECT_EQ(P().motion, 2);
  P().frameTime = 90.0f;
  UpdateComboChar0(&P());
  EXPECT_EQ(P().motion, 10);
  EXPECT_EQ(P().frameTime, 80.0f);
}

// The sword table as the game builds it, written into a scratch folder.
void FillSwordTable(const std::string& name) {
  harness::InDir dir(name);
  // mkdir fails if the folder is already there, so each caller passes its own name. A failed
  // ASSERT leaves only this helper, and the calling test would go on with whatever the table
  // holds.
  ASSERT_EQ(mkdir("dat", 0755), 0);
  ASSERT_TRUE(InitSwordTable());
}

struct ChargeCase {
  int character;
  int32_t request;
  int32_t book;
  int32_t motion;
  float frame;
};

TEST_F(AttackInputTest, ChargeMoveTables) {
  FillSwordTable("charge-moves");
  // Requests 1 to 6 go by the button level, whatever the book; 7 to 9 also depend on the book, and
  // several books can share a move, as 1 and 5 do for character 1's request 7. Requests 3 and 6 of
  // character 0 are absent because they take their move from the sword table.
  const ChargeCase cases[] = {
      {0, 1, 0, 12, 160}, {0, 2, 3, 13, 170}, {0, 4, 0, 10, 80},  {0, 5, 2, 11, 80},  {0, 7, 0, 18, 219},
      {0, 7, 1, 25, 187}, {0, 8, 0, 20, 200}, {0, 8, 5, 25, 187}, {0, 9, 0, 19, 205}, {0, 9, 4, 26, 224},
      {1, 1, 8, 14, 165}, {1, 2, 0, 15, 179}, {1, 3, 6, 16, 210}, {1, 4, 7, 11, 150}, {1, 5, 3, 12, 155},
      {1, 6, 0, 13, 223}, {1, 7, 0, 17, 160}, {1, 7, 1, 20, 228}, {1, 7, 5, 20, 228}, {1, 7, 6, 23, 216},
      {1, 7, 7, 27, 150}, {1, 7, 8, 30, 223}, {1, 8, 0, 18, 195}, {1, 8, 2, 21, 205}, {1, 8, 6, 24, 180},
      {1, 8, 7, 28, 180}, {1, 8, 8, 31, 228}, {1, 9, 0, 19, 216}, {1, 9, 4, 22, 233}, {1, 9, 6, 25, 80},
      {1, 9, 7, 29, 228}, {1, 9, 8, 32, 240},
  };
  for (const ChargeCase& c : cases) {
    SCOPED_TRACE("character " + std::to_string(c.character) + " request " + std::to_string(c.request) + " book " +
                 std::to_string(c.book));
    SetUp();
    gPlayerStatus.book = c.book;
    P().chargeRequest = c.request;
    P().commandQueue[2] = 1;
    // The start functions are called directly, so gSelectedCharacter stays 0 even for character
    // 1's rows.
    c.character == 0 ? StartChargeMoveChar0(&P()) : StartChargeMoveChar1(&P());
    EXPECT_EQ(P().state, kStateMotion);
    EXPECT_EQ(P().motion, c.motion);
    EXPECT_EQ(P().frameTime, c.frame);
    EXPECT_EQ(P().commandQueue[2], 0);
    EXPECT_EQ(P().chargeRequest, c.request);
  }
}

TEST_F(AttackInputTest, SingleButtonChargesOfCharacterZeroTakeTheSwordSpecial) {
  FillSwordTable("charge-swords");
  gPlayerStatus.rightSword = 6;
  gPlayerStatus.leftSword = 2;
  // Request 3 is X's top level and reads the right sword, while request 6 is Z's and reads the
  // left one.
  P().chargeRequest = 3;
  StartChargeMoveChar0(&P());
  EXPECT_EQ(P().motion, 36);
  EXPECT_EQ(P().frameTime, 80.0f);
  P().chargeRequest = 6;
  // There is no reset in between: the new move replaces motion 36 while it is still set.
  StartChargeMoveChar0(&P());
  EXPECT_EQ(P().motion, gSwordTable[2].leftSpecialMotion);
  EXPECT_EQ(P().frameTime, gSwordTable[2].leftSpecialFrame);
}

TEST_F(AttackInputTest, OutOfRangeSwordOrBookFromARecordStartsNothing) {
  struct Case {
    int character;
    int32_t request, rightSword, leftSword, book;
  };
  // Each row spoils just the value its request reads, once too high or once negative. The start
  // must give up before indexing with it, return to Idle and drop the request, since one left set
  // would be tried again from Idle.
  const Case cases[] = {{0, 3, 16, 1, 0}, {0, 6, 0, -1, 0}, {0, 7, 0, 1, 9}, {1, 9, 0, 1, 9}, {1, 7, 0, 1, -3}};
  for (const Case& c : cases) {
    SCOPED_TRACE("request " + std::to_string(c.request));
    SetUp();
    gPlayerStatus.rightSword = c.rightSword;
    gPlayerStatus.leftSword = c.leftSword;
    gPlayerStatus.book = c.book;
    P().chargeRequest = c.request;
    c.character == 0 ? StartChargeMoveChar0(&P()) : StartChargeMoveChar1(&P());
    EXPECT_EQ(P().state, kStateIdle);
    EXPECT_EQ(P().chargeRequest, 0);
  }
  // Character 1's single-button moves need no book.
  SetUp();
  gPlayerStatus.book = 12;
  P().chargeRequest = 2;
  StartChargeMoveChar1(&P());
  EXPECT_EQ(P().motion, 15);
}

TEST_F(AttackInputTest, DecoderRunsTheSelectedCharactersComboLogic) {
  gSelectedCharacter = 1;
  // X is down on ticks 0 and 1, so the tap is decoded on tick 4, the last one run. The same call
  // must pass it to the combo logic, and motion 5 rather than 3 shows that character 1's version
  // ran.
  for (int t = 0; t < 5; ++t) Tick(t < 2 ? kX : 0);
  EXPECT_EQ(P().state, kStateMotion);
  EXPECT_EQ(P().motion, 5);
  EXPECT_EQ(P().commandQueue[0], 4);
}

}  // namespace
