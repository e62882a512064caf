/*
 * Shows a blocking message box by painting it onto an offscreen canvas, copying that to an SDL
 * window and running a private event loop until a button is chosen. The layout is computed once,
 * and both painting and mouse hit tests use its rectangles. When this box cannot be shown, SDL's
 * own message box is tried, and after that the text goes to standard error with a default answer.
 * Requests are recorded before anything is shown.
 */
#include "platform/message_box.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/detail/sdl_window.h"
#include "platform/events.h"
#include "platform/sjis.h"
#include "platform/surface.h"
#include "platform/testing.h"
#include "platform/text_dc.h"
#include "platform/window.h"

namespace plat {
namespace {
std::vector<BoxRecord> gBoxes;
// Called once per drawn box, after its first successful paint; SDL's own box does not reach it. An
// empty hook disables the report.
std::function<void(const BoxShown&)> gShownHook;

constexpr int kBoxFontHeight = 16;
constexpr int kMargin = 16;
constexpr int kButtonW = 88, kButtonH = 26, kButtonGap = 10;
constexpr int kMaxTextWidth = 35 * kBoxFontHeight;  // 35 full-width characters
// Colours that 16-bit pixels hold without a tint.
constexpr uint32_t kFace = Rgb(0xEF, 0xEF, 0xEF);
constexpr uint32_t kButtonFace = Rgb(0xDE, 0xDE, 0xDE);
constexpr uint32_t kButtonEdge = Rgb(0x80, 0x80, 0x80);
constexpr uint32_t kFocusEdge = Rgb(0x00, 0x60, 0xD0);

struct Button {
  const char* label;  // CP932
  int result;
  Rect rect;
};

// Rectangles are in pixels from the canvas's top left corner. The canvas is copied unscaled to the
// window's origin, so mouse positions compare with them directly.
struct Layout {
  int width = 0, height = 0;
  Rect text{};
  std::vector<Button> buttons;
  int escapeResult = kBoxResultOk;
};

struct FontHolder {
  Font* font = CreateFont(FontSpec{.height = kBoxFontHeight});
  ~FontHolder() { DeleteFont(font); }
};

// Releases the surface on every way out of the scope; s may be null when creation failed.
struct SurfaceHolder {
  Surface* s;
  ~SurfaceHolder() {
    if (s) s->Release();
  }
};

// Right and bottom edges lie outside, matching the pixels Fill writes.
bool Inside(const Rect& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

void Fill(Surface* s, const Rect& r, uint32_t colour) {
  const uint16_t px = PackColor(s->Format(), colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
  uint16_t* p = s->Pixels16();
  // Clamping to the surface keeps a rectangle that sticks out from writing outside the pixel
  // buffer. Rows are taken as Width() pixels apart, without padding.
  for (int y = std::max(r.top, 0); y < std::min(r.bottom, s->Height()); ++y)
    for (int x = std::max(r.left, 0); x < std::min(r.right, s->Width()); ++x)
      p[static_cast<size_t>(y) * s->Width() + x] = px;
}

// The strips lie inside r, so a thicker frame grows inward and the button keeps its size.
void Frame(Surface* s, const Rect& r, int thick, uint32_t colour) {
  Fill(s, {r.left, r.top, r.right, r.top + thick}, colour);
  Fill(s, {r.left, r.bottom - thick, r.right, r.bottom}, colour);
  Fill(s, {r.left, r.top, r.left + thick, r.bottom}, colour);
  Fill(s, {r.right - thick, r.top, r.right, r.bottom}, colour);
}

// Lines break at the text's own line breaks and, past the width limit, as DrawText breaks them.
Layout LayOut(Font* font, const std::string& sjis, bool yesNo, int displayWidth) {
  Layout l;
  // Measuring needs a surface to bind the text context to, but nothing visible is drawn, so one
  // pixel is enough. It is declared before dc so that it is released after dc is destroyed.
  SurfaceHolder scratch{Surface::Create(1, 1, SurfaceKind::Offscreen)};
  TextDC dc(scratch.s);
  dc.SelectObject(font);
  int natural = 0;
  // The <= lets empty text pass through once; after the last line p becomes size + 1 and the loop
  // ends.
  for (size_t p = 0; p <= sjis.size();) {
    size_t e = p;
    while (e < sjis.size() && sjis[e] != '\n') e += SjisUnitLen(sjis, e);
    std::string_view line(sjis.data() + p, e - p);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    natural = std::max(natural, dc.TextWidth(line));
    p = e + 1;
  }
  // On a display 640 wide the limit is 426 - 32 = 394 pixels; at 1024 it would be 650, so the 560
  // maximum applies.
  const int limit = std::max(kBoxFontHeight * 4, std::min(kMaxTextWidth, displayWidth * 2 / 3 - 2 * kMargin));
  const int textW = std::max(std::min(natural, limit), kBoxFontHeight);
  // The returned height sizes the box. Paint must draw with this same width and break flag, or
  // lines would break elsewhere and no longer fit the height.
  const int textH = dc.DrawText(sjis, Rect{0, 0, textW, kBoxFontHeight}, kDtWordBreak);

  if (yesNo) {
    l.buttons = {{"\x82\xCD\x82\xA2", kBoxResultYes, {}},
                 {"\x82\xA2\x82\xA2\x82\xA6", kBoxResultNo, {}}};  // はい, いいえ
    l.escapeResult = kBoxResultNo;
  } else {
    l.buttons = {{"OK", kBoxResultOk, {}}};
  }
  const int n = static_cast<int>(l.buttons.size());
  const int rowW = n * kButtonW + (n - 1) * kButtonGap;
  l.width = std::max(textW, rowW) + 2 * kMargin;
  // A lone OK button with short text would give only 88 + 32 = 120; two buttons already need 186 +
  // 32 = 218.
  l.width = std::max(l.width, 200);
  // The fixed parts add up to 16 + 16 + 26 + 12 = 70, so one 16-pixel line of text makes a box 86
  // high.
  l.height = kMargin + textH + kMargin + kButtonH + kMargin * 3 / 4;
  l.text = {kMargin, kMargin, kMargin + textW, kMargin + textH};
  int x = (l.width - rowW) / 2;
  const int y = l.text.bottom + kMargin;
  for (Button& b : l.buttons) {
    b.rect = {x, y, x + kButtonW, y + kButtonH};
    x += kButtonW + kButtonGap;
  }
  return l;
}

// Redraws the whole canvas from the layout; focus is an index into l.buttons and selects the
// thicker, coloured frame.
void Paint(Surface* s, Font* font, const std::string& sjis, const Layout& l, int focus) {
  Fill(s, {0, 0, s->Width(), s->Height()}, kFace);
  TextDC dc(s);
  dc.SelectObject(font);
  dc.SetBkMode(kTransparent);
  dc.SetTextColor(0);
  dc.DrawText(sjis, l.text, kDtWordBreak);
  dc.SetTextAlign(kTaCenter);
  for (size_t i = 0; i < l.buttons.size(); ++i) {
    const Button& b = l.buttons[i];
    Fill(s, b.rect, kButtonFace);
    const bool focused = static_cast<int>(i) == focus;
    Frame(s, b.rect, focused ? 2 : 1, focused ? kFocusEdge : kButtonEdge);
    // With centred alignment x is the button's middle. The label's top lands (26 - 16) / 2 = 5
    // pixels below the button's top.
    dc.TextOut((b.rect.left + b.rect.right) / 2, (b.rect.top + b.rect.bottom - kBoxFontHeight) / 2, b.label);
  }
}

bool Show(SDL_Window* win, Surface* s) {
  // Fetched anew for each paint, because SDL invalidates a window surface when the window is
  // resized.
  SDL_Surface* dst = SDL_GetWindowSurface(win);
  if (!dst) return false;
  // SDL borrows the canvas pixels here instead of copying them, so s must outlive src; freeing src
  // leaves the pixels alone. They are read as RGB565.
  SDL_Surface* src = SDL_CreateRGBSurfaceWithFormatFrom(s->Pixels16(), s->Width(), s->Height(), 16, s->Width() * 2,
                                                        SDL_PIXELFORMAT_RGB565);
  if (!src) return false;
  const bool ok = SDL_BlitSurface(src, nullptr, dst, nullptr) == 0 && SDL_UpdateWindowSurface(win) == 0;
  SDL_FreeSurface(src);
  return ok;
}

void ReportShown(SDL_Window* win, const Layout& l) {
  if (!gShownHook) return;
  BoxShown shown;
  shown.title = SDL_GetWindowTitle(win);
  shown.topmost = (SDL_GetWindowFlags(win) & SDL_WINDOW_ALWAYS_ON_TOP) != 0;
  shown.text = l.text;
  // Reads back the window's surface, not the canvas, so the hook sees what the copy in Show
  // produced.
  if (SDL_Surface* ws = SDL_GetWindowSurface(win)) {
    if (SDL_Surface* rgb = SDL_ConvertSurfaceFormat(ws, SDL_PIXELFORMAT_RGB888, 0)) {
      shown.width = rgb->w;
      shown.height = rgb->h;
      shown.pixels.resize(static_cast<size_t>(rgb->w) * rgb->h);
      SDL_LockSurface(rgb);
      for (int y = 0; y < rgb->h; ++y) {
        // Rows are found by pitch, which may exceed the width in bytes. The mask below drops the
        // unused top byte, leaving 0xRRGGBB.
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(rgb->pixels) + y * rgb->pitch);
        for (int x = 0; x < rgb->w; ++x) shown.pixels[static_cast<size_t>(y) * rgb->w + x] = row[x] & 0xFFFFFF;
      }
      SDL_UnlockSurface(rgb);
      SDL_FreeSurface(rgb);
    }
  }
  gShownHook(shown);
}

// The box in a window of its own, drawn with the game's text path. False when it cannot be
// shown (no video, no font, no window): the caller falls back.
bool DrawnBox(const std::string& text, const std::string& caption, unsigned flags, int* result) {
  FontHolder font;
  if (!font.font) return false;
  // Video is shut down afterwards only if it was started here; the guard does so on the early
  // returns too.
  const bool ownVideo = !SDL_WasInit(SDL_INIT_VIDEO);
  if (ownVideo && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  struct VideoGuard {
    bool own;
    ~VideoGuard() {
      if (own) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
  } videoGuard{ownVideo};

  const std::string sjis = Utf8ToSjis(text);
  SDL_Window* owner = SdlMainWindow();
  int display = owner ? SDL_GetWindowDisplayIndex(owner) : 0;
  SDL_Rect bounds{0, 0, 1024, 768};
  // Without a usable display for the owner, the first display is used; 1024 by 768 stands in if
  // its bounds cannot be had either.
  if (display < 0 || SDL_GetDisplayBounds(display, &bounds) != 0) {
    display = 0;
    SDL_GetDisplayBounds(0, &bounds);
  }
  const Layout l = LayOut(font.font, sjis, (flags & 0xF) == kBoxYesNo, bounds.w);
  SurfaceHolder canvas{Surface::Create(l.width, l.height, SurfaceKind::Offscreen)};
  if (!canvas.s) return false;
  Uint32 winFlags = SDL_WINDOW_SHOWN;
  if (flags & kBoxTopmost) winFlags |= SDL_WINDOW_ALWAYS_ON_TOP;
  SDL_Window* win = SDL_CreateWindow(caption.c_str(), bounds.x + (bounds.w - l.width) / 2,
                                     bounds.y + (bounds.h - l.height) / 2, l.width, l.height, winFlags);
  if (!win) return false;
  if (owner && (SDL_GetWindowFlags(owner) & SDL_WINDOW_SHOWN)) SDL_SetWindowModalFor(win, owner);
  SDL_RaiseWindow(win);
  const Uint32 id = SDL_GetWindowID(win);

  // pressed is the button on which the left mouse button went down, or -1.
  int focus = 0, pressed = -1;
  SDL_Scancode armed = SDL_SCANCODE_UNKNOWN;  // a closing key is acted on at its release
  int armedResult = 0;
  bool painted = false, reported = false, done = false;
  std::vector<SDL_Event> later;  // events for the rest of the program, given back afterwards
  const int count = static_cast<int>(l.buttons.size());
  auto hit = [&](int x, int y) {
    for (int i = 0; i < count; ++i)
      if (Inside(l.buttons[i].rect, x, y)) return i;
    return -1;
  };
  while (!done) {
    if (!painted) {
      Paint(canvas.s, font.font, sjis, l, focus);
      // If the copy fails, painted stays false and the next pass of the loop tries again.
      painted = Show(win, canvas.s);
      if (painted && !reported) {
        reported = true;
        ReportShown(win, l);
      }
    }
    SDL_Event e;
    if (!SDL_WaitEventTimeout(&e, 100)) {
      painted = false;  // repaint now and then: a lost expose costs nothing
      continue;
    }
    switch (e.type) {
      case SDL_KEYDOWN: {
        // Repeats are ignored, so a key already held when the box opens cannot arm an answer.
        if (e.key.repeat) break;
        const SDL_Keycode k = e.key.keysym.sym;
        const bool shift = (e.key.keysym.mod & KMOD_SHIFT) != 0;
        if (k == SDLK_RETURN || k == SDLK_KP_ENTER || k == SDLK_SPACE) {
          armed = e.key.keysym.scancode;
          // The answer is fixed at the press; moving the focus before the release does not change
          // it.
          armedResult = l.buttons[focus].result;
        } else if (k == SDLK_ESCAPE) {
          armed = e.key.keysym.scancode;
          armedResult = l.escapeResult;
        } else if (count == 2 && (k == SDLK_y || k == SDLK_n)) {
          armed = e.key.keysym.scancode;
          armedResult = k == SDLK_y ? kBoxResultYes : kBoxResultNo;
        } else if ((k == SDLK_TAB && !shift) || k == SDLK_RIGHT || k == SDLK_DOWN) {
          focus = (focus + 1) % count;
          painted = false;
        } else if (k == SDLK_TAB || k == SDLK_LEFT || k == SDLK_UP) {
          // Adding count keeps the remainder from going negative: from button 0 of 2, (0 + 2 - 1)
          // % 2 = 1. A single button keeps the focus.
          focus = (focus + count - 1) % count;
          painted = false;
        }
        break;
      }
      case SDL_KEYUP:
        // Only the release of the armed key closes the box, so that key is already up when the
        // caller resumes.
        if (armed != SDL_SCANCODE_UNKNOWN && e.key.keysym.scancode == armed) {
          *result = armedResult;
          done = true;
        }
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.windowID == id && e.button.button == SDL_BUTTON_LEFT) {
          pressed = hit(e.button.x, e.button.y);
          if (pressed >= 0 && pressed != focus) {
            focus = pressed;
            painted = false;
          }
        }
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.windowID == id && e.button.button == SDL_BUTTON_LEFT) {
          // Press and release must hit the same button; dragging off it before letting go cancels
          // the click.
          if (pressed >= 0 && hit(e.button.x, e.button.y) == pressed) {
            *result = l.buttons[pressed].result;
            done = true;
          }
          pressed = -1;
        }
        break;
      case SDL_WINDOWEVENT:
        if (e.window.windowID == id) {
          if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
            *result = l.escapeResult;
            done = true;
          } else if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            painted = false;
          }
        } else {
          // The game's window keeps its picture while the box waits.
          if (e.window.event == SDL_WINDOWEVENT_EXPOSED && owner && e.window.windowID == SDL_GetWindowID(owner))
            RedrawGameWindow();
          // Held back until the loop has ended: pushed back now, the event would return on the
          // next wait.
          later.push_back(e);
        }
        break;
      // A quit request does not close the box; the program gets it once an answer is given.
      case SDL_QUIT: later.push_back(e); break;
      case SDL_TEXTINPUT:
      case SDL_TEXTEDITING:
      case SDL_MOUSEMOTION:
      case SDL_MOUSEWHEEL: break;  // while the box is open, input is the box's alone
      default: break;
    }
  }
  // Must come before the function returns, since videoGuard may then shut down the video
  // subsystem.
  SDL_DestroyWindow(win);
  // The keyboard goes back to the game's window: without a window manager nothing else gives
  // it back, and the game would ignore every key.
  if (owner && (SDL_GetWindowFlags(owner) & SDL_WINDOW_SHOWN)) {
    SDL_RaiseWindow(owner);
    SDL_SetWindowInputFocus(owner);
  }
  // Keys typed into the box must not reach the game afterwards.
  FlushKeyEvents();
  // Pushed after the key flush, in the order they arrived.
  for (SDL_Event& e : later) SDL_PushEvent(&e);
  return true;
}
}  // namespace

