// Sound device and static sound buffers. A buffer holds samples in its own wave format
// (PCM, 8-bit unsigned or 16-bit signed, mono or stereo, any rate); at Unlock they are
// converted once to the device's format for the mixer.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/detail/audio_mixer.h"

namespace plat {

// The wave format record as stored in a "fmt " chunk (little-endian, 18 bytes), followed
// by the extensible format's 22 bytes when present.
struct WaveFormat {
  uint16_t formatTag = 0;
  uint16_t channels = 0;
  uint32_t samplesPerSec = 0;
  uint32_t avgBytesPerSec = 0;
  uint16_t blockAlign = 0;
  uint16_t bitsPerSample = 0;
  uint16_t cbSize = 0;
  std::array<uint8_t, 22> extension{};  // valid bits, channel mask, sub-format identifier
  size_t extensionBytes = 0;
};
constexpr size_t kWaveFormatRecordSize = 18;
constexpr size_t kWaveFormatExtensionSize = 22;
constexpr uint16_t kWaveFormatPcm = 1;
constexpr uint16_t kWaveFormatExtensible = 0xFFFE;

// Decodes the first bytes of a "fmt " chunk; missing bytes stay zero.
WaveFormat DecodeWaveFormat(const uint8_t* bytes, size_t count);
// Whether a static buffer of this format and size can be made.
bool WaveFormatPlayable(const WaveFormat& fmt, uint32_t bytes);
// Converts samples of fmt into interleaved stereo 16-bit frames at rate (linear interpolation).
std::vector<int16_t> ConvertToDeviceFormat(const WaveFormat& fmt, const uint8_t* data, size_t bytes, int rate);
// Bytes ConvertToDeviceFormat makes of `bytes` bytes of fmt.
uint64_t DeviceBytesFor(const WaveFormat& fmt, uint32_t bytes, int rate);

enum class SoundResult { kOk, kBufferLost };

class SoundDevice;

class SoundBuffer {
 public:
  // Locks bytes from offset; a range past the end wraps into the second part.
  bool Lock(uint32_t offset, uint32_t bytes, void** part1, uint32_t* bytes1, void** part2, uint32_t* bytes2);
  // Commits the locked bytes: the mixer gets them in its own format.
  void Unlock(void* part1, uint32_t bytes1, void* part2, uint32_t bytes2);
  // Plays once from the current position to the end.
  SoundResult Play();
  void Stop();
  void SetCurrentPosition(uint32_t bytes);
  bool Restore() { return true; }  // buffers are never lost here
  void Release();

 private:
  friend class SoundDevice;
  SoundBuffer(SoundDevice* device, const WaveFormat& fmt, uint32_t bytes, bool primary);
  ~SoundBuffer();

  SoundDevice* device_;
  WaveFormat format_;
  bool primary_;
  bool registered_ = false;
  std::vector<uint8_t> raw_;
  MixVoice voice_;
};

class SoundDevice {
 public:
  bool SetCooperativeLevelNormal() { return true; }
  SoundBuffer* CreatePrimaryBuffer();
  // Null for a format the mixer cannot play, a buffer shorter than 4 bytes, or one whose
  // samples at the device rate would take more than 64 MB.
  SoundBuffer* CreateBuffer(const WaveFormat& fmt, uint32_t bytes);
  // Drops the caller's reference; the device closes when its buffers and users are gone.
  void Release();
  void AddRef() { ++refs_; }

  Mixer& mixer() { return *mixer_; }

 private:
  friend SoundDevice* CreateSoundDevice();
  explicit SoundDevice(int rate);
  ~SoundDevice();

  int refs_ = 1;
  uint32_t sdlDevice_ = 0;
  std::unique_ptr<Mixer> mixer_;
};

// Opens the default audio output (stereo, 16-bit, 44100 Hz); null when it cannot.
SoundDevice* CreateSoundDevice();

}  // namespace plat
