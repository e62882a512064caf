// Music: Standard MIDI files (format 0), a tempo, a time signature and a General MIDI
// program at tick 0, then a short tune of a few bars.
#include "common.h"
#include "lists.h"

namespace mk {
namespace {

constexpr int kDivision = 96;  // ticks per quarter note

struct Piece {
  int bpm;
  int program;  // General MIDI program, 0-based
  int root;     // MIDI note of the tonic
  bool minor;
  int bars;     // 4/4 bars
  int pattern;  // picks one of the melodic patterns
};

// One row per music id, in the order of kMusicFiles.
constexpr std::array<Piece, 24> kPieces = {{
    {96, 48, 60, false, 4, 0},   // openning
    {128, 29, 57, true, 4, 1},   // practice
    {70, 19, 50, true, 2, 2},    // gameover
    {100, 0, 62, false, 4, 3},   // staff (played once, ends on the tonic)
    {110, 73, 64, false, 4, 4},  // castle
    {120, 30, 52, true, 4, 5},   // hell
    {132, 81, 55, true, 4, 6},   // hell_castle
    {140, 29, 45, true, 4, 0},   // boss1
    {144, 30, 47, true, 4, 1},   // boss2
    {148, 62, 48, true, 4, 2},   // boss3
    {152, 81, 50, true, 4, 3},   // boss4
    {136, 38, 52, true, 4, 4},   // boss5
    {156, 29, 53, true, 4, 5},   // boss6
    {160, 30, 55, true, 4, 6},   // boss7
    {164, 19, 43, true, 4, 0},   // boss8
    {84, 48, 60, false, 2, 1},   // event1
    {76, 52, 62, true, 2, 2},    // event2
    {90, 46, 64, false, 2, 3},   // event3
    {72, 49, 57, true, 2, 4},    // event4
    {88, 0, 59, false, 2, 5},    // event5
    {80, 11, 60, true, 2, 6},    // event6
    {92, 71, 62, false, 2, 0},   // event7
    {68, 89, 55, true, 2, 1},    // event8
    {100, 48, 65, false, 2, 2},  // event9
}};

// Scale degrees (0 = tonic) of one bar of eighth notes; -1 rests.
// clang-format off
constexpr int kPatterns[7][8] = {
    {0, 2, 4, 2, 0, 4, 7, 4}, {0, 0, 3, 0, 5, 4, 3, 1}, {4, 3, 2, 1, 0, -1, 0, -1}, {0, 1, 2, 3, 4, 5, 6, 7},
    {7, 4, 5, 2, 3, 0, 1, -1}, {0, 4, 0, 5, 0, 6, 0, 7}, {2, 2, 4, 4, 1, 1, 3, 3}};
// clang-format on

int Degree(int root, bool minor, int degree) {
  static constexpr int kMajor[7] = {0, 2, 4, 5, 7, 9, 11};
  static constexpr int kMinor[7] = {0, 2, 3, 5, 7, 8, 10};
  const int* scale = minor ? kMinor : kMajor;
  return root + 12 * (degree / 7) + scale[degree % 7];
}

void PutVarLen(Bytes& b, uint32_t v) {
  uint8_t buf[5];
  int n = 0;
  buf[n++] = v & 0x7F;
  while (v >>= 7) buf[n++] = 0x80 | (v & 0x7F);
  while (n--) b.push_back(buf[n]);
}

Bytes MakeMidi(const Piece& p) {
  Bytes track;
  auto event = [&](uint32_t delta, std::initializer_list<uint8_t> bytes) {
    PutVarLen(track, delta);
    track.insert(track.end(), bytes);
  };
  uint32_t tempo = 60000000u / static_cast<uint32_t>(p.bpm);
  event(0, {0xFF, 0x51, 0x03, static_cast<uint8_t>(tempo >> 16), static_cast<uint8_t>(tempo >> 8),
            static_cast<uint8_t>(tempo)});
  event(0, {0xFF, 0x58, 0x04, 4, 2, 24, 8});  // 4/4
  event(0, {0xC0, static_cast<uint8_t>(p.program)});
  event(0, {0xC1, 32});  // bass on channel 2 (acoustic bass)
  const int eighth = kDivision / 2;
  uint32_t pending = 0;
  for (int bar = 0; bar < p.bars; ++bar) {
    bool last = bar == p.bars - 1;
    int bassNote = Degree(p.root - 24, p.minor, (bar % 2) ? 4 : 0);
    event(pending, {0x91, static_cast<uint8_t>(bassNote), 80});
    pending = 0;
    for (int step = 0; step < 8; ++step) {
      int degree = kPatterns[p.pattern][step] + (bar % 4 == 2 ? 2 : 0);
      if (last && step >= 6) degree = 0;  // every piece ends on its tonic
      if (kPatterns[p.pattern][step] < 0 && !(last && step >= 6)) {
        pending += eighth;
        continue;
      }
      uint8_t note = static_cast<uint8_t>(Degree(p.root, p.minor, degree));
      event(pending, {0x90, note, 96});
      event(eighth - 4, {0x80, note, 0});
      pending = 4;
    }
    event(pending, {0x81, static_cast<uint8_t>(bassNote), 0});
    pending = 0;
  }
  event(0, {0xFF, 0x2F, 0x00});  // right on the last bar line, so a loop keeps the bars

  Bytes b;
  PutTag(b, "MThd");
  Put32Be(b, 6);
  Put16Be(b, 0);  // format 0
  Put16Be(b, 1);  // one track
  Put16Be(b, kDivision);
  PutTag(b, "MTrk");
  Put32Be(b, static_cast<uint32_t>(track.size()));
  b.insert(b.end(), track.begin(), track.end());
  return b;
}

}  // namespace

void MakeMusic(const std::string& root) {
  for (size_t i = 0; i < kMusicFiles.size(); ++i) WriteOut(root, kMusicFiles[i], MakeMidi(kPieces[i]));
}

}  // namespace mk
