// Clear points, unlocks and the result screen's lines, with the clock driven by the test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/options.h"
#include "harness/in_dir.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "platform/sjis.h"
#include "platform/testing.h"
#include "scenes/combo.h"
#include "scenes/result.h"
#include "scenes/save_records.h"
#include "world/population.h"

namespace {

constexpr uint32_t kMinute = 60000;

// Inputs of one clear. The tests fill it by position, so the order of the members matters. The
// default elapsed time is two hours, where the time points reach 0.
struct Clear {
  int difficulty = 0;
  uint32_t start = 5000;
  uint32_t elapsed = 7200000;
  int defeated = 0;
  int totalBefore = 0;
  std::vector<int32_t> bag;
  int previousPoints = 0;
};

// Puts every input of the point calculation in place and freezes the clock at start plus elapsed.
// It has to run before each calculation, because totals, unlock ids and owned items otherwise
// carry over from the case before.
void Prepare(const Clear& c) {
  gOptions = {};
  gOptions.difficulty = c.difficulty;
  gPlayerStatus = {};
  gPlayerStatus.formatMarker = 5;
  gSavedPlayerStatus = {};
  gSelectedCharacter = 0;
  gPlayerStatus.totalPoints = c.totalBefore;
  // There is no bounds check, so a case may list at most the eight items a bag holds.
  for (size_t i = 0; i < c.bag.size(); ++i) gPlayerStatus.bagItems[i] = c.bag[i];
  gClearPoints = c.previousPoints;
  gPointUnlockId = gTimeUnlockId = 0;
  gDefeatedCount = c.defeated;
  gGameStartTime = c.start;
  // Unsigned addition wraps on purpose. In the last case the start is 60 minutes before the wrap
  // and 80 minutes pass, so now is 1200000, smaller than the start.
  const uint32_t now = c.start + c.elapsed;
  plat::SetClockHooks({[now] { return now; }, [](uint32_t) {}});
}

class ClearPoints : public ::testing::Test {
 protected:
  void SetUp() override { plat::ClearRecordedBoxes(); }
  // The clock hook is global and would go on giving the frozen time to later tests.
  void TearDown() override { plat::SetClockHooks({}); }
  harness::InDir dir_{"clear-points"};
  // The clear is written into dat/, and the tests count message boxes, so the folder must exist
  // beforehand.
  void MakeSaveFolder() { harness::WriteFile(dir_.dir() + "/dat/.keep", ""); }
};

// The expected points fit 200 time points falling evenly to 0 at two hours, plus the defeated
// count, both times 1, 2 or 4 for difficulty 0, 1 or 2. At 80 minutes that is 200 * 40 / 120 = 66,
// rounded down. Bag items add 100 for item 4, 300 for item 5 and 500 for each item 6. Difficulty 3
// adds only the bag to the points of the clear before: 77 + 300 = 377.
TEST_F(ClearPoints, PointsTotalsAndUnlocks) {
  MakeSaveFolder();
  struct Case {
    const char* name;
    Clear clear;
    int points, total, pointUnlock, timeUnlock;
    uint32_t clearTime;
    // clang-format off
  } cases[] = {
      {"two hours or more: no time points", {0, 5000, 7300000, 7, 0, {}, 0}, 7, 7, 0, 0, 7200000},
      {"instant clear at difficulty 2", {2, 5000, 0, 0, 0, {}, 0}, 800, 800, 2, 3, 0},
      {"the cap: 49900 + 300", {0, 5000, 7200000, 300, 49900, {}, 0}, 300, 50000, 24, 0, 7200000},
      {"at the cap nothing more is crossed", {0, 5000, 7200000, 300, 50000, {}, 0}, 300, 50000, 0, 0, 7200000},
      {"6500 and 20000 in one clear", {2, 5000, 7200000, 3500, 6000, {}, 0}, 14000, 20000, 14, 0, 7200000},
      {"bag: two of item 6, 7 and 8 stay, keys go", {0, 5000, 7200000, 0, 0, {6, 6, 7, 8, 9, 10, 11}, 0}, 1000, 1000, 3, 0, 7200000},
      {"bag: items 4 and 5", {0, 5000, 7200000, 0, 0, {5, 0, 4}, 0}, 400, 400, 1, 0, 7200000},
      {"29:59 at difficulty 1", {1, 5000, 29 * kMinute + 59000, 0, 0, {}, 0}, 300, 300, 1, 2, 1799000},
      {"30:00 at difficulty 1", {1, 5000, 30 * kMinute, 0, 0, {}, 0}, 300, 300, 1, 0, 1800000},
      {"difficulty 3 keeps the clear before", {3, 5000, 0, 50, 0, {5}, 77}, 377, 377, 1, 0, 0},
      {"across the clock's wrap", {0, 0xFFFFFFFFu - 60 * kMinute + 1, 80 * kMinute, 0, 0, {}, 0}, 66, 66, 0, 0, 80 * kMinute},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Prepare(c.clear);
    gSelectedCombo = 2;
    ComputeClearPoints();
    // The stored time stops at two hours: 7300000 becomes 7200000.
    EXPECT_EQ(gClearTime, c.clearTime);
    EXPECT_EQ(gClearPoints, c.points);
    EXPECT_EQ(gPlayerStatus.totalPoints, c.total);
    EXPECT_EQ(gPointUnlockId, c.pointUnlock);
    EXPECT_EQ(gTimeUnlockId, c.timeUnlock);
    EXPECT_EQ(gPlayerStatus.selectedCombo, 2);
    const std::string f0 = harness::ReadFile("dat/itm05_0.dat"), f1 = harness::ReadFile("dat/itm05_1.dat");
    ASSERT_EQ(f0.size(), 160u);
    ASSERT_EQ(f1.size(), 160u);
    // A record is 40 words, and the total is the last one.
    EXPECT_EQ(harness::WordAt(f0, 39), static_cast<uint32_t>(c.total));
    EXPECT_EQ(harness::WordAt(f1, 39), static_cast<uint32_t>(c.total)) << "the total is shared";
    EXPECT_EQ(harness::WordAt(f0, 38), 2u);
    EXPECT_TRUE(plat::RecordedBoxes().empty());
  }

  // The rewards of the crossings and of the fast clears, in the records they belong to.
  Prepare({2, 5000, 0, 3500, 6000, {}, 0});
  // The 3500 defeated give 14000 and the instant clear 800, so the total goes from 6000 to 20800
  // and passes several thresholds in one call.
  ComputeClearPoints();
  EXPECT_EQ(gPointUnlockId, 14) << "only the highest threshold's message";
  EXPECT_EQ(gTimeUnlockId, 3);
  for (const PlayerStatus* s : {&gPlayerStatus, &gSavedPlayerStatus[0], &gSavedPlayerStatus[1]})
    EXPECT_EQ(s->bookOwned[5], 1) << "the meteor book for both characters";
  // Sword rewards go to the live record and character 0 only, unlike the books.
  for (const PlayerStatus* s : {&gPlayerStatus, &gSavedPlayerStatus[0]}) {
    EXPECT_EQ(s->swordOwned[15], 1);
    EXPECT_EQ(s->swordOwned[12], 1);
  }
  // Word 0 is the marker and words 1 to 16 are swords, so book 5 is word 17 + 5.
  EXPECT_EQ(harness::WordAt(harness::ReadFile("dat/itm05_1.dat"), 17 + 5), 1u);
  EXPECT_EQ(harness::WordAt(harness::ReadFile("dat/itm05_1.dat"), 1 + 15), 0u) << "character 1 keeps no swords";

  Prepare({1, 5000, 29 * kMinute, 0, 0, {}, 0});
  ComputeClearPoints();
  for (const PlayerStatus* s : {&gPlayerStatus, &gSavedPlayerStatus[0], &gSavedPlayerStatus[1]})
    EXPECT_EQ(s->bookOwned[4], 1);
  Prepare({0, 5000, 29 * kMinute, 0, 0, {}, 0});
  ComputeClearPoints();
  // The fast-clear id is the difficulty plus one, and at difficulty 0 the reward is a sword
  // instead of a book.
  EXPECT_EQ(gTimeUnlockId, 1);
  EXPECT_EQ(gPlayerStatus.swordOwned[10], 1);
  EXPECT_EQ(gSavedPlayerStatus[0].swordOwned[10], 1);

  Prepare({0, 5000, 7200000, 0, 0, {6, 6, 7, 8, 9, 10, 11, 4}, 0});
  ComputeClearPoints();
  const std::vector<int32_t> bag(gPlayerStatus.bagItems, gPlayerStatus.bagItems + 8);
  // Items 7 and 8 stay in slots 2 and 3; the emptied slots are not closed up.
  EXPECT_EQ(bag, (std::vector<int32_t>{0, 0, 7, 8, 0, 0, 0, 0}));
}

TEST_F(ClearPoints, AMissingResultPictureKeepsTheClear) {
  MakeSaveFolder();
  Prepare({0, 5000, 7200000, 40, 100, {}, 0});
  EXPECT_FALSE(LoadResultScene());
  // A single box shows that the save itself succeeded and only the picture failed.
  ASSERT_EQ(plat::RecordedBoxes().size(), 1u);
  EXPECT_EQ(plat::RecordedBoxes()[0].text, "Failed to ReadBmp");
  EXPECT_EQ(harness::WordAt(harness::ReadFile("dat/itm05_0.dat"), 39), 140u) << "counted and saved before the pictures";
  EXPECT_EQ(gResultPhase, 0);
  // A second try of the same visit does not count the clear again.
  EXPECT_FALSE(LoadResultScene());
  // Counting the 40 points again would give 180.
  EXPECT_EQ(gPlayerStatus.totalPoints, 140);
}

// The lines are built from globals alone, so this test sets each value it needs and uses no
// fixture.
TEST(ResultLines, FormatsPositionsAndMessages) {
  gScreenWidth = 640;
  gScreenHeight = 480;
  gClearTime = 3723000;  // 1:02:03
  gDefeatedCount = 12;
  gClearPoints = 345;
  gPlayerStatus.totalPoints = 6636;
  gPointUnlockId = 7;
  gTimeUnlockId = 2;
  const std::vector<ResultTextLine> lines = ResultTextLines();
  ASSERT_EQ(lines.size(), 6u);
  struct Want {
    int x, y;
    const char* label;
    const char* numbers;
  } want[] = {
      {128, 112, "クリアタイム", "   1'   2'   3"},
      {128, 128, "倒した敵の数", "  12"},
      {128, 144, "クリアポイント", " 345"},
      {128, 176, "トータルクリアポイント", "6636"},
  };
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(want[i].label);
    EXPECT_EQ(lines[i].x, want[i].x);
    EXPECT_EQ(lines[i].y, want[i].y);
    // Checked with ASSERT because substr(23) throws on a shorter string.
    ASSERT_GE(lines[i].text.size(), 23u);
    const std::string label = plat::Utf8ToSjis(want[i].label);
    EXPECT_EQ(lines[i].text.substr(0, label.size()), label);
    // Labels are padded by bytes, not characters: the first one takes 12 bytes in CP932 and gets
    // 11 spaces.
    EXPECT_EQ(lines[i].text.substr(label.size(), 23 - label.size()), std::string(23 - label.size(), ' '));
    EXPECT_EQ(lines[i].text.substr(23), want[i].numbers) << "numbers start at byte 24";
  }
  EXPECT_EQ(lines[4].x, 96);
  EXPECT_EQ(lines[4].y, 368);
  EXPECT_EQ(plat::SjisToUtf8(lines[4].text), "メテオの魔法を修得しました。");
  EXPECT_EQ(lines[5].x, 96);
  EXPECT_EQ(lines[5].y, 400);
  EXPECT_EQ(plat::SjisToUtf8(lines[5].text), "ホーリーの魔法を修得しました。");

