// A record of the sound effect and music calls the game makes, whether or not anything
// sounds. Off unless a test switches it on.
#pragma once
#include <functional>
#include <vector>

enum class AudioCallKind : int { Sound, Music, MusicNow, StopMusic };

struct AudioCall {
  AudioCallKind kind;
  int id;
  int arg;  // repeats of the music calls; 0 otherwise
  bool operator==(const AudioCall&) const = default;
};

// Switching on clears the record.
void RecordAudioCalls(bool on);
const std::vector<AudioCall>& RecordedAudioCalls();
// For tests: told of every call as it is made, recording or not; an empty hook removes it.
void SetAudioCallHook(std::function<void(const AudioCall&)> hook);
// Called by PlaySound and the music calls on entry.
void NoteAudioCall(AudioCallKind kind, int id, int arg);