int MessageBox(const std::string& text, const std::string& caption, unsigned flags) {
  // Recorded first, so the entry exists even when no display is available.
  gBoxes.push_back({text, caption, flags});
  const bool yesNo = (flags & 0xF) == kBoxYesNo;
  if (DisplayAvailable()) {
    int result = 0;
    if (DrawnBox(text, caption, flags, &result)) return result;
    // Without the font: SDL's own box.
    SDL_MessageBoxButtonData ok[] = {{SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, kBoxResultOk, "OK"}};
    // These labels are UTF-8, as SDL expects, while the drawn box's labels are CP932 for the text
    // path.
    SDL_MessageBoxButtonData yn[] = {{SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, kBoxResultYes, "はい"},
                                     {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, kBoxResultNo, "いいえ"}};
    SDL_MessageBoxData data{};
    // The icon field is compared as a whole, because the warning value 0x30 also contains the
    // error bit 0x10.
    data.flags = (flags & 0xF0) == kBoxIconError     ? SDL_MESSAGEBOX_ERROR
                 : (flags & 0xF0) == kBoxIconWarning ? SDL_MESSAGEBOX_WARNING
                                                     : SDL_MESSAGEBOX_INFORMATION;
    data.window = nullptr;  // the game's boxes have no owner window
    data.title = caption.c_str();
    data.message = text.c_str();
    data.numbuttons = yesNo ? 2 : 1;
    data.buttons = yesNo ? yn : ok;
    int pressed = -1;
    if (SDL_ShowMessageBox(&data, &pressed) == 0) {
      FlushKeyEvents();
      // SDL reports -1 when the box was closed without a button, which counts as No or OK.
      if (pressed < 0) return yesNo ? kBoxResultNo : kBoxResultOk;
      return pressed;
    }
  }
  // Reached without a display or when both kinds of box failed. A yes/no question is then answered
  // No.
  std::fprintf(stderr, "[%s] %s\n", caption.c_str(), text.c_str());
  return yesNo ? kBoxResultNo : kBoxResultOk;
}

// Refers to the live list: later boxes append to it, which can move its elements, and clearing
// empties it.
const std::vector<BoxRecord>& RecordedBoxes() { return gBoxes; }
void ClearRecordedBoxes() { gBoxes.clear(); }
void SetBoxShownHook(std::function<void(const BoxShown&)> hook) { gShownHook = std::move(hook); }

}  // namespace plat
