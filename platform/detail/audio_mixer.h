// The software mixer behind the sound device: stereo 16-bit frames at the device rate.
// The game thread posts commands; the render call (the audio callback, or a test) drains
// them at the start of each block, then mixes the playing voices and the music.
#pragma once
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace plat {

// Audio-thread state of one sound buffer, already in the device format.
struct MixVoice {
  std::vector<int16_t> frames;  // interleaved left/right
  size_t position = 0;          // in frames
  bool playing = false;
};

class MusicSegment;

struct AudioCommand {
  enum Kind : uint8_t { kPlay, kStop, kSetPosition, kMusicPlayNow, kMusicTransition, kMusicStop };
  Kind kind = kStop;
  MixVoice* voice = nullptr;
  const MusicSegment* segment = nullptr;  // kMusicStop: null stops everything
  uint32_t value = 0;                     // frame position or repeat count
};

// What the mixer adds on top of the sound effects.
class MusicSource {
 public:
  virtual ~MusicSource() = default;
  virtual void Command(const AudioCommand& cmd) = 0;
  // Writes frames of interleaved stereo in [-1, 1].
  virtual void Render(float* out, int frames) = 0;
};

class Mixer {
 public:
  explicit Mixer(int rate);
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;

  int rate() const { return rate_; }

  // Structural changes wait for the block being rendered, so the renderer never sees freed data.
  void AddVoice(MixVoice* voice);
  void RemoveVoice(MixVoice* voice);
  void SetMusic(MusicSource* music);
  // Runs fn while no block renders, after the posted commands have been applied.
  void Synchronize(const std::function<void()>& fn);

  // Game thread only. Commands posted between BeginBatch and EndBatch reach the renderer together.
  void Post(const AudioCommand& cmd);
  void BeginBatch() { ++batchDepth_; }
  void EndBatch();

  // Mixes frames of interleaved stereo into out.
  void Render(int16_t* out, int frames);

 private:
  static constexpr uint32_t kQueueSize = 1024;
  static constexpr int kChunkFrames = 1024;

  void Publish() { tail_.store(staged_, std::memory_order_release); }
  void DrainLocked();
  void Apply(const AudioCommand& cmd);

  int rate_;
  std::mutex mutex_;  // held while a block renders and during structural changes
  std::vector<MixVoice*> voices_;
  MusicSource* music_ = nullptr;
  std::array<AudioCommand, kQueueSize> queue_{};
  std::atomic<uint32_t> head_{0};  // next command to apply (renderer side)
  std::atomic<uint32_t> tail_{0};  // end of the published commands
  uint32_t staged_ = 0;            // end of the written commands (game thread)
  int batchDepth_ = 0;
  std::vector<int32_t> sum_;
  std::vector<float> musicBuf_;
};

// RAII form of BeginBatch/EndBatch.
class AudioBatch {
 public:
  explicit AudioBatch(Mixer* mixer) : mixer_(mixer) {
    if (mixer_) mixer_->BeginBatch();
  }
  ~AudioBatch() {
    if (mixer_) mixer_->EndBatch();
  }
  AudioBatch(const AudioBatch&) = delete;
  AudioBatch& operator=(const AudioBatch&) = delete;

 private:
  Mixer* mixer_;
};

}  // namespace plat
