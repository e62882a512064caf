#include "platform/detail/midi_file.h"

#include <algorithm>

#include "platform/file_io.h"

namespace plat {
namespace {

constexpr uint32_t kDefaultTempo = 500000;  // 120 bpm
constexpr uint64_t kMaxTick = uint64_t{1} << 40;

uint32_t Be32(const uint8_t* p) { return static_cast<uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]; }
uint16_t Be16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }

class TrackReader {
 public:
  TrackReader(const uint8_t* p, size_t n) : p_(p), n_(n) {}
  bool AtEnd() const { return i_ >= n_; }
  bool Byte(uint8_t* b) {
    if (i_ >= n_) return false;
    *b = p_[i_++];
    return true;
  }
  bool Peek(uint8_t* b) const {
    if (i_ >= n_) return false;
    *b = p_[i_];
    return true;
  }
  bool Number(uint32_t* v) {  // variable-length quantity, at most four bytes
    *v = 0;
    for (int k = 0; k < 4; ++k) {
      uint8_t b;
      if (!Byte(&b)) return false;
      *v = *v << 7 | (b & 0x7F);
      if (!(b & 0x80)) return true;
    }
    return false;
  }
  bool Skip(uint32_t count, const uint8_t** at = nullptr) {
    if (count > n_ - i_) return false;
    if (at) *at = p_ + i_;
    i_ += count;
    return true;
  }

 private:
  const uint8_t* p_;
  size_t n_;
  size_t i_ = 0;
};

int DataBytes(uint8_t status) {
  const uint8_t kind = status & 0xF0;
  return kind == 0xC0 || kind == 0xD0 ? 1 : 2;
}

// Bytes of data after a system status byte inside a track (meta and system-exclusive
// events are read on their own).
int SystemDataBytes(uint8_t status) {
  switch (status) {
    case 0xF1:
    case 0xF3: return 1;
    case 0xF2: return 2;
    default: return 0;
  }
}

// Reads one track into out. `cut`: the chunk was cut at the end of the file, so an event cut
// short by the end ends the track instead of failing it.
bool ParseTrack(const uint8_t* p, size_t n, bool cut, MidiFile* out, uint64_t* trackEnd, std::string* error) {
  TrackReader r(p, n);
  uint64_t tick = 0, lastTick = 0;
  uint8_t running = 0;
  auto fail = [&](const char* why) {
    if (cut && r.AtEnd()) {
      *trackEnd = lastTick;
      return true;
    }
    *error = why;
    return false;
  };
  while (!r.AtEnd()) {
    uint32_t delta;
    if (!r.Number(&delta)) return fail("bad delta time");
    tick += delta;
    if (tick > kMaxTick) return *error = "track too long", false;
    uint8_t status;
    if (!r.Peek(&status)) return fail("event missing");
    if (status & 0x80) {
      r.Byte(&status);
    } else {
      if (!running) return *error = "data byte without status", false;
      status = running;
    }
    // MENDED: running status was dropped at meta and system-exclusive events and system bytes
    // failed the file, so files that players play did not load.
    // Running status goes on across meta, system-exclusive and system events, as players allow.
    if (status == 0xFF) {
      uint8_t type;
      uint32_t len;
      const uint8_t* data;
      if (!r.Byte(&type) || !r.Number(&len) || !r.Skip(len, &data)) return fail("bad meta event");
      if (type == 0x2F) {  // End-of-Track: the rest of the chunk is ignored
        *trackEnd = tick;
        return true;
      }
      if (type == 0x51 && len >= 3) {
        const uint32_t tempo = static_cast<uint32_t>(data[0]) << 16 | data[1] << 8 | data[2];
        if (tempo > 0) out->tempos.push_back({tick, tempo});
      } else if (type == 0x58 && len >= 2) {
        if (data[0] > 0 && data[1] <= 6) out->signatures.push_back({tick, data[0], data[1]});
      }
    } else if (status == 0xF0 || status == 0xF7) {
      uint32_t len;
      if (!r.Number(&len) || !r.Skip(len)) return fail("bad system exclusive event");
    } else if (status >= 0xF1) {
      // A system message carries no channel data: skipped with its data bytes.
      if (!r.Skip(static_cast<uint32_t>(SystemDataBytes(status)))) return fail("system message cut short");
    } else {
      running = status;
      MidiEvent e;
      e.tick = tick;
      e.status = status;
      if (!r.Byte(&e.data1)) return fail("event cut short");
      if (DataBytes(status) == 2 && !r.Byte(&e.data2)) return fail("event cut short");
      e.data1 &= 0x7F;
      e.data2 &= 0x7F;
      out->events.push_back(e);
    }
    lastTick = tick;
  }
  *trackEnd = tick;  // no End-of-Track: the track ends with its last event
  return true;
}

