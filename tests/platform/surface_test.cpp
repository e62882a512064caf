/*
 * Checks the 16-bit surfaces and the display objects built on them. The Surface tests fill small
 * offscreen surfaces with known pixels, blit between them and read the results back directly. The
 * DisplayObjects tests follow the order the code needs, from cooperative level through display
 * mode and primary surface to the back buffer, and then check reference counts and how often a
 * frame is shown.
 */
#include <gtest/gtest.h>

#include "platform/d3d_device.h"
#include "platform/display.h"
#include "platform/surface.h"
#include "platform/text_dc.h"
#include "platform/testing.h"

using plat::Rect;
using plat::Surface;
using plat::SurfaceKind;

namespace {
// Takes over the reference from Create and releases it at the end of the scope, also when an
// assertion leaves the test early. A null surface is accepted here, but must be checked before the
// arrow is used. A copy would release the same reference twice.
struct SurfaceRef {
  Surface* s;
  explicit SurfaceRef(Surface* p) : s(p) {}
  ~SurfaceRef() {
    if (s) s->Release();
  }
  Surface* operator->() const { return s; }
};

// Fills a surface with pixel value = y * 256 + x, so any read-back names its source.
void Coordinates(Surface* s) {
  // Indexing by width relies on rows without gaps. Values are unique up to 256 columns; the
  // 320-column surface below has a single row, so its values are unique as well.
  for (int y = 0; y < s->Height(); ++y)
    for (int x = 0; x < s->Width(); ++x) s->Pixels16()[y * s->Width() + x] = static_cast<uint16_t>(y * 256 + x);
}
}  // namespace

TEST(Surface, CreationNeedsPositiveSizes) {
  // Zero and negative sizes are tried in each direction, since one good side must not make up for
  // a bad one.
  for (auto [w, h] : {std::pair{0, 10}, {10, 0}, {-1, 10}, {10, -240}, {0, 0}})
    EXPECT_EQ(Surface::Create(w, h, SurfaceKind::Offscreen), nullptr) << w << "x" << h;
  SurfaceRef s(Surface::Create(30, 7, SurfaceKind::Offscreen));
  ASSERT_NE(s.s, nullptr);
  void* p = nullptr;
  int32_t pitch = 0;
  ASSERT_TRUE(s->Lock(&p, &pitch));
  // Rows follow each other without gaps: the transitions treat a picture as one run.
  EXPECT_EQ(pitch, 60);
  EXPECT_EQ(p, s->Pixels16());
  s->Unlock();
}

TEST(Surface, ColourKeyOnlyWithTheKeyFlag) {
  SurfaceRef src(Surface::Create(2, 1, SurfaceKind::Offscreen));
  SurfaceRef dst(Surface::Create(2, 1, SurfaceKind::Offscreen));
  src->Pixels16()[0] = 0x001F;  // key
  src->Pixels16()[1] = 0x07E0;
  src->SetColorKey(0x001F, 0x001F);
  // The target is made red first, so a skipped key pixel can be told from a copied one. The first
  // member carries the structure's own size.
  const plat::BltFx fill{sizeof(plat::BltFx), 0xF800};
  ASSERT_TRUE(dst->Blt(nullptr, nullptr, nullptr, plat::kBltColorFill, &fill));

  ASSERT_TRUE(dst->Blt(nullptr, src.s, nullptr, plat::kBltKeySrc | plat::kBltWait, nullptr));
  EXPECT_EQ(dst->Pixels16()[0], 0xF800) << "key pixel must be skipped";
  EXPECT_EQ(dst->Pixels16()[1], 0x07E0);

  ASSERT_TRUE(dst->Blt(nullptr, src.s, nullptr, plat::kBltWait, nullptr));
  EXPECT_EQ(dst->Pixels16()[0], 0x001F) << "without the flag the copy is opaque";
}

