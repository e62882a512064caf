/*
 * Runs the story events, the door scene and the event dialogue tick by tick, with no game loop or
 * pictures around them. An event is started through StartEvent and ticked until it changes
 * gSceneId, and what it leaves behind is read from the same globals that it works on. Since those
 * globals carry over from one run to the next, a test that plays several events calls SetUp again
 * in between. The cut timing and the dialogue text are tested on their own, without the fixture.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "combat/actor.h"
#include "engine/entry.h"
#include "engine/hud.h"
#include "engine/options.h"
#include "engine/scene_root.h"
#include "engine/text_font.h"
#include "engine/graphics.h"
#include "platform/rm_frame.h"
#include "platform/surface.h"
#include "platform/testing.h"
#include "scenes/cut_scene.h"
#include "scenes/dialogue.h"
#include "scenes/door_scene.h"
#include "scenes/story_events.h"
#include "world/game_scene.h"
#include "world/rooms.h"

namespace {

// Runs cuts of one event stretch and reports how it went.
struct CutRun {
  int ticks = 0;
  // Ticks are numbered from 1, so 0 means that the line was never shown.
  int firstLineTick = 0, lastLineTick = 0;
  float maxTime = 0;
};
CutRun RunCut(float start, float end, float speed, int textTicks, int line, int plays) {
  gCutPlays = 0;
  gCutTick = 0;
  gEventAnimTime = 0;
  CutRun r;
  for (;;) {
    // Cleared before each tick, so an id found after the call was set by that very call. Otherwise
    // the line would seem to stay up after the cut had stopped asking for it.
    gEventMessageId = 0;
    ++r.ticks;
    const bool running = PlayEventCut(start, end, speed, textTicks, line, plays);
    // The largest time is kept rather than the last one, because extra plays start the stretch
    // over.
    if (gEventAnimTime > r.maxTime) r.maxTime = gEventAnimTime;
    if (gEventMessageId == line && line != 0) {
      if (!r.firstLineTick) r.firstLineTick = r.ticks;
      r.lastLineTick = r.ticks;
    }
    // The limit lets a cut that never ends return with a tick count that fails the caller's
    // checks.
    if (!running || r.ticks > 100000) return r;
  }
}

TEST(EventCut, LinesAndLengths) {
  // A short stretch: the line from tick 21 to 159, the cut over after 181 ticks.
  CutRun a = RunCut(5.0f, 7.0f, 0.04f, 140, 9, 0);
  // From 5.0 to 7.0 at 0.04 a tick is 50 steps, far fewer than 181, so it is the text and not the
  // animation that sets the length here.
  EXPECT_EQ(a.firstLineTick, 21);
  EXPECT_EQ(a.lastLineTick, 159);
  EXPECT_EQ(a.ticks, 181);
  // A still cut without text lasts exactly 41 ticks.
  EXPECT_EQ(RunCut(20.0f, 20.0f, 0.01f, 0, 0, 0).ticks, 41);
  // A long stretch ends on the tick its time is first held at the end (start + 300 steps).
  CutRun c = RunCut(0.0f, 12.0f, 0.04f, 140, 9, 0);
  // The same last tick as in the short stretch: how long the line stays does not depend on how
  // long the animation runs.
  EXPECT_EQ(c.lastLineTick, 159);
  EXPECT_GT(c.ticks, 290);
  EXPECT_LT(c.ticks, 310);
  EXPECT_FLOAT_EQ(c.maxTime, 12.0f);
  // Extra plays repeat the stretch: three plays of a 50-tick stretch.
  CutRun d = RunCut(5.0f, 7.0f, 0.04f, 0, 0, 2);
  // The last argument counts the repeats after the first play, so 2 gives three plays. The bounds
  // are 147 and 156 ticks around the nominal 150.
  EXPECT_GT(d.ticks, 3 * 49);
  EXPECT_LT(d.ticks, 3 * 52);
}

class StoryEvents : public ::testing::Test {
 protected:
  void SetUp() override {
    // Tests that run SetUp again for a fresh start leave the earlier frames to release here.
    TearDown();
    gActors = {};
    gActors[0].active = 1;
    gActors[0].hp = 100;
    gRoomRecords = {};
    gEventStep = {};
    gCutPlays = gCutTick = 0;
    gEventAnimTime = 0;
    gFadeActive = 0;
    gFadeLevel = 255;
    gOptions = {};
    gSceneId = kSceneGame;
    gGameSubState = kSubStatePlay;
    gCurrentCell = gPreviousCell = 0;
    // The player's body hangs under a bare root frame, which is all an event needs to place and
    // turn the player. No model or world is loaded.
    root_ = plat::Frame::Create(nullptr);
    body_ = plat::Frame::Create(root_);
    gSceneRoot = root_;
    gActors[0].bodyFrame = body_;
  }
  void TearDown() override {
    // The globals let go of the frames before these are released, so nothing is left pointing at a
    // dead one. The pointers are nulled as well, because this runs several times per test: from
    // SetUp, by hand and from gtest.
    gActors[0].bodyFrame = nullptr;
    gSceneRoot = nullptr;
    if (body_) body_->Release();
    if (root_) root_->Release();
    body_ = root_ = nullptr;
    // The fixture does not create this frame itself. If a script has left one behind, it is
    // released here so that the next event starts without it.
    if (gCameraTarget) {
      gCameraTarget->Release();
      gCameraTarget = nullptr;
    }
  }
  // Ticks the event scene with the pad word each tick until it leaves scene 2; the number of
  // ticks, or -1 when it never ends.
  int RunEvent(int id, uint32_t pad = 0, int limit = 40000) {
    for (int t = 1; t <= limit; ++t) {
      // input[0] is the current word and input[1] the one before, so the shift comes before the
      // new word is stored.
      gActors[0].input[1] = gActors[0].input[0];
      gActors[0].input[0] = pad;
      EventSceneTick(id);
      if (gSceneId != kSceneEvent) return t;
    }
    return -1;
  }
  plat::Frame* root_ = nullptr;
  plat::Frame* body_ = nullptr;
};

TEST_F(StoryEvents, EveryEventRunsToItsEndingWithoutItsModel) {
  struct Case {
    int event;
    // What the room's record must hold after the event. Room 0 marks an event without such a
    // record, and the checks on it are skipped.
    int room, leaveCount, eventState;
    int scene, subState, cell;
  };
  // No world frame: the models cannot load, yet every script runs to its ending.
  // clang-format off
  const Case cases[] = {
      {0, 0, 0, 0, kSceneSelect, kSubStatePlay, 105}, {1, 25, 0, 1, kSceneGame, kSubStateFadeIn, 49},
      {2, 25, 1, 2, kSceneGame, kSubStateFadeIn, 49},  {3, 25, 0, 3, kSceneGame, kSubStateFadeIn, 49},
      {4, 31, 0, 1, kSceneGame, kSubStateFadeIn, 55},  {5, 31, 1, 2, kSceneGame, kSubStateFadeIn, 55},
      {6, 31, 0, 3, kSceneGame, kSubStateFadeIn, 55},  {7, 34, 0, 1, kSceneSelect, kSubStateFadeIn, 38},
      {8, 34, 1, 2, kSceneGame, kSubStateFadeIn, 38},  {9, 34, 0, 3, kSceneSelect, kSubStateFadeIn, 38},
      {10, 46, 0, 1, kSceneSelect, kSubStateFadeIn, 10}, {11, 46, 0, 2, kSceneSelect, kSubStateFadeIn, 10},
      {12, 15, 0, 1, kSceneGame, kSubStateFadeIn, 101}, {13, 15, 0, 2, kSceneGame, kSubStateFadeIn, 101},
      {14, 47, 0, 1, kSceneSelect, kSubStateFadeIn, 3}, {15, 47, 0, 2, kSceneEnding, kSubStatePlay, 0},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE("event " + std::to_string(c.event));
    SetUp();
    // The start reports false because the model can't load, yet the scene has changed to the event
    // all the same and the script can be ticked.
    EXPECT_FALSE(StartEvent(c.event));
    EXPECT_EQ(gSceneId, kSceneEvent);
    EXPECT_EQ(gCutSceneId, c.event);
    EXPECT_GT(RunEvent(c.event), 0);
    EXPECT_EQ(gSceneId, c.scene);
    EXPECT_EQ(gGameSubState, c.subState);
    if (c.event != 15) {
      EXPECT_EQ(gCurrentCell, c.cell);
    }
    if (c.room) {
      EXPECT_EQ(gRoomRecords[c.room].leaveCount, c.leaveCount);
      EXPECT_EQ(gRoomRecords[c.room].eventState, c.eventState);
    }
    // An event has to clear its own step and the shared cut state as it ends, or the next one
    // would begin in the middle.
    EXPECT_EQ(gEventStep[c.event], 0);
    EXPECT_EQ(gEventAnimTime, 0.0f);
    EXPECT_EQ(gCutPlays, 0);
    EXPECT_EQ(gCutTick, 0);
    TearDown();
  }
}

TEST_F(StoryEvents, HeldZSkipsAfterTheFadeInOnlyWhereSkippingIsAllowed) {
  StartEvent(1);
  int fadeInTicks = 0;
  while (gEventStep[1] == 0) {
    gActors[0].input[0] = 0x20;  // Z held
    EventSceneTick(1);
    ++fadeInTicks;
  }
  EXPECT_GT(fadeInTicks, 60) << "step 0 is never skipped";
  gActors[0].input[0] = 0x20;
  EventSceneTick(1);
  EXPECT_EQ(gEventStep[1], 16) << "the first tick of step 1 jumps to the last step";

  // Event 3 cannot be skipped: held Z leaves its cuts to run.
  SetUp();
  StartEvent(3);
  // Compares the length of the event with Z held and without it. Equal counts mean that the button
  // had no effect on any step.
  const int held = RunEvent(3, 0x20);
  SetUp();
  StartEvent(3);
  EXPECT_EQ(RunEvent(3, 0), held);
}

TEST_F(StoryEvents, EventTwoTakesItsEndingCutsByDifficulty) {
  for (int difficulty : {0, 1, 2}) {
    SCOPED_TRACE(difficulty);
    SetUp();
    gOptions.difficulty = difficulty;
    StartEvent(2);
    float highest = 0;
    bool line73 = false;
    // Written out instead of using RunEvent, because the time and the line have to be looked at
    // after each tick.
    for (int t = 0; t < 20000 && gSceneId == kSceneEvent; ++t) {
      EventSceneTick(2);
      if (gEventAnimTime > highest) highest = gEventAnimTime;
      line73 = line73 || gEventMessageId == 73;
    }
    // Difficulties 0 and 1 share the cuts that run up to time 65, while 2 takes the ones that stop
    // at 45.
    EXPECT_FLOAT_EQ(highest, difficulty <= 1 ? 65.0f : 45.0f);
    EXPECT_TRUE(line73);
    TearDown();
  }
}

TEST_F(StoryEvents, DropEndingsPlaceThePlayerAndThirteenKeepsItsFacing) {
  // (0.6, 0, 0.8) has length 1, so it comes back unscaled, and it lies along no axis, so a facing
  // reset by the event would be noticed.
  body_->SetOrientation(root_, 0.6f, 0.0f, 0.8f, 0.0f, 1.0f, 0.0f);
  StartEvent(13);
  ASSERT_GT(RunEvent(13), 0);
  plat::Vec3 p, dir, up;
  ASSERT_TRUE(body_->GetPosition(root_, &p));
  EXPECT_FLOAT_EQ(p.y, 16.0f);
  ASSERT_TRUE(body_->GetOrientation(root_, &dir, &up));
  EXPECT_NEAR(dir.x, 0.6f, 1e-5f);
  EXPECT_NEAR(dir.z, 0.8f, 1e-5f);
  // The height is held twice, in the body frame and in the actor, and the two have to agree.
  EXPECT_FLOAT_EQ(gActors[0].position[1], 16.0f);

  SetUp();
  StartEvent(3);
  ASSERT_GT(RunEvent(3), 0);
  ASSERT_TRUE(body_->GetOrientation(root_, &dir, &up));
  // Event 3 turns the player to face along x, where event 13 leaves the facing as it found it.
  EXPECT_NEAR(dir.x, 1.0f, 1e-5f);
}

TEST_F(StoryEvents, ClearedRoomsStartTheirNextEvent) {
  gCurrentCell = 49;  // room 25
  CheckRoomClearEvent();
  EXPECT_EQ(gSceneId, kSceneGame) << "state 0 starts nothing";
  // The room's state picks the event to start once the room is clear: state 1 gives event 2, state
  // 2 gives event 3, and state 3 gives none.
  gRoomRecords[25].eventState = 1;
  gActors[2].active = 1;
  gActors[2].hp = 1;
  CheckRoomClearEvent();
  EXPECT_EQ(gSceneId, kSceneGame) << "an enemy still stands";
  // The actor stays active with hp 0, so it is the hp that decides whether an enemy still stands.
  gActors[2].hp = 0;
  CheckRoomClearEvent();
  EXPECT_EQ(gSceneId, kSceneEvent);
  EXPECT_EQ(gCutSceneId, 2);
  // The event is not played here, so the scene is put back by hand before the next state is tried.
  gSceneId = kSceneGame;
  gRoomRecords[25].eventState = 2;
  CheckRoomClearEvent();
  EXPECT_EQ(gCutSceneId, 3);
  gSceneId = kSceneGame;
  gRoomRecords[25].eventState = 3;
  CheckRoomClearEvent();
  EXPECT_EQ(gSceneId, kSceneGame);
}

TEST_F(StoryEvents, DoorSceneSoundsOnceHoldsAtEightAndFadesBackIn) {
  gFadeLevel = 0;  // the room change left the screen black
  StartDoorScene(12);
  EXPECT_EQ(gSceneId, kSceneDoor);
  std::vector<int> steps;
  float highest = 0;
  int t = 0;
  for (; t < 2000 && gSceneId == kSceneDoor; ++t) {
    DoorSceneTick(12);
    steps.push_back(gDoorStep);
    if (gEventAnimTime > highest) highest = gEventAnimTime;
  }
  EXPECT_EQ(gSceneId, kSceneGame);
  EXPECT_EQ(gGameSubState, kSubStateFadeIn);
  EXPECT_EQ(gDoorStep, 0);
  EXPECT_EQ(gEventAnimTime, 0.0f);
  // The time reaches 8 and is held there while the door scene goes on, so a higher value would
  // mean the animation ran past its end.
  EXPECT_FLOAT_EQ(highest, 8.0f);
  // The sound step (1) lasts exactly one tick, right after the fade-in.
  int ones = 0;
  for (int s : steps) ones += s == 1;
  EXPECT_EQ(ones, 1);
}

TEST(Dialogue, LinesFitAndTheBlankLineIsOneWideSpace) {
  const DialogueLine& blank = EventLine(0);
  // 0x81 0x40 is the full-width space in Shift-JIS. The casts matter where char is signed, as 0x81
  // would then compare as a negative number.
  EXPECT_EQ(static_cast<unsigned char>(blank[0]), 0x81);
  EXPECT_EQ(static_cast<unsigned char>(blank[1]), 0x40);
  EXPECT_EQ(blank[2], '\0');
  for (int i = 1; i < kDialogueLineCount; ++i) {
    const DialogueLine& l = EventLine(i);
    // Bounded by the size of the array, so a line without a terminator can't send the count past
    // its end.
    const size_t n = strnlen(l.data(), l.size());
    EXPECT_GT(n, 0u) << "line " << i;
    EXPECT_LE(n, 59u) << "line " << i;
  }
}

TEST(Dialogue, OrdinaryLinesHangFromTheBottomAndClosingLinesFromTheMiddle) {
  struct Size {
    int w, h, bottom;
  };
  // The bottom line starts at 14/15 of the height, which is row 28 of 30: 28 * 8 = 224, 28 * 16 =
  // 448 and 28 * 20 = 560.
  for (const Size s : {Size{320, 240, 224}, Size{640, 480, 448}, Size{800, 600, 560}}) {
    SCOPED_TRACE(s.w);
    gScreenWidth = s.w;
    gScreenHeight = s.h;
    gBackBuffer = plat::Surface::Create(s.w, s.h, plat::SurfaceKind::Offscreen, {0xF800, 0x07E0, 0x001F});
    CreateTextFont();
    // Draws one line on a cleared buffer and gives the topmost row with a lit pixel, or -1 if
    // nothing was drawn. Without the clear, the text of the line before would be found again.
    auto firstLitRow = [&](int line) {
      gBackBuffer->Blt(nullptr, nullptr, nullptr, plat::kBltColorFill, &gClearBltFx);
      DrawEventLine(line);
      for (int y = 0; y < s.h; ++y)
        for (int x = 0; x < s.w; ++x)
          if (gBackBuffer->Pixels16()[y * s.w + x] != 0) return y;
      return -1;
    };
    const int cell = s.w / 40;
    const int bottom = firstLitRow(202);
    EXPECT_GE(bottom, s.bottom);
    // A glyph may leave a few blank rows at its top, so the first lit row may lie anywhere within
    // one cell. At 320 x 240 a cell is 8 pixels, which allows rows 224 to 231.
    EXPECT_LT(bottom, s.bottom + cell);
    const int middle = firstLitRow(203);
    EXPECT_GE(middle, s.h / 2);
    EXPECT_LT(middle, s.h / 2 + cell);
    EXPECT_EQ(firstLitRow(0), -1) << "the blank line leaves the picture as it was";
    DeleteTextFont();
    gBackBuffer->Release();
    gBackBuffer = nullptr;
  }
}

}  // namespace
