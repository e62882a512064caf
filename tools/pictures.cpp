// Every picture of "pic/": the 2D screens, the in-game pictures and the 28 textures.
#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>

#include "image.h"
#include "lists.h"

namespace mk {
namespace {

// Paints each picture into an in-memory Image with small pixel helpers, encodes it as a 24-bit or
// 8-bit BMP and writes it under the given root. Glow, Ring and Line add light to what is already
// there and saturate at 255, while Triangle overwrites. Pictures with a colour key go through
// CheckKeyByValue before they are saved, and a clash throws, so that file is not written. The
// random textures draw from one generator local to MakeTextures, so their order matters.
constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kKey{255, 0, 255};  // colour key of the keyed pictures

// Keeps the top 5, 6 and 5 bits, so nearby colours fall together: {250, 3, 250} gives 0xF81F, the
// same value as the key {255, 0, 255}.
uint16_t To565(Rgb c) { return static_cast<uint16_t>(((c.r >> 3) << 11) | ((c.g >> 2) << 5) | (c.b >> 3)); }
// Green loses one more bit here than in To565: {250, 7, 250} becomes 0x7C1F, equal to the cut key,
// although its 5-6-5 value still differs.
uint16_t To555(Rgb c) { return static_cast<uint16_t>(((c.r >> 3) << 10) | ((c.g >> 3) << 5) | (c.b >> 3)); }

// A keyed picture must show its key colour only where it means "transparent": no visible pixel
// may become the key once cut to 16 bits (5-6-5 or 5-5-5).
void CheckKeyUnique(const std::string& name, const Image& img, const std::function<bool(int, int)>& isKeyArea) {
  // The key is read from the top left pixel, so a keyed picture must leave (0, 0) undrawn.
  const Rgb key = img.At(0, 0);
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      if (isKeyArea(x, y)) continue;
      Rgb c = img.At(x, y);
      // A match in either format is enough to throw, since the pixel would vanish in that format.
      if (To565(c) == To565(key) || To555(c) == To555(key)) throw std::runtime_error(name + ": key colour in use");
    }
}

// Pixels equal to the key in full 24 bits count as transparent; the ones that can fail are those
// that differ from it now but merge with it after the cut. With a black key, {7, 7, 7} throws
// because its 5-5-5 value is 0.
void CheckKeyByValue(const std::string& name, const Image& img) {
  // The key area is exactly the pixels left at the key value itself.
  const Rgb key = img.At(0, 0);
  CheckKeyUnique(name, img, [&](int x, int y) { return img.At(x, y) == key; });
}

// Rounds first, then limits, so an additive sum such as 300 stays at 255 instead of wrapping to
// 44. The limits are long because lround returns long and std::clamp needs a single type.
uint8_t Clamp8(double v) { return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }

Rgb Scale(Rgb c, double f) { return Rgb{Clamp8(c.r * f), Clamp8(c.g * f), Clamp8(c.b * f)}; }

// A soft round glow of colour c on black, added to what is there.
void Glow(Image& img, double cx, double cy, double radius, Rgb c, double power = 1.5) {
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      // Measures from pixel centres, so a glow at 32 in a 64-pixel picture is symmetric: columns
      // 31 and 32 are both half a pixel away. d is 0 at the centre and 1 at the radius.
      double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy) / radius;
      // Also keeps the base of the pow below positive; a negative base with a fractional power
      // would give NaN.
      if (d >= 1.0) continue;
      // A larger power narrows the glow. At half the radius, 0.7 leaves about 62% of the colour,
      // 1.5 about 35% and 2.5 about 18%.
      double f = std::pow(1.0 - d, power);
      Rgb& p = img.At(x, y);
      p = Rgb{Clamp8(p.r + c.r * f), Clamp8(p.g + c.g * f), Clamp8(p.b + c.b * f)};
    }
}

