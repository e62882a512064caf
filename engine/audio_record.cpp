/*
 * Appends audio calls to a list while recording is on; switching it off leaves the list readable.
 */
#include "engine/audio_record.h"

namespace {
bool gRecording = false;
std::vector<AudioCall> gCalls;
}  // namespace

void RecordAudioCalls(bool on) {
  gRecording = on;
  if (on) gCalls.clear();
}

const std::vector<AudioCall>& RecordedAudioCalls() { return gCalls; }

void NoteAudioCall(AudioCallKind kind, int id, int arg) {
  if (gRecording) gCalls.push_back({kind, id, arg});
}
