/*
 * Translates SDL events into one first-in, first-out queue that posted messages share, so
 * PeekMessage returns system input and posted entries in the order they were queued.
 */
#include "platform/events.h"

#include <SDL.h>

#include <deque>

#include "platform/input.h"
#include "platform/detail/keymap.h"

namespace plat {
namespace {
std::deque<Message> gQueue;

void PumpSystemEvents() {
  // Without SDL video nothing is polled, but posted messages are still delivered.
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_KEYDOWN: {
        int vk = VkFromKeycode(e.key.keysym.sym);
        if (vk) gQueue.push_back({MessageKind::KeyDown, vk, vk});
        break;
      }
      case SDL_QUIT: gQueue.push_back({MessageKind::Destroy, 0, 0}); break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) gQueue.push_back({MessageKind::Destroy, 0, 0});
        break;
      default: break;
    }
  }
}
}  // namespace

bool PeekMessage(Message& out) {
  PumpSystemEvents();
  if (gQueue.empty()) return false;
  out = gQueue.front();
  gQueue.pop_front();
  return true;
}

void PostQuitMessage(int code) { gQueue.push_back({MessageKind::Quit, 0, code}); }
void PostKeyDown(int vk) { gQueue.push_back({MessageKind::KeyDown, vk, vk}); }

void FlushKeyEvents() {
  if (SDL_WasInit(SDL_INIT_VIDEO)) {
    // Pumping first gathers input SDL has not collected yet, so the flush drops it too; messages
    // already in gQueue stay.
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_KEYDOWN, SDL_TEXTINPUT);
  }
}

void ClearMessages() { gQueue.clear(); }

}  // namespace plat
