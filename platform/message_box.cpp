#include "platform/message_box.h"

#include <SDL.h>

#include <cstdio>

#include "platform/events.h"
#include "platform/detail/sdl_window.h"
#include "platform/window.h"
#include "platform/testing.h"

namespace plat {
namespace {
std::vector<BoxRecord> gBoxes;
}

int MessageBox(const std::string& text, const std::string& caption, unsigned flags) {
  gBoxes.push_back({text, caption, flags});
  const bool yesNo = (flags & 0xF) == kBoxYesNo;
  if (DisplayAvailable()) {
    SDL_MessageBoxButtonData ok[] = {{SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, kBoxResultOk, "OK"}};
    SDL_MessageBoxButtonData yn[] = {{SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, kBoxResultYes, "はい"},
                                     {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, kBoxResultNo, "いいえ"}};
    SDL_MessageBoxData data{};
    data.flags = (flags & 0xF0) == kBoxIconError ? SDL_MESSAGEBOX_ERROR
                 : (flags & 0xF0) == kBoxIconWarning ? SDL_MESSAGEBOX_WARNING
                                                      : SDL_MESSAGEBOX_INFORMATION;
    data.window = nullptr;  // the game's boxes have no owner window
    data.title = caption.c_str();
    data.message = text.c_str();
    data.numbuttons = yesNo ? 2 : 1;
    data.buttons = yesNo ? yn : ok;
    int pressed = -1;
    if (SDL_ShowMessageBox(&data, &pressed) == 0) {
      // Keys typed into the box must not reach the game afterwards.
      FlushKeyEvents();
      if (pressed < 0) return yesNo ? kBoxResultNo : kBoxResultOk;
      return pressed;
    }
  }
  std::fprintf(stderr, "[%s] %s\n", caption.c_str(), text.c_str());
  return yesNo ? kBoxResultNo : kBoxResultOk;
}

const std::vector<BoxRecord>& RecordedBoxes() { return gBoxes; }
void ClearRecordedBoxes() { gBoxes.clear(); }

}  // namespace plat
