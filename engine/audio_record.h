// A record of the sound effect and music calls the game makes, whether or not anything
// sounds. Off unless a test switches it on.
#pragma once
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
// Called by PlaySound and the music calls on entry.
void NoteAudioCall(AudioCallKind kind, int id, int arg);
