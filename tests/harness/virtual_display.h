// A virtual X server of the test's own for one command (tests/scripts/virtual-display): the
// server chooses a free display itself, so tests and whole suites may run side by side.
#pragma once
#include <cstdlib>
#include <string>

namespace harness {

inline bool HaveVirtualDisplay() { return std::system("command -v Xvfb >/dev/null 2>&1") == 0; }

inline std::string VirtualDisplayScript() { return std::string(RZ_SOURCE_DIR) + "/tests/scripts/virtual-display"; }

// The command prefix that runs what follows on a server with the given screen ("1024x768x24").
inline std::string OnVirtualDisplay(const std::string& screen) {
  return "'" + VirtualDisplayScript() + "' " + screen + " ";
}

}  // namespace harness
