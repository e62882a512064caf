// Replays: a play driven by a script is recorded step by step (one step per pad poll) with
// the game records after each step; a check plays the recording again and names the first
// step and field that differ.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "harness/game_run.h"

namespace replay {

constexpr uint32_t kFormatVersion = 1;
constexpr int kOptionCount = 6;
extern const std::array<const char*, kOptionCount> kOptionNames;

// Key-downs sent to the window at a step, as bits.
enum KeyDownBit : uint8_t { kDownF1 = 1, kDownF2 = 2, kDownF3 = 4, kDownEscape = 8 };

struct Header {
  uint32_t version = kFormatVersion;
  uint32_t seed = 1;
  std::array<int32_t, kOptionCount> options{};  // difficulty, screen, shadowtype, texturetype, lightmap, sound
  uint32_t msPerClockRead = 1;
  uint32_t startMs = 1000;
  std::vector<std::pair<std::string, std::string>> files;  // save and combo files: path, bytes
};

struct Change {
  uint32_t index;  // into the recording's value names
  uint64_t value;
};

struct Entry {
  uint32_t pad = 0;
  uint8_t keyDowns = 0;
  uint64_t hash = 0;            // of all values after the step
  std::vector<Change> changes;  // values that differ from the step before (the first: from zero)
};

struct Recording {
  Header header;
  std::vector<std::string> names;
  std::vector<uint8_t> kinds;
  std::vector<Entry> entries;
};

std::string Encode(const Recording& rec);
// False with a reason when the bytes are not a recording of this version.
bool Decode(const std::string& bytes, Recording& rec, std::string& error);

struct Command {
  enum Kind { Press, Release, Hold, Wait, UntilScene, Until } kind;
  int key = 0;        // virtual-key code
  int64_t n = 0;      // Hold and Wait: steps; UntilScene, Until: the value
  int64_t limit = 0;  // UntilScene, Until: most steps to wait
  std::string field;  // Until: a value name
  int line = 0;
};

struct Script {
  Header header;
  int32_t startPoints = -1;  // >= 0: both save files start with this total
  std::vector<Command> commands;
};
bool ParseScript(const std::string& text, Script& script, std::string& error);

struct RecordResult {
  bool ok = false;
  std::string error;
  Recording recording;
  harness::RunResult run;
};
RecordResult RecordScript(const Script& script);

struct CheckResult {
  bool same = false;
  std::string report;                                            // the first differing step, or empty
  std::vector<uint64_t> hashes;                                  // the replayed hash of every step
  std::vector<std::pair<std::string, std::string>> finalValues;  // name, value after the play
  harness::RunResult run;
  std::string FinalValue(const std::string& name) const;
};
CheckResult CheckRecording(const Recording& rec);

}  // namespace replay
