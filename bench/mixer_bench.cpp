// Cost of the sound mixer and the music synthesizer per second of audio, as a fraction of
// real time on one core: 19 sound effects kept playing, plus one MIDI piece.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/music.h"
#include "platform/wave_buffer.h"
#include "platform/testing.h"

namespace {

constexpr int kRate = 44100;
constexpr int kBlock = 1024;
constexpr int kSeconds = 30;
int gMaxVoices = 0;

std::string Be32(uint32_t v) { return {char(v >> 24), char(v >> 16 & 0xFF), char(v >> 8 & 0xFF), char(v & 0xFF)}; }
std::string Vlq(uint32_t v) {
  std::string s(1, char(v & 0x7F));
  while (v >>= 7) s.insert(s.begin(), char(0x80 | (v & 0x7F)));
  return s;
}

// Eight bars of 4/4 at 140 bpm: bass, a four-note chord per beat, melody in eighths and drums.
std::string BenchPiece() {
  std::string t;
  auto ev = [&](uint32_t delta, std::initializer_list<int> bytes) {
    t += Vlq(delta);
    for (int b : bytes) t += char(b);
  };
  ev(0, {0xFF, 0x51, 0x03, 0x06, 0x8A, 0x1B});  // 428571 us per quarter
  ev(0, {0xC0, 0});
  ev(0, {0xC1, 48});
  ev(0, {0xC2, 33});
  ev(0, {0xC3, 73});
  const int chord[4] = {60, 64, 67, 71};
  for (int beat = 0; beat < 32; ++beat) {
    ev(0, {0x92, 36 + beat % 4, 100});
    for (int n : chord) ev(0, {0x91, n + beat % 3, 80});
    ev(0, {0x99, beat % 2 ? 38 : 36, 110});
    ev(0, {0x99, 42, 90});
    ev(0, {0x93, 72 + beat % 5, 90});
    ev(240, {0x83, 72 + beat % 5, 0});
    ev(0, {0x93, 74 + beat % 5, 90});
    ev(0, {0x99, 42, 70});
    ev(240, {0x83, 74 + beat % 5, 0});
    for (int n : chord) ev(0, {0x81, n + beat % 3, 0});
    ev(0, {0x82, 36 + beat % 4, 0});
  }
  ev(0, {0xFF, 0x2F, 0x00});
  return std::string("MThd\x00\x00\x00\x06\x00\x00\x00\x01\x01\xE0", 14) + "MTrk" + Be32(static_cast<uint32_t>(t.size())) + t;
}

plat::WaveFormat Mono16(uint32_t rate) {
  plat::WaveFormat f;
  f.formatTag = plat::kWaveFormatPcm;
  f.channels = 1;
  f.samplesPerSec = rate;
  f.bitsPerSample = 16;
  f.blockAlign = 2;
  f.avgBytesPerSec = rate * 2;
  return f;
}

double Run(bool sounds, bool music) {
  plat::SetOfflineAudioForTests(kRate);
  plat::SoundDevice* device = plat::CreateSoundDevice();
  std::vector<plat::SoundBuffer*> buffers;
  if (sounds) {
    for (int i = 0; i < 19; ++i) {
      const uint32_t rate = i % 2 ? 22050 : 44100;  // half of them need rate conversion at load
      const uint32_t bytes = rate * 2;               // one second
      plat::SoundBuffer* b = device->CreateBuffer(Mono16(rate), bytes);
      void* p1;
      void* p2;
      uint32_t n1, n2;
      b->Lock(0, bytes, &p1, &n1, &p2, &n2);
      auto* s = static_cast<int16_t*>(p1);
      for (uint32_t k = 0; k < bytes / 2; ++k) s[k] = static_cast<int16_t>(3000 * std::sin(k * (0.01 + i * 0.003)));
      b->Unlock(p1, n1, p2, n2);
      buffers.push_back(b);
    }
  }
  plat::MusicPerformance* perf = nullptr;
  plat::MusicLoader* loader = nullptr;
  plat::MusicSegment* seg = nullptr;
  if (music) {
    const auto path = std::filesystem::temp_directory_path() / "mixer_bench.mid";
    std::ofstream(path, std::ios::binary) << BenchPiece();
    perf = plat::CreateMusicPerformance();
    if (!perf->Init(device) || !perf->AddPort()) {
      std::fprintf(stderr, "no synthesizer\n");
      return -1;
    }
    loader = plat::CreateMusicLoader();
    seg = loader->LoadSegment(path.string());
    std::filesystem::remove(path);
    seg->SetRepeats(60000);
    perf->PlaySegment(seg);
  }
  std::vector<int16_t> out(kBlock * 2);
  const int blocks = kSeconds * kRate / kBlock;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < blocks; ++i) {
    if (i % 4 == 0) {  // keep every effect sounding, restarted as a game would
      plat::AudioBatch batch(&device->mixer());
      for (plat::SoundBuffer* b : buffers) {
        b->Stop();
        b->SetCurrentPosition(0);
        b->Play();
      }
    }
    device->mixer().Render(out.data(), kBlock);
    if (perf) gMaxVoices = std::max(gMaxVoices, perf->ActiveVoices());
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double audio = static_cast<double>(blocks) * kBlock / kRate;
  if (perf) {
    perf->Stop(nullptr);
    perf->CloseDown();
    seg->Release();
    loader->Release();
    perf->Release();
  }
  for (plat::SoundBuffer* b : buffers) b->Release();
  device->Release();
  return seconds / audio;
}

}  // namespace

// The best of three runs: the machine is shared, and interference only ever adds time.
double Best(bool sounds, bool music) {
  double best = Run(sounds, music);
  for (int i = 0; i < 2; ++i) best = std::min(best, Run(sounds, music));
  return best;
}

int main() {
  const double effects = Best(true, false);
  const double music = Best(false, true);
  const double both = Best(true, true);
  std::printf("mixer, 19 effects:              %.3f %% of one core\n", effects * 100);
  std::printf("sequencer and synthesizer:      %.3f %% of one core\n", music * 100);
  std::printf("19 effects and one MIDI piece:  %.3f %% of one core (target under 3 %%)\n", both * 100);
  std::printf("synthesizer voices at most:     %d\n", gMaxVoices);
  return both < 0.03 ? 0 : 1;
}