void Ring(Image& img, double cx, double cy, double radius, double width, Rgb c) {
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      // width is the reach to either side of the circle, with a linear fade: radius 24 and width 5
      // light the band from 19 to 29 pixels from the centre.
      double d = std::abs(std::hypot(x + 0.5 - cx, y + 0.5 - cy) - radius) / width;
      if (d >= 1.0) continue;
      Rgb& p = img.At(x, y);
      double f = 1.0 - d;
      p = Rgb{Clamp8(p.r + c.r * f), Clamp8(p.g + c.g * f), Clamp8(p.b + c.b * f)};
    }
}

void Line(Image& img, double x0, double y0, double x1, double y1, double width, Rgb c) {
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      double px = x + 0.5, py = y + 0.5, dx = x1 - x0, dy = y1 - y0;
      // Projects the pixel onto the segment; the clamp makes pixels beyond an end measure to that
      // end, which rounds the caps. The end points must differ, because the squared length is the
      // divisor.
      double t = std::clamp(((px - x0) * dx + (py - y0) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
      double d = std::hypot(px - (x0 + t * dx), py - (y0 + t * dy)) / width;
      if (d >= 1.0) continue;
      Rgb& p = img.At(x, y);
      // The squared falloff keeps the core bright: halfway out, 75% of the colour remains, against
      // 50% in Ring.
      double f = 1.0 - d * d;
      p = Rgb{Clamp8(p.r + c.r * f), Clamp8(p.g + c.g * f), Clamp8(p.b + c.b * f)};
    }
}

void Bolt(Image& img, double x0, double y0, double x1, double y1, Rgb c, Rng& rng) {
  double px = x0, py = y0;
  for (int i = 1; i <= 6; ++i) {
    double t = i / 6.0;
    // Inner joints are shifted at random, but the sixth is not, so the bolt ends exactly at (x1,
    // y1). One bolt takes ten numbers from rng, two for each of the five inner joints.
    double nx = x0 + (x1 - x0) * t + (i < 6 ? rng.Range(-6, 6) : 0);
    double ny = y0 + (y1 - y0) * t + (i < 6 ? rng.Range(-6, 6) : 0);
    Line(img, px, py, nx, ny, 2.5, c);
    px = nx;
    py = ny;
  }
}

void Triangle(Image& img, double ax, double ay, double bx, double by, double cx, double cy, Rgb c) {
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      double px = x + 0.5, py = y + 0.5;
      // Each value's sign tells on which side of one edge the pixel centre lies.
      double d1 = (px - bx) * (ay - by) - (ax - bx) * (py - by);
      double d2 = (px - cx) * (by - cy) - (bx - cx) * (py - cy);
      double d3 = (px - ax) * (cy - ay) - (cx - ax) * (py - ay);
      bool neg = d1 < 0 || d2 < 0 || d3<0, pos = d1> 0 || d2 > 0 || d3 > 0;
      // Mixed signs mean outside. Accepting all-positive as well as all-negative lets the corners
      // come in either winding, and a zero, a centre exactly on an edge, does not exclude the
      // pixel.
      if (!(neg && pos)) img.At(x, y) = c;
    }
}

void Save24(const std::string& root, const char* name, const Image& img) { WriteOut(root, name, EncodeBmp24(img)); }
void Save8(const std::string& root, const char* name, const Image& img) { WriteOut(root, name, EncodeBmp8(img)); }

// ---- 2D screens ------------------------------------------------------------------------------

Image Screen(Rgb top, Rgb bottom) {
  Image img(320, 240, top);
  Gradient(img, 0, 0, 320, 240, top, bottom);
  return img;
}

