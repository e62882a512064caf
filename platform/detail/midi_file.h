// Standard MIDI Files (format 0 and 1, ticks per quarter note): the channel events of all
// tracks in time order, the tempo map, the time signatures and the length.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace plat {

struct MidiEvent {
  uint64_t tick = 0;
  double micros = 0;  // from the start, through the tempo map
  uint8_t status = 0;
  uint8_t data1 = 0;
  uint8_t data2 = 0;
};

struct MidiTempo {
  uint64_t tick;
  uint32_t microsPerQuarter;
};

struct MidiTimeSignature {
  uint64_t tick;
  uint8_t numerator;
  uint8_t denominatorPower;  // the denominator is 2 to this power
};

struct MidiFile {
  uint16_t format = 0;
  uint16_t ticksPerQuarter = 0;
  std::vector<MidiEvent> events;             // channel events, in time order
  std::vector<MidiTempo> tempos;             // first entry at tick 0 (120 bpm unless set)
  std::vector<MidiTimeSignature> signatures;  // first entry at tick 0 (4/4 unless set)
  uint64_t endTick = 0;                      // the last End-of-Track
  double endMicros = 0;
  std::vector<double> bars;                  // BarLineMicros(), kept at parse

  double TickToMicros(uint64_t tick) const;
  // Start times of the bars inside [0, end), in microseconds; a time signature starts a bar.
  std::vector<double> BarLineMicros() const;
};

// False (with a reason) for anything that is not a readable format 0 or 1 file.
bool ParseMidiFile(const uint8_t* bytes, size_t size, MidiFile* out, std::string* error);
bool LoadMidiFile(const std::string& path, MidiFile* out, std::string* error);

}  // namespace plat
