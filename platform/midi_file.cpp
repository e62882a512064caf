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

bool ParseTrack(const uint8_t* p, size_t n, MidiFile* out, uint64_t* trackEnd, std::string* error) {
  TrackReader r(p, n);
  uint64_t tick = 0;
  uint8_t running = 0;
  while (!r.AtEnd()) {
    uint32_t delta;
    if (!r.Number(&delta)) return *error = "bad delta time", false;
    tick += delta;
    if (tick > kMaxTick) return *error = "track too long", false;
    uint8_t status;
    if (!r.Peek(&status)) return *error = "event missing", false;
    if (status & 0x80) {
      r.Byte(&status);
    } else {
      if (!running) return *error = "data byte without status", false;
      status = running;
    }
    if (status == 0xFF) {
      running = 0;
      uint8_t type;
      uint32_t len;
      const uint8_t* data;
      if (!r.Byte(&type) || !r.Number(&len) || !r.Skip(len, &data)) return *error = "bad meta event", false;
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
      running = 0;
      uint32_t len;
      if (!r.Number(&len) || !r.Skip(len)) return *error = "bad system exclusive event", false;
    } else if (status >= 0xF1) {
      return *error = "unexpected system message", false;
    } else {
      running = status;
      MidiEvent e;
      e.tick = tick;
      e.status = status;
      if (!r.Byte(&e.data1)) return *error = "event cut short", false;
      if (DataBytes(status) == 2 && !r.Byte(&e.data2)) return *error = "event cut short", false;
      e.data1 &= 0x7F;
      e.data2 &= 0x7F;
      out->events.push_back(e);
    }
  }
  *trackEnd = tick;  // no End-of-Track: the track ends with its last event
  return true;
}

}  // namespace

double MidiFile::TickToMicros(uint64_t tick) const {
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

std::vector<double> MidiFile::BarLineMicros() const {
  std::vector<double> bars;
  for (size_t i = 0; i < signatures.size(); ++i) {
    const MidiTimeSignature& s = signatures[i];
    const uint64_t until = i + 1 < signatures.size() ? signatures[i + 1].tick : endTick;
    const uint64_t bar = (static_cast<uint64_t>(s.numerator) * ticksPerQuarter * 4) >> s.denominatorPower;
    if (bar == 0) continue;
    for (uint64_t t = s.tick; t < until && t < endTick; t += bar) bars.push_back(TickToMicros(t));
  }
  if (bars.empty() || bars.front() > 0) bars.insert(bars.begin(), 0.0);
  return bars;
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
    if (len > size - pos) return *error = "chunk runs past the end of the file", false;
    if (id == 0x4D54726B) {  // "MTrk"
      uint64_t end = 0;
      if (!ParseTrack(bytes + pos, len, out, &end, error)) return false;
      out->endTick = std::max(out->endTick, end);
      ++parsed;
    }
    pos += len;  // other chunk types are skipped
  }
  if (parsed == 0) return *error = "no track", false;

  auto byTick = [](const auto& a, const auto& b) { return a.tick < b.tick; };
  std::stable_sort(out->events.begin(), out->events.end(), byTick);
  std::stable_sort(out->tempos.begin(), out->tempos.end(), byTick);
  std::stable_sort(out->signatures.begin(), out->signatures.end(), byTick);
  if (out->tempos.empty() || out->tempos.front().tick > 0) out->tempos.insert(out->tempos.begin(), {0, kDefaultTempo});
  if (out->signatures.empty() || out->signatures.front().tick > 0) out->signatures.insert(out->signatures.begin(), {0, 4, 2});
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
  for (MidiEvent& e : out->events) e.micros = out->TickToMicros(e.tick);
  out->endMicros = out->TickToMicros(out->endTick);
  out->bars = out->BarLineMicros();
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