void MakeScreens(const std::string& root) {
  {
    Image img = Screen(Rgb{20, 24, 72}, Rgb{4, 4, 16});
    DrawTextCentered(img, 160, 60, "REVO REVO ZAZI!", Rgb{250, 220, 120}, 3);
    DrawTextCentered(img, 160, 96, "STAND-IN DATA", Rgb{150, 150, 200}, 1);
    Save24(root, "pic/title", img);
  }
  {
    Image img(320, 240, Rgb{250, 250, 250});
    FillRect(img, 100, 90, 220, 150, Rgb{40, 80, 200});
    DrawTextCentered(img, 160, 113, "WIN", kWhite, 2);
    Save8(root, "pic/logo_win", img);
  }
  {
    Image img(320, 240, Rgb{10, 10, 10});
    FrameRect(img, 90, 85, 230, 155, Rgb{200, 200, 60});
    DrawTextCentered(img, 160, 113, "QHLW", Rgb{200, 200, 60}, 2);
    Save8(root, "pic/logo_qhlw", img);
  }
  {
    Image img = Screen(Rgb{8, 8, 8}, Rgb{30, 20, 40});
    DrawTextCentered(img, 160, 200, "NOW LOADING", kWhite, 2);
    Save24(root, "pic/load", img);
  }
  {
    Image img = Screen(Rgb{8, 16, 8}, Rgb{20, 50, 30});
    DrawTextCentered(img, 160, 200, "PRACTICE LOADING", kWhite, 2);
    Save24(root, "pic/load_p", img);
  }
  {
    // Two 21-row strips on a black key: black is the only key that the halved copy keeps.
    Image img(96, 42, kBlack);
    DrawTextCentered(img, 48, 7, "NEW GAME", kWhite, 1);
    // Same place in the second strip as the line above in the first: 21 + 7 = 28.
    DrawTextCentered(img, 48, 28, "PRACTICE", kWhite, 1);
    CheckKeyByValue("pic/title_word", img);
    Save8(root, "pic/title_word", img);
  }
  {
    Image img = Screen(Rgb{40, 10, 10}, Rgb{10, 4, 4});
    DrawTextCentered(img, 160, 20, "SELECT", kWhite, 2);
    DrawTextCentered(img, 160, 110, "IL", Rgb{255, 200, 120}, 4);
    Save24(root, "pic/select01", img);
  }
  {
    Image img = Screen(Rgb{10, 10, 40}, Rgb{4, 4, 10});
    DrawTextCentered(img, 160, 20, "SELECT", kWhite, 2);
    DrawTextCentered(img, 160, 110, "TEAR", Rgb{150, 200, 255}, 4);
    Save24(root, "pic/select02", img);
  }
  {
    // Texts are drawn over most of this picture in white: it stays dark.
    Image img = Screen(Rgb{12, 12, 28}, Rgb{2, 2, 6});
    DrawTextCentered(img, 160, 8, "RESULT", Rgb{120, 120, 180}, 2);
    Save24(root, "pic/continue", img);
  }
  {
    Image img = Screen(Rgb{60, 0, 0}, Rgb{0, 0, 0});
    DrawTextCentered(img, 160, 105, "GAME OVER", Rgb{255, 60, 60}, 3);
    Save24(root, "pic/gameover", img);
  }
  for (int i = 0; i < kEndingPictureCount; ++i) {
    // The casts need values up to 255: red reaches 248 at i = 19 and would wrap at 20. Green stays
    // within 40 to 159. For i = 4 the colour is {68, 68, 96}.
    Rgb top{static_cast<uint8_t>(20 + i * 12), static_cast<uint8_t>(40 + (i * 37) % 120),
            static_cast<uint8_t>(120 - i * 6)};
    Image img = Screen(top, Rgb{4, 4, 4});
    std::string word = i == kEndingPictureCount - 1 ? "THE END" : Format("ENDING %d", i);
    DrawTextCentered(img, 160, 108, word, kWhite, 3);
    Save24(root, Format("pic/ending%02d", i).c_str(), img);
  }
}

// ---- in-game pictures ------------------------------------------------------------------------

