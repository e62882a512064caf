// Sound effects: the WAVE reader, buffer creation and conversion, then 100 ms mixed offline.
#include <cstdint>
#include <vector>

#include "engine/sound.h"
#include "fuzz_support.h"
#include "platform/detail/audio_mixer.h"
#include "platform/testing.h"
#include "platform/wave_buffer.h"

// Sets up one offline sound device on the first input and keeps it for later ones, then writes
// each input as a file, loads it and, if that succeeds, plays and mixes it before releasing the
// buffer.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    fuzz::PrivateDir();
    plat::SetOfflineAudioForTests(44100);
    gDirectSound = plat::CreateSoundDevice();
    return gDirectSound != nullptr;
  }();
  FUZZ_CHECK(ready);
  fuzz::WriteFile("s.wav", data, size);
  plat::SoundBuffer* buffer = nullptr;
  if (LoadWave("s.wav", &buffer)) {
    FUZZ_CHECK(buffer != nullptr);
    buffer->Play();
    // 4410 frames at 44100 Hz, two 16-bit samples each.
    std::vector<int16_t> out(2 * 4410);
    gDirectSound->mixer().Render(out.data(), 4410);
    buffer->Release();
  }
  plat::ClearRecordedBoxes();
  return 0;
}
