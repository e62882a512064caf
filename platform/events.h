// The window's message queue: key-downs, window destruction and quit.
#pragma once
#include <cstdint>

namespace plat {

enum class MessageKind { KeyDown, Destroy, Quit };

struct Message {
  MessageKind kind;
  int vk;          // virtual-key code of a KeyDown
  intptr_t param;  // the message parameter: exit code of a Quit, key code of a KeyDown
};

// Moves pending system events into the queue, then removes and returns the oldest message.
bool PeekMessage(Message& out);
// Queues the quit message with the exit code.
void PostQuitMessage(int code);
// Queues a key-down message (also used by tests to press keys).
void PostKeyDown(int vk);
// Drops pending key events (after a blocking box).
void FlushKeyEvents();
// Drops every queued message.
void ClearMessages();

}  // namespace plat
