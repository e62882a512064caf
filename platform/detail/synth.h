// The General MIDI software synthesizer (a sound font player) behind the music.
#pragma once
#include <memory>
#include <string>

#include "platform/detail/sequencer.h"

namespace plat {

// The sound fonts tried in order.
extern const char* const kSoundFontPaths[2];

// A synthesizer at rate with the first sound font found; null (with a reason) when none loads.
std::unique_ptr<MidiSink> CreateSoundFontSynth(int rate, std::string* error);

}  // namespace plat