void MakeGamePictures(const std::string& root) {
  {
    // Gauge frame, shown from design row 8 down: outlines around the charge gauges (x 42-158 and
    // 162-278, rows 17-49) and the HP bars (x 33-141 and 179-287, rows 25-29). The rest is the key.
    Image img(320, 128, kKey);
    Rgb edge{230, 230, 240}, shade{60, 60, 90};
    for (int mirror = 0; mirror < 2; ++mirror) {
      // Reflects about x = 160, which swaps left and right; hence the min and max below. 41 and
      // 159 become 279 and 161.
      auto mx = [&](int x) { return mirror ? 320 - x : x; };
      // The frame sits one pixel outside the gauge: design rows 16 to 50, less the 8 rows of
      // offset, give 8 and 42.
      int g0 = std::min(mx(41), mx(159)), g1 = std::max(mx(41), mx(159));
      FrameRect(img, g0, 8, g1, 42, edge);
      FrameRect(img, g0 + 1, 9, g1 - 1, 41, shade);
      int h0 = std::min(mx(32), mx(142)), h1 = std::max(mx(32), mx(142));
      FrameRect(img, h0, 16, h1, 22, edge);
    }
    DrawText(img, 34, 44, "HP", edge);
    CheckKeyByValue("pic/gauge", img);
    Save8(root, "pic/gauge", img);
  }
  {
    // Banner behind the black move name, centred at (88, 8).
    Image img(96, 24, kKey);
    FillRect(img, 2, 1, 94, 23, Rgb{240, 228, 170});
    // Together with the fill above this leaves the corner pixels, such as (1, 1), at the key, so
    // the banner looks rounded.
    FillRect(img, 1, 2, 95, 22, Rgb{240, 228, 170});
    FrameRect(img, 3, 3, 93, 21, Rgb{180, 150, 80});
    CheckKeyByValue("pic/words", img);
    Save8(root, "pic/words", img);
  }
}

// ---- textures --------------------------------------------------------------------------------

Image Face(int cells, int rows, const std::vector<std::string>& labels) {
  // Cells without a label stay entirely key-coloured. There must be no more than cells * rows
  // labels, or drawing would run past the bottom.
  Image img(32 * cells, 32 * rows, kKey);
  for (size_t i = 0; i < labels.size(); ++i) {
    int cx = static_cast<int>(i % cells) * 32, cy = static_cast<int>(i / cells) * 32;
    // Spreads the colours by index while green stays at 80 or more, which keeps every face clear
    // of the magenta key. Index 3 gives {99, 193, 147}.
    Rgb skin{static_cast<uint8_t>(90 + (i * 53) % 150), static_cast<uint8_t>(80 + (i * 91) % 160),
             static_cast<uint8_t>(60 + (i * 29) % 120)};
    for (int y = 2; y < 30; ++y)
      for (int x = 2; x < 30; ++x)
        if (std::hypot(x - 15.5, y - 15.5) < 13.5) img.At(cx + x, cy + y) = skin;
    DrawTextCentered(img, cx + 16, cy + 12, labels[i], Rgb{16, 16, 16});
  }
  return img;
}

