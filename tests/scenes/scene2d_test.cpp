// The 2D scenes driven phase by phase on the stand-in pictures: a back buffer of their own,
// scripted pad words, the real transitions and a driven clock.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "combat/actor.h"
#include "engine/audio_record.h"
#include "engine/entry.h"
#include "engine/graphics.h"
#include "engine/options.h"
#include "engine/pad.h"
#include "engine/pictures.h"
#include "engine/transitions.h"
#include "harness/bmp_fixture.h"
#include "harness/game_run.h"
#include "platform/clock.h"
#include "platform/events.h"
#include "platform/message_box.h"
#include "platform/testing.h"
#include "scenes/ending.h"
#include "scenes/game_over.h"
#include "scenes/save_records.h"
#include "scenes/scene2d.h"
#include "scenes/select.h"
#include "scenes/title.h"

namespace {

using Calls = std::vector<AudioCall>;
AudioCall Sound(int id) { return {AudioCallKind::Sound, id, 0}; }

// Fixture that calls the scene functions directly, with no main loop behind them. The scenes keep
// their phase, step and counters in globals, so SetUp zeroes them before a test and TearDown drops
// the pictures, surfaces and hooks that could reach the next one.
class Scene2D : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = harness::StandInCopy("scene2d");
    ASSERT_FALSE(dir_.empty());
    ASSERT_TRUE(getcwd(old_, sizeof old_));
    ASSERT_EQ(chdir(dir_.c_str()), 0);
    // Reading the time moves it on by 1 ms and a sleep moves it by the requested length. A loop
    // that polls the clock therefore ends without real waiting, and the measured intervals are
    // exact.
    plat::SetClockHooks({[this] { return now_++; }, [this](uint32_t ms) { now_ += ms; }});
    gScreenWidth = 640;
    gScreenHeight = 480;
    gBackBuffer = plat::Surface::Create(640, 480, plat::SurfaceKind::Offscreen);
    gPrimarySurface = plat::Surface::Create(640, 480, plat::SurfaceKind::Offscreen);
    ASSERT_TRUE(CheckPixelFormat(gBackBuffer));
    ResetTransitions();
    for (int i = 0; i < kPadHistoryLength; ++i) PadHistory()[i] = 0;
    plat::ClearRecordedBoxes();
    plat::ClearMessages();
    RecordAudioCalls(true);
    gSceneId = kSceneTitle;
    gTitlePhase = gTitleLogoStep = gTitleLogoCounter = gTitleMenuStep = gTitleMenuCursor = 0;
    gSelectPhase = gSelectStep = gGameOverPhase = gGameOverStep = 0;
    gEndingPhase = gEndingStep = gEndingCounter = 0;
  }
  void TearDown() override {
    FreeScenePictures(static_cast<int>(kPictureSlotCount));
    if (gBackBuffer) gBackBuffer->Release();
    if (gPrimarySurface) gPrimarySurface->Release();
    gBackBuffer = gPrimarySurface = nullptr;
    RecordAudioCalls(false);
    // The hooks capture this, so they have to go before the fixture object does.
    plat::SetClockHooks({});
    plat::ClearMessages();
    // old_ starts zero-filled, so an empty first byte means SetUp stopped before it had read the
    // directory and there is nowhere to go back to.
    if (old_[0]) (void)!chdir(old_);
  }
  // One frame's pad word, shifted into the history as the poll does.
  static void Pad(PadBits bits) {
    PadBits* h = PadHistory();
    // Copies from the oldest entry down, so a word is moved on before it is overwritten. Running
    // upwards would spread h[0] through the whole history.
    for (int i = kPadHistoryLength - 1; i > 0; --i) h[i] = h[i - 1];
    h[0] = bits;
  }
  // Calls the phase with the same pad word until done() holds; the number of calls, or -1.
  template <typename Done>
  static int RunUntil(PhaseFn phase, PadBits bits, Done done, int limit = 5000) {
    // The pad word goes in before the call and done() is asked after it, so the count includes the
    // call that made the condition true. A condition that already holds still costs one call and
    // gives 1.
    for (int n = 1; n <= limit; ++n) {
      Pad(bits);
      // EXPECT rather than ASSERT, because gtest's fatal checks can't be used in a function that
      // returns a value.
      EXPECT_TRUE(phase());
      if (done()) return n;
    }
    // No expected count is negative, so a phase that never finishes fails the caller's comparison
    // instead of hanging the test.
    return -1;
  }
  static Calls SoundsOnly() {
    // Drops the music calls and keeps the order of the rest, so a test can list the sounds it
    // expects without the stops and starts around them.
    Calls out;
    for (const AudioCall& c : RecordedAudioCalls())
      if (c.kind == AudioCallKind::Sound) out.push_back(c);
    return out;
  }
  // Slot 0 is the picture the transitions draw into, while the other slots' saved copies serve as
  // the references. The pointer is fetched anew at each use because loading and freeing replace
  // the slot's surface.
  static const uint16_t* Working() { return gPictureSlots[0].surface->Pixels16(); }
  static bool WorkingIs(int slot) {
    // The length comes from the saved copy, so the slot has to be loaded: an empty copy would
    // match whatever is in slot 0.
    const std::vector<uint16_t>& s = gPictureSlots[slot].savedCopy;
    return std::equal(s.begin(), s.end(), Working());
  }
  // The back buffer shows the working picture with every pixel doubled.
  static void ExpectShownDoubled(int slot) {
    const std::vector<uint16_t>& pic = gPictureSlots[slot].savedCopy;
    const uint16_t* bb = gBackBuffer->Pixels16();
    // Odd strides sample even and odd coordinates alike, so both halves of a doubled pixel get
    // looked at. For x = 5, y = 3 the back buffer index 1925 must equal picture index 1 * 320 + 2
    // = 322.
    for (int y = 0; y < 480; y += 3)
      for (int x = 0; x < 640; x += 5) ASSERT_EQ(bb[y * 640 + x], pic[(y / 2) * 320 + x / 2]) << "at " << x << "," << y;
  }
  std::string dir_;
  char old_[4096] = {};
  uint32_t now_ = 1000;
};

