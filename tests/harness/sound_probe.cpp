/*
 * Gives each probed sound its own pair of bits in the sample value, so one mixed frame shows which
 * waves are at their first sample. The constructor fills the global wave buffers, Started renders
 * a frame and decodes it, and the destructor releases the sounds.
 */
#include "harness/sound_probe.h"

#include <cstdint>
#include <cstring>

#include "engine/options.h"
#include "engine/sound.h"
#include "platform/testing.h"
#include "platform/wave_buffer.h"

namespace harness {
namespace {

constexpr int kRate = 44100;
constexpr int kFrames = 4096;  // far longer than one render step

// Id k of the probe: its first frame reads as bit 2k, every later frame as bit 2k + 1.
plat::SoundBuffer* MakeVoice(int k) {
  plat::WaveFormat f;
  f.formatTag = plat::kWaveFormatPcm;
  f.channels = 1;
  f.samplesPerSec = kRate;
  f.avgBytesPerSec = kRate * 2;
  f.blockAlign = 2;
  f.bitsPerSample = 16;
  // With k at most 6 the largest sample is 2 << 12 = 8192, and all bits together make 16383, so
  // summed voices fit int16_t.
  std::vector<int16_t> samples(kFrames, static_cast<int16_t>(2 << (2 * k)));
  samples[0] = static_cast<int16_t>(1 << (2 * k));
  const uint32_t bytes = kFrames * 2;
  plat::SoundBuffer* b = gDirectSound->CreateBuffer(f, bytes);
  void* p1 = nullptr;
  void* p2 = nullptr;
  uint32_t n1 = 0, n2 = 0;
  if (b && b->Lock(0, bytes, &p1, &n1, &p2, &n2)) {
    std::memcpy(p1, samples.data(), n1);
    b->Unlock(p1, n1, p2, n2);
  }
  return b;
}

}  // namespace

SoundProbe::SoundProbe(std::initializer_list<int> ids) : ids_(ids) {
  plat::SetOfflineAudioForTests(kRate);
  gOptions.sound = 1;
  if (!InitDirectSound(plat::WindowHandleForTests())) return;
  for (size_t k = 0; k < ids_.size() && k < 7; ++k) gWaveBuffers[ids_[k]] = MakeVoice(static_cast<int>(k));
}

SoundProbe::~SoundProbe() {
  ReleaseSounds();
  plat::SetOfflineAudioForTests(0);
  gOptions.sound = 0;
}

std::set<int> SoundProbe::Started() {
  std::set<int> heard;
  if (!gDirectSound) return heard;
  int16_t out[2] = {0, 0};
  gDirectSound->mixer().Render(out, 1);
  for (size_t k = 0; k < ids_.size() && k < 7; ++k) {
    // For k = 2 a fresh start adds 16 and a wave already under way adds 32, so only bit 4 counts.
    if (out[0] & (1 << (2 * k))) heard.insert(ids_[k]);
  }
  return heard;
}

}  // namespace harness
