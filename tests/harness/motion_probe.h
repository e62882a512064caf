// Traces of the fighters' motions and of the effect kinds, tick by tick, as text: every entry
// of the three motion tables started as the game starts it and run to its end, every effect
// kind spawned with fixed arguments and stepped until its slots are free again.
#pragma once
#include <string>
#include <vector>

namespace harness {

enum class TraceTable { kChar0, kChar1, kEnemies, kEffects };

struct TraceFile {
  TraceTable table;
  const char* name;  // file name under tests/combat/traces/
};
const std::vector<TraceFile>& TraceFiles();

// The trace of one table: for each case a "== ..." header, then one row per tick. Must run
// in a writable scratch folder (the sword table writes its data file).
std::string TraceOf(TraceTable table);

// tests/combat/traces/<name> in the source tree.
std::string TracePath(const TraceFile& f);

// Clears the program-wide counters and flags that motions keep between ticks (hit and repeat
// flags, the rush, combo links, holds, the effect slots), as before a motion starts afresh.
void ResetMotionState();

}  // namespace harness