TEST_F(Scene2D, FramesKeepTheirIntervalAndPresentOnlyAfterAGoodPhase) {
  // 16.67 ms on a whole-millisecond clock is 17 ms; the ending's 33.33 ms is 34.
  struct Case {
    SceneFrameFn frame;
    uint32_t* last;
    uint32_t want;
  } cases[] = {{GameOverSceneFrame, &gGameOverLastFrameTime, 17}, {EndingSceneFrame, &gEndingLastFrameTime, 34}};
  for (const Case& c : cases) {
    // The last-frame times are not reset by SetUp, so the first frame just sets a known starting
    // point. What is checked is the distance from it to the second frame.
    EXPECT_TRUE(c.frame());
    const uint32_t first = *c.last;
    EXPECT_TRUE(c.frame());
    // The wait ends on the first reading c.want ms after the last frame; the frame's time is
    // the reading after that one (this clock moves 1 ms a reading).
    EXPECT_EQ(*c.last - first, c.want + 1);
    EXPECT_EQ(std::memcmp(gPrimarySurface->Pixels16(), gBackBuffer->Pixels16(), 640 * 480 * 2), 0)
        << "the frame shows the back buffer";
  }
  EXPECT_TRUE(plat::RecordedBoxes().empty());

  // A phase that fails posts the quit and the frame shows nothing.
  FreeScenePictures(static_cast<int>(kPictureSlotCount));
  // Phase 0 makes the next frame load its pictures again, which is the step that is meant to fail
  // here.
  gGameOverPhase = 0;
  ASSERT_EQ(chdir(harness::ScratchDir("scene2d-empty").c_str()), 0);  // no pictures here
  // Two different fills make a copy visible: had the frame been presented, the first pixel of the
  // primary surface would read 0x4321 instead of 0x1234.
  const plat::BltFx front{sizeof(plat::BltFx), 0x1234}, back{sizeof(plat::BltFx), 0x4321};
  gPrimarySurface->Blt(nullptr, nullptr, nullptr, plat::kBltColorFill, &front);
  gBackBuffer->Blt(nullptr, nullptr, nullptr, plat::kBltColorFill, &back);
  // The frame function still returns true when its phase fails. The failure travels through the
  // posted quit message and the box, so a caller can't learn of it from the return value.
  EXPECT_TRUE(GameOverSceneFrame());
  plat::Message m;
  ASSERT_TRUE(plat::PeekMessage(m));
  EXPECT_EQ(m.kind, plat::MessageKind::Quit);
  EXPECT_EQ(gPrimarySurface->Pixels16()[0], 0x1234);
  ASSERT_EQ(plat::RecordedBoxes().size(), 1u);
  EXPECT_EQ(plat::RecordedBoxes()[0].text, "Failed to ReadBmp");
  EXPECT_EQ(plat::RecordedBoxes()[0].caption, "");
  // A failed load leaves the phase where it was, so the scene does not go on to update pictures it
  // doesn't have.
  EXPECT_EQ(gGameOverPhase, 0);
}