uint64_t BarTicks(const MidiTimeSignature& s, uint16_t ticksPerQuarter) {
  return (static_cast<uint64_t>(s.numerator) * ticksPerQuarter * 4) >> s.denominatorPower;
}

}  // namespace

double MidiFile::TickToMicros(uint64_t tick) const {
  if (!tempoMicros.empty() && tempoMicros.size() == tempos.size()) {
    // The last tempo that starts before tick (the first starts at 0).
    auto it =
        std::lower_bound(tempos.begin(), tempos.end(), tick, [](const MidiTempo& t, uint64_t k) { return t.tick < k; });
    if (it == tempos.begin()) return static_cast<double>(tick) * kDefaultTempo / ticksPerQuarter;
    const size_t i = static_cast<size_t>(it - tempos.begin()) - 1;
    return tempoMicros[i] + static_cast<double>(tick - tempos[i].tick) * tempos[i].microsPerQuarter / ticksPerQuarter;
  }
  double us = 0;
  uint64_t at = 0;
  uint32_t tempo = kDefaultTempo;
  for (const MidiTempo& t : tempos) {
    if (t.tick >= tick) break;
    us += static_cast<double>(t.tick - at) * tempo / ticksPerQuarter;
    at = t.tick;
    tempo = t.microsPerQuarter;
  }
  return us + static_cast<double>(tick - at) * tempo / ticksPerQuarter;
}

uint64_t MidiFile::MicrosToTick(double micros) const {
  if (!(micros > 0) || ticksPerQuarter == 0) return 0;
  size_t i = 0;
  if (!tempoMicros.empty() && tempoMicros.size() == tempos.size())
    i = static_cast<size_t>(std::upper_bound(tempoMicros.begin(), tempoMicros.end(), micros) - tempoMicros.begin());
  if (i == 0)
    return static_cast<uint64_t>(std::min(micros * ticksPerQuarter / kDefaultTempo, static_cast<double>(kMaxTick)));
  const MidiTempo& t = tempos[i - 1];
  const double more = (micros - tempoMicros[i - 1]) * ticksPerQuarter / t.microsPerQuarter;
  return t.tick + static_cast<uint64_t>(std::min(more, static_cast<double>(kMaxTick)));
}

// MENDED: bar lines were listed for the whole declared length (gigabytes for a tiny file).
uint64_t MidiFile::BarAtOrBefore(uint64_t tick) const {
  // The signature in force at tick, then back through earlier ones while they hold no bar.
  auto it = std::upper_bound(signatures.begin(), signatures.end(), tick,
                             [](uint64_t k, const MidiTimeSignature& s) { return k < s.tick; });
  while (it != signatures.begin()) {
    const MidiTimeSignature& s = *--it;
    const uint64_t bar = BarTicks(s, ticksPerQuarter);
    if (bar > 0) return s.tick + (tick - s.tick) / bar * bar;
    if (s.tick == 0) break;
    tick = s.tick - 1;
  }
  return 0;
}

uint64_t MidiFile::BarAfter(uint64_t barTick) const {
  auto it = std::upper_bound(signatures.begin(), signatures.end(), barTick,
                             [](uint64_t k, const MidiTimeSignature& s) { return k < s.tick; });
  uint64_t next = endTick;
  if (it != signatures.begin()) {
    const uint64_t bar = BarTicks(*(it - 1), ticksPerQuarter);
    if (bar > 0) next = barTick + bar;
  }
  // A later signature starts a bar of its own, unless its bars have no length.
  for (; it != signatures.end() && it->tick < next; ++it)
    if (BarTicks(*it, ticksPerQuarter) > 0) {
      next = it->tick;
      break;
    }
  return std::min(next, endTick);
}

