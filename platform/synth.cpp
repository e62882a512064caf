#include "platform/synth.h"

#include <fluidsynth.h>

#include <cstdio>

namespace plat {

const char* const kSoundFontPaths[2] = {"/usr/share/sounds/sf2/TimGM6mb.sf2", "/usr/share/sounds/sf2/default-GM.sf2"};

namespace {

void QuietLog(int, const char*, void*) {}

class FluidSink final : public MidiSink {
 public:
  FluidSink(fluid_settings_t* settings, fluid_synth_t* synth) : settings_(settings), synth_(synth) {}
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
    fluid_synth_write_float(synth_, frames, out, 0, 2, out, 1, 2);
  }

 private:
  fluid_settings_t* settings_;
  fluid_synth_t* synth_;
};

}  // namespace

std::unique_ptr<MidiSink> CreateSoundFontSynth(int rate, std::string* error) {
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
    fluid_settings_setnum(settings, "synth.sample-rate", rate);
    fluid_synth_t* synth = new_fluid_synth(settings);
    if (!synth) {
      delete_fluid_settings(settings);
      break;
    }
    if (fluid_synth_sfload(synth, path, 1) == FLUID_FAILED) {
      delete_fluid_synth(synth);
      delete_fluid_settings(settings);
      continue;
    }
    return std::make_unique<FluidSink>(settings, synth);
  }
  *error = "no General MIDI sound font could be loaded";
  return nullptr;
}

}  // namespace plat