TEST_F(Scene2D, PicturesOfAnotherSizeAreRefused) {
  auto plain = [](int, int) { return harness::Rgb{40, 80, 120}; };
  const std::string pics = harness::ScratchDir("scene2d-sizes");
  // One good picture, then one a column too narrow, one a row too short and one a column too wide,
  // so the size has to match exactly in both directions. The colour plays no part.
  harness::WriteFile(pics + "/good", harness::Bmp24(320, 240, plain));
  harness::WriteFile(pics + "/narrow", harness::Bmp24(319, 240, plain));
  harness::WriteFile(pics + "/short", harness::Bmp24(320, 239, plain));
  harness::WriteFile(pics + "/big", harness::Bmp24(321, 240, plain));
  const std::string good = pics + "/good";
  for (const char* bad : {"narrow", "short", "big"}) {
    SCOPED_TRACE(bad);
    plat::ClearRecordedBoxes();
    const std::string path = pics + "/" + bad;
    // The good picture comes first so that the failure falls on index 1, which shows what becomes
    // of a slot that had already been filled.
    const char* names[2] = {good.c_str(), path.c_str()};
    EXPECT_FALSE(LoadScenePictures(names, 2));
    ASSERT_EQ(plat::RecordedBoxes().size(), 1u);
    EXPECT_EQ(plat::RecordedBoxes()[0].text, "Failed to ReadBmp");
    EXPECT_EQ(gPictureSlots[0].loaded, 1) << "slots before the bad one stay loaded";
    EXPECT_EQ(gPictureSlots[1].loaded, 0);
    EXPECT_EQ(gPictureSlots[1].surface, nullptr);
    // The good picture still sits in slot 0 after the refusal. Freeing it lets the next bad size
    // start from empty slots.
    FreeScenePictures(2);
  }
  const char* names[1] = {good.c_str()};
  ASSERT_TRUE(LoadScenePictures(names, 1));
  const PictureSlot& s = gPictureSlots[0];
  EXPECT_EQ(s.srcRects[1].right, 640);
  EXPECT_EQ(s.destRects[1].bottom, 480);
  ASSERT_EQ(s.savedCopy.size(), 320u * 240u);
  EXPECT_TRUE(WorkingIs(0)) << "the saved copy holds the surface's pixels";

  // The menu words must be 96 x 42.
  FreeScenePictures(static_cast<int>(kPictureSlotCount));
  ASSERT_EQ(chdir(harness::StandInCopy("scene2d-words", {"pic"}).c_str()), 0);
  // The path is relative, so this has to come after the chdir. 41 rows is one fewer than the two
  // 21-row menu items need.
  harness::WriteFile("pic/title_word", harness::Bmp24(96, 41, plain));
  plat::ClearRecordedBoxes();
  EXPECT_FALSE(LoadTitleScene());
  EXPECT_EQ(gTitlePhase, 0);
  ASSERT_EQ(plat::RecordedBoxes().size(), 1u);
  EXPECT_EQ(plat::RecordedBoxes()[0].text, "Failed to ReadBmp");
}

