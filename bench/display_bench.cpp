// Blit and present figures at 800 x 600: the full-screen stretch of a 320 x 240 picture,
// a colour-keyed blit, one transition step and the present of the back buffer; then, with a
// window, the present of a changing frame at the desktop's size next to the time of writing
// that many 32-bit pixels once (run under xvfb-run -s '-screen 0 3840x2160x24' for 4K).
#include <chrono>
#include <ctime>
#include <cstdio>
#include <functional>
#include <vector>

#include "engine/graphics.h"
#include "engine/options.h"
#include "engine/pictures.h"
#include "engine/transitions.h"
#include "platform/random.h"
#include "platform/window.h"

namespace {
double ProcessCpuUs() {
  timespec ts;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1e6 + static_cast<double>(ts.tv_nsec) / 1e3;
}

void Measure(const char* name, int runs, double pixelsPerRun, const std::function<void()>& op) {
  op();  // warm up
  const double cpu0 = ProcessCpuUs();
  const auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < runs; ++i) op();
  const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count() / runs;
  const double cpu = (ProcessCpuUs() - cpu0) / runs;
  std::printf("%-40s %9.1f us/op %9.1f Mpixel/s %9.1f us cpu/op\n", name, us, pixelsPerRun / us, cpu);
}
}  // namespace

int main() {
  // The real window when a display exists (SDL_VIDEODRIVER=dummy measures without one).
  const bool window = plat::InitWindowSystem() && plat::CreateMainWindow("display bench", 640, 480);
  if (window) plat::ShowMainWindow();
  gScreenWidth = 800;
  gScreenHeight = 600;
  if (!InitGraphics()) return 1;
  std::printf("display bench, 800x600, %s\n", window && plat::DisplayAvailable() ? "window" : "no window");

  plat::Surface* pic = CreateOffscreenSurface(320, 240, 0);
  for (int i = 0; i < 320 * 240; ++i) pic->Pixels16()[i] = static_cast<uint16_t>(i * 2654435761u >> 16);
  pic->SetColorKey(pic->Pixels16()[0], pic->Pixels16()[0]);
  plat::Surface* keyed = CreateOffscreenSurface(320, 128, 0);
  for (int i = 0; i < 320 * 128; ++i) keyed->Pixels16()[i] = (i / 7) % 3 ? 0x1234 : 0;
  keyed->SetColorKey(0, 0);

  Measure("stretch 320x240 -> 800x600", 500, 800.0 * 600,
          [&] { gBackBuffer->Blt(nullptr, pic, nullptr, plat::kBltWait, nullptr); });
  const plat::Rect gauge{0, 20, 800, 340};
  Measure("keyed stretch 320x128 -> 800x320", 500, 800.0 * 320,
          [&] { gBackBuffer->Blt(&gauge, keyed, nullptr, plat::kBltKeySrc | plat::kBltWait, nullptr); });
  Measure("colour fill 800x600", 500, 800.0 * 600,
          [&] { gBackBuffer->Blt(nullptr, nullptr, nullptr, plat::kBltColorFill | plat::kBltWait, &gClearBltFx); });

  gPictureSlots[0].surface = CreateOffscreenSurface(320, 240, 0);
  gPictureSlots[0].savedCopy.assign(320 * 240, 0);
  gPictureSlots[1].savedCopy.assign(pic->Pixels16(), pic->Pixels16() + 320 * 240);
  gPictureSlots[2].savedCopy.assign(320 * 240, 0xFFFF);
  plat::SeedRandom(1);
  Measure("cross-fade step 320x240", 500, 320.0 * 240, [] { CrossFadePicture(2, 1, 1); });
  Measure("band fade-in step 320x240", 500, 320.0 * 240,
          [] { BandFadeIn(0, 1, 1, 1, 1, 0, 0, 240, 320, 2, 2, 2, 2, 1, 18); });

  Measure("present 800x600", 200, 800.0 * 600,
          [&] { gPrimarySurface->Blt(nullptr, gBackBuffer, nullptr, plat::kBltWait, nullptr); });

  int deskW = 0, deskH = 0;
  if (window && plat::DesktopSize(&deskW, &deskH)) {
    const double pixels = static_cast<double>(deskW) * deskH;
    char name[64];
    // Every row of the frame changes from one present to the next, as when the camera moves.
    uint16_t shade = 0;
    std::snprintf(name, sizeof name, "present changing frame at %dx%d", deskW, deskH);
    Measure(name, 200, pixels, [&] {
      gBackBuffer->Blt(nullptr, nullptr, nullptr, plat::kBltColorFill | plat::kBltWait, &gClearBltFx);
      uint16_t* px = gBackBuffer->Pixels16();
      for (int y = 0; y < 600; ++y) px[y * 800 + (shade % 800)] = static_cast<uint16_t>(shade + y);
      ++shade;
      gPrimarySurface->Blt(nullptr, gBackBuffer, nullptr, plat::kBltWait, nullptr);
    });
    std::vector<uint32_t> target(static_cast<size_t>(pixels));
    uint32_t value = 0;
    std::snprintf(name, sizeof name, "write %dx%d 32-bit pixels once", deskW, deskH);
    Measure(name, 200, pixels, [&] {
      std::fill(target.begin(), target.end(), ++value);
      asm volatile("" : : "r"(target.data()) : "memory");
    });
  }

  gPictureSlots[0].surface->Release();
  gPictureSlots[0] = PictureSlot{};
  pic->Release();
  keyed->Release();
  ReleaseGraphics();
  plat::ShutdownWindowSystem();
  return 0;
}
