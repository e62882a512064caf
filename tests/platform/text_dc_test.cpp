/*
 * Draws text through a TextDC onto a small 16-bit surface and judges the result by reading the
 * pixels back. Canvas owns the surface and a 16-pixel font and offers pixel, bounding-box and
 * region queries. Each drawing test gets the DC, selects the font, sets colours or modes, draws,
 * and gives the DC back before reading pixels. Positions follow from the cell size: 8 pixels for a
 * one-byte character, 16 for a two-byte one. The last test checks the CP932 conversions that feed
 * the drawing calls.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/sjis.h"
#include "platform/surface.h"
#include "platform/text_dc.h"

using plat::Rect;
using plat::Surface;

namespace {
// One surface and one font per canvas, both freed by the destructor. Tests that loop over cases
// make a new Canvas each time, so ink from one case can't count for the next.
struct Canvas {
  Surface* s = Surface::Create(200, 64, plat::SurfaceKind::Offscreen);
  plat::Font* font = plat::CreateFont(plat::FontSpec{.height = 16, .face = "ＭＳ ゴシック"});
  ~Canvas() {
    plat::DeleteFont(font);
    s->Release();
  }
  uint16_t At(int x, int y) const { return s->Pixels16()[y * 200 + x]; }
  // Bounding box of non-zero pixels; false when none.
  bool Ink(Rect& box, uint16_t only = 0) const {
    // Starts inside out, so the first inked pixel replaces all four edges through min and max.
    box = {200, 64, -1, -1};
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 200; ++x) {
        uint16_t v = At(x, y);
        if (!v) continue;
        if (only) {
          EXPECT_EQ(v, only) << "at " << x << "," << y;
        }
        box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1), std::max(box.bottom, y + 1)};
      }
    // The right edge is stored as x + 1, so it is at least 1 once a pixel was found and still -1
    // when there was none.
    return box.right > 0;
  }
  bool AnyInk(int x1, int y1, int x2, int y2) const {
    for (int y = y1; y < y2; ++y)
      for (int x = x1; x < x2; ++x)
        if (At(x, y)) return true;
    return false;
  }
};
}  // namespace

TEST(Text, FaceIsJapanese) {
  Canvas c;
  ASSERT_NE(c.font, nullptr) << "no Japanese face";
  EXPECT_EQ(plat::FontHeight(c.font), 16);
  EXPECT_NE(std::string(plat::FontFaceFamily()).find("IPA"), std::string::npos) << plat::FontFaceFamily();
  EXPECT_EQ(plat::CreateFont(plat::FontSpec{.height = 0}), nullptr);
}

TEST(Text, GlyphsStayInTheirCellsInTheTextColour) {
  Canvas c;
  plat::TextDC* dc = c.s->GetDC();
  dc->SelectObject(c.font);
  dc->SetBkMode(plat::kTransparent);
  dc->SetTextColor(plat::Rgb(255, 0, 0));
  ASSERT_TRUE(dc->TextOut(10, 5, plat::Utf8ToSjis("Aあ")));
  c.s->ReleaseDC(dc);
  Rect box;
  ASSERT_TRUE(c.Ink(box, 0xF800));  // no antialiasing: only the exact colour
  EXPECT_GE(box.left, 10);
  EXPECT_GE(box.top, 5);
  EXPECT_LE(box.right, 10 + 8 + 16);  // half cell for "A", full cell for the kana
  EXPECT_LE(box.bottom, 5 + 16);
  EXPECT_TRUE(c.AnyInk(10, 5, 18, 21)) << "A";
  EXPECT_TRUE(c.AnyInk(18, 5, 34, 21)) << "kana";
}

TEST(Text, OpaqueBackgroundFillsTheCells) {
  Canvas c;
  plat::TextDC* dc = c.s->GetDC();
  dc->SelectObject(c.font);
  dc->SetTextColor(plat::Rgb(255, 255, 255));
  dc->SetBkColor(plat::Rgb(0, 0, 255));
  dc->TextOut(0, 0, plat::Utf8ToSjis("漢a"));
  c.s->ReleaseDC(dc);
  int bk = 0, ink = 0;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 200; ++x) {
      const uint16_t v = c.At(x, y);
      // The two-byte character and the "a" take 16 + 8 = 24 pixels on one 16-pixel line;
      // everything outside must stay untouched.
      const bool cell = x < 24 && y < 16;
      if (!cell) {
        EXPECT_EQ(v, 0) << x << "," << y;
        continue;
      }
      EXPECT_TRUE(v == 0x001F || v == 0xFFFF) << x << "," << y << " " << v;
      bk += v == 0x001F;
      ink += v == 0xFFFF;
    }
  // The cells hold 24 * 16 = 384 pixels, so more than 200 background and 20 ink pixels prove both
  // were drawn without fixing the glyph shapes.
  EXPECT_GT(ink, 20);
  EXPECT_GT(bk, 200);
}

TEST(Text, AlignmentMovesTheLine) {
  struct Case {
    unsigned align;
    int left, right;
  };
  // "HH" is 16 pixels wide and the reference x is 100: left gives 100 to 116, centre starts at 100
  // - 8 = 92, right at 100 - 16 = 84.
  for (Case k : {Case{plat::kTaLeft, 100, 116}, Case{plat::kTaCenter, 92, 108}, Case{plat::kTaRight, 84, 100}}) {
    Canvas c;
    plat::TextDC* dc = c.s->GetDC();
    dc->SelectObject(c.font);
    dc->SetBkMode(plat::kTransparent);
    dc->SetTextColor(plat::Rgb(0, 255, 0));
    dc->SetTextAlign(k.align);
    dc->TextOut(100, 10, "HH");
    c.s->ReleaseDC(dc);
    Rect box;
    ASSERT_TRUE(c.Ink(box, 0x07E0));
    EXPECT_GE(box.left, k.left) << k.align;
    EXPECT_LE(box.right, k.right) << k.align;
    // Ink is required in the first and the last cell, because the bounds above would also accept a
    // single glyph.
    EXPECT_TRUE(c.AnyInk(k.left, 10, k.left + 8, 26)) << k.align;
    EXPECT_TRUE(c.AnyInk(k.right - 8, 10, k.right, 26)) << k.align;
  }
}

TEST(Text, DrawTextWrapsAtNewlinesSpacesAndBetweenWideCharacters) {
  struct Case {
    const char* utf8;
    int width;  // rectangle width in pixels (8 per byte)
    unsigned format;
    int lines;
  };
  // clang-format off
  const Case cases[] = {
      {"ab cd", 32, plat::kDtWordBreak, 2},      // "ab" / "cd"
      {"abcdef", 32, plat::kDtWordBreak, 2},     // a word longer than the line is cut
      {"あいうえ", 32, plat::kDtWordBreak, 2},   // two full-width characters per line
      {"あいうえ", 40, plat::kDtWordBreak, 2},   // a half cell left over stays empty
      {"一\n二", 200, plat::kDtWordBreak, 2},
      {"ab\r\ncd", 200, plat::kDtWordBreak, 2},
      {"ab cd ef gh", 200, plat::kDtWordBreak, 1},
      {"abcdef", 32, 0, 1},                      // no word break: one clipped line
      {"aa bb cc", 40, plat::kDtWordBreak, 2},   // "aa bb" fills the line exactly
      {"aa bb cc", 32, plat::kDtWordBreak, 3},
  };
  // clang-format on
  for (const Case& k : cases) {
    Canvas c;
    plat::TextDC* dc = c.s->GetDC();
    dc->SelectObject(c.font);
    dc->SetBkMode(plat::kTransparent);
    // The returned height stands in for the line count: two lines of the 16-pixel font give 32.
    const int h = dc->DrawText(plat::Utf8ToSjis(k.utf8), Rect{0, 0, k.width, 64}, k.format);
    c.s->ReleaseDC(dc);
    EXPECT_EQ(h, k.lines * 16) << k.utf8 << " in " << k.width;
  }
  // Where the words land: "ab" on line 1, "cd" at the left of line 2, nothing past the rectangle.
  Canvas c;
  plat::TextDC* dc = c.s->GetDC();
  dc->SelectObject(c.font);
  dc->SetBkMode(plat::kTransparent);
  dc->SetTextColor(plat::Rgb(255, 255, 255));
  dc->DrawText("ab cd", Rect{0, 0, 32, 64}, plat::kDtWordBreak);
  c.s->ReleaseDC(dc);
  EXPECT_TRUE(c.AnyInk(0, 0, 16, 16));
  EXPECT_FALSE(c.AnyInk(16, 0, 200, 16));
  EXPECT_TRUE(c.AnyInk(0, 16, 16, 32));
  EXPECT_FALSE(c.AnyInk(16, 16, 200, 64));
}

TEST(Sjis, ConvertsAndCountsCp932Bytes) {
  EXPECT_EQ(plat::Utf8ToSjis("あ"), "\x82\xA0");
  // Two wide letters (4 bytes), an ASCII space (1) and four wide kana (8) make 13 bytes.
  EXPECT_EQ(plat::Utf8ToSjis("ＭＳ ゴシック").size(), 13u);
  EXPECT_EQ(plat::Utf8ToSjis("ｱ"), "\xB1");  // half-width katakana: one byte
  EXPECT_EQ(plat::SjisToUtf8(plat::Utf8ToSjis("警告 error ～")), "警告 error ～");
  EXPECT_EQ(plat::Utf8ToSjis("a\xF0\x9F\x98\x80z"), "a?z");  // no CP932 form
  size_t n = 0;
  EXPECT_EQ(plat::SjisCharAt("\x88\x9F", 0, &n), 0x4E9Cu);  // 亜
  EXPECT_EQ(n, 2u);
  EXPECT_EQ(plat::SjisCharAt("\x88", 0, &n), 0u);  // a lead byte at the end
  // One byte is still consumed for the broken character, so a caller stepping by n moves on.
  EXPECT_EQ(n, 1u);
}
