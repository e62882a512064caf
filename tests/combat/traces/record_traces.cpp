// Writes the motion and effect traces under tests/combat/traces/ again from the current code.
#include <cstdio>
#include <string>

#include "harness/in_dir.h"
#include "harness/motion_probe.h"
#include "harness/trace_compare.h"

int main() {
  int failed = 0;
  for (const harness::TraceFile& f : harness::TraceFiles()) {
    std::string text;
    {
      // The inner block ends dir's lifetime before the path is built and the file is written; text
      // is declared outside it and survives.
      harness::InDir dir(std::string("record-traces-") + f.name);
      text = harness::TraceOf(f.table);
    }
    const std::string path = harness::TracePath(f);
    if (!harness::WriteTextFile(path, text)) {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      // A failed write is only counted, so the remaining traces are still written and main returns
      // 1.
      ++failed;
      continue;
    }
    std::printf("%s: %zu bytes\n", path.c_str(), text.size());
  }
  return failed ? 1 : 0;
}
