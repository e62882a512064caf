/*
 * Builds small BMP files in memory, loads them with LoadBmpToSurface and compares the 16-bit
 * pixels, the colour key and the result code. A test first calls UseFormat, which runs
 * CheckPixelFormat to fill the global masks, shifts and bit counts that decide how the loader
 * packs colours. MakeBmp then turns a BmpSpec into file bytes, Load writes them to a scratch file
 * and loads it, and a Loaded holds the surface until the end of its scope.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/pictures.h"
#include "harness/bmp_fixture.h"
#include "harness/game_run.h"
#include "platform/message_box.h"
#include "platform/testing.h"

namespace {

using harness::Rgb;

struct BmpSpec {
  int bits = 24;
  int width = 2, height = 2;
  std::vector<Rgb> image;      // top-down, row after row (24-bit)
  std::vector<uint8_t> index;  // top-down (8-bit)
  std::vector<Rgb> palette;    // 8-bit
  uint32_t infoSize = 40;
  int64_t offBitsDelta = 0;  // added to the real pixel offset
  int64_t sizeDelta = 0;     // added to bfSize
  size_t cut = 0;            // bytes cut from the end of the file
};

// Little-endian, as BMP headers are: 54 becomes the bytes 36 00 00 00 in hex. It overwrites in
// place, so s must already reach at + 4.
void Put32(std::string& s, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>(v >> (8 * i));
}

std::string MakeBmp(const BmpSpec& b) {
  const size_t palBytes = b.bits == 8 ? b.palette.size() * 4 : 0;
  const size_t off = 14 + b.infoSize + palBytes;
  const int rows = b.height < 0 ? -b.height : b.height;
  // Rows are padded to whole 4-byte units: 30 pixels of 24 bits are 720 bits, (720 + 31) / 32 is
  // 23, and 23 * 4 gives 92 bytes for 90 of colour. A bit count of 0 is sized as 24.
  const size_t stride = ((static_cast<size_t>(b.width) * (b.bits ? b.bits : 24) + 31) / 32) * 4;
  std::string s(off + stride * rows, '\0');
  s[0] = 'B';
  s[1] = 'M';
  Put32(s, 2, static_cast<uint32_t>(s.size() + b.sizeDelta));
  Put32(s, 10, static_cast<uint32_t>(off + b.offBitsDelta));
  Put32(s, 14, b.infoSize);
  Put32(s, 18, static_cast<uint32_t>(b.width));
  Put32(s, 22, static_cast<uint32_t>(b.height));
  s[26] = 1;
  s[28] = static_cast<char>(b.bits);
  for (size_t i = 0; i < b.palette.size() && b.bits == 8; ++i) {
    s[14 + b.infoSize + i * 4] = static_cast<char>(b.palette[i].b);
    s[14 + b.infoSize + i * 4 + 1] = static_cast<char>(b.palette[i].g);
    s[14 + b.infoSize + i * 4 + 2] = static_cast<char>(b.palette[i].r);
  }
  for (int y = 0; y < rows; ++y) {
    const size_t row = off + stride * (rows - 1 - y);  // bottom row first
    for (int x = 0; x < b.width; ++x) {
      const size_t i = static_cast<size_t>(y) * b.width + x;
      if (b.bits == 24 && i < b.image.size()) {
        s[row + x * 3] = static_cast<char>(b.image[i].b);
        s[row + x * 3 + 1] = static_cast<char>(b.image[i].g);
        s[row + x * 3 + 2] = static_cast<char>(b.image[i].r);
      } else if (b.bits == 8 && i < b.index.size()) {
        s[row + x] = static_cast<char>(b.index[i]);
      } else if (b.bits != 8 && b.bits != 24) {
        // A nonzero byte makes sure that a black result comes from the loader and not from black
        // data.
        s[row] = static_cast<char>(0xFF);  // ignored by the reader
      }
    }
  }
  // Cut last, after bfSize was written, so the header still claims the full length.
  s.resize(s.size() - b.cut);
  return s;
}

// The surface only carries the format to CheckPixelFormat; the globals stay set after its release
// and into later tests, so a test that loads has to pick its own format.
void UseFormat(plat::PixelFormat f) {
  plat::Surface* s = plat::Surface::Create(1, 1, plat::SurfaceKind::Primary, f);
  ASSERT_EQ(CheckPixelFormat(s), 1);
  s->Release();
}

struct Loaded {
  int result = 0;
  plat::Surface* surface = nullptr;
  // Frees the surface also when a test leaves early on a failed ASSERT. A copy of a Loaded would
  // release the same surface twice, so hand it on by reference.
  ~Loaded() {
    if (surface) surface->Release();
  }
  uint16_t At(int x, int y) const { return surface->Pixels16()[y * surface->Width() + x]; }
};

void Load(const std::string& name, const std::string& bytes, Loaded& out, int key = 1) {
  const std::string path = harness::ScratchDir("pictures") + "/" + name;
  harness::WriteFile(path, bytes);
  out.result = LoadBmpToSurface(path.c_str(), &out.surface, key, 0);
}

// Both take channels already cut to their bit widths, so r is 0 to 31, while g goes to 63 in 565
// and 31 in 555.
uint16_t P565(int r, int g, int b) { return static_cast<uint16_t>((r << 11) | (g << 5) | b); }
uint16_t P555(int r, int g, int b) { return static_cast<uint16_t>((r << 10) | (g << 5) | b); }

}  // namespace

TEST(PixelFormat, MasksShiftsAndBits) {
  UseFormat(plat::kFormat565);
  EXPECT_EQ(gPixelMask, (std::array<int32_t, 3>{0xF800, 0x07E0, 0x001F}));
  EXPECT_EQ(gPixelShift, (std::array<int32_t, 3>{11, 5, 0}));
  EXPECT_EQ(gPixelBits, (std::array<int32_t, 3>{5, 6, 5}));
  UseFormat(plat::kFormat555);
  EXPECT_EQ(gPixelShift, (std::array<int32_t, 3>{10, 5, 0}));
  EXPECT_EQ(gPixelBits, (std::array<int32_t, 3>{5, 5, 5}));
  plat::Surface* bad = plat::Surface::Create(1, 1, plat::SurfaceKind::Primary, plat::PixelFormat{0xF800, 0, 0x1F});
  EXPECT_EQ(CheckPixelFormat(bad), 0) << "a zero mask";
  bad->Release();
}

TEST(Bmp, TwentyFourBitOn565And555) {
  BmpSpec b;
  b.width = 30;  // 90 bytes a row: 2 bytes of padding
  b.height = 3;
  b.image.assign(90, Rgb{0, 0, 0});
  b.image[0] = {0x00, 0x00, 0xFF};   // top-left: pure blue, the key
  b.image[1] = {0x80, 0x80, 0x80};   // grey
  b.image[2] = {0xF8, 0xFF, 0xFC};   // truncates to full
  b.image[29] = {0x12, 0x34, 0x56};  // end of the top row
  b.image[30] = {0x00, 0x00, 0xF8};  // another blue that truncates to the key
  b.image[89] = {0xFF, 0x00, 0x00};  // bottom-right
  const std::string file = MakeBmp(b);

  UseFormat(plat::kFormat565);
  Loaded a;
  Load("rgb24", file, a);
  ASSERT_EQ(a.result, 1);
  ASSERT_EQ(a.surface->Width(), 30);
  ASSERT_EQ(a.surface->Height(), 3);
  EXPECT_EQ(a.At(0, 0), P565(0, 0, 31));
  EXPECT_EQ(a.At(1, 0), P565(16, 32, 16));
  EXPECT_EQ(a.At(2, 0), P565(31, 63, 31));
  EXPECT_EQ(a.At(29, 0), P565(0x12 >> 3, 0x34 >> 2, 0x56 >> 3));
  // Blue 0xF8 >> 3 is 31, just as 0xFF >> 3, so this pixel ends up equal to the key.
  EXPECT_EQ(a.At(0, 1), P565(0, 0, 31));
  EXPECT_EQ(a.At(29, 2), P565(31, 0, 0));
  ASSERT_TRUE(a.surface->HasColorKey());
  EXPECT_EQ(a.surface->ColorKeyLow(), P565(0, 0, 31));
  EXPECT_EQ(a.surface->ColorKeyHigh(), P565(0, 0, 31));

  // The near-blue pixel became the key: transparent in a keyed blit, drawn without the flag.
  plat::Surface* dst = plat::Surface::Create(30, 3, plat::SurfaceKind::Offscreen);
  const plat::BltFx white{sizeof(plat::BltFx), 0xFFFF};
  dst->Blt(nullptr, nullptr, nullptr, plat::kBltColorFill, &white);
  ASSERT_TRUE(dst->Blt(nullptr, a.surface, nullptr, plat::kBltKeySrc, nullptr));
  // Index 30 is the first pixel of the second row. The keyed blit skips it, so the white fill
  // shows; without the flag the blit copies it.
  EXPECT_EQ(dst->Pixels16()[30], 0xFFFF);
  EXPECT_EQ(dst->Pixels16()[1], P565(16, 32, 16));
  ASSERT_TRUE(dst->Blt(nullptr, a.surface, nullptr, 0, nullptr));
  EXPECT_EQ(dst->Pixels16()[30], P565(0, 0, 31));
  dst->Release();

  UseFormat(plat::kFormat555);
  Loaded c;
  Load("rgb24-555", file, c, 0);
  ASSERT_EQ(c.result, 1);
  EXPECT_EQ(c.At(1, 0), P555(16, 16, 16));
  EXPECT_EQ(c.At(2, 0), P555(31, 31, 31));
  EXPECT_EQ(c.At(29, 2), P555(31, 0, 0));
  EXPECT_FALSE(c.surface->HasColorKey());
}

TEST(Bmp, EightBitPalettes) {
  UseFormat(plat::kFormat565);
  BmpSpec b;
  b.bits = 8;
  b.width = 3;  // 3 bytes a row: 1 byte of padding
  b.height = 2;
  b.palette.assign(256, Rgb{0, 0, 0});
  b.palette[1] = {0xFF, 0, 0};
  b.palette[200] = {0, 0xFF, 0};
  b.palette[255] = {0x80, 0x80, 0x80};
  b.index = {1, 200, 255, 255, 1, 0};
  Loaded full;
  Load("pal-full", MakeBmp(b), full);
  ASSERT_EQ(full.result, 1);
  EXPECT_EQ(full.At(0, 0), P565(31, 0, 0));
  EXPECT_EQ(full.At(1, 0), P565(0, 63, 0));
  EXPECT_EQ(full.At(2, 0), P565(16, 32, 16));
  EXPECT_EQ(full.At(0, 1), P565(16, 32, 16));
  EXPECT_EQ(full.surface->ColorKeyLow(), P565(31, 0, 0));

  // A short palette: indexes beyond it read black.
  b.palette.resize(4);
  // Only entries 0 to 3 remain: entry 1 is still red, and 200 and 255 lie past the end.
  b.palette[3] = {0, 0, 0xFF};
  b.index = {3, 200, 255, 1, 0, 3};
  Loaded shortPal;
  Load("pal-short", MakeBmp(b), shortPal);
  ASSERT_EQ(shortPal.result, 1);
  EXPECT_EQ(shortPal.At(0, 0), P565(0, 0, 31));
  EXPECT_EQ(shortPal.At(1, 0), 0);
  EXPECT_EQ(shortPal.At(2, 0), 0);
  EXPECT_EQ(shortPal.At(0, 1), P565(31, 0, 0));
  EXPECT_EQ(shortPal.At(2, 1), P565(0, 0, 31));

  // A larger info header (today's tools): the palette follows it.
  b.infoSize = 124;
  // The palette now starts at 14 + 124 = 138, not 54; a fixed offset would read header bytes as
  // colours.
  Loaded v5;
  Load("pal-v5", MakeBmp(b), v5);
  ASSERT_EQ(v5.result, 1);
  EXPECT_EQ(v5.At(0, 0), P565(0, 0, 31));
  EXPECT_EQ(v5.At(0, 1), P565(31, 0, 0));
}

TEST(Bmp, OtherBitCountsLoadBlack) {
  UseFormat(plat::kFormat565);
  for (int bits : {4, 32, 16, 1}) {
    BmpSpec b;
    b.bits = bits;
    b.width = 5;
    b.height = 4;
    Loaded l;
    Load("bits" + std::to_string(bits), MakeBmp(b), l);
    ASSERT_EQ(l.result, 1) << bits;
    EXPECT_EQ(l.surface->Width(), 5);
    EXPECT_EQ(l.surface->Height(), 4);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(l.surface->Pixels16()[i], 0) << bits;
  }
}

TEST(Bmp, BadFilesFailWithoutABox) {
  UseFormat(plat::kFormat565);
  BmpSpec base;
  // A good file of 102 bytes: 54 of headers and 4 rows of 12. The cases below change copies of it.
  base.width = 4;
  base.height = 4;
  base.image.assign(16, Rgb{1, 2, 3});
  struct Case {
    const char* name;
    BmpSpec spec;
  };
  std::vector<Case> cases;
  auto add = [&](const char* name, auto change) {
    BmpSpec s = base;
    change(s);
    cases.push_back({name, s});
  };
  add("truncated pixels", [](BmpSpec& s) { s.cut = 5; });
  // 68 bytes are cut from 102, which leaves 34 of the 54 header bytes.
  add("truncated header", [](BmpSpec& s) { s.cut = s.width * 3 * 4 + 20; });
  // bfSize says 94, so 40 bytes are left after offset 54 for 48 bytes of rows.
  add("size claims less than the rows", [](BmpSpec& s) { s.sizeDelta = -8; });
  add("offset below 54", [](BmpSpec& s) { s.offBitsDelta = -4; });
  // The delta of -102 makes bfSize 0 while the pixels still start at 54.
  add("offset beyond the size", [](BmpSpec& s) { s.sizeDelta = -static_cast<int64_t>(54 + 48); });
  add("zero width", [](BmpSpec& s) { s.width = 0; });
  // The 15000 bytes of the row are present and the header agrees, so the width alone makes the
  // load fail.
  add("huge width", [](BmpSpec& s) {
    s.width = 5000;
    s.height = 1;
  });
  add("small info header", [](BmpSpec& s) { s.infoSize = 12; });
  // Four rows of 4 bytes start at 62 and end at 78, but bfSize says 77.
  add("8-bit rows beyond the data", [](BmpSpec& s) {
    s.bits = 8;
    s.palette.assign(2, Rgb{});
    s.sizeDelta = -1;
  });
  plat::ClearRecordedBoxes();
  for (const Case& k : cases) {
    Loaded l;
    Load("bad", MakeBmp(k.spec), l);
    EXPECT_EQ(l.result, 0) << k.name;
    EXPECT_EQ(l.surface, nullptr) << k.name;
  }
  Loaded missing;
  missing.result = LoadBmpToSurface("no/such/picture", &missing.surface, 1, 0);
  EXPECT_EQ(missing.result, 0);
  EXPECT_TRUE(plat::RecordedBoxes().empty());
}
