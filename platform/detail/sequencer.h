// Plays parsed MIDI files into a synthesizer, frame-exact, with changes at bar lines.
// Time advances only by Render; everything else acts at the current frame.
// Bar lines come from the playing piece's tempo map and time signatures, counted from the
// start of its current pass; a bar line at the current frame counts as begun, and the end of
// a pass is a bar line too. A piece played at once drops a queued change.
#pragma once
#include <array>
#include <bitset>
#include <cstdint>

#include "platform/detail/midi_file.h"

namespace plat {

// A synthesizer fed with channel messages between renders.
class MidiSink {
 public:
  virtual ~MidiSink() = default;
  virtual void Message(uint8_t status, uint8_t data1, uint8_t data2) = 0;
  // Writes frames of interleaved stereo.
  virtual void Render(float* out, int frames) = 0;
  // Voices sounding now, where the synthesizer counts them.
  virtual int ActiveVoices() const { return -1; }
};

class Sequencer {
 public:
  Sequencer(MidiSink* sink, int rate) : sink_(sink), rate_(rate) {}

  // Replaces what plays at once; repeats n plays the piece n + 1 times.
  void PlayNow(const MidiFile* song, uint32_t repeats);
  // Changes to song at the next bar line of the playing piece, or at once when nothing plays.
  void Transition(const MidiFile* song, uint32_t repeats);
  // Stops song, playing or pending; null stops everything.
  void Stop(const MidiFile* song);
  void Render(float* out, int frames);

  const MidiFile* playing() const { return cur_.song; }
  const MidiFile* pending() const { return next_.song; }
  uint64_t pendingFrame() const { return nextStart_; }
  uint64_t frame() const { return now_; }
  uint64_t FramesOf(double micros) const;

 private:
  struct Run {
    const MidiFile* song = nullptr;
    uint64_t start = 0;  // frame of this pass's beginning
    uint32_t passesLeft = 0;
    size_t cursor = 0;
  };

  void Dispatch();
  uint64_t NextBarFrame() const;
  uint64_t NextDueFrame() const;
  void Send(uint8_t status, uint8_t d1, uint8_t d2);
  void ReleaseNotes();
  void ResetChannels(bool cutSound);
  void Start(const MidiFile* song, uint32_t repeats);

  MidiSink* sink_;
  int rate_;
  uint64_t now_ = 0;
  Run cur_;
  Run next_;
  uint64_t nextStart_ = 0;
  std::array<std::bitset<128>, 16> held_{};
};

}  // namespace plat
