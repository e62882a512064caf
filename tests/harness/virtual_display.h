// A virtual X server of the test's own for one command (tests/scripts/virtual-display): the
// server chooses a free display itself, so tests and whole suites may run side by side.
#pragma once
#include <string>

namespace harness {

bool HaveVirtualDisplay();
std::string VirtualDisplayScript();
// The command prefix that runs what follows on a server with the given screen ("1024x768x24").
std::string OnVirtualDisplay(const std::string& screen);

}  // namespace harness
