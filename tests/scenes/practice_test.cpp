/*
 * Drives the combo recorder, combo playback, the combo menu and the practice enemy switch one tick
 * at a time, then checks what they leave in globals, files and recorded message boxes. The code
 * under test keeps its state in globals, so the fixture resets most of them first and a test sets
 * only what it needs. Input goes in as pad words on actor 0, where input[0] is the current tick
 * and input[1] the one before. Playback writes its recorded word back into input[0], which is how
 * the tests see what was fed.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "combat/actor.h"
#include "engine/hud.h"
#include "engine/options.h"
#include "engine/pad.h"
#include "harness/in_dir.h"
#include "platform/rm_animation.h"
#include "platform/rm_frame.h"
#include "platform/sjis.h"
#include "platform/testing.h"
#include "scenes/combo.h"
#include "scenes/practice.h"
#include "scenes/save_records.h"
#include "scenes/title.h"
#include "world/game_scene.h"
#include "world/population.h"

using harness::InDir;
using harness::ReadFile;
using harness::WordAt;
using harness::WriteFile;

namespace {

class Practice : public ::testing::Test {
 protected:
  // Globals outlive a test, so a record, menu state or message box left by one test would change
  // the next without this reset.
  void SetUp() override {
    gActors = {};
    gActors[0].active = 1;
    gComboRecords = {};
    gComboRecordState = gComboPlayRequest = gComboMenuState = 0;
    gComboRecordTick = gComboPlayTick = 0;
    gSelectedCombo = 0;
    gSelectedCharacter = 0;
    gPlayerStatus = {};
    gMenuCursor = gKanaColumn = gComboNameLength = gComboMenuCloseTicks = 0;
    gGameSubState = kSubStateComboMenu;
    gScreenWidth = 640;
    gScreenHeight = 480;
    plat::ClearRecordedBoxes();
    std::filesystem::create_directory("combo");
    std::filesystem::create_directory("dat");
  }
  // One recorder tick with this pad word.
  void Record(uint32_t pad) {
    // The old word moves first: written after the new one, input[1] would equal input[0] and a
    // fresh press would look held.
    gActors[0].input[1] = gActors[0].input[0];
    gActors[0].input[0] = pad;
    UpdateComboRecorder();
  }
  // Plays the selected record to its end with this pad word each tick; the words fed.
  std::vector<uint32_t> Play(uint32_t pad = 0, int limit = 700) {
    gComboPlayRequest = 1;
    std::vector<uint32_t> fed;
    // The limit of 700 lies above the 600 words of a full record, so it only cuts off a playback
    // that never clears its request.
    for (int t = 0; t < limit && gComboPlayRequest != 0; ++t) {
      // Set again on each tick, because the update has replaced input[0] with the recorded word.
      gActors[0].input[0] = pad;
      UpdateComboPlayback();
      fed.push_back(gActors[0].input[0]);
    }
    return fed;
  }
  // One menu tick with this pad word.
  void Menu(uint32_t pad) {
    gActors[0].input[1] = gActors[0].input[0];
    gActors[0].input[0] = pad;
    RunComboMenu();
  }
  // Built before SetUp runs, so the relative folders made there, and the files a test reads,
  // resolve while it is alive.
  InDir dir_{"practice"};
};

TEST_F(Practice, RecordingWithoutAPressEndsAfterSixHundredTicksAndPlaysOneWord) {
  gComboRecordState = 1;
  Record(0);
  EXPECT_EQ(gComboRecordState, 2);
  int ticks = 0;
  while (gComboRecordState != 0 && ticks < 1000) {
    Record(0);
    ++ticks;
  }
  // The tick that moved state 1 to 2 came before the loop and is not in this count.
  EXPECT_EQ(ticks, 601);
  const ComboRecord& r = gComboRecords[0];
  EXPECT_EQ(r.words[0], kComboMark);
  EXPECT_EQ(r.words[1], kComboMark);
  for (int i = 2; i < kComboWordCount; ++i) ASSERT_EQ(r.words[i], 0u) << i;
  // Playback feeds word 0, finds the mark in word 1 and ends on that same tick, so exactly one
  // word comes out.
  EXPECT_EQ(Play(), (std::vector<uint32_t>{kComboMark}));
}

TEST_F(Practice, OneTapRecordsItsWordAndMarksTheFirstIdleWord) {
  gComboRecordState = 1;
  Record(0);
  Record(0);
  Record(kPadX);  // the first press starts the recording in the same tick
  EXPECT_EQ(gComboRecordState, 3);
  int idle = 0;
  while (gComboRecordState == 3 && idle < 1000) {
    Record(0);
    ++idle;
  }
  EXPECT_EQ(idle, 121);
  const ComboRecord& r = gComboRecords[0];
  EXPECT_EQ(r.words[1], kPadX);
  // The mark sits directly after the tap, not where the recording stopped, so the 121 idle ticks
  // are not played back.
  EXPECT_EQ(r.words[2], kComboMark);
  // The file holds the stopped recording: name, then the little-endian words.
  const std::string file = ReadFile("combo/combo1.dat");
  ASSERT_EQ(file.size(), sizeof(ComboRecord));
  // The name takes the first 20 bytes of the file, so index 1 after it is words[1], at byte offset
  // 24.
  EXPECT_EQ(WordAt(file.substr(20), 1), kPadX);
  EXPECT_EQ(WordAt(file.substr(20), 2), kComboMark);
  EXPECT_EQ(Play(), (std::vector<uint32_t>{kComboMark, kPadX}));
}

TEST_F(Practice, InputOnEveryTickFillsTheRecordAndTheKeysBeyondTheSixAreMasked) {
  gComboRecordState = 1;
  Record(0);
  int ticks = 0;
  // The first press lands in words[1], and C is dropped from it while Z stays.
  Record(kPadZ | kPadC);
  while (gComboRecordState == 3 && ticks < 1000) {
    Record((ticks % 2 ? kPadLeft : kPadUp) | kPadS);
    ++ticks;
  }
  EXPECT_EQ(gComboRecordTick, 0);
  EXPECT_EQ(gComboRecords[0].words[1], kPadZ);
  EXPECT_EQ(gComboRecords[0].words[599] & ~0xFu, 0u) << "S is masked away";
  EXPECT_NE(gComboRecords[0].words[599], 0u);
  // A full record has no closing mark, so playback runs through all 600 words, word 0 included.
  EXPECT_EQ(Play().size(), 600u);
}

TEST_F(Practice, ZEndsPlaybackOnItsTickStillFeedingThatWord) {
  // With no mark in the record, nothing but Z can end the playback by the third tick.
  for (int i = 0; i < kComboWordCount; ++i) gComboRecords[0].words[i] = kPadUp;
  gComboPlayRequest = 1;
  gActors[0].input[0] = 0;
  UpdateComboPlayback();
  UpdateComboPlayback();
  gActors[0].input[0] = kPadZ;
  UpdateComboPlayback();
  EXPECT_EQ(gActors[0].input[0], kPadUp);
  EXPECT_EQ(gComboPlayRequest, 0);
}

// A hit reaction decides what a playback request does. Early enough in some reactions it turns
// into a motion with 90 ticks of invulnerability; otherwise the state stays as it was. The motion
// and its start time depend on the character.
TEST_F(Practice, APlaybackAskedForWhileHitBecomesTheCounterAttack) {
  struct Case {
    int state;
    float time;
    bool counter;
  };
  // The window is part of the rule: a heavy knock-down still allows the counter at time 48 but not
  // at 49, a plain one at 30 but not at 40, and a knock-back not even at 1.
  const Case cases[] = {{kStateHitLight, 1, true},        {kStateHitMedium, 1, true},
                        {kStateKnockDown, 30, true},      {kStateKnockDown, 40, false},
                        {kStateKnockDownHeavy, 48, true}, {kStateKnockDownHeavy, 49, false},
                        {kStateKnockBack, 1, false}};
  for (int character : {0, 1})
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(character) + " state " + std::to_string(c.state) + " at " + std::to_string(c.time));
      gSelectedCharacter = character;
      gActors[0].state = c.state;
      gActors[0].frameTime = c.time;
      // An earlier case leaves 90 here, which would hide a counter that failed to set it.
      gActors[0].invulnerableTicks = 0;
      gComboPlayRequest = 1;
      UpdateComboPlayback();
      EXPECT_EQ(gActors[0].state, c.counter ? kStateMotion : c.state);
      if (c.counter) {
        EXPECT_EQ(gActors[0].motion, character ? 26 : 19);
        EXPECT_FLOAT_EQ(gActors[0].frameTime, character ? 60.0f : 205.0f);
        EXPECT_EQ(gActors[0].invulnerableTicks, 90);
      }
      EXPECT_EQ(gComboPlayRequest, 0) << "a hit reaction stops a started playback at once";
    }
}

TEST_F(Practice, ComboFilesLoadWhatTheyHoldAndFailWithTheirBoxes) {
  // Record 1 belongs to combo2.dat, which does not exist, so this value must survive the load.
  gComboRecords[1].words[5] = 77;
  WriteFile("combo/combo1.dat", std::string("AB") + std::string(2, '\0'));  // short: the name's start only
  WriteFile("combo/combo3.dat", std::string(3000, '\x01'));                 // long: only the record's bytes
  // The short file's fourth byte is a zero, so this letter must be overwritten even though the
  // file ends there.
  gComboRecords[0].name[3] = 'z';
  ASSERT_TRUE(LoadComboFiles());
  EXPECT_EQ(gComboRecords[0].name[0], 'A');
  EXPECT_EQ(gComboRecords[0].name[3], 0);
  EXPECT_EQ(gComboRecords[0].name[4], 0);
  EXPECT_EQ(gComboRecords[1].words[5], 77u) << "a missing file leaves its record";
  EXPECT_TRUE(std::filesystem::exists("combo/combo2.dat")) << "and is created empty";
  EXPECT_EQ(gComboRecords[2].words[599], 0x01010101u);
  EXPECT_TRUE(plat::RecordedBoxes().empty());

  std::filesystem::remove_all("combo");
  EXPECT_FALSE(SaveComboFile());
  EXPECT_FALSE(LoadComboFiles());
  // One box comes from the save and one from the load; the load reports once, not once for each of
  // the three files.
  ASSERT_EQ(plat::RecordedBoxes().size(), 2u);
  EXPECT_EQ(plat::RecordedBoxes()[0].text, "書き込み失敗");
  EXPECT_EQ(plat::RecordedBoxes()[1].text, "読み込み失敗");
  EXPECT_EQ(plat::RecordedBoxes()[1].caption, "");
  EXPECT_FALSE(std::filesystem::exists("combo")) << "the folder is not made";
}

TEST_F(Practice, MenuClosesOnTheEleventhTickWithThePadCleared) {
  Menu(kPadX);
  EXPECT_EQ(gComboMenuState, 3);
  int ticks = 0;
  while (gGameSubState == kSubStateComboMenu && ticks < 20) {
    // X stays held through the countdown, so Menu puts it into both input words before the last
    // tick. The zeros checked below can therefore come only from the closing code.
    Menu(kPadX);
    ++ticks;
  }
  EXPECT_EQ(ticks, 11);
  EXPECT_EQ(gActors[0].input[0], 0u);
  EXPECT_EQ(gActors[0].input[1], 0u);
  EXPECT_EQ(gHudQuads[16].visible, 0);
}

TEST_F(Practice, MainMenuLayoutAt640By480) {
  Menu(0);
  const HudQuad& bar = gHudQuads[17];
  EXPECT_EQ(bar.visible, 1);
  // The bar is centred: 240 plus half its width of 160 is 320, the middle of the screen.
  EXPECT_FLOAT_EQ(bar.vertices[0].sx, 240.0f);
  EXPECT_FLOAT_EQ(bar.vertices[0].sy, 200.0f);
  EXPECT_FLOAT_EQ(bar.vertices[3].sx - bar.vertices[0].sx, 160.0f);
  EXPECT_FLOAT_EQ(bar.vertices[3].sy - bar.vertices[0].sy, 8.0f);
  // Down three times (each a fresh press) reaches the last item, one blank line lower.
  for (int i = 0; i < 3; ++i) {
    Menu(kPadDown);
    // The release tick is needed, since a direction held from the tick before does not move the
    // cursor.
    Menu(0);
  }
  EXPECT_EQ(gMenuCursor, 3);
  // This is 48 + 216 = 264. Rows are 16 apart, so an evenly spaced fourth row would start at 200 +
  // 48 = 248, and the last item lies 16 below that.
  EXPECT_FLOAT_EQ(gHudQuads[17].vertices[0].sy, 3 * 480 / 30 + 480 * 27 / 60);
  // Two directions at once, or one held since the tick before, move nothing.
  Menu(kPadUp | kPadLeft);
  EXPECT_EQ(gMenuCursor, 3);
}

TEST_F(Practice, NameEntryOverwritesFromTheStartAndKeepsTheOldTail) {
  const std::string old = plat::Utf8ToSjis("アイウエオ");
  // Five two-byte characters fill 10 bytes; the rest of the name is zero from SetUp.
  std::memcpy(gComboRecords[0].name, old.data(), old.size());
  gComboMenuState = 2;
  gMenuCursor = 0;
  gKanaColumn = 1;  // カ
  Menu(kPadZ);
  Menu(0);
  Menu(kPadRight);  // サ
  Menu(0);
  Menu(kPadZ);
  Menu(0);
  Menu(kPadS);
  EXPECT_EQ(gComboMenuState, 0);
  // The length returns to 0 on leaving, while the six bytes after the two typed characters keep
  // their old text.
  EXPECT_EQ(GetComboNameLength(), 0);
  EXPECT_EQ(std::string(ComboName(gComboRecords[0])), plat::Utf8ToSjis("カサウエオ"));
  EXPECT_EQ(ReadFile("combo/combo1.dat").substr(0, 10), plat::Utf8ToSjis("カサウエオ"));
  EXPECT_EQ(ReadFile("dat/itm05_0.dat").size(), 160u) << "the player files are saved too";
}

TEST_F(Practice, ZAtTheNinthPositionWritesNothingAndLeaves) {
  // A filler in every byte makes a stray write visible. Eight two-byte characters end at byte 15,
  // so a ninth would change name[16].
  std::memset(gComboRecords[0].name, 'q', sizeof gComboRecords[0].name);
  gComboMenuState = 2;
  gComboNameLength = 8;
  Menu(kPadZ);
  EXPECT_EQ(gComboMenuState, 0);
  EXPECT_EQ(gComboRecords[0].name[16], 'q');
  EXPECT_EQ(gComboRecords[0].name[19], 'q');
  EXPECT_TRUE(std::filesystem::exists("combo/combo1.dat"));
  EXPECT_TRUE(std::filesystem::exists("dat/itm05_0.dat"));
}

// X is no cancel here: the chosen combo is copied into the player status and written out.
TEST_F(Practice, LeavingTheSelectionWithXStillSavesTheSelection) {
  gComboMenuState = 1;
  gSelectedCombo = 2;
  Menu(kPadX);
  EXPECT_EQ(gComboMenuState, 0);
  EXPECT_EQ(gPlayerStatus.selectedCombo, 2);
  EXPECT_TRUE(std::filesystem::exists("dat/itm05_0.dat"));
}

TEST_F(Practice, KanaGridRowsAreTenWideCharacters) {
  for (int r = 0; r < 10; ++r) EXPECT_EQ(std::strlen(KanaGridRow(r)), 20u) << r;
  // Columns are two bytes wide, so offset 18 is column 9.
  EXPECT_EQ(std::string(KanaGridRow(3) + 18, 2), "\x81\x7C") << "the long dash";
  EXPECT_EQ(std::string(KanaGridRow(1) + 14, 2), "\x81\x40") << "a wide space in column 7";
}

TEST_F(Practice, F1FollowsTheChainByTotalPoints) {
  plat::Frame* body = plat::Frame::Create(nullptr);
  plat::AnimationSet* anim = plat::AnimationSet::Create();
  gActors[0].bodyFrame = body;
  gActors[0].animationSet = anim;
  gTitleMenuChoice = 1;
  gGameResourcesLoaded = 1;
  struct Case {
    int from, points, to;
  };
  // The next kind depends on the current one and on a point threshold, not on counting up. From 7,
  // 14000 points lead to 2, but 13999 lead back to 0.
  for (const Case& c : {Case{0, 199, 0}, Case{0, 200, 3}, Case{19, 50000, 18}, Case{18, 50000, 0}, Case{7, 13999, 0},
                        Case{7, 14000, 2}}) {
    gPracticeEnemyKind = c.from;
    gPlayerStatus.totalPoints = c.points;
    CyclePracticeEnemy();
    EXPECT_EQ(gPracticeEnemyKind, c.to) << c.from << " at " << c.points;
  }
  gPracticeEnemyKind = 0;
  // 500 points are enough to go from 0 to 3, so staying at 0 is due to the menu choice or the
  // missing resources.
  gPlayerStatus.totalPoints = 500;
  gTitleMenuChoice = 0;
  CyclePracticeEnemy();
  EXPECT_EQ(gPracticeEnemyKind, 0) << "outside practice";
  gTitleMenuChoice = 1;
  gGameResourcesLoaded = 0;
  CyclePracticeEnemy();
  EXPECT_EQ(gPracticeEnemyKind, 0) << "before the resources exist";
  // Cleared before the releases, so the global actor keeps no pointer to a released object.
  gActors[0].bodyFrame = nullptr;
  gActors[0].animationSet = nullptr;
  anim->Release();
  body->Release();
  gTitleMenuChoice = 0;
}

}  // namespace
