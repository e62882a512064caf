// Music: the MIDI file reader, then the sequencer for 30 simulated seconds with repeats and a
// transition, into a synthesizer stub that counts what it is sent.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "platform/detail/midi_file.h"
#include "platform/detail/sequencer.h"

namespace {

class CountingSink : public plat::MidiSink {
 public:
  uint64_t messages = 0;
  void Message(uint8_t, uint8_t, uint8_t) override { ++messages; }
  void Render(float* out, int n) override { std::fill(out, out + n * 2, 0.0f); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  plat::MidiFile song;
  std::string error;
  if (!plat::ParseMidiFile(data, size, &song, &error)) return 0;
  // Each event is sent once per pass, plus the note-offs and resets of a pass or a change.
  const uint64_t perPass = song.events.size() + 16 * 200;
  CountingSink sink;
  constexpr int kRate = 8000, kBlock = 256;
  plat::Sequencer seq(&sink, kRate);
  plat::MidiFile second = song;
  seq.PlayNow(&song, 2);
  std::vector<float> buf(2 * kBlock);
  const int blocks = 30 * kRate / kBlock;
  uint64_t before = 0;
  for (int b = 0; b < blocks; ++b) {
    if (b == blocks / 3) seq.Transition(&second, 1);
    seq.Render(buf.data(), kBlock);
    // One block can wrap a short piece many times, but never without bound.
    FUZZ_CHECK(sink.messages - before <= perPass * (kBlock + 4));
    before = sink.messages;
  }
  return 0;
}
