#include "platform/detail/synth.h"

#include <fluidsynth.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <vector>

namespace plat {

const char* const kSoundFontPaths[2] = {"/usr/share/sounds/sf2/TimGM6mb.sf2", "/usr/share/sounds/sf2/default-GM.sf2"};

namespace {

void QuietLog(int, const char*, void*) {}

class FluidSink final : public MidiSink {
 public:
  FluidSink(fluid_settings_t* settings, fluid_synth_t* synth, int synthRate, int outRate)
      : settings_(settings), synth_(synth), synthRate_(synthRate), outRate_(outRate) {}
  ~FluidSink() override {
    delete_fluid_synth(synth_);
    delete_fluid_settings(settings_);
  }
  void Message(uint8_t status, uint8_t d1, uint8_t d2) override {
    const int ch = status & 0x0F;
    switch (status & 0xF0) {
      case 0x80: fluid_synth_noteoff(synth_, ch, d1); break;
      case 0x90:
        if (d2 == 0) fluid_synth_noteoff(synth_, ch, d1);
        else fluid_synth_noteon(synth_, ch, d1, d2);
        break;
      case 0xA0: fluid_synth_key_pressure(synth_, ch, d1, d2); break;
      case 0xB0: fluid_synth_cc(synth_, ch, d1, d2); break;
      case 0xC0: fluid_synth_program_change(synth_, ch, d1); break;
      case 0xD0: fluid_synth_channel_pressure(synth_, ch, d1); break;
      case 0xE0: fluid_synth_pitch_bend(synth_, ch, d1 | d2 << 7); break;
      default: break;
    }
  }
  void Render(float* out, int frames) override {
    if (frames <= 0) return;
    if (synthRate_ == outRate_) {
      fluid_synth_write_float(synth_, frames, out, 0, 2, out, 1, 2);
      return;
    }
    // Output frame j lies at source position j * synthRate / outRate; it needs the source
    // frames on both sides. buf_ holds source frames from bufBase_ to rendered_.
    const uint64_t sr = static_cast<uint64_t>(synthRate_);
    const uint64_t orate = static_cast<uint64_t>(outRate_);
    const uint64_t first = outPos_ * sr / orate;
    const uint64_t need = (outPos_ + static_cast<uint64_t>(frames) - 1) * sr / orate + 2;
    if (first > bufBase_) {
      const size_t drop = static_cast<size_t>(std::min(first, rendered_) - bufBase_);
      buf_.erase(buf_.begin(), buf_.begin() + static_cast<std::ptrdiff_t>(drop * 2));
      bufBase_ += drop;
    }
    if (need > rendered_) {
      const size_t add = static_cast<size_t>(need - rendered_);
      const size_t at = buf_.size();
      buf_.resize(at + add * 2);
      fluid_synth_write_float(synth_, static_cast<int>(add), buf_.data() + at, 0, 2, buf_.data() + at, 1, 2);
      rendered_ = need;
    }
    for (int j = 0; j < frames; ++j) {
      const uint64_t num = (outPos_ + static_cast<uint64_t>(j)) * sr;
      const size_t i = static_cast<size_t>(num / orate - bufBase_) * 2;
      const float frac = static_cast<float>(num % orate) / static_cast<float>(orate);
      out[j * 2] = buf_[i] + (buf_[i + 2] - buf_[i]) * frac;
      out[j * 2 + 1] = buf_[i + 1] + (buf_[i + 3] - buf_[i + 1]) * frac;
    }
    outPos_ += static_cast<uint64_t>(frames);
  }
  int ActiveVoices() const override { return fluid_synth_get_active_voice_count(synth_); }

 private:
  fluid_settings_t* settings_;
  fluid_synth_t* synth_;
  int synthRate_;
  int outRate_;
  uint64_t outPos_ = 0;    // output frames made
  uint64_t bufBase_ = 0;   // source frame at buf_[0]
  uint64_t rendered_ = 0;  // source frames made
  std::vector<float> buf_;
};

}  // namespace

// The synthesizer runs at 22050 Hz (or the output's rate, when lower) and is interpolated up:
// it halves the cost of the voices, which dominate the audio work. 64 voices: the pieces
// rarely sound more than that at once, and beyond it only fading release tails go (the
// benchmark's piece peaks at 152, nearly all of them releasing). Reverb as the old software
// synthesizers had; no chorus unit, which costs without being heard much.
const SynthSettings kMusicSynth{};

std::unique_ptr<MidiSink> CreateSoundFontSynth(int rate, std::string* error, const SynthSettings& s) {
  // Warnings about missing presets would flood the console; errors still reach stderr.
  fluid_set_log_function(FLUID_WARN, QuietLog, nullptr);
  fluid_set_log_function(FLUID_INFO, QuietLog, nullptr);
  fluid_set_log_function(FLUID_DBG, QuietLog, nullptr);
  for (const char* path : kSoundFontPaths) {
    if (std::FILE* f = std::fopen(path, "rb")) {
      std::fclose(f);
    } else {
      continue;
    }
    fluid_settings_t* settings = new_fluid_settings();
    if (!settings) break;
    const int synthRate = std::min(rate, s.rate);
    fluid_settings_setnum(settings, "synth.sample-rate", synthRate);
    fluid_settings_setint(settings, "synth.polyphony", s.polyphony);
    fluid_settings_setint(settings, "synth.reverb.active", s.reverb ? 1 : 0);
    fluid_settings_setint(settings, "synth.chorus.active", s.chorus ? 1 : 0);
    fluid_synth_t* synth = new_fluid_synth(settings);
    if (!synth) {
      delete_fluid_settings(settings);
      break;
    }
    fluid_synth_set_interp_method(synth, -1, s.interpolation);
    if (fluid_synth_sfload(synth, path, 1) == FLUID_FAILED) {
      delete_fluid_synth(synth);
      delete_fluid_settings(settings);
      continue;
    }
    return std::make_unique<FluidSink>(settings, synth, synthRate, rate);
  }
  *error = "no General MIDI sound font could be loaded";
  return nullptr;
}

}  // namespace plat
