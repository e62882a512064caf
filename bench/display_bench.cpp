// Blit and present figures at 800 x 600: the full-screen stretch of a 320 x 240 picture,
// a colour-keyed blit, one transition step and the present of the back buffer.
#include <chrono>
#include <cstdio>
#include <functional>

#include "engine/graphics.h"
#include "engine/options.h"
#include "engine/pictures.h"
#include "engine/transitions.h"
#include "platform/random.h"
#include "platform/window.h"

namespace {
// Runs op once untimed and then runs times under one clock pair, so the printed time is a mean
// with call overhead included. Pixels per microsecond equal Mpixel/s: 480000 pixels in 100 us
// print as 4800.
void Measure(const char* name, int runs, double pixelsPerRun, const std::function<void()>& op) {
  op();  // warm up
  const auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < runs; ++i) op();
  const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count() / runs;
  std::printf("%-34s %9.1f us/op %9.1f Mpixel/s\n", name, us, pixelsPerRun / us);
}
}  // namespace

int main() {
  // The real window when a display exists (SDL_VIDEODRIVER=dummy measures without one).
  const bool window = plat::InitWindowSystem() && plat::CreateMainWindow("display bench", 640, 480);
  if (window) plat::ShowMainWindow();
  // The 800 x 600 screen size is set before InitGraphics runs and is separate from the 640 x 480
  // window.
  gScreenWidth = 800;
  gScreenHeight = 600;
  if (!InitGraphics()) return 1;
  std::printf("display bench, 800x600, %s\n", window && plat::DisplayAvailable() ? "window" : "no window");

  plat::Surface* pic = CreateOffscreenSurface(320, 240, 0);
  // The unsigned product wraps at 32 bits and its top half becomes the pixel: i = 0 gives 0, i = 1
  // gives 0x9E37. The colour key taken from the first pixel is therefore 0.
  for (int i = 0; i < 320 * 240; ++i) pic->Pixels16()[i] = static_cast<uint16_t>(i * 2654435761u >> 16);
  pic->SetColorKey(pic->Pixels16()[0], pic->Pixels16()[0]);
  plat::Surface* keyed = CreateOffscreenSurface(320, 128, 0);
  // Runs of 7 key pixels alternate with 14 solid ones, so about a third of the picture is
  // transparent and the edges shift from row to row.
  for (int i = 0; i < 320 * 128; ++i) keyed->Pixels16()[i] = (i / 7) % 3 ? 0x1234 : 0;
  keyed->SetColorKey(0, 0);

  Measure("stretch 320x240 -> 800x600", 500, 800.0 * 600,
          [&] { gBackBuffer->Blt(nullptr, pic, nullptr, plat::kBltWait, nullptr); });
  // Rows 20 to 340 make 320 lines, which is the 800 x 320 area counted below.
  const plat::Rect gauge{0, 20, 800, 340};
  Measure("keyed stretch 320x128 -> 800x320", 500, 800.0 * 320,
          [&] { gBackBuffer->Blt(&gauge, keyed, nullptr, plat::kBltKeySrc | plat::kBltWait, nullptr); });
  Measure("colour fill 800x600", 500, 800.0 * 600,
          [&] { gBackBuffer->Blt(nullptr, nullptr, nullptr, plat::kBltColorFill | plat::kBltWait, &gClearBltFx); });

  gPictureSlots[0].surface = CreateOffscreenSurface(320, 240, 0);
  gPictureSlots[0].savedCopy.assign(320 * 240, 0);
  gPictureSlots[1].savedCopy.assign(pic->Pixels16(), pic->Pixels16() + 320 * 240);
  gPictureSlots[2].savedCopy.assign(320 * 240, 0xFFFF);
  // A fixed seed makes the random sequence repeat from run to run, so figures stay comparable.
  plat::SeedRandom(1);
  Measure("cross-fade step 320x240", 500, 320.0 * 240, [] { CrossFadePicture(2, 1, 1); });
  Measure("band fade-in step 320x240", 500, 320.0 * 240,
          [] { BandFadeIn(0, 1, 1, 1, 1, 0, 0, 240, 320, 2, 2, 2, 2, 1, 18); });

  Measure("present 800x600", 200, 800.0 * 600,
          [&] { gPrimarySurface->Blt(nullptr, gBackBuffer, nullptr, plat::kBltWait, nullptr); });

  // The surface is released before the slot is reset, because the reset drops the slot's pointer
  // to it.
  gPictureSlots[0].surface->Release();
  gPictureSlots[0] = PictureSlot{};
  pic->Release();
  keyed->Release();
  ReleaseGraphics();
  plat::ShutdownWindowSystem();
  return 0;
}
