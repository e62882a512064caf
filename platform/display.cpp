#include "platform/display.h"

#include <SDL.h>

#include <cstdio>

#include "platform/detail/sdl_window.h"
#include "platform/surface.h"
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
    gRenderer = SDL_CreateRenderer(win, -1, SDL_RENDERER_ACCELERATED);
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

void PresentSurface(const Surface& s) {
  ++gPresents;
  if (!gInMode || !gRenderer || !gTexture || s.Width() != gW || s.Height() != gH) return;
  SDL_UpdateTexture(gTexture, nullptr, s.Pixels16(), s.Width() * 2);
  SDL_RenderClear(gRenderer);
  SDL_RenderCopy(gRenderer, gTexture, nullptr, nullptr);
  SDL_RenderPresent(gRenderer);
}

uint64_t PresentCount() { return gPresents; }

void RedrawGameWindow() {
  if (!gInMode || !gRenderer || !gTexture) return;
  SDL_RenderClear(gRenderer);
  SDL_RenderCopy(gRenderer, gTexture, nullptr, nullptr);
  SDL_RenderPresent(gRenderer);
}

}  // namespace plat
