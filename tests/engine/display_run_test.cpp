/*
 * Runs the whole game with prepared option and picture files and checks what comes back: exit
 * state, message boxes and saved back buffers. Callbacks keyed by frame number act inside the run,
 * so their findings reach the test only through the images they save. One run must stop before its
 * first frame on a bad screen option; the other draws a picture, presents it and quits through the
 * escape key.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/graphics.h"
#include "engine/pictures.h"
#include "harness/bmp_fixture.h"
#include "harness/game_run.h"

using harness::RunGame;
using harness::RunSpec;

namespace {
// A 24-bit 320 x 240 picture whose pixel (x, y) has red x & 0xF8, green y, blue 0x80.
std::string TestPicture() {
  // Red drops its low three bits, so it is exact in 5 bits and changes every 8 columns, while
  // green changes with the row. A shifted or flipped picture would therefore show.
  return harness::Bmp24(320, 240, [](int x, int y) {
    return harness::Rgb{static_cast<uint8_t>(x & 0xF8), static_cast<uint8_t>(y), 0x80};
  });
}
}  // namespace

TEST(DisplayRun, BadScreenOptionShowsTwoBoxesAndExitsZero) {
  RunSpec spec;
  spec.dir = harness::ScratchDir("display-bad-screen");
  harness::WriteFile(spec.dir + "/dat/opt.dat", "[option]\nscreen=4\n");
  auto r = RunGame(spec);
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.exitCode, 0);
  // The failure comes before any frame, yet the exit code is 0, so the boxes are the only sign of
  // it.
  EXPECT_EQ(r.frames, 0u);
  ASSERT_EQ(r.boxes.size(), 2u);
  EXPECT_EQ(r.boxes[0].text, "DirectDrawの初期化に失敗しました。");
  EXPECT_EQ(r.boxes[0].caption, "error");
  EXPECT_EQ(r.boxes[1].text, "Direct3Dの初期化に失敗しました。");
  EXPECT_EQ(r.boxes[1].caption, "警告");
}

TEST(DisplayRun, PictureReachesTheBackBuffer) {
  RunSpec spec;
  spec.dir = harness::StandInCopy("display-picture", {"pic"});
  harness::WriteFile(spec.dir + "/dat/opt.dat", "[option]\nscreen=2\n");
  harness::WriteFile(spec.dir + "/pic/test", TestPicture());
  spec.atFrame.insert({0, [](harness::Context& c) { c.SaveBackBuffer("black"); }});  // the title's load shows nothing
  spec.atFrame.insert({2, [](harness::Context& c) {
                         plat::Surface* pic = nullptr;
                         // Returning without saving leaves no "picture" image, which makes the
                         // decode check after the run fail.
                         if (!LoadBmpToSurface("pic/test", &pic, 1, 0)) return;
                         // The 2D scenes show their 320 x 240 pictures stretched to the screen.
                         gBackBuffer->Blt(nullptr, pic, nullptr, plat::kBltWait, nullptr);
                         gPrimarySurface->Blt(nullptr, gBackBuffer, nullptr, plat::kBltWait, nullptr);
                         pic->Release();
                         c.SaveBackBuffer("picture");
                       }});
  // Ends the run one frame after the picture was saved.
  spec.atFrame.insert({3, [](harness::Context& c) { c.KeyDown(plat::kVkEscape); }});
  auto r = RunGame(spec);
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_TRUE(r.boxes.empty());

  harness::BackBufferImage black, pic;
  ASSERT_TRUE(harness::DecodeBackBuffer(r.saved["black"], black));
  EXPECT_EQ(black.width, 640);
  EXPECT_EQ(black.height, 480);
  for (uint16_t v : black.pixels) ASSERT_EQ(v, 0);

  ASSERT_TRUE(harness::DecodeBackBuffer(r.saved["picture"], pic));
  ASSERT_EQ(pic.width, 640);
  // Steps of 7 and 5 sample the image quickly and still land on both odd and even rows and
  // columns.
  for (int y = 0; y < 480; y += 7)
    for (int x = 0; x < 640; x += 5) {
      // Each source pixel covers 2 x 2 on screen. At (50, 14) the source is (25, 7): red 24 >> 3 =
      // 3, green 7 >> 2 = 1, blue 16, packed as 0x1830.
      const int sx = x / 2, sy = y / 2;
      const uint16_t want = static_cast<uint16_t>(((sx & 0xF8) >> 3) << 11 | (sy >> 2) << 5 | (0x80 >> 3));
      ASSERT_EQ(pic.At(x, y), want) << "at " << x << "," << y;
    }
}
