#include "platform/display.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "platform/detail/sdl_window.h"
#include "platform/surface.h"
#include "platform/testing.h"
#include "platform/window.h"

namespace plat {
namespace {
bool gInMode = false;
int gW = 0, gH = 0;
SDL_Renderer* gRenderer = nullptr;
SDL_Texture* gTexture = nullptr;
uint64_t gPresents = 0;
SDL_Rect gWindowBefore{0, 0, 0, 0};

void DropRenderer() {
  if (gTexture) SDL_DestroyTexture(gTexture);
  gTexture = nullptr;
  if (gRenderer) SDL_DestroyRenderer(gRenderer);
  gRenderer = nullptr;
}

// The last frame's texture, scaled onto the cleared window.
void DrawLastFrame() {
  SDL_RenderClear(gRenderer);
  SDL_RenderCopy(gRenderer, gTexture, nullptr, nullptr);
}
}  // namespace

bool EnterGameMode(int width, int height) {
  if (width <= 0 || height <= 0) return false;
  DropRenderer();
  // Without a real display (the dummy driver) nothing can be seen: keep only the size.
  SDL_Window* win = DisplayAvailable() ? SdlMainWindow() : nullptr;
  if (win) {
    // Cover the whole desktop also where no window manager carries out the full-screen request.
    SDL_GetWindowPosition(win, &gWindowBefore.x, &gWindowBefore.y);
    SDL_GetWindowSize(win, &gWindowBefore.w, &gWindowBefore.h);
    SDL_Rect desk;
    const int index = SDL_GetWindowDisplayIndex(win);
    if (SDL_GetDisplayBounds(index < 0 ? 0 : index, &desk) == 0) {
      SDL_SetWindowPosition(win, desk.x, desk.y);
      SDL_SetWindowSize(win, desk.w, desk.h);
    }
    SDL_SetWindowFullscreen(win, SDL_WINDOW_FULLSCREEN_DESKTOP);
    // The 2D scenes pace themselves; waiting for vertical sync would halve their speed.
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    if (HardwarePresentLikely()) {
      gRenderer = SDL_CreateRenderer(win, -1, SDL_RENDERER_ACCELERATED);
    } else {
      // The window's own surface, without an OpenGL texture behind it.
      SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    if (!gRenderer) gRenderer = SDL_CreateRenderer(win, -1, SDL_RENDERER_SOFTWARE);
    if (!gRenderer) {
      std::fprintf(stderr, "display: no renderer for the game window: %s\n", SDL_GetError());
      SDL_SetWindowFullscreen(win, 0);
      return false;
    }
    SDL_RenderSetLogicalSize(gRenderer, width, height);
    gTexture = SDL_CreateTexture(gRenderer, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (!gTexture) {
      std::fprintf(stderr, "display: no %dx%d RGB565 texture: %s\n", width, height, SDL_GetError());
      DropRenderer();
      SDL_SetWindowFullscreen(win, 0);
      return false;
    }
    SDL_SetRenderDrawColor(gRenderer, 0, 0, 0, 255);
    SDL_RenderClear(gRenderer);
    SDL_RenderPresent(gRenderer);
  }
  gInMode = true;
  gW = width;
  gH = height;
  return true;
}

void LeaveGameMode() {
  DropRenderer();
  if (SDL_Window* win = SdlMainWindow(); win && DisplayAvailable()) {
    SDL_SetWindowFullscreen(win, 0);
    if (gWindowBefore.w > 0) {
      SDL_SetWindowSize(win, gWindowBefore.w, gWindowBefore.h);
      SDL_SetWindowPosition(win, gWindowBefore.x, gWindowBefore.y);
    }
  }
  gInMode = false;
}

bool InGameMode() { return gInMode; }

// For start-up measurements: the monotonic time of the first present, written to the file
// that RZ_FIRST_PRESENT_FILE names.
void NoteFirstPresent() {
  const char* path = std::getenv("RZ_FIRST_PRESENT_FILE");
  if (!path || !*path) return;
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  if (FILE* f = std::fopen(path, "w")) {
    std::fprintf(f, "%lld\n", static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec);
    std::fclose(f);
  }
}

void PresentSurface(const Surface& s) {
  ++gPresents;
  if (!gInMode || !gRenderer || !gTexture || s.Width() != gW || s.Height() != gH) return;
  SDL_UpdateTexture(gTexture, nullptr, s.Pixels16(), s.Width() * 2);
  DrawLastFrame();
  SDL_RenderPresent(gRenderer);
  static bool noted = false;
  if (!noted) {
    noted = true;
    NoteFirstPresent();
  }
}

uint64_t PresentCount() { return gPresents; }

void RedrawGameWindow() {
  if (!gInMode || !gRenderer || !gTexture) return;
  DrawLastFrame();
  SDL_RenderPresent(gRenderer);
}

std::string PresentRendererName() {
  SDL_RendererInfo info;
  if (!gRenderer || SDL_GetRendererInfo(gRenderer, &info) != 0 || !info.name) return "";
  return info.name;
}

bool ReadPresentedPixels(std::vector<uint32_t>* argb, int* width, int* height) {
  if (!argb || !width || !height || !gRenderer) return false;
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(gRenderer, &w, &h) != 0 || w <= 0 || h <= 0) return false;
  argb->assign(static_cast<size_t>(w) * h, 0);
  // Drawn again from the texture: after a present the back buffer's content is undefined.
  if (gTexture) DrawLastFrame();
  if (SDL_RenderReadPixels(gRenderer, nullptr, SDL_PIXELFORMAT_ARGB8888, argb->data(), w * 4) != 0) return false;
  *width = w;
  *height = h;
  return true;
}

}  // namespace plat