TEST_F(Scene2D, TitleLoadsDarkensTheWordsAndStopsAllMusic) {
  // Each RGB565 channel is halved on its own: red 31 becomes 15, green 63 becomes 31 and blue 31
  // becomes 15, which packs to 0x7BEF. A plain shift of the whole word would give 0x7FFF, with
  // bits carried into the neighbouring channel.
  EXPECT_EQ(DarkenPixel(0xFFFF), 0x7BEF);
  EXPECT_EQ(DarkenPixel(0x0821), 0x0000);  // the lowest bit of each channel goes
  EXPECT_EQ(DarkenPixel(0xF800), 0x7800);
  gTitlePhase = 0;
  ASSERT_TRUE(LoadTitleScene());
  EXPECT_EQ(gTitlePhase, 1);
  for (int slot = 0; slot < kTitleSlotCount; ++slot) EXPECT_EQ(gPictureSlots[slot].loaded, 1) << slot;
  const plat::Surface* words = gPictureSlots[kTitleWordSlot].surface;
  const plat::Surface* dark = gPictureSlots[kTitleDarkWordSlot].surface;
  ASSERT_EQ(gPictureSlots[kTitleDarkWordSlot].savedCopy.size(), 96u * 42u);
  // Counts the pixels that aren't black. Black darkens to black, so without this an empty word
  // picture would pass the loop below.
  int lit = 0;
  for (int i = 0; i < 96 * 42; ++i) {
    ASSERT_EQ(dark->Pixels16()[i], DarkenPixel(words->Pixels16()[i])) << i;
    ASSERT_EQ(gPictureSlots[kTitleDarkWordSlot].savedCopy[i], dark->Pixels16()[i]);
    lit += words->Pixels16()[i] != 0;
  }
  EXPECT_GT(lit, 0);
  EXPECT_EQ(dark->ColorKeyLow(), words->ColorKeyLow()) << "the key stays the undarkened (black) value";
  Calls stops;
  // Ids 0 to 24 in rising order. The whole record is compared, so the load may make no audio call
  // besides these 25 stops.
  for (int id = 0; id <= 24; ++id) stops.push_back({AudioCallKind::StopMusic, id, 0});
  EXPECT_EQ(RecordedAudioCalls(), stops);
}

TEST_F(Scene2D, TitleLogosRunTheirTimetable) {
  ASSERT_TRUE(LoadTitleScene());
  // Fade-in 51 frames; the second logo from count 63 every third frame (33 calls); 100 frames
  // held; the title picture every third frame from the first count of its step.
  int frames = 0, stepTwoStart = 0, stepThreeCount = 0;
  while (gTitlePhase == 1 && frames < 2000) {
    // Read before the update, so that the frame on which the step changes can be told apart from
    // the frames around it.
    const int step = gTitleLogoStep;
    Pad(0);
    ASSERT_TRUE(UpdateTitleLogos());
    ++frames;
    if (step == 1 && gTitleLogoStep == 2) {
      stepTwoStart = frames;
      EXPECT_EQ(gTitleLogoCounter, 1) << "step 2 counts the frame the cross-fade finished on";
      EXPECT_TRUE(WorkingIs(2));
    }
    if (step == 2 && gTitleLogoStep == 3) stepThreeCount = gTitleLogoCounter;
  }
  // The counter is already 1 on frame 51, where the fade-in ends. The 33 calls fall on counts 63,
  // 66 and so on up to 63 + 32 * 3 = 159, and count 159 is reached 158 frames after count 1, on
  // frame 209.
  EXPECT_EQ(stepTwoStart, 51 + 158);
  EXPECT_EQ(stepThreeCount, 1);
  // 209 frames up to the second logo, then 198 for the hold and the cross-fade to the title
  // picture. The whole-game test relies on the same 407.
  EXPECT_EQ(frames, 407);
  EXPECT_EQ(gTitleLogoStep, 0);
  EXPECT_EQ(gTitleLogoCounter, 0);
  EXPECT_TRUE(WorkingIs(3));
  ExpectShownDoubled(3);
}

