/*
 * Brings the graphics objects up and down under staged failures, and checks the device enumeration
 * callback by itself. A fixture sets a 320 by 240 screen, notes the count of live objects and,
 * after the test, lifts the failures, releases everything and expects that count back. Tests
 * switch a failure on by call, run InitGraphics or ReleaseGraphics, and read the outcome from the
 * engine's globals and the recorded message boxes. A test may thus end with objects alive, but
 * only in a state that one more ReleaseGraphics clears.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/graphics.h"
#include "engine/options.h"
#include "engine/pictures.h"
#include "engine/scene_root.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "platform/window.h"
#include "engine/map_frames.h"
#include "platform/testing.h"

namespace {
using Boxes = std::vector<std::pair<std::string, std::string>>;

Boxes Recorded() {
  Boxes out;
  for (const auto& b : plat::RecordedBoxes()) out.emplace_back(b.text, b.caption);
  return out;
}

bool AllReleased() {
  return !gDirectDraw && !gPrimarySurface && !gBackBuffer && !gZBuffer && !gD3DRM && !gD3D && !gD3DDevice &&
         !gRMDevice && !gViewport && !gSceneRoot && !gWorldFrame && !gCameraFrame && !gCameraTarget && !gMapFrame &&
         !gMapMesh && !gMiniMapFrame && !gMiniMapMesh && !gActorCollisionMesh && !gCameraCollisionMesh;
}

class Graphics : public ::testing::Test {
 protected:
  void SetUp() override {
    // Objects alive before the bring-up belong to others, so the teardown compares with this count
    // and not with zero.
    live_ = plat::LiveGraphicsObjects();
    plat::ClearRecordedBoxes();
    plat::ClearGraphicsFailures();
    gScreenWidth = 320;
    gScreenHeight = 240;
  }
  void TearDown() override {
    // Failures go first: with SetCooperativeLevel or RestoreDisplayMode still failing, the release
    // would stop early and leave the objects alive.
    plat::ClearGraphicsFailures();
    ReleaseGraphics();
    EXPECT_TRUE(AllReleased());
    EXPECT_EQ(plat::LiveGraphicsObjects(), live_) << "graphics objects left over";
  }
  int live_ = 0;
};

const char* const kDDFailed = "DirectDrawの初期化に失敗しました。";
const char* const kD3DFailed = "Direct3Dの初期化に失敗しました。";
}  // namespace

TEST_F(Graphics, BringUpMakesEveryObject) {
  gScreenWidth = 640;
  gScreenHeight = 480;
  ASSERT_TRUE(InitGraphics());
  EXPECT_TRUE(Recorded().empty());
  ASSERT_TRUE(gDirectDraw && gPrimarySurface && gBackBuffer && gZBuffer && gD3DRM && gD3D && gD3DDevice && gRMDevice);
  EXPECT_EQ(gBackBuffer->Width(), 640);
  EXPECT_EQ(gBackBuffer->Height(), 480);
  EXPECT_EQ(gBackBuffer->AttachedZBuffer(), gZBuffer);
  EXPECT_EQ(gZBuffer->ZDepth(), 16);
  EXPECT_EQ(gDeviceSearch.found, 1);
  EXPECT_EQ(gDeviceSearch.zDepth, 16);
  EXPECT_EQ(gD3DDevice->Guid().id, plat::kHardwareDevice.id);
  EXPECT_EQ(gD3DDevice->RenderTarget(), gBackBuffer);
  EXPECT_EQ(gD3DDevice->ZBuffer(), gZBuffer);
  EXPECT_EQ(gRMDevice->Device(), gD3DDevice);
  EXPECT_EQ(gRMDevice->BufferCount(), 2);
  EXPECT_EQ(gRMDevice->GetWidth(), 640);
  EXPECT_EQ(gRMDevice->GetHeight(), 480);
  EXPECT_EQ(gClearBltFx.size, sizeof(plat::BltFx));
  EXPECT_EQ(gClearBltFx.fillColor, 0u);
  EXPECT_EQ(gPixelMask, (std::array<int32_t, 3>{0xF800, 0x07E0, 0x001F}));

  // Clearing and presenting as every scene does.
  const plat::BltFx red{sizeof(plat::BltFx), 0xF800};
  // Red goes in first so that the 0 read at index 307199, the bottom-right pixel, proves that the
  // clear reached the end of the buffer.
  ASSERT_TRUE(gBackBuffer->Blt(nullptr, nullptr, nullptr, plat::kBltColorFill, &red));
  ASSERT_TRUE(gBackBuffer->Blt(nullptr, nullptr, nullptr, plat::kBltColorFill | plat::kBltWait, &gClearBltFx));
  EXPECT_EQ(gBackBuffer->Pixels16()[640 * 480 - 1], 0);
  EXPECT_TRUE(gPrimarySurface->Blt(nullptr, gBackBuffer, nullptr, plat::kBltWait, nullptr));
}

TEST_F(Graphics, ReleaseRunsAnyNumberOfTimes) {
  ASSERT_TRUE(InitGraphics());
  // Read after the bring-up. The first release lowers it by 1 and the two idle ones by 1 more
  // each, which gives depth - 3 below.
  const int depth = plat::TimerPeriodDepth();
  plat::ShowCursor(false);
  EXPECT_TRUE(ReleaseGraphics());
  EXPECT_TRUE(AllReleased());
  EXPECT_EQ(plat::LiveGraphicsObjects(), live_);
  EXPECT_TRUE(plat::CursorVisible());
  EXPECT_EQ(plat::TimerPeriodDepth(), depth - 1);
  EXPECT_TRUE(ReleaseGraphics());
  EXPECT_TRUE(ReleaseGraphics());
  EXPECT_EQ(plat::TimerPeriodDepth(), depth - 3) << "every run ends the timer period again";
  EXPECT_TRUE(Recorded().empty());
}

TEST_F(Graphics, ZeroScreenSizeFailsTheDisplayMode) {
  gScreenWidth = 0;
  gScreenHeight = 0;
  EXPECT_FALSE(InitGraphics());
  // The same single box as for a failing SetDisplayMode in the table below; the bring-up stops
  // here, so no Direct3D box follows.
  EXPECT_EQ(Recorded(), (Boxes{{kDDFailed, "error"}}));
  EXPECT_TRUE(AllReleased()) << "the half bring-up is released inside";
  EXPECT_EQ(plat::LiveGraphicsObjects(), live_);
  EXPECT_TRUE(ReleaseGraphics());
}

TEST_F(Graphics, EachFailingStepShowsItsBoxes) {
  struct Case {
    plat::GraphicsCall call;
    Boxes boxes;
  };
  // CreateZBuffer is not here because the bring-up goes on without it. SetCooperativeLevel is not
  // here because it also stops the release inside InitGraphics, so AllReleased would not hold. The
  // two surface steps show a box of their own before the general one, and the order counts in the
  // comparison.
  const Case cases[] = {
      {plat::GraphicsCall::DirectDrawCreate, {{kDDFailed, "error"}}},
      {plat::GraphicsCall::SetDisplayMode, {{kDDFailed, "error"}}},
      {plat::GraphicsCall::CreatePrimarySurface, {{"FAILED CreateSurface Primary", ""}, {kDDFailed, "error"}}},
      {plat::GraphicsCall::GetAttachedBackBuffer, {{"FAILED GetAttachedSurface", ""}, {kDDFailed, "error"}}},
      {plat::GraphicsCall::RetainedModeCreate, {{kD3DFailed, "error"}}},
      {plat::GraphicsCall::QueryDirect3D, {{kD3DFailed, "error"}}},
      {plat::GraphicsCall::CreateDevice, {{kD3DFailed, "error"}}},
      {plat::GraphicsCall::CreateDeviceFromD3D, {{kD3DFailed, "error"}}},
      {plat::GraphicsCall::SetBufferCount, {{kD3DFailed, "error"}}},
  };
  for (const Case& k : cases) {
    plat::ClearRecordedBoxes();
    plat::SetGraphicsFailure(k.call, true);
    EXPECT_FALSE(InitGraphics()) << static_cast<int>(k.call);
    EXPECT_EQ(Recorded(), k.boxes) << static_cast<int>(k.call);
    EXPECT_TRUE(AllReleased()) << static_cast<int>(k.call);
    EXPECT_EQ(plat::LiveGraphicsObjects(), live_) << static_cast<int>(k.call);
    plat::SetGraphicsFailure(k.call, false);
  }
}

TEST_F(Graphics, MissingZBufferDoesNotStopTheBringUp) {
  plat::SetGraphicsFailure(plat::GraphicsCall::CreateZBuffer, true);
  ASSERT_TRUE(InitGraphics());
  EXPECT_EQ(gZBuffer, nullptr);
  EXPECT_EQ(gD3DDevice->ZBuffer(), nullptr);
  EXPECT_TRUE(Recorded().empty());
}

TEST_F(Graphics, FailingReturnToTheDesktopStopsTheRelease) {
  ASSERT_TRUE(InitGraphics());
  for (plat::GraphicsCall call : {plat::GraphicsCall::SetCooperativeLevel, plat::GraphicsCall::RestoreDisplayMode}) {
    plat::SetGraphicsFailure(call, true);
    // Both calls come before the first object is let go, so a failed release leaves a set that can
    // be released again.
    EXPECT_FALSE(ReleaseGraphics());
    EXPECT_NE(gDirectDraw, nullptr);
    EXPECT_NE(gBackBuffer, nullptr) << "nothing further is released";
    plat::SetGraphicsFailure(call, false);
  }
  // The next run releases everything (checked in TearDown).
  // A failing exclusive level at start-up leaves the same state for WinMain's second release.
  EXPECT_TRUE(ReleaseGraphics());
  plat::SetGraphicsFailure(plat::GraphicsCall::SetCooperativeLevel, true);
  EXPECT_FALSE(InitGraphics());
  // The release inside InitGraphics fails on the same call, so DirectDraw stays alive until the
  // teardown.
  EXPECT_NE(gDirectDraw, nullptr);
  plat::SetGraphicsFailure(plat::GraphicsCall::SetCooperativeLevel, false);
}

TEST(EnumDevices, FirstHardwareDeviceAndPreferredDepth) {
  struct Case {
    uint32_t colorModel, depths;
    int32_t found, zDepth;
  };
  // clang-format off
  const Case cases[] = {
      {1, plat::kZDepth16 | plat::kZDepth24 | plat::kZDepth32, 1, 16},
      {1, plat::kZDepth24 | plat::kZDepth32, 1, 24},
      {1, plat::kZDepth32, 1, 32},
      {1, 0, 1, 16},  // none supported: the depth stays
      {0, plat::kZDepth24, 0, 16},  // no hardware rasterisation: skipped
  };
  // clang-format on
  for (const Case& k : cases) {
    // The search starts at depth 16, which is why the row without a supported depth ends at 16.
    // Otherwise the smallest offered depth wins: 24 and 32 together give 24.
    DeviceSearch search{0, 16, nullptr};
    const plat::DeviceDesc hw{k.colorModel, k.depths}, sw{0, 0};
    // The callback returns true for a skipped device as well, so the enumeration goes on and the
    // found field has to guard the first choice.
    EXPECT_TRUE(EnumDeviceCallback(&plat::kHardwareDevice, "d", "n", &hw, &sw, &search));
    EXPECT_EQ(search.found, k.found);
    EXPECT_EQ(search.zDepth, k.zDepth);
    EXPECT_EQ(search.device, k.found ? &plat::kHardwareDevice : nullptr);
  }
  // A later device does not replace the first.
  DeviceSearch search{1, 24, &plat::kRampDevice};
  // This device offers depth 16, so a callback that took it would change 24 to 16 as well as the
  // device pointer.
  const plat::DeviceDesc hw{1, plat::kZDepth16}, sw{0, 0};
  EnumDeviceCallback(&plat::kHardwareDevice, "d", "n", &hw, &sw, &search);
  EXPECT_EQ(search.zDepth, 24);
  EXPECT_EQ(search.device, &plat::kRampDevice);
}