bool ParseMidiFile(const uint8_t* bytes, size_t size, MidiFile* out, std::string* error) {
  *out = MidiFile{};
  if (size < 14 || Be32(bytes) != 0x4D546864) return *error = "not a MIDI file", false;  // "MThd"
  const uint32_t headerLen = Be32(bytes + 4);
  if (headerLen < 6 || headerLen > size - 8) return *error = "bad header", false;
  out->format = Be16(bytes + 8);
  const uint16_t tracks = Be16(bytes + 10);
  const uint16_t division = Be16(bytes + 12);
  if (out->format > 1) return *error = "only formats 0 and 1 are played", false;
  if (division & 0x8000 || division == 0) return *error = "only ticks per quarter note are supported", false;
  out->ticksPerQuarter = division;

  size_t pos = 8 + headerLen;
  int parsed = 0;
  while (parsed < tracks && size - pos >= 8) {
    const uint32_t id = Be32(bytes + pos);
    const uint32_t len = Be32(bytes + pos + 4);
    pos += 8;
    // MENDED: such a chunk failed the whole file.
    // A chunk that runs past the end of the file is cut there.
    const bool cut = len > size - pos;
    const size_t have = cut ? size - pos : len;
    if (id == 0x4D54726B) {  // "MTrk"
      uint64_t end = 0;
      if (!ParseTrack(bytes + pos, have, cut, out, &end, error)) return false;
      out->endTick = std::max(out->endTick, end);
      ++parsed;
    }
    pos += have;  // other chunk types are skipped
  }
  if (parsed == 0) return *error = "no track", false;

  auto byTick = [](const auto& a, const auto& b) { return a.tick < b.tick; };
  std::stable_sort(out->events.begin(), out->events.end(), byTick);
  std::stable_sort(out->tempos.begin(), out->tempos.end(), byTick);
  std::stable_sort(out->signatures.begin(), out->signatures.end(), byTick);
  if (out->tempos.empty() || out->tempos.front().tick > 0) out->tempos.insert(out->tempos.begin(), {0, kDefaultTempo});
  if (out->signatures.empty() || out->signatures.front().tick > 0)
    out->signatures.insert(out->signatures.begin(), {0, 4, 2});
  // Of several changes at one tick the last one holds.
  auto lastAtTick = [](auto& v) {
    std::vector<typename std::decay_t<decltype(v)>::value_type> keep;
    for (const auto& x : v) {
      if (!keep.empty() && keep.back().tick == x.tick) keep.back() = x;
      else keep.push_back(x);
    }
    v = std::move(keep);
  };
  lastAtTick(out->tempos);
  lastAtTick(out->signatures);
  // MENDED: every event walked the whole tempo map (minutes for a file with many changes).
  // One pass over the tempo map for the start of every tempo, then each time by search.
  out->tempoMicros.resize(out->tempos.size());
  for (size_t i = 1; i < out->tempos.size(); ++i)
    out->tempoMicros[i] = out->tempoMicros[i - 1] + static_cast<double>(out->tempos[i].tick - out->tempos[i - 1].tick) *
                                                        out->tempos[i - 1].microsPerQuarter / out->ticksPerQuarter;
  for (MidiEvent& e : out->events) e.micros = out->TickToMicros(e.tick);
  out->endMicros = out->TickToMicros(out->endTick);
  return true;
}

bool LoadMidiFile(const std::string& path, MidiFile* out, std::string* error) {
  std::vector<uint8_t> bytes;
  const FileResult read = ReadWholeFile(path, &bytes);
  if (read == FileResult::OpenFailed) return *error = "cannot open " + path, false;
  if (read != FileResult::Ok) return *error = "cannot read " + path, false;
  return ParseMidiFile(bytes.data(), bytes.size(), out, error);
}

}  // namespace plat