// Feeds one pad word per frame and checks the cursor, the sounds and the step after the last. The
// cursor moves on a lone direction that follows a frame without one, and a move comes before a
// confirm in the same frame, hence sound 9 ahead of sound 10.
TEST_F(Scene2D, TitleMenuInput) {
  struct Case {
    const char* name;
    std::vector<PadBits> pads;
    int cursor;
    Calls sounds;
    int step;  // 1 still choosing, 2 confirmed
  } cases[] = {
      {"down", {kPadDown}, 1, {Sound(9)}, 1},
      {"down held", {kPadDown, kPadDown, kPadDown}, 1, {Sound(9)}, 1},
      {"up on the first item is silent", {kPadUp}, 0, {}, 1},
      {"down with left is not down alone", {kPadDown | kPadLeft}, 0, {}, 1},
      {"down after a held direction", {kPadRight, kPadDown}, 0, {}, 1},
      {"up straight after down", {kPadDown, kPadUp}, 1, {Sound(9)}, 1},
      {"down, let go, up", {kPadDown, 0, kPadUp}, 0, {Sound(9), Sound(9)}, 1},
      {"X held as the menu comes up", {kPadX}, 0, {Sound(10)}, 2},
      {"S confirms practice", {kPadDown, 0, kPadS}, 1, {Sound(9), Sound(10)}, 2},
      {"C with down confirms after the move", {kPadDown | kPadC}, 1, {Sound(9), Sound(10)}, 2},
  };
  ASSERT_TRUE(LoadTitleScene());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetTransitions();
    gTitlePhase = 2;
    gTitleMenuStep = 0;
    gTitleMenuCursor = 0;
    // -1 stands for no choice yet, since 0 is a real item. It must still be there when the case
    // ends without a confirm.
    gTitleMenuChoice = -1;
    // Without this the last press of the case before would count as held and block the first move
    // of this one.
    for (int i = 0; i < kPadHistoryLength; ++i) PadHistory()[i] = 0;
    RecordAudioCalls(true);
    for (PadBits p : c.pads) {
      Pad(p);
      ASSERT_TRUE(UpdateTitleMenu());
      // A confirm takes the step past 1, and the remaining words would then drive the fade instead
      // of the menu.
      if (gTitleMenuStep != 1) break;
    }
    ASSERT_GE(RecordedAudioCalls().size(), 1u);
    // The first call both starts the title music and reads the pad. The cases with a single word
    // depend on that: one frame is enough to reach step 1 or 2.
    EXPECT_EQ(RecordedAudioCalls()[0], (AudioCall{AudioCallKind::MusicNow, 0, 1}));
    EXPECT_EQ(SoundsOnly(), c.sounds);
    EXPECT_EQ(gTitleMenuStep, c.step);
    EXPECT_EQ(gTitleMenuCursor, c.cursor);
    EXPECT_EQ(gTitleMenuChoice, c.step == 2 ? c.cursor : -1);
  }
}

TEST_F(Scene2D, TitleMenuShowsTheWordsAndFadesToTheChosenLoadingPicture) {
  ASSERT_TRUE(LoadTitleScene());
  gTitlePhase = 2;
  Pad(0);
  ASSERT_TRUE(UpdateTitleMenu());
  // Item 0 under the cursor in full colour, item 1 darkened, both on the title picture.
  const plat::Surface* words = gPictureSlots[kTitleWordSlot].surface;
  const uint16_t key = words->ColorKeyLow();
  int checked = 0;
  for (int y = 0; y < 42; ++y)
    for (int x = 0; x < 96; ++x) {
      const uint16_t w = words->Pixels16()[y * 96 + x];
      // The word picture holds the two items one above the other, 21 rows each, placed at (114,
      // 160). Pixels in the key colour let the title through. Word pixel (0, 21) belongs to item
      // 1, so it is darkened and lands at (114, 181).
      const uint16_t want =
          w == key ? gPictureSlots[3].savedCopy[(160 + y) * 320 + 114 + x] : (y < 21 ? w : DarkenPixel(w));
      ASSERT_EQ(Working()[(160 + y) * 320 + 114 + x], want) << x << "," << y;
      ASSERT_EQ(gBackBuffer->Pixels16()[(2 * (160 + y)) * 640 + 2 * (114 + x)], want);
      checked += w != key;
    }
  // Makes sure that enough pixels differed from the key, as a picture of nothing but key colour
  // would pass by showing the title alone.
  EXPECT_GT(checked, 100);

  struct Case {
    PadBits confirm;
    int choice, loadingSlot;
  } cases[] = {{kPadZ, 0, 4}, {kPadDown, 1, 5}};
  for (const Case& c : cases) {
    ResetTransitions();
    gTitlePhase = 2;
    gTitleMenuStep = 0;
    gTitleMenuCursor = 0;
    for (int i = 0; i < kPadHistoryLength; ++i) PadHistory()[i] = 0;
    // kPadDown in the table is a marker, not a button that confirms: the case moves to item 1
    // first and then confirms with X.
    if (c.confirm == kPadDown) {
      Pad(kPadDown);
      ASSERT_TRUE(UpdateTitleMenu());
      Pad(0);
      ASSERT_TRUE(UpdateTitleMenu());
    }
    // The confirming frame starts the band fade-out (161 calls), the fade-in to the loading
    // picture (49 calls) starts on the frame it ends.
    const int frames =
        RunUntil(UpdateTitleMenu, c.confirm == kPadDown ? kPadX : c.confirm, [] { return gTitlePhase == 3; });
    // 161 + 49 calls share the frame where the one ends and the other starts, so 209 and not 210.
    EXPECT_EQ(frames, 209);
    EXPECT_EQ(gTitleMenuChoice, c.choice);
    // Cursor and step go back to 0 for the next visit, while gTitleMenuChoice keeps the item. The
    // second case tells them apart: choice 1, cursor 0.
    EXPECT_EQ(gTitleMenuCursor, 0);
    EXPECT_EQ(gTitleMenuStep, 0);
    EXPECT_TRUE(WorkingIs(c.loadingSlot));
  }
}