TEST(Surface, StretchIsPointSampled) {
  SurfaceRef src(Surface::Create(4, 3, SurfaceKind::Offscreen));
  SurfaceRef dst(Surface::Create(10, 8, SurfaceKind::Offscreen));
  Coordinates(src.s);
  const Rect d{1, 1, 9, 7};  // 8 x 6 from 4 x 3: doubled
  ASSERT_TRUE(dst->Blt(&d, src.s, nullptr, 0, nullptr));
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 10; ++x) {
      uint16_t want = 0;
      // Subtracting the rectangle's origin and halving gives the source pixel. Target 4,5 reads
      // column 3 / 2 = 1 and row 4 / 2 = 2, so it holds 513.
      if (x >= 1 && x < 9 && y >= 1 && y < 7) want = static_cast<uint16_t>(((y - 1) / 2) * 256 + (x - 1) / 2);
      EXPECT_EQ(dst->Pixels16()[y * 10 + x], want) << "at " << x << "," << y;
    }
  // 320 -> 800 columns (2.5x): source column = dst column * 320 / 800.
  SurfaceRef wide(Surface::Create(320, 1, SurfaceKind::Offscreen));
  SurfaceRef out(Surface::Create(800, 1, SurfaceKind::Offscreen));
  Coordinates(wide.s);
  ASSERT_TRUE(out->Blt(nullptr, wide.s, nullptr, 0, nullptr));
  // The division rounds down, so column 5 reads 2, column 399 reads 159 and the last column, 799,
  // reads 319, still inside the source.
  for (int x : {0, 1, 2, 3, 4, 5, 399, 797, 799}) EXPECT_EQ(out->Pixels16()[x], x * 320 / 800) << x;
  // Shrinking a source rectangle.
  const Rect s2{1, 0, 3, 2};
  SurfaceRef one(Surface::Create(1, 1, SurfaceKind::Offscreen));
  ASSERT_TRUE(one->Blt(nullptr, src.s, &s2, 0, nullptr));
  // Two by two pixels shrink to one, and point sampling takes the top left of them, column 1 of
  // row 0, without averaging.
  EXPECT_EQ(one->Pixels16()[0], 0x0001);
}

TEST(Surface, FillWritesTheRawValueInsideTheRectangle) {
  SurfaceRef s(Surface::Create(4, 4, SurfaceKind::Offscreen));
  const plat::BltFx fx{sizeof(plat::BltFx), 0xABCD};
  const Rect r{1, 2, 3, 4};
  ASSERT_TRUE(s->Blt(&r, nullptr, nullptr, plat::kBltColorFill, &fx));
  int filled = 0;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      // Right and bottom are excluded. The bottom, 4, is also the surface's height, so y needs no
      // upper check.
      const bool in = x >= 1 && x < 3 && y >= 2;
      EXPECT_EQ(s->Pixels16()[y * 4 + x], in ? 0xABCD : 0) << x << "," << y;
      filled += in;
    }
  EXPECT_EQ(filled, 4);
}

TEST(Surface, RectanglesOutsideTheSurfaceFailAndDrawNothing) {
  SurfaceRef src(Surface::Create(4, 4, SurfaceKind::Offscreen));
  SurfaceRef dst(Surface::Create(4, 4, SurfaceKind::Offscreen));
  Coordinates(src.s);
  const plat::BltFx fx{sizeof(plat::BltFx), 0xFFFF};
  // In turn: left of the surface, too wide, empty, reversed and too low. Each must fail as target,
  // as source and as fill area; nothing is trimmed to fit.
  for (Rect r : {Rect{-1, 0, 2, 2}, Rect{0, 0, 5, 4}, Rect{2, 2, 2, 3}, Rect{3, 1, 1, 2}, Rect{0, 3, 4, 5}}) {
    EXPECT_FALSE(dst->Blt(&r, src.s, nullptr, 0, nullptr));
    EXPECT_FALSE(dst->Blt(nullptr, src.s, &r, 0, nullptr));
    EXPECT_FALSE(dst->Blt(&r, nullptr, nullptr, plat::kBltColorFill, &fx));
  }
  for (int i = 0; i < 16; ++i) EXPECT_EQ(dst->Pixels16()[i], 0);
}

TEST(Surface, PackColourTruncatesByTheFormat) {
  // Low bits are cut off, not rounded: 0x80 becomes 16 in five bits and 32 in six. In the 555 case
  // blue 0x07 falls below one step and vanishes, which leaves red 31 << 10.
  EXPECT_EQ(plat::PackColor(plat::kFormat565, 0x80, 0x80, 0x80), (16 << 11) | (32 << 5) | 16);
  EXPECT_EQ(plat::PackColor(plat::kFormat565, 0xF8, 0xFC, 0xF8), 0xFFFF);
  EXPECT_EQ(plat::PackColor(plat::kFormat555, 0xFF, 0, 0x07), 0x7C00);
}