  // Wider numbers widen the line; without unlocks there are four lines.
  gClearPoints = 123456;
  gPointUnlockId = gTimeUnlockId = 0;
  gScreenWidth = 320;
  gScreenHeight = 240;
  const std::vector<ResultTextLine> small = ResultTextLines();
  ASSERT_EQ(small.size(), 4u);
  EXPECT_EQ(small[2].text.substr(23), "123456");
  // Positions scale with the screen: 176 * 240 / 480 = 88, and x 128 becomes 64.
  EXPECT_EQ(small[3].y, 88);
  EXPECT_EQ(small[0].x, 64);

  // Every message fits its fixed field in CP932, with no character lost.
  for (const PointUnlock& u : kPointUnlocks) {
    const std::string s = plat::Utf8ToSjis(u.message);
    // Strictly less, so that a terminating zero still fits in the field.
    EXPECT_LT(s.size(), kPointMessageBytes) << u.message;
    EXPECT_EQ(plat::SjisToUtf8(s), u.message);
  }
  for (const char* m : kTimeUnlockMessages) {
    const std::string s = plat::Utf8ToSjis(m);
    EXPECT_LT(s.size(), kTimeMessageBytes) << m;
    EXPECT_EQ(plat::SjisToUtf8(s), m);
  }
  // With rising thresholds, the last unlock a total passes is also the highest one, whose message
  // is shown.
  for (int i = 1; i < kPointUnlockCount; ++i) EXPECT_GT(kPointUnlocks[i].threshold, kPointUnlocks[i - 1].threshold);
}

}  // namespace
