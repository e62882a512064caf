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
  std::vector<MidiEvent> events;              // channel events, in time order
  std::vector<MidiTempo> tempos;              // first entry at tick 0 (120 bpm unless set)
  std::vector<MidiTimeSignature> signatures;  // first entry at tick 0 (4/4 unless set)
  uint64_t endTick = 0;                       // the last End-of-Track
  double endMicros = 0;
  std::vector<double> tempoMicros;  // start time of each tempo, filled at parse

  double TickToMicros(uint64_t tick) const;
  // The tick at a time (rounded down) through the tempo map.
  uint64_t MicrosToTick(double micros) const;
  // Bar lines: tick 0, and from each time signature on, every bar of that signature; bar
  // lines are worked out when asked, never listed for a whole piece.
  // The last bar line at or before tick (0 when there is none).
  uint64_t BarAtOrBefore(uint64_t tick) const;
  // The first bar line after the bar line at `bar`; endTick when none lies before the end.
  uint64_t BarAfter(uint64_t bar) const;
};

// False (with a reason) for anything that is not a readable format 0 or 1 file.
bool ParseMidiFile(const uint8_t* bytes, size_t size, MidiFile* out, std::string* error);
bool LoadMidiFile(const std::string& path, MidiFile* out, std::string* error);

}  // namespace plat
