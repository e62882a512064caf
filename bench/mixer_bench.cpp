// Cost of the sound mixer and the music synthesizer per second of audio, as a fraction of
// real time on one core: 19 sound effects kept playing, plus one MIDI piece. Then what each
// synthesizer setting costs and how far its sound is from the reference render (the piece
// at the output rate, fourth-order interpolation, 256 voices, reverb).
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <complex>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/detail/midi_file.h"
#include "platform/detail/sequencer.h"
#include "platform/detail/synth.h"
#include "platform/music.h"
#include "platform/wave_buffer.h"
#include "platform/testing.h"

namespace {

constexpr int kRate = 44100;
constexpr int kBlock = 1024;
constexpr int kSeconds = 30;
// Highest voice count seen after a rendered block, over all calls of Run; it is not reset between
// them.
int gMaxVoices = 0;

std::string Be32(uint32_t v) { return {char(v >> 24), char(v >> 16 & 0xFF), char(v >> 8 & 0xFF), char(v & 0xFF)}; }
// MIDI variable-length number: seven bits a byte, highest group first, with the top bit set on all
// but the last byte. 240 becomes 0x81 0x70, and 0 is a single zero byte.
std::string Vlq(uint32_t v) {
  std::string s(1, char(v & 0x7F));
  while (v >>= 7) s.insert(s.begin(), char(0x80 | (v & 0x7F)));
  return s;
}

// Eight bars of 4/4 at 140 bpm: bass, a four-note chord per beat, melody in eighths and drums.
std::string BenchPiece() {
  std::string t;
  // Appends one event: the ticks since the previous event, then its raw bytes. A delta of 0 makes
  // events sound together.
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
    // Time advances only through the two deltas of 240, so a beat lasts 480 ticks, matching the
    // division 0x01E0 in the file header. The 32 beats take about 13.7 seconds. Each note started
    // here is ended within the same beat, except the drum notes on channel 9.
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
  // The length 14 is given explicitly because the header contains zero bytes, at which a plain C
  // string would end. The track length can be written only now that the events are complete.
  return std::string("MThd\x00\x00\x00\x06\x00\x00\x00\x01\x01\xE0", 14) + "MTrk" +
         Be32(static_cast<uint32_t>(t.size())) + t;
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

// Returns render time divided by audio time, so 0.3 s spent on 30 s of audio is 0.01, or 1 % of a
// core. Creating and filling the buffers and loading the music are outside the clock. Without a
// synthesizer the result is -1.
double Run(bool sounds, bool music) {
  plat::SetOfflineAudioForTests(kRate);
  plat::SoundDevice* device = plat::CreateSoundDevice();
  std::vector<plat::SoundBuffer*> buffers;
  if (sounds) {
    for (int i = 0; i < 19; ++i) {
      const uint32_t rate = i % 2 ? 22050 : 44100;  // half of them need rate conversion at load
      const uint32_t bytes = rate * 2;              // one second
      plat::SoundBuffer* b = device->CreateBuffer(Mono16(rate), bytes);
      void* p1;
      void* p2;
      uint32_t n1, n2;
      // A lock from 0 over the whole buffer does not wrap, so the loop writes everything through
      // the first pointer. The second range is only handed back to Unlock.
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
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the loader opens it.
    std::ofstream(path, std::ios::binary) << BenchPiece();
    perf = plat::CreateMusicPerformance();
    if (!perf->Init(device) || !perf->AddPort()) {
      std::fprintf(stderr, "no synthesizer\n");
      return -1;
    }
    loader = plat::CreateMusicLoader();
    seg = loader->LoadSegment(path.string());
    std::filesystem::remove(path);
    // Enough repeats to keep the piece playing throughout the 30 seconds, which are longer than
    // one pass.
    seg->SetRepeats(60000);
    perf->PlaySegment(seg);
  }
  std::vector<int16_t> out(kBlock * 2);
  // Integer division drops the partial block: 1323000 / 1024 gives 1291 blocks, or 29.98 s. The
  // audio length is therefore worked out again from the block count below.
  const int blocks = kSeconds * kRate / kBlock;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < blocks; ++i) {
    // Four blocks are about 93 ms, while the effects last one second, so none runs out between
    // restarts. The batch ends with this scope, before Render is called.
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
    // Playback is stopped and closed down before the music objects are released. The device goes
    // last, after the buffers created from it.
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

template <typename F>
double Median(F run) {
  // Calls run five times and returns the middle result, so one or two disturbed runs do not move
  // the figure.
  std::array<double, 5> t{};
  for (double& v : t) v = run();
  std::sort(t.begin(), t.end());
  return t[2];
}

// The piece rendered offline through the sequencer and one synthesizer setting.
struct Render {
  double cost = 0;             // median fraction of one core
  std::vector<float> samples;  // interleaved stereo, the last run's
};

constexpr int kCompareSeconds = 12;

// Each of the five runs builds a fresh synthesizer and sequencer, so no voices or reverb tail
// carry over. The samples are overwritten every time, which leaves those of the last run. If no
// synthesizer can be made, the cost is -1 and the samples stay empty.
Render RenderPiece(const plat::MidiFile& song, const plat::SynthSettings& settings, int block = kBlock) {
  Render r;
  r.cost = Median([&] {
    std::string error;
    auto synth = plat::CreateSoundFontSynth(kRate, &error, settings);
    if (!synth) return -1.0;
    plat::Sequencer seq(synth.get(), kRate);
    seq.PlayNow(&song, 60000);
    const int blocks = kCompareSeconds * kRate / block;
    // The output is allocated before the clock starts, so only rendering is timed.
    r.samples.assign(static_cast<size_t>(blocks) * block * 2, 0.0f);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < blocks; ++i) seq.Render(r.samples.data() + static_cast<size_t>(i) * block * 2, block);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return seconds / (static_cast<double>(blocks) * block / kRate);
  });
  return r;
}

// In-place radix-2 transform; the size must be a power of two.
void Fft(std::vector<std::complex<double>>& a) {
  const size_t n = a.size();
  // j counts in bit-reversed order by carrying from the top bit down. For n = 8, i = 1, 2, 3 give
  // j = 4, 2, 6. Swapping only when i < j exchanges a pair once instead of undoing it.
  for (size_t i = 1, j = 0; i < n; ++i) {
    size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  // Each pass joins neighbouring transforms of half the length, with wk stepping through the roots
  // of unity.
  for (size_t len = 2; len <= n; len <<= 1) {
    const std::complex<double> w = std::polar(1.0, -2 * M_PI / static_cast<double>(len));
    for (size_t i = 0; i < n; i += len) {
      std::complex<double> wk = 1;
      for (size_t k = 0; k < len / 2; ++k, wk *= w) {
        const auto u = a[i + k], v = a[i + k + len / 2] * wk;
        a[i + k] = u + v;
        a[i + k + len / 2] = u - v;
      }
    }
  }
}

// Octave bands from 31 Hz to 16 kHz; power averaged over Hann windows of the left+right sum.
constexpr int kBands = 10;
// Windows overlap by half, so the parts that the Hann curve fades out in one are covered by the
// next. Input shorter than 4096 frames gives zero in every band.
std::array<double, kBands> BandPower(const std::vector<float>& s) {
  constexpr size_t kWin = 4096;
  std::array<double, kBands> band{};
  std::vector<std::complex<double>> a(kWin);
  const size_t frames = s.size() / 2;
  for (size_t at = 0; at + kWin <= frames; at += kWin / 2) {
    for (size_t i = 0; i < kWin; ++i) {
      const double w = 0.5 - 0.5 * std::cos(2 * M_PI * static_cast<double>(i) / kWin);
      a[i] = w * (s[(at + i) * 2] + s[(at + i) * 2 + 1]);
    }
    Fft(a);
    // Bin 0 is the constant offset and is skipped. For real input the upper half mirrors the
    // lower, so half the bins suffice.
    for (size_t k = 1; k < kWin / 2; ++k) {
      const double hz = static_cast<double>(k) * kRate / kWin;
      // Band b starts at 22.1 * 2^b Hz. 1000 Hz gives log2(45.2) = 5.5 and so band 5, about 707 to
      // 1414 Hz; bins below 22.1 Hz come out negative and are dropped.
      const int b = static_cast<int>(std::floor(std::log2(hz / 22.1)));
      if (b >= 0 && b < kBands) band[b] += std::norm(a[k]);
    }
  }
  return band;
}

void Compare(const char* name, const Render& ref, const std::array<double, kBands>& refBands, const Render& r) {
  double diff = 0, power = 0;
  // Lengths can differ with the block size: 256-frame blocks give 529152 frames, 1024-frame blocks
  // 528384. Only the common part is compared.
  for (size_t i = 0; i < std::min(ref.samples.size(), r.samples.size()); ++i) {
    const double d = r.samples[i] - ref.samples[i];
    diff += d * d;
    power += static_cast<double>(ref.samples[i]) * ref.samples[i];
  }
  const auto bands = BandPower(r.samples);
  // An error power of one hundredth of the reference prints as -20 dB. Identical samples have no
  // logarithm and print -999.
  std::printf("  %-34s %6.3f %%  difference %6.1f dB", name, r.cost * 100,
              diff > 0 ? 10 * std::log10(diff / power) : -999.0);
  std::printf("  bands dB:");
  for (int b = 0; b < kBands; ++b)
    std::printf(" %+5.1f", refBands[b] > 0 && bands[b] > 0 ? 10 * std::log10(bands[b] / refBands[b]) : 0.0);
  std::printf("\n");
}

void CompareSettings() {
  const std::string bytes = BenchPiece();
  plat::MidiFile song;
  std::string error;
  if (!plat::ParseMidiFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &song, &error)) {
    std::fprintf(stderr, "bench piece: %s\n", error.c_str());
    return;
  }
  // Today's render: 22 kHz, fourth-order interpolation, 256 voices, reverb, no chorus.
  const plat::SynthSettings before{22050, 256, 4, true, false};
  const Render ref = RenderPiece(song, before);
  const auto refBands = BandPower(ref.samples);
  std::printf("synthesizer settings on the piece (%d s; median of 5; difference = error power\n"
              "against the render before any change; bands = octave levels against it, 31 Hz .. 16 kHz):\n",
              kCompareSeconds);
  // The reference against itself gives the baseline cost, with a difference of -999 and band
  // levels of 0.
  Compare("before (22 kHz, 4th order, 256 v.)", ref, refBands, ref);
  struct Variant {
    const char* name;
    plat::SynthSettings s;
  };
  // The values follow the order of the reference above: rate, voices, interpolation order, reverb,
  // chorus.
  const Variant variants[] = {
      {"music setting now", plat::kMusicSynth},
      {"128 voices", {22050, 128, 4, true, false}},
      {"64 voices", {22050, 64, 4, true, false}},
      {"48 voices", {22050, 48, 4, true, false}},
      {"32 voices", {22050, 32, 4, true, false}},
      {"linear interpolation", {22050, 256, 1, true, false}},
      {"no reverb", {22050, 256, 4, false, false}},
      {"64 voices, linear", {22050, 64, 1, true, false}},
      {"44.1 kHz (no rate halving)", {kRate, 256, 4, true, false}},
  };
  for (const Variant& var : variants) Compare(var.name, ref, refBands, RenderPiece(song, var.s));
  // The mixer asks for what the output device asks for; larger requests save only call overhead.
  Compare("music setting, 256-frame blocks", ref, refBands, RenderPiece(song, plat::kMusicSynth, 256));
  Compare("music setting, 4096-frame blocks", ref, refBands, RenderPiece(song, plat::kMusicSynth, 4096));
}

}  // namespace

int main() {
  const double effects = Median([] { return Run(true, false); });
  const double music = Median([] { return Run(false, true); });
  const double both = Median([] { return Run(true, true); });
  std::printf("mixer, 19 effects:              %.3f %% of one core\n", effects * 100);
  std::printf("sequencer and synthesizer:      %.3f %% of one core\n", music * 100);
  std::printf("19 effects and one MIDI piece:  %.3f %% of one core (target under 2 %%)\n", both * 100);
  std::printf("synthesizer voices at most:     %d\n", gMaxVoices);
  std::printf("(medians of 5 runs)\n");
  CompareSettings();
  // Only the combined load decides the exit code; the comparison of settings is for reading.
  return both < 0.02 ? 0 : 1;
}
