// Music objects: segments loaded from MIDI files, a performance that plays them through
// the sound device's mixer with a sound-font synthesizer, and a composer for changes at
// the next bar. Game-thread calls only post commands; the audio side plays them.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/detail/audio_mixer.h"
#include "platform/detail/midi_file.h"
#include "platform/detail/sequencer.h"

namespace plat {

class SoundDevice;
class MusicPerformance;

class MusicSegment {
 public:
  // Only the whole piece can loop: start and end must both be 0.
  void SetLoopPoints(uint32_t start, uint32_t end);
  void SetRepeats(uint32_t repeats) { repeats_ = repeats; }
  uint32_t repeats() const { return repeats_; }
  // The file is a Standard MIDI File / its instruments go to the performance's synthesizer:
  // both hold already (the one sound font is loaded with the port).
  void SetStandardMidiFileParam(MusicPerformance*) {}
  void Download(MusicPerformance*) {}
  void Release();
  const MidiFile& file() const { return file_; }

 private:
  friend class MusicLoader;
  MusicSegment() = default;
  MidiFile file_;
  uint32_t repeats_ = 0;
};

class MusicPerformance final : public MusicSource {
 public:
  // Plays through device (a reference is held until CloseDown).
  bool Init(SoundDevice* device);
  // The default synthesizer; false when no sound font loads.
  bool AddPort();
  // segment becomes the playing piece at once.
  void PlaySegment(MusicSegment* segment);
  // Stops segment (also when only queued); null stops everything.
  void Stop(MusicSegment* segment);
  void CloseDown();
  void Release();

  void Command(const AudioCommand& cmd) override;
  void Render(float* out, int frames) override;

  // Drops every reference to segment before it is freed.
  void Forget(const MusicSegment* segment);
  void PostTransition(MusicSegment* segment);
  int ActiveVoices() const { return synth_ ? synth_->ActiveVoices() : 0; }
  // Tests: the sequencer (null before AddPort).
  Sequencer* sequencer() { return sequencer_.get(); }

 private:
  friend MusicPerformance* CreateMusicPerformance();
  MusicPerformance();
  ~MusicPerformance() override;
  void Post(AudioCommand::Kind kind, MusicSegment* segment);

  SoundDevice* device_ = nullptr;
  std::unique_ptr<MidiSink> synth_;
  std::unique_ptr<Sequencer> sequencer_;
  bool attached_ = false;
};

class MusicComposer {
 public:
  // Changes from the playing piece to segment at the next bar line.
  void AutoTransition(MusicPerformance* performance, MusicSegment* segment);
  void Release() { delete this; }

 private:
  friend MusicComposer* CreateMusicComposer();
  MusicComposer() = default;
};

class MusicLoader {
 public:
  // Null when the file is missing or not a playable MIDI file.
  MusicSegment* LoadSegment(const std::string& path);
  void Release() { delete this; }

 private:
  friend MusicLoader* CreateMusicLoader();
  MusicLoader() = default;
};

MusicPerformance* CreateMusicPerformance();
MusicComposer* CreateMusicComposer();
MusicLoader* CreateMusicLoader();

}  // namespace plat

namespace plat {
// The component system the music objects live in; nothing to set up here, so it always succeeds.
bool InitComponentSystem();
void ShutdownComponentSystem();
}  // namespace plat