TEST_F(Scene2D, SelectChangesCharacterAndBackRestoringRecordAndHp) {
  gSelectedCharacter = 0;
  gPlayerStatus = {};
  gPlayerStatus.formatMarker = 5;
  gPlayerStatus.rightSword = 3;
  gPlayerStatus.bagItems[2] = 7;
  gPlayerStatus.totalPoints = 1234;
  // Taken before the scene runs. The two records differ in their sword, book and bag, so a mix-up
  // of the characters shows in the byte comparisons below.
  const PlayerStatus entered = gPlayerStatus;
  gActors[0].hp = 57;
  gSavedPlayerStatus[1] = {};
  gSavedPlayerStatus[1].formatMarker = 5;
  gSavedPlayerStatus[1].book = 6;
  gSavedPlayerStatus[1].totalPoints = 1234;
  const PlayerStatus other = gSavedPlayerStatus[1];
  gCharacterHp[1] = 80;

  gSelectPhase = 0;
  gSelectStep = 0;
  ASSERT_TRUE(LoadSelectScene());
  EXPECT_EQ(gSelectPhase, 1);
  EXPECT_EQ(RunUntil(UpdateSelectScene, 0, [] { return gSelectStep == 1; }), 51);
  EXPECT_TRUE(WorkingIs(1));

  // Left on character 0 changes nothing and hides X meanwhile; right with up is no change.
  for (PadBits p : {kPadLeft | kPadX, kPadLeft | kPadZ, kPadRight | kPadUp, kPadLeft | kPadDown}) {
    // Five frames of each combination cover the fresh press as well as the hold.
    for (int i = 0; i < 5; ++i) {
      Pad(p);
      ASSERT_TRUE(UpdateSelectScene());
    }
    EXPECT_EQ(gSelectStep, 1);
  }
  EXPECT_EQ(gSelectedCharacter, 0);
  EXPECT_TRUE(SoundsOnly().empty());

  // Right is accepted although left and down were held the frame before. The title menu would want
  // a frame without directions first; this scene does not.
  Pad(kPadRight);
  ASSERT_TRUE(UpdateSelectScene());
  EXPECT_EQ(gSelectedCharacter, 1);
  EXPECT_EQ(gSelectStep, 2);
  EXPECT_EQ(std::memcmp(&gPlayerStatus, &other, sizeof other), 0);
  EXPECT_EQ(gActors[0].hp, 80);
  // The cross-fade by 2 takes 17 calls, the first on the frame of the change.
  EXPECT_EQ(RunUntil(UpdateSelectScene, kPadRight, [] { return gSelectStep == 1; }), 16);
  EXPECT_TRUE(WorkingIs(2));
  EXPECT_EQ(SoundsOnly(), (Calls{Sound(9)}));

  Pad(kPadLeft);
  ASSERT_TRUE(UpdateSelectScene());
  EXPECT_EQ(gSelectedCharacter, 0);
  // Going back must return the record byte for byte, so the change has to store the current
  // character's status and hp before it loads the other's. The checks that follow show the same
  // for character 1.
  EXPECT_EQ(std::memcmp(&gPlayerStatus, &entered, sizeof entered), 0);
  EXPECT_EQ(gActors[0].hp, 57);
  EXPECT_EQ(std::memcmp(&gSavedPlayerStatus[1], &other, sizeof other), 0);
  EXPECT_EQ(gCharacterHp[1], 80);
  EXPECT_EQ(RunUntil(UpdateSelectScene, 0, [] { return gSelectStep == 1; }), 16);

  // X confirms: sound 10 and the fade-out from the chosen character's picture.
  Pad(kPadX);
  ASSERT_TRUE(UpdateSelectScene());
  EXPECT_EQ(gSelectStep, 3);
  // The record runs on from the start of the scene: one sound 9 for each of the two changes, then
  // the confirm.
  EXPECT_EQ(SoundsOnly(), (Calls{Sound(9), Sound(9), Sound(10)}));
}