TEST(DisplayObjects, ChainAndDevicesReleaseCleanly) {
  // Other objects may already be alive, so the end of the test compares with this count and not
  // with zero.
  const int live = plat::LiveGraphicsObjects();
  plat::DirectDraw* dd = plat::DirectDraw::Create();
  ASSERT_NE(dd, nullptr);
  // The mode can be set only after the cooperative level, and even then a zero size or a depth of
  // 32 bits is refused.
  EXPECT_FALSE(dd->SetDisplayMode(320, 240, 16)) << "needs the exclusive level";
  ASSERT_TRUE(dd->SetCooperativeLevel(plat::kCoopExclusive | plat::kCoopFullscreen));
  EXPECT_FALSE(dd->SetDisplayMode(0, 0, 16));
  EXPECT_FALSE(dd->SetDisplayMode(320, 240, 32));
  ASSERT_TRUE(dd->SetDisplayMode(320, 240, 16));
  Surface* primary = dd->CreatePrimarySurface(1);
  ASSERT_NE(primary, nullptr);
  Surface* back = primary->GetAttachedBackBuffer();
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->Width(), 320);
  EXPECT_EQ(back->Kind(), SurfaceKind::BackBuffer);
  Surface* z = dd->CreateSurface(320, 240, SurfaceKind::ZBuffer, plat::kSystemMemory, 16);
  ASSERT_NE(z, nullptr);
  // The depth buffer has to be attached before the device is created, because the device finds it
  // through the back buffer. A second attachment is refused.
  EXPECT_TRUE(back->AddAttachedSurface(z));
  EXPECT_FALSE(back->AddAttachedSurface(z));
  plat::Direct3D* d3d = dd->QueryDirect3D();
  plat::D3DDevice* dev = d3d->CreateDevice(plat::kHardwareDevice, back);
  ASSERT_NE(dev, nullptr);
  EXPECT_EQ(dev->ZBuffer(), z);
  EXPECT_EQ(dev->Width(), 320);
  plat::RetainedMode* rm = plat::RetainedMode::Create();
  plat::RMDevice* rmd = rm->CreateDeviceFromD3D(d3d, dev);
  ASSERT_NE(rmd, nullptr);
  EXPECT_EQ(rmd->GetHeight(), 240);
  // Released in the game's order; each object stays valid while another holds it.
  z->Release();
  rmd->Release();
  dev->Release();
  rm->Release();
  d3d->Release();
  back->Release();
  primary->Release();
  EXPECT_TRUE(dd->RestoreDisplayMode());
  dd->Release();
  EXPECT_EQ(plat::LiveGraphicsObjects(), live);
}

TEST(DisplayObjects, BlitsOntoThePrimaryAndItsTextShowTheFrame) {
  plat::DirectDraw* dd = plat::DirectDraw::Create();
  ASSERT_TRUE(dd->SetCooperativeLevel(plat::kCoopExclusive | plat::kCoopFullscreen));
  ASSERT_TRUE(dd->SetDisplayMode(320, 240, 16));
  Surface* primary = dd->CreatePrimarySurface(1);
  Surface* back = primary->GetAttachedBackBuffer();
  // The counter runs on across tests, so only its growth is compared.
  const uint64_t before = plat::PresentCount();
  const plat::BltFx fx{sizeof(plat::BltFx), 0x1234};
  back->Blt(nullptr, nullptr, nullptr, plat::kBltColorFill, &fx);
  EXPECT_EQ(plat::PresentCount(), before) << "drawing into the back buffer shows nothing";
  // The copy onto the primary is what shows the frame, and it counts as exactly one present.
  ASSERT_TRUE(primary->Blt(nullptr, back, nullptr, plat::kBltWait, nullptr));
  EXPECT_EQ(plat::PresentCount(), before + 1);
  EXPECT_EQ(primary->Pixels16()[320 * 240 - 1], 0x1234);
  plat::TextDC* dc = primary->GetDC();
  ASSERT_NE(dc, nullptr);
  dc->TextOut(0, 0, "fps");
  primary->ReleaseDC(dc);
  // Writing the text and releasing the DC add one present together, not one each.
  EXPECT_EQ(plat::PresentCount(), before + 2) << "text on the primary reaches the screen before a box";
  back->Release();
  primary->Release();
  dd->Release();
}
