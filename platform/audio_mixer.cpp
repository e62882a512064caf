/*
 * Mixes 16-bit stereo voices and an optional music source into one output stream. Post queues
 * commands without the lock unless the queue is full; Render and each change to the voice list or
 * music source drain the published ones under mutex_ first, so commands act in posting order.
 * Slots and staged_ are written outside the lock, so posts must come from one thread at a time.
 */
#include "platform/detail/audio_mixer.h"

#include <algorithm>

namespace plat {

Mixer::Mixer(int rate) : rate_(rate), sum_(kChunkFrames * 2), musicBuf_(kChunkFrames * 2) {}

void Mixer::AddVoice(MixVoice* voice) {
  std::lock_guard lock(mutex_);
  DrainLocked();
  voices_.push_back(voice);
}

void Mixer::RemoveVoice(MixVoice* voice) {
  std::lock_guard lock(mutex_);
  // Commands staged in an open batch may name the voice: apply them before it goes.
  Publish();
  DrainLocked();
  voices_.erase(std::remove(voices_.begin(), voices_.end(), voice), voices_.end());
}

void Mixer::SetMusic(MusicSource* music) {
  std::lock_guard lock(mutex_);
  DrainLocked();
  music_ = music;
}

// Runs fn with rendering shut out and published commands already applied, so it sees settled voice
// state.
void Mixer::Synchronize(const std::function<void()>& fn) {
  std::lock_guard lock(mutex_);
  DrainLocked();
  fn();
}

void Mixer::Post(const AudioCommand& cmd) {
  if (staged_ - head_.load(std::memory_order_acquire) >= kQueueSize) {
    // The renderer is not keeping up (or no device runs): apply what waits ourselves.
    std::lock_guard lock(mutex_);
    Publish();
    DrainLocked();
  }
  // The slot is filled before Publish, so the renderer cannot read a half-written command.
  queue_[staged_ % kQueueSize] = cmd;
  ++staged_;
  if (batchDepth_ == 0) Publish();
}

// Only the outermost EndBatch publishes.
void Mixer::EndBatch() {
  if (--batchDepth_ == 0) Publish();
}

void Mixer::DrainLocked() {
  const uint32_t end = tail_.load(std::memory_order_acquire);
  uint32_t head = head_.load(std::memory_order_relaxed);
  while (head != end) {
    Apply(queue_[head % kQueueSize]);
    ++head;
  }
  head_.store(head, std::memory_order_release);
}

void Mixer::Apply(const AudioCommand& cmd) {
  switch (cmd.kind) {
    // Position counts frames, while the vector holds two samples per frame: with 200 samples, a
    // voice at position 100 stays silent until it is moved back.
    case AudioCommand::kPlay: cmd.voice->playing = cmd.voice->position * 2 < cmd.voice->frames.size(); break;
    case AudioCommand::kStop: cmd.voice->playing = false; break;
    case AudioCommand::kSetPosition:
      // Clamping to the end keeps the unsigned subtraction in Render from wrapping.
      cmd.voice->position = std::min<size_t>(cmd.value, cmd.voice->frames.size() / 2);
      break;
    case AudioCommand::kMusicPlayNow:
    case AudioCommand::kMusicTransition:
    case AudioCommand::kMusicStop:
      if (music_) music_->Command(cmd);
      break;
  }
}

void Mixer::Render(int16_t* out, int frames) {
  std::lock_guard lock(mutex_);
  DrainLocked();
  while (frames > 0) {
    const int n = std::min(frames, kChunkFrames);
    const size_t samples = static_cast<size_t>(n) * 2;
    std::fill(sum_.begin(), sum_.begin() + samples, 0);
    if (music_) {
      music_->Render(musicBuf_.data(), n);
      for (size_t i = 0; i < samples; ++i) {
        const float v = std::clamp(musicBuf_[i], -2.0f, 2.0f);
        sum_[i] += static_cast<int32_t>(v * 32767.0f);
      }
    }
    for (MixVoice* v : voices_) {
      if (!v->playing) continue;
      const size_t left = v->frames.size() / 2 - v->position;
      const size_t count = std::min<size_t>(left, static_cast<size_t>(n)) * 2;
      const int16_t* src = v->frames.data() + v->position * 2;
      for (size_t i = 0; i < count; ++i) sum_[i] += src[i];
      v->position += count / 2;
      if (v->position * 2 >= v->frames.size()) v->playing = false;  // played once through
    }
    // Saturates instead of wrapping: 30000 + 10000 gives 32767, not -25536.
    for (size_t i = 0; i < samples; ++i) out[i] = static_cast<int16_t>(std::clamp(sum_[i], -32768, 32767));
    out += samples;
    frames -= n;
  }
}

}  // namespace plat