TEST_F(Scene2D, GameOverFadesInWaitsForAButtonAndFadesToTheTitle) {
  struct Case {
    const char* name;
    int pressAt;  // update frame on which X is first held (1: held from the death)
    // A button held since the death is taken as soon as the fade-in ends on frame 51, with no
    // fresh press needed, and the way out takes 78 more frames: 129 in the first case and 278 in
    // the second.
    int titleAt;
  } cases[] = {{"held from the death", 1, 51 + 78}, {"pressed later", 200, 200 + 78}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetTransitions();
    gSceneId = kSceneGameOver;
    RecordAudioCalls(true);
    ASSERT_TRUE(LoadGameOverScene());
    int frame = 0, fadedIn = 0;
    while (gSceneId == kSceneGameOver && frame < 1000) {
      ++frame;
      Pad(frame >= c.pressAt ? PadBits{kPadX} : PadBits{0});
      ASSERT_TRUE(UpdateGameOverScene());
      // At least 1 rather than exactly 1, so a frame that goes straight past the waiting step is
      // noticed too.
      if (!fadedIn && gGameOverStep >= 1) {
        fadedIn = frame;
        // With X already down the fade-out may have begun by now, so the finished picture is
        // compared just in the case that presses later.
        if (c.pressAt > fadedIn) {
          EXPECT_TRUE(WorkingIs(1));
          ExpectShownDoubled(1);
        }
      }
    }
    EXPECT_EQ(fadedIn, 51);
    EXPECT_EQ(frame, c.titleAt);
    EXPECT_EQ(gSceneId, kSceneTitle);
    EXPECT_EQ(gGameOverPhase, 0);
    EXPECT_EQ(gGameOverStep, 0);
    EXPECT_EQ(gPictureSlots[0].surface, nullptr);
    EXPECT_EQ(RecordedAudioCalls(), (Calls{{AudioCallKind::StopMusic, 9, 0}}));
  }
}

TEST_F(Scene2D, EndingRunsItsTimetableWhateverThePad) {
  // The second pass holds eleven pad bits down throughout, and both passes are held to the same
  // numbers, so no button may shorten the ending.
  for (PadBits held : {PadBits{0}, PadBits{0x7FF}}) {
    SCOPED_TRACE(held);
    ResetTransitions();
    gSceneId = kSceneEnding;
    RecordAudioCalls(true);
    ASSERT_TRUE(LoadEndingScene());
    EXPECT_EQ(RecordedAudioCalls(), (Calls{{AudioCallKind::MusicNow, 3, 0}}));
    int frames = 0;
    std::vector<int> stepStarts;
    while (gSceneId == kSceneEnding && frames < 5000) {
      const int step = gEndingStep;
      Pad(held);
      ASSERT_TRUE(UpdateEndingScene());
      ++frames;
      // Leaving the scene also puts the step back to 0. The scene check keeps that last change out
      // of the list, which leaves 16 step starts.
      if (gEndingStep != step && gSceneId == kSceneEnding) {
        stepStarts.push_back(frames);
        // A waiting step counts the frame its predecessor finished on.
        if (gEndingStep != 10 && gEndingStep != 13) {
          EXPECT_EQ(gEndingCounter, 1) << "step " << gEndingStep;
        }
        if (gEndingStep == 2) {
          EXPECT_TRUE(WorkingIs(2));
        }
      }
    }
    EXPECT_EQ(frames, 2098);
    EXPECT_EQ(gSceneId, kSceneResult);
    EXPECT_EQ(gEndingPhase, 0);
    EXPECT_EQ(gEndingStep, 0);
    ASSERT_EQ(stepStarts.size(), 16u);
    EXPECT_EQ(stepStarts[0], 51);
    // Step 1 waits past 60, then cross-fades on even counts: 33 calls, counts 62 to 126.
    EXPECT_EQ(stepStarts[1], 51 + 125);
    // Still the one call made by the load: the updates neither restart nor stop the music.
    EXPECT_EQ(RecordedAudioCalls().size(), 1u);
  }
}

}  // namespace
