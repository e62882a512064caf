/*
 * Steps the picture transitions call by call on 320 x 240 pictures of 16-bit pixels, checking the
 * pixels on the way, the call that returns 0 and the final picture. The pixel format, the picture
 * slots and the progress of a running transition are all global, so a Slots object sets them up
 * for a test and puts them back afterwards. The fades that use random numbers run from a fixed
 * seed, which makes their call counts and pixels repeatable.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/pictures.h"
#include "engine/transitions.h"
#include "platform/random.h"

namespace {
constexpr size_t kN = 320 * 240;

// The one-pixel surface exists only for CheckPixelFormat to read its format into the global masks.
// This has to come before Noise, which uses those masks.
void UseFormat(plat::PixelFormat f) {
  plat::Surface* s = plat::Surface::Create(1, 1, plat::SurfaceKind::Primary, f);
  ASSERT_EQ(CheckPixelFormat(s), 1);
  s->Release();
}

// Slot 0 as the scenes set it up (a 320 x 240 surface and its copy); other slots as copies.
struct Slots {
  explicit Slots(plat::PixelFormat f) {
    UseFormat(f);
    ResetTransitions();
    gPictureSlots[0].surface = plat::Surface::Create(320, 240, plat::SurfaceKind::Offscreen, f);
    gPictureSlots[0].savedCopy.assign(kN, 0);
  }
  ~Slots() {
    for (auto& s : gPictureSlots) {
      if (s.surface) s.surface->Release();
      s = PictureSlot{};
    }
    ResetTransitions();
  }
  // Slot 0 lives in two places, its surface and its saved copy, so both are written, the surface
  // first because the move empties px. The vector must hold kN pixels.
  static void Set(int slot, std::vector<uint16_t> px) {
    if (slot == 0) std::copy(px.begin(), px.end(), gPictureSlots[0].surface->Pixels16());
    gPictureSlots[slot].savedCopy = std::move(px);
  }
  static const uint16_t* Work() { return gPictureSlots[0].surface->Pixels16(); }
  // The fades must write each change to both the surface and the copy; this compares all of slot
  // 0.
  static bool CopyInStep() { return std::equal(Work(), Work() + kN, gPictureSlots[0].savedCopy.begin()); }
};

// Pixels of the format read last (bits outside the channels stay clear).
std::vector<uint16_t> Noise(uint32_t seed) {
  const int32_t used = gPixelMask[0] | gPixelMask[1] | gPixelMask[2];
  std::vector<uint16_t> v(kN);
  for (auto& p : v) {
    seed = seed * 1103515245u + 12345u;
    p = static_cast<uint16_t>((seed >> 16) & used);
  }
  return v;
}

// Returns kN when the pictures are equal, so the tests compare the result with kN.
size_t FirstDifference(const uint16_t* a, const std::vector<uint16_t>& b) {
  for (size_t i = 0; i < kN; ++i)
    if (a[i] != b[i]) return i;
  return kN;
}
}  // namespace

TEST(CrossFade, ThirtyThreeCallsEndOnTheTarget) {
  for (plat::PixelFormat f : {plat::kFormat565, plat::kFormat555}) {
    Slots slots(f);
    std::vector<uint16_t> from = Noise(1), to = Noise(2);
    const uint16_t white = static_cast<uint16_t>(f.rMask | f.gMask | f.bMask);
    // Pixel 0 crosses the full range of each channel, the longest way there is, and so sets the
    // length of the fade.
    from[0] = 0, to[0] = white;                               // black to white
    from[1] = white, to[1] = static_cast<uint16_t>(f.rMask);  // white to red
    Slots::Set(1, from);
    Slots::Set(2, to);
    Slots::Set(0, Noise(3));  // whatever was shown before
    const bool is565 = f.gMask == 0x07E0;
    for (int call = 1; call <= 33; ++call) {
      // The first argument is the target slot and the second the source.
      const int r = CrossFadePicture(2, 1, 1);
      ASSERT_EQ(r, call < 33 ? 1 : 0) << "call " << call;
      ASSERT_TRUE(Slots::CopyInStep()) << "call " << call;
      // Five-bit channels move 1 a call and reach 31 on call 31. Six-bit green moves 2, is at 62
      // then and reaches 63 on call 32; call 33 returns 0. After the first call, white on its way
      // to red is (31, 61, 30) in 565.
      const int k = std::min(call, 31);
      const uint16_t up = is565 ? static_cast<uint16_t>((k << 11) | (std::min(2 * call, 63) << 5) | k)
                                : static_cast<uint16_t>((k << 10) | (k << 5) | k);
      EXPECT_EQ(Slots::Work()[0], up) << "call " << call;
      if (call == 1) {
        EXPECT_EQ(Slots::Work()[1], is565 ? ((31 << 11) | (61 << 5) | 30) : ((31 << 10) | (30 << 5) | 30));
      }
    }
    const size_t d = FirstDifference(Slots::Work(), to);
    EXPECT_EQ(d, kN) << "slot 0 differs from slot 2 at pixel " << d;
    // The next call starts a new run from the source.
    EXPECT_EQ(CrossFadePicture(1, 2, 1), 1);
  }
}

TEST(BandFadeOut, BrighteningNeverCarriesIntoTheNextChannel) {
  for (plat::PixelFormat f : {plat::kFormat565, plat::kFormat555}) {
    Slots slots(f);
    std::vector<uint16_t> pic(kN, 0);
    const uint16_t red = static_cast<uint16_t>(f.rMask), blue = static_cast<uint16_t>(f.bMask);
    // About half of green: 0x03E0, or 31 of 63, in 565 and 0x01E0, or 15 of 31, in 555.
    const uint16_t midGreen = static_cast<uint16_t>((f.gMask >> 1) & f.gMask);
    // Red and blue are already full here, so one step too many in blue would show up as green.
    pic[0] = static_cast<uint16_t>(red | blue);
    pic[1] = static_cast<uint16_t>(red | midGreen | blue);
    pic[2] = midGreen;
    Slots::Set(1, pic);
    plat::SeedRandom(1);
    int calls = 0, r = 1;
    // The limit of 100 keeps a fade that never returns 0 from hanging the test.
    while (r && calls < 100) {
      r = BandFadeOut(1, 1, 1, 0, 1, 0, 0, 240, 320, 0, 0, 0, 0, 1, 0);
      ++calls;
      ASSERT_EQ(Slots::Work()[0], red | blue) << calls;
      ASSERT_EQ(Slots::Work()[1], red | midGreen | blue) << calls;
      ASSERT_EQ(Slots::Work()[2] & f.gMask, midGreen) << calls;
      ASSERT_TRUE(Slots::CopyInStep());
    }
    EXPECT_EQ(calls, 61);
    EXPECT_EQ(Slots::Work()[2], red | midGreen | blue);
    EXPECT_EQ(Slots::Work()[3], red | blue) << "black rose to full red and blue, green untouched";
  }
}

TEST(BandFadeIn, FullBandFromBlackEndsOnCallFiftyOne) {
  for (plat::PixelFormat f : {plat::kFormat565, plat::kFormat555}) {
    Slots slots(f);
    const std::vector<uint16_t> target = Noise(7);
    Slots::Set(1, target);
    // Noise in slot 0 proves that the fade starts from black and not from the picture shown.
    Slots::Set(0, Noise(8));
    plat::SeedRandom(1);
    for (int call = 1; call <= 51; ++call) {
      const int r = BandFadeIn(0, 1, 1, 1, 1, 0, 0, 240, 320, 2, 2, 2, 2, 1, 18);
      ASSERT_EQ(r, call < 51 ? 1 : 0) << "call " << call;
      ASSERT_TRUE(Slots::CopyInStep());
      if (call == 1) {
        // Filled black, then one step toward the target.
        for (size_t i = 0; i < kN; i += 997)
          for (int c = 0; c < 3; ++c) {
            // One step is 1 for a five-bit channel and 2 for a six-bit one, moved to the channel's
            // place: 0x40 for green in 565. A target below that, such as 0x20, is reached at once
            // and not passed.
            const int32_t step = (1 << (gPixelBits[c] - 5)) << gPixelShift[c];
            EXPECT_EQ(Slots::Work()[i] & gPixelMask[c], std::min<int32_t>(target[i] & gPixelMask[c], step));
          }
      }
    }
    const size_t d = FirstDifference(Slots::Work(), target);
    EXPECT_EQ(d, kN) << "slot 0 differs from slot 1 at pixel " << d;
  }
}

TEST(BandFadeOut, TitleConfirmationBand) {
  Slots slots(plat::kFormat565);
  Slots::Set(0, std::vector<uint16_t>(kN, 0xFFFF));
  plat::SeedRandom(1);
  // Lists in rising order the rows with at least one pixel that is no longer white.
  auto changedRows = [] {
    std::vector<int> rows;
    for (int y = 0; y < 240; ++y)
      for (int x = 0; x < 320; ++x)
        if (Slots::Work()[y * 320 + x] != 0xFFFF) {
          rows.push_back(y);
          break;
        }
    return rows;
  };
  ASSERT_EQ(BandFadeOut(0, 0, 1, 4, 2, 110, 0, 130, 0, 2, 0, 2, 320, 20, 100), 1);
  EXPECT_TRUE(changedRows().empty()) << "inactive lines have the empty span [0, 0)";
  ASSERT_EQ(BandFadeOut(0, 0, 1, 4, 2, 110, 0, 130, 0, 2, 0, 2, 320, 20, 100), 1);
  const std::vector<int> rows = changedRows();
  ASSERT_FALSE(rows.empty()) << "with 24 lines at 1 in 20 some start on the first call";
  for (int y : rows) {
    EXPECT_GE(y, 108);
    EXPECT_LE(y, 131);
    // A line that started is stepped over its whole width.
    EXPECT_EQ(Slots::Work()[y * 320 + 319], (30 << 11) | (55 << 5) | 29);
  }
  for (int call = 3; call <= 161; ++call)
    ASSERT_EQ(BandFadeOut(0, 0, 1, 4, 2, 110, 0, 130, 0, 2, 0, 2, 320, 20, 100), call < 161 ? 1 : 0) << call;
  // By the last call the whole picture is black, including the rows outside the band.
  for (size_t i = 0; i < kN; ++i) ASSERT_EQ(Slots::Work()[i], 0) << "pixel " << i;
}

// Covers ties for the smallest value, the smallest in last place and three equal values.
TEST(Transitions, Min3) {
  EXPECT_EQ(Min3(5, 6, 5), 5u);
  EXPECT_EQ(Min3(6, 5, 5), 5u);
  EXPECT_EQ(Min3(6, 6, 5), 5u);
  EXPECT_EQ(Min3(0, 0, 0), 0u);
}
