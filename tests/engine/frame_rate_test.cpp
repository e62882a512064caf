#include <gtest/gtest.h>

#include "engine/frame_rate.h"
#include "engine/graphics.h"
#include "engine/options.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/message_box.h"
#include "platform/testing.h"

namespace {
class FrameRate : public ::testing::Test {
 protected:
  void SetUp() override {
    gScreenWidth = 320;
    gScreenHeight = 240;
    ASSERT_TRUE(InitGraphics());
    plat::SetClockHooks({[this] { return now_; }, [this](uint32_t ms) { now_ += ms; }});
    plat::ClearRecordedBoxes();
    ResetFrameRate();
  }
  void TearDown() override {
    plat::SetClockHooks({});
    plat::ClearTestKeys();
    ReleaseGraphics();
  }
  // Calls the tool at times from..to (exclusive) every step ms.
  void Frames(uint32_t from, uint32_t to, uint32_t step) {
    for (now_ = from; now_ < to; now_ += step) MeasureFrameRate();
  }
  uint32_t now_ = 5000;
};
}  // namespace

TEST_F(FrameRate, ReportsTheHighestAndLowestCompletedSecond) {
  plat::SetTestKey('F', true);
  Frames(5000, 6000, 10);  // the start, then 99 more: 100 in the first second
  Frames(6000, 7000, 25);  // 40 in the second
  plat::SetTestKey('F', false);
  Frames(7000, 7500, 100);  // released; the window is not yet half a second old
  EXPECT_TRUE(plat::RecordedBoxes().empty());
  EXPECT_EQ(gFpsMeasuring, 1);
  now_ = 7500;
  MeasureFrameRate();
  ASSERT_EQ(plat::RecordedBoxes().size(), 1u);
  EXPECT_EQ(plat::RecordedBoxes()[0].text, "Max = 100/sec  Min = 40/sec fps");
  EXPECT_EQ(plat::RecordedBoxes()[0].caption, "RESULT");
  EXPECT_EQ(gFpsMeasuring, 0);
  // Drawn at the top left of the screen in the default black on white.
  const uint16_t* px = gPrimarySurface->Pixels16();
  int white = 0, black = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 31 * 8; ++x) (px[y * 320 + x] == 0xFFFF ? white : black) += 1;
  EXPECT_GT(white, 1000);
  EXPECT_GT(black, 100);
  EXPECT_EQ(px[16 * 320], 0);
  MeasureFrameRate();
  EXPECT_EQ(plat::RecordedBoxes().size(), 1u) << "idle again";
}

TEST_F(FrameRate, ShortHoldReportsNoCompletedWindow) {
  plat::SetTestKey('F', true);
  Frames(5000, 5600, 5);
  plat::SetTestKey('F', false);
  MeasureFrameRate();
  ASSERT_EQ(plat::RecordedBoxes().size(), 1u);
  EXPECT_EQ(plat::RecordedBoxes()[0].text, "Max = 0/sec  Min = 100/sec fps");
}
