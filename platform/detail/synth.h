// The General MIDI software synthesizer (a sound font player) behind the music.
#pragma once
#include <memory>
#include <string>

#include "platform/detail/sequencer.h"

namespace plat {

// The sound fonts tried in order.
extern const char* const kSoundFontPaths[2];

// How the synthesizer makes its sound. The music uses kMusicSynth; benchmarks compare others.
struct SynthSettings {
  int rate = 22050;       // the synthesizer's own rate (at most the output's); interpolated up
  int polyphony = 64;     // voices at most; a new note takes the quietest releasing voice
  int interpolation = 4;  // 0 none, 1 linear, 4 fourth order, 7 seventh order
  bool reverb = true;
  bool chorus = false;
};
extern const SynthSettings kMusicSynth;

// A synthesizer at rate with the first sound font found; null (with a reason) when none loads.
std::unique_ptr<MidiSink> CreateSoundFontSynth(int rate, std::string* error,
                                               const SynthSettings& settings = kMusicSynth);

}  // namespace plat
