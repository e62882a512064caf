/*
 * Asks the shell whether Xvfb can be found, and builds the quoted command prefix that names the
 * script and screen.
 */
#include "harness/virtual_display.h"

#include <cstdlib>

namespace harness {

bool HaveVirtualDisplay() { return std::system("command -v Xvfb >/dev/null 2>&1") == 0; }

std::string VirtualDisplayScript() { return std::string(RZ_SOURCE_DIR) + "/tests/scripts/virtual-display"; }

std::string OnVirtualDisplay(const std::string& screen) { return "'" + VirtualDisplayScript() + "' " + screen + " "; }

}  // namespace harness
