/*
 * Gives each sound buffer a raw byte store in its own wave format and hands the mixer a converted
 * copy as interleaved stereo 16-bit frames. Data goes from Lock, which exposes the raw bytes,
 * through Unlock, which converts them and registers the voice, to the mixer, which the SDL
 * callback asks for output. Play, Stop and SetCurrentPosition post commands about that voice, so
 * they have no effect before the first Unlock. Buffers hold a counted reference on their device,
 * which keeps the mixer alive until the last of them is released.
 */
#include "platform/wave_buffer.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "platform/le_bytes.h"
#include "platform/testing.h"

namespace plat {
namespace {

constexpr int kDeviceRate = 44100;
constexpr uint32_t kMinBufferBytes = 4;
constexpr uint32_t kMinRate = 100;
constexpr uint32_t kMaxRate = 200000;
// Sub-format identifier of PCM inside the extensible format.
constexpr std::array<uint8_t, 16> kPcmSubFormat = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                                                   0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
// The mixer holds every buffer converted to the device rate; a low-rate buffer grows by the
// ratio of the rates, so the converted size is what is bounded (minutes of sound).
constexpr uint64_t kMaxDeviceBytes = uint64_t{64} << 20;
// A positive rate makes CreateSoundDevice build a device with a mixer but no SDL output.
int gOfflineRate = 0;
int gOpenOutputs = 0;

void AudioCallback(void* userdata, Uint8* stream, int len) {
  // One output frame is two 16-bit samples, 4 bytes, so a 2048-byte request renders 512 frames.
  static_cast<Mixer*>(userdata)->Render(reinterpret_cast<int16_t*>(stream), len / 4);
}

int16_t SampleAt(const WaveFormat& fmt, const uint8_t* data, size_t frame, int channel) {
  // Mono has one sample per frame, so both output channels read channel 0.
  const int ch = fmt.channels == 1 ? 0 : channel;
  // Unsigned 8-bit samples centre on 128: 0 becomes -32768, 128 becomes 0 and 255 becomes 32512.
  if (fmt.bitsPerSample == 8) return static_cast<int16_t>((data[frame * fmt.blockAlign + ch] - 128) * 256);
  const uint8_t* p = data + frame * fmt.blockAlign + ch * 2;
  return static_cast<int16_t>(Le16(p));
}

}  // namespace

WaveFormat DecodeWaveFormat(const uint8_t* bytes, size_t count) {
  // The zeroed 40-byte copy lets a short record be decoded without reading past its end: a 16-byte
  // one yields cbSize 0 and extensionBytes 0.
  std::array<uint8_t, kWaveFormatRecordSize + kWaveFormatExtensionSize> b{};
  std::memcpy(b.data(), bytes, std::min(count, b.size()));
  WaveFormat f;
  f.formatTag = Le16(&b[0]);
  f.channels = Le16(&b[2]);
  f.samplesPerSec = Le32(&b[4]);
  f.avgBytesPerSec = Le32(&b[8]);
  f.blockAlign = Le16(&b[12]);
  f.bitsPerSample = Le16(&b[14]);
  f.cbSize = Le16(&b[16]);
  f.extensionBytes =
      count > kWaveFormatRecordSize ? std::min(count - kWaveFormatRecordSize, kWaveFormatExtensionSize) : 0;
  std::memcpy(f.extension.data(), &b[kWaveFormatRecordSize], kWaveFormatExtensionSize);
  return f;
}

bool WaveFormatPlayable(const WaveFormat& f, uint32_t bytes) {
  if (f.formatTag == kWaveFormatExtensible) {
    if (f.cbSize < kWaveFormatExtensionSize || f.extensionBytes < kWaveFormatExtensionSize) return false;
    // The identifier starts at byte 6 of the extension, after 2 bytes of valid bits and 4 of
    // channel mask.
    if (!std::equal(kPcmSubFormat.begin(), kPcmSubFormat.end(), f.extension.begin() + 6)) return false;
  } else if (f.formatTag != kWaveFormatPcm) {
    return false;
  }
  if (f.channels != 1 && f.channels != 2) return false;
  if (f.bitsPerSample != 8 && f.bitsPerSample != 16) return false;
  // SampleAt steps through the data by blockAlign but places channels by sample size, so the two
  // must agree: 16-bit stereo needs exactly 4.
  if (f.blockAlign != f.channels * f.bitsPerSample / 8) return false;
  if (f.samplesPerSec < kMinRate || f.samplesPerSec > kMaxRate) return false;
  return bytes >= kMinBufferBytes;
}

std::vector<int16_t> ConvertToDeviceFormat(const WaveFormat& f, const uint8_t* data, size_t bytes, int rate) {
  std::vector<int16_t> out;
  // A trailing partial frame is dropped by the division.
  const size_t srcFrames = f.blockAlign ? bytes / f.blockAlign : 0;
  if (srcFrames == 0 || rate <= 0 || f.samplesPerSec == 0) return out;
  if (f.samplesPerSec == static_cast<uint32_t>(rate)) {
    out.resize(srcFrames * 2);
    for (size_t i = 0; i < srcFrames; ++i) {
      out[i * 2] = SampleAt(f, data, i, 0);
      out[i * 2 + 1] = SampleAt(f, data, i, 1);
    }
    return out;
  }
  // Source position of output frame i is i * srcRate / rate, kept exact as a fraction.
  const uint64_t srcRate = f.samplesPerSec;
  // The last output frame never lies past the last source frame. Three frames at 22050 Hz give 2 *
  // 44100 / 22050 + 1 = 5 frames at 44100 Hz. DeviceBytesFor repeats this formula, so the two must
  // change together.
  const size_t dstFrames = static_cast<size_t>((srcFrames - 1) * static_cast<uint64_t>(rate) / srcRate) + 1;
  out.resize(dstFrames * 2);
  for (size_t i = 0; i < dstFrames; ++i) {
    const uint64_t num = i * srcRate;
    const size_t s0 = static_cast<size_t>(num / rate);
    // The final source frame has no successor and is blended with itself.
    const size_t s1 = std::min(s0 + 1, srcFrames - 1);
    // The fraction is in 1/65536 steps. In the 22050 to 44100 case, output frame 1 has num 22050,
    // s0 0 and frac 32768, halfway between source frames 0 and 1.
    const int64_t frac = static_cast<int64_t>((num % rate) * 65536 / rate);
    for (int ch = 0; ch < 2; ++ch) {
      const int64_t a = SampleAt(f, data, s0, ch);
      const int64_t b = SampleAt(f, data, s1, ch);
      out[i * 2 + ch] = static_cast<int16_t>(a + (((b - a) * frac) >> 16));
    }
  }
  return out;
}

// ---- buffers ----

SoundBuffer::SoundBuffer(SoundDevice* device, const WaveFormat& fmt, uint32_t bytes, bool primary)
    : device_(device), format_(fmt), primary_(primary), raw_(bytes, 0) {
  device_->AddRef();
}

SoundBuffer::~SoundBuffer() = default;

bool SoundBuffer::Lock(uint32_t offset, uint32_t bytes, void** part1, uint32_t* bytes1, void** part2,
                       uint32_t* bytes2) {
  const uint32_t size = static_cast<uint32_t>(raw_.size());
  if (primary_ || offset >= size || bytes > size) return false;
  // With 1000 bytes, offset 900 and a request of 300, the first part gets 100 bytes and the second
  // gets 200 from the start of the buffer.
  const uint32_t first = std::min(bytes, size - offset);
  *part1 = raw_.data() + offset;
  *bytes1 = first;
  if (part2) *part2 = first < bytes ? raw_.data() : nullptr;
  if (bytes2) *bytes2 = bytes - first;
  return true;
}

// The arguments are ignored: the whole buffer is converted again, whichever range was locked.
void SoundBuffer::Unlock(void*, uint32_t, void*, uint32_t) {
  if (primary_) return;
  Mixer& mixer = device_->mixer();
  std::vector<int16_t> frames = ConvertToDeviceFormat(format_, raw_.data(), raw_.size(), mixer.rate());
  // The frames are in place before the mixer first learns of the voice; later changes go through
  // Synchronize because the mixer already holds its address.
  if (!registered_) {
    voice_.frames = std::move(frames);
    mixer.AddVoice(&voice_);
    registered_ = true;
    return;
  }
  mixer.Synchronize([&] {
    voice_.frames = std::move(frames);
    // Positions count stereo frames, hence the division by 2; the clamp keeps the position within
    // the new data.
    voice_.position = std::min(voice_.position, voice_.frames.size() / 2);
  });
}

SoundResult SoundBuffer::Play() {
  if (registered_) device_->mixer().Post({AudioCommand::kPlay, &voice_, nullptr, 0});
  return SoundResult::kOk;
}

void SoundBuffer::Stop() {
  if (registered_) device_->mixer().Post({AudioCommand::kStop, &voice_, nullptr, 0});
}

void SoundBuffer::SetCurrentPosition(uint32_t bytes) {
  if (!registered_ || format_.blockAlign == 0) return;
  const uint64_t srcFrame = bytes / format_.blockAlign;
  // Converts a byte offset to a device frame: byte 1000 of 16-bit mono at 22050 Hz is source frame
  // 500, device frame 1000 at 44100 Hz.
  const uint64_t frame = srcFrame * static_cast<uint64_t>(device_->mixer().rate()) / format_.samplesPerSec;
  device_->mixer().Post({AudioCommand::kSetPosition, &voice_, nullptr, static_cast<uint32_t>(frame)});
}

void SoundBuffer::Release() {
  // The mixer holds a pointer to voice_, so the voice must leave it before this object is deleted.
  if (registered_) device_->mixer().RemoveVoice(&voice_);
  // Copied first because device_ is gone after the delete, and dropping the reference may destroy
  // the device.
  SoundDevice* device = device_;
  delete this;
  device->Release();
}

// ---- device ----

SoundDevice::SoundDevice(int rate) : mixer_(std::make_unique<Mixer>(rate)) {}

SoundDevice::~SoundDevice() {
  if (sdlDevice_ != 0) {
    // Closing the output stops the callback before mixer_, which it renders from, is destroyed as
    // a member.
    SDL_CloseAudioDevice(sdlDevice_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    --gOpenOutputs;
  }
}

// A primary buffer has no bytes and never registers a voice: Lock refuses it and Unlock returns at
// once.
SoundBuffer* SoundDevice::CreatePrimaryBuffer() { return new SoundBuffer(this, WaveFormat{}, 0, true); }

uint64_t DeviceBytesFor(const WaveFormat& fmt, uint32_t bytes, int rate) {
  const uint64_t srcFrames = fmt.blockAlign ? bytes / fmt.blockAlign : 0;
  if (srcFrames == 0 || rate <= 0 || fmt.samplesPerSec == 0) return 0;
  const uint64_t frames = fmt.samplesPerSec == static_cast<uint32_t>(rate)
                              ? srcFrames
                              : (srcFrames - 1) * static_cast<uint64_t>(rate) / fmt.samplesPerSec + 1;
  return frames * 4;
}

SoundBuffer* SoundDevice::CreateBuffer(const WaveFormat& fmt, uint32_t bytes) {
  if (!WaveFormatPlayable(fmt, bytes)) return nullptr;
  // MENDED: a low-rate buffer was converted whatever its size (1 MB at 100 Hz made 1.8 GB).
  if (DeviceBytesFor(fmt, bytes, mixer_->rate()) > kMaxDeviceBytes) return nullptr;
  return new SoundBuffer(this, fmt, bytes, false);
}

void SoundDevice::Release() {
  if (--refs_ == 0) delete this;
}

SoundDevice* CreateSoundDevice() {
  if (gOfflineRate > 0) return new SoundDevice(gOfflineRate);
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return nullptr;
  auto* device = new SoundDevice(kDeviceRate);
  SDL_AudioSpec want{};
  want.freq = kDeviceRate;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = 512;  // about 12 ms: effects follow the 60 Hz ticks closely
  want.callback = AudioCallback;
  want.userdata = &device->mixer();
  SDL_AudioSpec have{};
  // No format changes allowed: SDL converts to whatever the hardware needs.
  const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (id == 0) {
    // sdlDevice_ is still 0 here, so the destructor leaves the audio subsystem alone and it is
    // closed separately below.
    delete device;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  device->sdlDevice_ = id;
  ++gOpenOutputs;
  // SDL opens audio devices paused; this starts the callback.
  SDL_PauseAudioDevice(id, 0);
  return device;
}

void SetOfflineAudioForTests(int rate) { gOfflineRate = rate; }
bool AudioOutputOpen() { return gOpenOutputs > 0; }

}  // namespace plat
