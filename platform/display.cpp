#include "platform/display.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <utility>
#include <vector>

#include "platform/detail/raster_pool.h"
#include "platform/detail/sdl_window.h"
#include "platform/surface.h"
#include "platform/testing.h"
#include "platform/window.h"

namespace plat {
namespace {
bool gInMode = false;
int gW = 0, gH = 0;
// The accelerated path: SDL's renderer scales and converts an RGB565 texture on the GPU.
SDL_Renderer* gRenderer = nullptr;
SDL_Texture* gTexture = nullptr;
// Read by benchmarks from another thread.
std::atomic<uint64_t> gPresents{0};
SDL_Rect gWindowBefore{0, 0, 0, 0};

// The software path: the picture is scaled and converted here straight into the window's
// own surface, in the window's pixel format, and SDL only sends that surface to the display.
struct Scaler {
  int srcW = 0, srcH = 0, outW = 0, outH = 0;
  uint32_t format = 0;
  int bytes = 0;              // bytes per output pixel: 2 or 4
  SDL_Rect view{};            // where the picture lies in the output; black around it
  std::vector<int> col;       // source column of each output column of the view
  std::vector<int> row;       // source row of each output row of the view
  std::vector<uint32_t> lut;  // output pixel of every RGB565 value
};

bool gSoftware = false;  // presenting through the window surface
Scaler gScaler;
// What the window surface holds: which surface, and a copy of the picture it shows, so
// that rows alike in the next picture are neither converted nor sent again.
SDL_Surface* gShownSurface = nullptr;
void* gShownPixels = nullptr;
std::vector<uint16_t> gShown;
bool gShownValid = false;

void DropRenderer() {
  if (gTexture) SDL_DestroyTexture(gTexture);
  gTexture = nullptr;
  if (gRenderer) SDL_DestroyRenderer(gRenderer);
  gRenderer = nullptr;
  gSoftware = false;
  gShownSurface = nullptr;
  gShownPixels = nullptr;
  gShownValid = false;
}

// The last frame's texture, scaled onto the cleared window.
void DrawLastFrame() {
  SDL_RenderClear(gRenderer);
  SDL_RenderCopy(gRenderer, gTexture, nullptr, nullptr);
}

// The rectangle a w x h picture fills in an outW x outH output, aspect kept and centred,
// and its nearest source pixels: the same placement and sampling as SDL's software renderer
// with a logical size (16.16 steps, starting half a step in).
SDL_Rect FitRect(int w, int h, int outW, int outH) {
  const float wantAspect = static_cast<float>(w) / static_cast<float>(h);
  const float realAspect = static_cast<float>(outW) / static_cast<float>(outH);
  SDL_Rect v{0, 0, outW, outH};
  if (SDL_fabs(wantAspect - realAspect) < 0.0001) return v;
  if (wantAspect > realAspect) {
    const float scale = static_cast<float>(outW) / static_cast<float>(w);
    v.h = static_cast<int>(SDL_floor(static_cast<float>(h) * scale));
    v.y = (outH - v.h) / 2;
  } else {
    const float scale = static_cast<float>(outH) / static_cast<float>(h);
    v.w = static_cast<int>(SDL_floor(static_cast<float>(w) * scale));
    v.x = (outW - v.w) / 2;
  }
  return v;
}

void NearestSteps(int src, int dst, std::vector<int>* out) {
  out->resize(static_cast<size_t>(dst));
  const uint64_t inc = (static_cast<uint64_t>(src) << 16) / static_cast<uint64_t>(dst);
  uint64_t pos = inc / 2;
  for (int i = 0; i < dst; ++i, pos += inc)
    (*out)[static_cast<size_t>(i)] = std::min(src - 1, static_cast<int>(pos >> 16));
}

uint8_t Widen(unsigned v, int bits) { return static_cast<uint8_t>(v * 255 / ((1u << bits) - 1)); }

bool SetUpScaler(Scaler* s, int srcW, int srcH, int outW, int outH, uint32_t format) {
  const int bytes = SDL_BYTESPERPIXEL(format);
  if ((bytes != 2 && bytes != 4) || SDL_ISPIXELFORMAT_INDEXED(format) || outW <= 0 || outH <= 0) return false;
  if (s->srcW == srcW && s->srcH == srcH && s->outW == outW && s->outH == outH && s->format == format) return true;
  s->view = FitRect(srcW, srcH, outW, outH);
  // The colours SDL shows: its plain conversion where the picture is not scaled; its
  // scaling blit widens each channel to v * 255 / max, rounded down.
  s->lut.resize(65536);
  if (s->view.w == srcW && s->view.h == srcH) {
    std::vector<uint16_t> all(65536);
    for (unsigned c = 0; c < 65536; ++c) all[c] = static_cast<uint16_t>(c);
    std::vector<uint8_t> mapped(65536 * 4);
    if (SDL_ConvertPixels(256, 256, SDL_PIXELFORMAT_RGB565, all.data(), 512, format, mapped.data(), 256 * bytes) != 0)
      return false;
    for (size_t c = 0; c < 65536; ++c) {
      if (bytes == 4) std::memcpy(&s->lut[c], &mapped[c * 4], 4);
      else s->lut[c] = static_cast<uint32_t>(mapped[c * 2] | mapped[c * 2 + 1] << 8);
    }
  } else {
    SDL_PixelFormat* pf = SDL_AllocFormat(format);
    if (!pf) return false;
    for (unsigned c = 0; c < 65536; ++c)
      s->lut[c] = SDL_MapRGB(pf, Widen(c >> 11, 5), Widen((c >> 5) & 63, 6), Widen(c & 31, 5));
    SDL_FreeFormat(pf);
  }
  s->srcW = srcW;
  s->srcH = srcH;
  s->outW = outW;
  s->outH = outH;
  s->format = format;
  s->bytes = bytes;
  NearestSteps(srcW, s->view.w, &s->col);
  NearestSteps(srcH, s->view.h, &s->row);
  return true;
}

template <typename Px>
void ConvertRow(const Scaler& s, const uint16_t* src, Px* out) {
  const int* col = s.col.data();
  const uint32_t* lut = s.lut.data();
  const int n = s.view.w;
  for (int x = 0; x < n; ++x) out[x] = static_cast<Px>(lut[src[col[x]]]);
}

void ConvertRows(const Scaler& s, const uint16_t* src, uint8_t* row) {
  if (s.bytes == 4) ConvertRow(s, src, reinterpret_cast<uint32_t*>(row));
  else ConvertRow(s, src, reinterpret_cast<uint16_t*>(row));
}

// Writes the view's output rows [y0, y1) for the picture; rows that repeat a source row
// are copies of the row above.
void ScaleRows(const Scaler& s, const uint16_t* pic, uint8_t* out, int pitch, int y0, int y1) {
  const size_t rowBytes = static_cast<size_t>(s.view.w) * s.bytes;
  for (int y = y0; y < y1; ++y) {
    uint8_t* dst = out + static_cast<size_t>(s.view.y + y) * pitch + static_cast<size_t>(s.view.x) * s.bytes;
    if (y > y0 && s.row[y] == s.row[y - 1]) std::memcpy(dst, dst - pitch, rowBytes);
    else ConvertRows(s, pic + static_cast<size_t>(s.row[y]) * s.srcW, dst);
  }
}

void FillBlack(const Scaler& s, uint8_t* out, int pitch) {
  const uint32_t black = s.lut[0];
  for (int y = 0; y < s.outH; ++y) {
    uint8_t* r = out + static_cast<size_t>(y) * pitch;
    const bool inside = y >= s.view.y && y < s.view.y + s.view.h;
    for (int x = 0; x < s.outW; ++x) {
      if (inside && x == s.view.x) x += s.view.w;
      if (x >= s.outW) break;
      if (s.bytes == 4) reinterpret_cast<uint32_t*>(r)[x] = black;
      else reinterpret_cast<uint16_t*>(r)[x] = static_cast<uint16_t>(black);
    }
  }
}

// Large outputs are written in row bands spread over the raster pool (which wakes only the
// workers with a core to spare).
constexpr int64_t kSpreadPixels = 1 << 20;
int BandCount() { return 1 + RasterThreads(); }

void RunBands(int parts, const std::function<void(int)>& fn) {
  if (parts <= 1) {
    fn(0);
    return;
  }
  RunRasterBands(
      parts, [](void* ctx, int band) { (*static_cast<const std::function<void(int)>*>(ctx))(band); },
      const_cast<std::function<void(int)>*>(&fn));
}

// The picture into the window surface; only the output rows of source rows that changed
// since the surface last showed a picture are written and sent.
bool PresentToWindowSurface(SDL_Window* win, const uint16_t* pic) {
  SDL_Surface* ws = SDL_GetWindowSurface(win);
  if (!ws || !SetUpScaler(&gScaler, gW, gH, ws->w, ws->h, ws->format->format)) return false;
  if (SDL_MUSTLOCK(ws) && SDL_LockSurface(ws) != 0) return false;
  auto* out = static_cast<uint8_t*>(ws->pixels);
  const size_t count = static_cast<size_t>(gW) * gH;
  const bool whole = !gShownValid || ws != gShownSurface || ws->pixels != gShownPixels || gShown.size() != count;
  if (whole) FillBlack(gScaler, out, ws->pitch);
  std::vector<SDL_Rect> bands;
  std::vector<std::pair<int, int>> runs;
  int changedRows = 0;
  int y = 0;
  const int vh = gScaler.view.h;
  while (y < vh) {
    // A run of output rows whose source rows changed.
    auto changed = [&](int oy) {
      const int sy = gScaler.row[static_cast<size_t>(oy)];
      return whole || std::memcmp(pic + static_cast<size_t>(sy) * gW, gShown.data() + static_cast<size_t>(sy) * gW,
                                  static_cast<size_t>(gW) * 2) != 0;
    };
    if (!changed(y)) {
      const int sy = gScaler.row[static_cast<size_t>(y)];
      while (y < vh && gScaler.row[static_cast<size_t>(y)] == sy) ++y;
      continue;
    }
    const int start = y;
    int sy = gScaler.row[static_cast<size_t>(y)];
    while (y < vh) {
      if (gScaler.row[static_cast<size_t>(y)] != sy) {
        sy = gScaler.row[static_cast<size_t>(y)];
        if (!changed(y)) break;
      }
      ++y;
    }
    runs.push_back({start, y});
    changedRows += y - start;
    if (!whole) bands.push_back({gScaler.view.x, gScaler.view.y + start, gScaler.view.w, y - start});
  }
  // Large outputs are written in row bands across a few threads.
  const int parts = static_cast<int64_t>(changedRows) * gScaler.view.w >= kSpreadPixels ? BandCount() : 1;
  auto band = [&](int part) {
    const int lo = static_cast<int>(static_cast<int64_t>(vh) * part / parts);
    const int hi = static_cast<int>(static_cast<int64_t>(vh) * (part + 1) / parts);
    for (const auto& [r0, r1] : runs)
      if (std::max(r0, lo) < std::min(r1, hi))
        ScaleRows(gScaler, pic, out, ws->pitch, std::max(r0, lo), std::min(r1, hi));
  };
  RunBands(parts, band);
  if (SDL_MUSTLOCK(ws)) SDL_UnlockSurface(ws);
  gShown.assign(pic, pic + count);
  gShownSurface = ws;
  gShownPixels = ws->pixels;
  gShownValid = true;
  if (whole) return SDL_UpdateWindowSurface(win) == 0;
  if (bands.empty()) return true;
  return SDL_UpdateWindowSurfaceRects(win, bands.data(), static_cast<int>(bands.size())) == 0;
}
bool CoversDesktop(SDL_Window* win) {
  SDL_Rect desk;
  const int index = SDL_GetWindowDisplayIndex(win);
  if (SDL_GetDisplayBounds(index < 0 ? 0 : index, &desk) != 0) return false;
  int x = 0, y = 0, w = 0, h = 0;
  SDL_GetWindowPosition(win, &x, &y);
  SDL_GetWindowSize(win, &w, &h);
  return (SDL_GetWindowFlags(win) & SDL_WINDOW_BORDERLESS) && x == desk.x && y == desk.y && w == desk.w && h == desk.h;
}
}  // namespace

bool EnterGameMode(int width, int height) {
  if (width <= 0 || height <= 0) return false;
  DropRenderer();
  // Without a real display (the dummy driver) nothing can be seen: keep only the size.
  SDL_Window* win = DisplayAvailable() ? SdlMainWindow() : nullptr;
  // A window made at the desktop's place and size already covers it: nothing to ask the
  // window manager, whose answer SDL would wait for.
  if (win && CoversDesktop(win)) {
    gWindowBefore = SDL_Rect{0, 0, 0, 0};
  } else if (win) {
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
  }
  if (win) {
    // The 2D scenes pace themselves; waiting for vertical sync would halve their speed.
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    if (HardwarePresentLikely()) gRenderer = SDL_CreateRenderer(win, -1, SDL_RENDERER_ACCELERATED);
    gW = width;
    gH = height;
    if (!gRenderer) {
      // The window's own surface, without an OpenGL texture behind it.
      SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
      SDL_Surface* ws = SDL_GetWindowSurface(win);
      if (ws && SetUpScaler(&gScaler, width, height, ws->w, ws->h, ws->format->format)) {
        gSoftware = true;
        std::vector<uint16_t> black(static_cast<size_t>(width) * height, 0);
        PresentToWindowSurface(win, black.data());
      } else {
        // A pixel format the own path does not write (3 bytes, a palette): SDL's renderer.
        gRenderer = SDL_CreateRenderer(win, -1, SDL_RENDERER_SOFTWARE);
      }
    }
    if (!gSoftware) {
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
  gPresents.fetch_add(1, std::memory_order_relaxed);
  if (!gInMode || s.Width() != gW || s.Height() != gH) return;
  if (gSoftware) {
    SDL_Window* win = SdlMainWindow();
    if (!win || !PresentToWindowSurface(win, s.Pixels16())) return;
  } else {
    if (!gRenderer || !gTexture) return;
    SDL_UpdateTexture(gTexture, nullptr, s.Pixels16(), s.Width() * 2);
    DrawLastFrame();
    SDL_RenderPresent(gRenderer);
  }
  static bool noted = false;
  if (!noted) {
    noted = true;
    NoteFirstPresent();
  }
}

uint64_t PresentCount() { return gPresents.load(std::memory_order_relaxed); }

void RedrawGameWindow() {
  if (!gInMode) return;
  if (gSoftware) {
    if (SDL_Window* win = SdlMainWindow(); win && gShownValid) {
      if (SDL_GetWindowSurface(win) == gShownSurface) SDL_UpdateWindowSurface(win);
      else PresentToWindowSurface(win, std::vector<uint16_t>(gShown).data());
    }
    return;
  }
  if (!gRenderer || !gTexture) return;
  DrawLastFrame();
  SDL_RenderPresent(gRenderer);
}

std::string PresentRendererName() {
  if (gSoftware) return "software";
  SDL_RendererInfo info;
  if (!gRenderer || SDL_GetRendererInfo(gRenderer, &info) != 0 || !info.name) return "";
  return info.name;
}

bool ReadPresentedPixels(std::vector<uint32_t>* argb, int* width, int* height) {
  if (!argb || !width || !height) return false;
  if (gSoftware) {
    SDL_Window* win = SdlMainWindow();
    SDL_Surface* ws = win ? SDL_GetWindowSurface(win) : nullptr;
    if (!ws || ws->w <= 0 || ws->h <= 0) return false;
    argb->assign(static_cast<size_t>(ws->w) * ws->h, 0);
    if (SDL_ConvertPixels(ws->w, ws->h, ws->format->format, ws->pixels, ws->pitch, SDL_PIXELFORMAT_ARGB8888,
                          argb->data(), ws->w * 4) != 0)
      return false;
    *width = ws->w;
    *height = ws->h;
    return true;
  }
  if (!gRenderer) return false;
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

// The two ways of scaling a picture for an output of another size, side by side: SDL's
// software renderer with a logical size (the reference) and the window-surface path.
bool ScalePictureForTests(const uint16_t* pic, int w, int h, int outW, int outH, bool reference,
                          std::vector<uint32_t>* argb) {
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, outW, outH, 32, SDL_PIXELFORMAT_RGB888);
  if (!out) return false;
  bool ok = false;
  if (reference) {
    if (SDL_Renderer* r = SDL_CreateSoftwareRenderer(out)) {
      SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
      SDL_RenderSetLogicalSize(r, w, h);
      if (SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING, w, h)) {
        SDL_UpdateTexture(t, nullptr, pic, w * 2);
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        SDL_RenderCopy(r, t, nullptr, nullptr);
        SDL_RenderPresent(r);
        ok = true;
        SDL_DestroyTexture(t);
      }
      SDL_DestroyRenderer(r);
    }
  } else {
    Scaler s;
    if (SetUpScaler(&s, w, h, outW, outH, out->format->format)) {
      FillBlack(s, static_cast<uint8_t*>(out->pixels), out->pitch);
      // In bands across the workers, as large outputs are written.
      const int parts = BandCount();
      RunBands(parts, [&](int part) {
        ScaleRows(s, pic, static_cast<uint8_t*>(out->pixels), out->pitch, s.view.h * part / parts,
                  s.view.h * (part + 1) / parts);
      });
      ok = true;
    }
  }
  if (ok) {
    argb->assign(static_cast<size_t>(outW) * outH, 0);
    ok = SDL_ConvertPixels(outW, outH, out->format->format, out->pixels, out->pitch, SDL_PIXELFORMAT_ARGB8888,
                           argb->data(), outW * 4) == 0;
  }
  SDL_FreeSurface(out);
  return ok;
}

}  // namespace plat
