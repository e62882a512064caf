// BMP files as image tools write them, read through the picture path and the texture path:
// both go through one decoder and must show the same pixels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/pictures.h"
#include "harness/game_run.h"
#include "platform/message_box.h"
#include "platform/rm_mesh.h"
#include "platform/testing.h"

namespace {

struct Px {
  uint8_t r, g, b;
};

// A BMP with a free-form pixel block: the file header, an info header of infoSize bytes
// (width, height, bit count, compression, colour count), the palette, then `data`.
struct BmpFile {
  // A negative height marks rows stored top first, as the format defines it.
  int32_t width = 0, height = 0;
  int bits = 8;
  // Compression 0 is raw, 1 is 8-bit run-length, 2 is 4-bit run-length and 3 is bit fields. A
  // colour count of 0 means the full palette for the bit depth.
  uint32_t infoSize = 40, compression = 0, colorsUsed = 0;
  std::vector<Px> palette;
  std::string data;

  std::string Bytes() const {
    // Starts with both headers zeroed, so a field that is not set below, including the tail of the
    // 108- and 124-byte headers, reads as 0.
    std::string s(14 + infoSize, '\0');
    // Writes the value low byte first whatever the host's byte order.
    auto put = [&](size_t at, uint32_t v) {
      for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>(v >> (8 * i));
    };
    for (const Px& p : palette) s += {char(p.b), char(p.g), char(p.r), 0};
    // Pixels start after the palette entries actually written, whatever colorsUsed says: 14 + 40 +
    // 6 * 4 = 78 for the six-colour palette and the short header.
    const size_t off = s.size();
    s += data;
    s[0] = 'B';
    s[1] = 'M';
    put(2, static_cast<uint32_t>(s.size()));
    put(10, static_cast<uint32_t>(off));
    put(14, infoSize);
    put(18, static_cast<uint32_t>(width));
    // The cast keeps the two's complement bits, so -2 is stored as 0xFFFFFFFE.
    put(22, static_cast<uint32_t>(height));
    s[26] = 1;
    s[28] = static_cast<char>(bits);
    put(30, compression);
    put(46, colorsUsed);
    return s;
  }
};

// Raw rows of a picture given top row first, written bottom-up unless topDown.
std::string RawRows(const std::vector<std::vector<uint8_t>>& rows, size_t bytesPerRow, bool topDown) {
  // Rows are padded to a multiple of four bytes: 3 becomes 4 and 15 becomes 16.
  const size_t stride = (bytesPerRow + 3) & ~size_t(3);
  std::string out;
  for (size_t i = 0; i < rows.size(); ++i) {
    const auto& r = rows[topDown ? i : rows.size() - 1 - i];
    std::string row(r.begin(), r.end());
    row.resize(stride, '\0');
    out += row;
  }
  return out;
}

std::string Rle(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s += static_cast<char>(b);
  return s;
}

// Keeps the top 5, 6 and 5 bits by cutting, not rounding: (250, 128, 7) becomes 31, 32, 0, which
// packs to 0xFC00.
uint16_t To565(Px p) { return static_cast<uint16_t>((p.r >> 3) << 11 | (p.g >> 2) << 5 | (p.b >> 3)); }

const std::vector<Px> kPalette = {{0x10, 0x20, 0x30}, {0xFF, 0, 0},    {0, 0xFF, 0},
                                  {0, 0, 0xFF},       {0xFF, 0xFF, 0}, {0x80, 0x80, 0x80}};
constexpr Px kBlack{0, 0, 0};

// One file and the picture both loaders must make of it; the name shows up in the trace of a
// failure.
struct Case {
  std::string name;
  BmpFile file;
  std::vector<std::vector<Px>> expect;  // top row first; empty: the file must fail
};

// Expected colours of palette indexes (top row first); -1 is black.
std::vector<std::vector<Px>> Indexed(const std::vector<std::vector<int>>& rows, const std::vector<Px>& pal) {
  std::vector<std::vector<Px>> out;
  for (const auto& r : rows) {
    out.emplace_back();
    for (int i : r)
      out.back().push_back(i < 0 || static_cast<size_t>(i) >= pal.size() ? kBlack : pal[static_cast<size_t>(i)]);
  }
  return out;
}

std::vector<Case> Cases() {
  std::vector<Case> cases;
  const std::vector<std::vector<uint8_t>> idx = {{1, 2, 3}, {4, 5, 0}};
  const auto idxExpect = Indexed({{1, 2, 3}, {4, 5, 0}}, kPalette);
  for (uint32_t info : {40u, 108u, 124u}) {
    BmpFile f{3, 2, 8, info, 0, 0, kPalette, RawRows(idx, 3, false)};
    cases.push_back({"8-bit raw, " + std::to_string(info) + "-byte header", f, idxExpect});
  }
  {
    BmpFile f{3, 2, 8, 40, 0, 0, kPalette, RawRows(idx, 3, true)};
    f.height = -2;
    cases.push_back({"8-bit top-down", f, idxExpect});
  }
  {
    // Six entries written, four counted: indexes 4 and 5 are beyond the palette.
    BmpFile f{3, 2, 8, 108, 0, 4, kPalette, RawRows(idx, 3, false)};
    cases.push_back({"colour count below 256", f, Indexed({{1, 2, 3}, {-1, -1, 0}}, kPalette)});
  }
  const std::vector<std::vector<Px>> rgb = {{{1, 2, 3}, {250, 128, 7}, {0, 0, 255}, {255, 255, 255}, {9, 99, 199}},
                                            {{40, 50, 60}, {0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {77, 66, 55}}};
  auto rgbRows = [&] {
    std::vector<std::vector<uint8_t>> rows;
    for (const auto& r : rgb) {
      rows.emplace_back();
      for (const Px& p : r) rows.back().insert(rows.back().end(), {p.b, p.g, p.r});
    }
    return rows;
  };
  cases.push_back({"24-bit", BmpFile{5, 2, 24, 40, 0, 0, {}, RawRows(rgbRows(), 15, false)}, rgb});
  cases.push_back(
      {"24-bit top-down, 124-byte header", BmpFile{5, -2, 24, 124, 0, 0, {}, RawRows(rgbRows(), 15, true)}, rgb});

  // Run-length, 6 x 4, rows written bottom first.
  const std::string rle = Rle({3, 1, 0, 3, 2, 3, 4, 0, 0, 0,  // row 3: a run, an odd absolute run, end of line
                               8, 2, 0, 0,                    // row 2: a run past the row's end is clipped
                               2, 3, 0, 2, 1, 1,              // row 1: a run, then a delta to (3, row 0)
                               2, 4, 0, 1});                  // row 0: a run, end of picture
  // clang-format off
  const auto rleExpect = Indexed({{-1, -1, -1, 4, 4, -1},
                                  {3, 3, -1, -1, -1, -1},
                                  {2, 2, 2, 2, 2, 2},
                                  {1, 1, 1, 2, 3, 4}},
                                 kPalette);
  // clang-format on
  cases.push_back({"8-bit run-length", BmpFile{6, 4, 8, 40, 1, 0, kPalette, rle}, rleExpect});
  cases.push_back({"run-length, 124-byte header", BmpFile{6, 4, 8, 124, 1, 0, kPalette, rle}, rleExpect});
  cases.push_back({"run-length ending early", BmpFile{6, 4, 8, 40, 1, 0, kPalette, Rle({3, 1, 0, 0, 3, 1})}, {}});
  cases.push_back(
      {"run-length past the last row", BmpFile{2, 1, 8, 40, 1, 0, kPalette, Rle({2, 1, 0, 0, 2, 1, 0, 1})}, {}});
  cases.push_back(
      {"run-length delta past the picture", BmpFile{2, 2, 8, 40, 1, 0, kPalette, Rle({0, 2, 0, 3, 0, 1})}, {}});
  cases.push_back({"absolute run cut by the end", BmpFile{6, 1, 8, 40, 1, 0, kPalette, Rle({0, 5, 1, 2})}, {}});
  cases.push_back({"run-length top-down", BmpFile{6, -4, 8, 40, 1, 0, kPalette, rle}, {}});
  cases.push_back(
      {"4-bit run-length on 8 bits", BmpFile{6, 4, 8, 40, 2, 0, kPalette, rle + std::string(40, '\0')}, {}});
  cases.push_back({"run-length on 24 bits", BmpFile{5, 2, 24, 40, 1, 0, {}, RawRows(rgbRows(), 15, false)}, {}});
  cases.push_back({"bit fields on 24 bits", BmpFile{5, 2, 24, 40, 3, 0, {}, RawRows(rgbRows(), 15, false)}, {}});
  return cases;
}

// Returns void because ASSERT_EQ leaves the function with a bare return; a failure here ends this
// helper but not the test that called it.
void Use565() {
  plat::Surface* s = plat::Surface::Create(1, 1, plat::SurfaceKind::Primary, plat::kFormat565);
  ASSERT_EQ(CheckPixelFormat(s), 1);
  s->Release();
}

}  // namespace

// Each case goes to its own file and through both loaders. An empty expectation requires both to
// fail with nothing allocated; otherwise size and pixels are compared with the expected colours
// cut to 565.
TEST(BmpDecode, PicturesAndTexturesShowWhatTheFileHolds) {
  Use565();
  const std::string dir = harness::ScratchDir("bmp-decode");
  plat::ClearRecordedBoxes();
  int n = 0;
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    const std::string path = dir + "/pic" + std::to_string(n++);
    harness::WriteFile(path, c.file.Bytes());

    plat::Surface* surface = nullptr;
    const int loaded = LoadBmpToSurface(path.c_str(), &surface, 0, 0);
    plat::Texture* texture = plat::Texture::LoadBmp(path);
    if (c.expect.empty()) {
      // The failure names the file and the check that refused it.
      testing::internal::CaptureStderr();
      plat::Surface* again = nullptr;
      EXPECT_EQ(LoadBmpToSurface(path.c_str(), &again, 0, 0), 0);
      plat::Texture* none = plat::Texture::LoadBmp(path);
      const std::string said = testing::internal::GetCapturedStderr();
      EXPECT_NE(said.find("picture: " + path + ": "), std::string::npos) << said;
      EXPECT_NE(said.find("texture: " + path + ": "), std::string::npos) << said;
      EXPECT_EQ(none, nullptr);
      EXPECT_EQ(loaded, 0);
      EXPECT_EQ(surface, nullptr);
      EXPECT_EQ(texture, nullptr);
      if (texture) texture->Release();
      continue;
    }
    // These must stop the test, since the lines below use both pointers.
    ASSERT_EQ(loaded, 1);
    ASSERT_NE(texture, nullptr);
    const int h = static_cast<int>(c.expect.size()), w = static_cast<int>(c.expect[0].size());
    ASSERT_EQ(surface->Width(), w);
    ASSERT_EQ(surface->Height(), h);
    ASSERT_EQ(texture->Width(), w);
    ASSERT_EQ(texture->Height(), h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const uint16_t want = To565(c.expect[y][x]);
        // The index y * w + x assumes rows without gaps, which is why the sizes are asserted
        // first. Pixel (2, 1) of a picture 5 wide is element 7.
        EXPECT_EQ(surface->Pixels16()[y * w + x], want) << "picture pixel (" << x << ", " << y << ")";
        EXPECT_EQ(texture->Data().texels565[y * w + x], want) << "texture pixel (" << x << ", " << y << ")";
      }
    surface->Release();
    texture->Release();
  }
  EXPECT_TRUE(plat::RecordedBoxes().empty()) << "a bad file fails without a box of the reader's own";
}