void MakeTextures(const std::string& root) {
  // Smoke, thunder and blood take numbers from this one sequence in that order; an extra draw
  // earlier on changes the later pictures.
  Rng rng(0xC0FFEEu);
  {
    Image pow(128, 32, kBlack), pow2(128, 32, kBlack);
    for (int x = 10; x < 126; ++x) {
      // Runs from 0 at column 10 to 115/116 at column 125, so the green of pow climbs from 80 to
      // 239.
      double t = (x - 10) / 116.0;
      FillRect(pow, x, 4, x + 1, 28, Rgb{255, Clamp8(80 + 160 * t), 20});
      FillRect(pow2, x, 4, x + 1, 28, Rgb{40, Clamp8(120 + 100 * t), 255});
    }
    Save24(root, "pic/gauge_pow", pow);
    Save24(root, "pic/gauge_pow2", pow2);
  }
  {
    Image hp(128, 8, kBlack);
    for (int x = 1; x < 109; ++x) {
      // Red falls from 255 to 2 while green rises from 60 to 253, left to right.
      double t = (x - 1) / 108.0;
      FillRect(hp, x, 1, x + 1, 7, Rgb{Clamp8(255 * (1 - t)), Clamp8(60 + 195 * t), 40});
    }
    Save24(root, "pic/gauge_hp", hp);
  }
  {
    Image word(128, 16, kBlack);  // left 40 columns: hit label; the rest: damage label
    DrawTextCentered(word, 20, 4, "HITS", Rgb{255, 230, 120});
    DrawTextCentered(word, 84, 4, "DAMAGE", Rgb{255, 140, 100});
    Save24(root, "pic/word", word);
  }
  {
    // Ten 16-pixel cells; columns 0-2 stay black (the blank digit samples u = 0.01).
    Image fig(160, 16, kBlack);
    for (int d = 0; d < 10; ++d) DrawText(fig, d * 16 + 4, 1, std::string(1, static_cast<char>('0' + d)), kWhite, 2);
    // u = 0.01 of 160 columns is 1.6, inside column 1. Digit 0 starts at column 4, and this check
    // stops the save if that margin is ever lost.
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 3; ++x)
        if (!(fig.At(x, y) == kBlack)) throw std::runtime_error("pic/figure: blank column not black");
    Save24(root, "pic/figure", fig);
  }
  {
    Image img(128, 32, kBlack);
    DrawTextCentered(img, 64, 9, "CLEAR!", Rgb{255, 255, 160}, 2);
    Save24(root, "pic/complete", img);
  }
  {
    Image img(32, 32, kBlack);
    Glow(img, 16, 16, 15, Rgb{255, 40, 40}, 0.8);
    Save24(root, "pic/red", img);
  }
  {
    // Multiplied: white keeps the screen, grey darkens the panel.
    Image img(64, 64, kWhite);
    FillRect(img, 3, 3, 61, 61, Rgb{96, 96, 112});
    Save24(root, "pic/window", img);
  }
  {
    std::vector<std::string> labels = {"IL", "TE"};
    // Two names and 14 numbers fill the 4x4 sheet exactly; numbering goes on at 14 in the second
    // sheet, whose last two cells stay empty.
    for (int k = 0; k < 14; ++k) labels.push_back(Format("%d", k));
    Image img = Face(4, 4, labels);
    CheckKeyByValue("pic/faceicon", img);
    Save8(root, "pic/faceicon", img);
    std::vector<std::string> labels2;
    for (int k = 14; k < 20; ++k) labels2.push_back(Format("%d", k));
    Image img2 = Face(4, 2, labels2);
    CheckKeyByValue("pic/faceicon2", img2);
    Save8(root, "pic/faceicon2", img2);
  }
  {
    // Multiplied: white corners and border (the fade samples texel (0, 0)), dark soft centre.
    Image img(64, 64, kWhite);
    for (int y = 1; y < 63; ++y)
      for (int x = 1; x < 63; ++x) {
        double d = std::hypot(x + 0.5 - 32, y + 0.5 - 32) / 28.0;
        // Meets the white surround without a step: 60 at the centre, about 109 at half the radius,
        // 255 at d = 1.
        double v = d >= 1.0 ? 255 : 60 + 195 * d * d;
        img.At(x, y) = Rgb{Clamp8(v), Clamp8(v), Clamp8(v)};
      }
    Save24(root, "pic/shadow", img);
  }
  // The draw function runs at once on a fresh black 64x64 canvas, so the lambdas may capture rng
  // by reference.
  auto effect = [&](const char* name, const std::function<void(Image&)>& draw) {
    Image img(64, 64, kBlack);
    draw(img);
    Save24(root, name, img);
  };
  effect("pic/attack", [](Image& i) {
    Glow(i, 32, 32, 30, Rgb{255, 255, 220});
    Line(i, 4, 32, 60, 32, 2, Rgb{255, 255, 255});
    Line(i, 32, 4, 32, 60, 2, Rgb{255, 255, 255});
  });
  effect("pic/power", [](Image& i) { Gradient(i, 0, 0, 64, 64, Rgb{255, 240, 160}, Rgb{40, 10, 0}); });
  effect("pic/sword", [](Image& i) {
    // Bright at v = 1 (newest rung), black at v = 0; brighter toward the tip side (u = 1).
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) {
        // The bottom row goes from 0.4 at the left to 1 at the right; the top row is 0 throughout.
        double f = (y / 63.0) * (0.4 + 0.6 * x / 63.0);
        i.At(x, y) = Rgb{Clamp8(180 * f), Clamp8(220 * f), Clamp8(255 * f)};
      }
  });
  effect("pic/impact", [](Image& i) {
    for (int k = 0; k < 8; ++k) {
      // Steps of a quarter of pi, giving eight spokes 45 degrees apart.
      double a = k * 0.785398;
      Line(i, 32, 32, 32 + 28 * std::cos(a), 32 + 28 * std::sin(a), 2.5, Rgb{255, 200, 80});
    }
    Glow(i, 32, 32, 14, Rgb{255, 255, 200});
  });
  effect("pic/smoke", [&](Image& i) {
    for (int k = 0; k < 6; ++k) Glow(i, rng.Range(20, 44), rng.Range(20, 44), rng.Range(10, 18), Rgb{70, 70, 70}, 1.0);
  });
  effect("pic/fire", [](Image& i) {
    Glow(i, 32, 36, 28, Rgb{255, 120, 20});
    Glow(i, 32, 40, 14, Rgb{255, 220, 120});
  });
  effect("pic/thunder", [&](Image& i) { Bolt(i, 32, 0, 32, 64, Rgb{200, 200, 255}, rng); });
  effect("pic/ice", [](Image& i) {
    // Shard: apex at the top centre, base along the bottom.
    Triangle(i, 32, 1, 1, 63, 63, 63, Rgb{120, 200, 255});
    // Must follow the triangle, which would overwrite it.
    Line(i, 32, 4, 32, 60, 1.5, Rgb{200, 240, 255});
  });
  effect("pic/holy", [](Image& i) { Glow(i, 32, 32, 30, Rgb{255, 230, 140}, 2.0); });
  effect("pic/shine", [](Image& i) {
    Line(i, 32, 2, 32, 62, 1.5, Rgb{255, 255, 255});
    Line(i, 2, 32, 62, 32, 1.5, Rgb{255, 255, 255});
    Glow(i, 32, 32, 10, Rgb{255, 255, 255});
  });
  effect("pic/ring", [](Image& i) { Ring(i, 32, 32, 24, 5, Rgb{160, 220, 255}); });
  effect("pic/flash", [](Image& i) { Glow(i, 32, 32, 31, Rgb{255, 255, 255}, 0.7); });
  effect("pic/blood", [&](Image& i) {
    for (int k = 0; k < 7; ++k) Glow(i, rng.Range(16, 48), rng.Range(16, 48), rng.Range(5, 12), Rgb{220, 10, 10}, 0.6);
  });
  // 2x2 sheets of four different pictures.
  auto sheet = [&](const char* name, Rgb c) {
    // Each shape stays inside its own 64-pixel quarter, so no light spills into a neighbour: the
    // ring reaches 20 + 6 = 26 from (96, 32), and the last glow spans 78 to 122.
    Image img(128, 128, kBlack);
    Glow(img, 32, 32, 28, c);
    Ring(img, 96, 32, 20, 6, c);
    Glow(img, 32, 96, 18, Scale(c, 0.8), 0.8);
    Glow(img, 100, 100, 22, c, 2.5);
    Save24(root, name, img);
  };
  sheet("pic/fire2", Rgb{255, 110, 30});
  sheet("pic/thunder2", Rgb{200, 200, 255});
  sheet("pic/ice2", Rgb{100, 200, 255});
  sheet("pic/holy2", Rgb{255, 230, 140});
}

}  // namespace

// An exception from a check passes straight through, leaving the pictures saved before it on disk
// and the later ones unwritten.
void MakePictures(const std::string& root) {
  MakeScreens(root);
  MakeGamePictures(root);
  MakeTextures(root);
}

}  // namespace mk
