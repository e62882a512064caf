/*
 * Appends each noted call to one shared list while recording is on, then passes the same values to
 * the hook if one is set.
 */
#include "engine/audio_record.h"

#include <utility>

namespace {
bool gRecording = false;
std::vector<AudioCall> gCalls;
std::function<void(const AudioCall&)> gHook;
}  // namespace

void RecordAudioCalls(bool on) {
  gRecording = on;
  // Switching off keeps the list, so it can still be read afterwards.
  if (on) gCalls.clear();
}

// The reference is to the live list: later calls extend it and a new recording empties it.
const std::vector<AudioCall>& RecordedAudioCalls() { return gCalls; }

void SetAudioCallHook(std::function<void(const AudioCall&)> hook) { gHook = std::move(hook); }

void NoteAudioCall(AudioCallKind kind, int id, int arg) {
  if (gRecording) gCalls.push_back({kind, id, arg});
  if (gHook) gHook({kind, id, arg});
}
