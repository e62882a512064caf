// Standard MIDI files built in memory for tests.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace harness::smf {

inline std::string Be32(uint32_t v) {
  return {char(v >> 24), char(v >> 16 & 0xFF), char(v >> 8 & 0xFF), char(v & 0xFF)};
}
inline std::string Be16(uint32_t v) { return {char(v >> 8 & 0xFF), char(v & 0xFF)}; }
// Seven bits per byte, high group first, with the top bit set on all but the last: 480 becomes
// 0x83 0x60. Zero still gives one byte.
inline std::string Vlq(uint32_t v) {
  std::string s(1, char(v & 0x7F));
  while (v >>= 7) s.insert(s.begin(), char(0x80 | (v & 0x7F)));
  return s;
}
struct Ev {
  uint32_t delta;
  std::string bytes;
};
// Microseconds per quarter note in three bytes: 500000 is 07 A1 20. Larger values than 24 bits
// lose their top.
inline std::string Tempo(uint32_t us) {
  return std::string("\xFF\x51\x03", 3) + char(us >> 16) + char(us >> 8 & 0xFF) + char(us & 0xFF);
}
// The denominator is a power of two, so 6/8 is num 6 and denPow 3.
inline std::string TimeSig(int num, int denPow) {
  return std::string("\xFF\x58\x04", 3) + char(num) + char(denPow) + "\x18\x08";
}
inline std::string NoteOn(int ch, int note, int vel = 100) { return {char(0x90 | ch), char(note), char(vel)}; }
inline std::string NoteOff(int ch, int note) { return {char(0x80 | ch), char(note), 0}; }
// The explicit length keeps the final zero byte.
inline const std::string kEnd("\xFF\x2F\x00", 3);

// Adds no end event, so the caller puts kEnd last.
inline std::string Track(const std::vector<Ev>& evs) {
  std::string body;
  for (const Ev& e : evs) body += Vlq(e.delta) + e.bytes;
  return "MTrk" + Be32(static_cast<uint32_t>(body.size())) + body;
}
inline std::string Smf(int format, int tpq, const std::vector<std::string>& tracks) {
  std::string s = "MThd" + Be32(6) + Be16(format) + Be16(static_cast<uint32_t>(tracks.size())) + Be16(tpq);
  for (const auto& t : tracks) s += t;
  return s;
}

}  // namespace harness::smf
