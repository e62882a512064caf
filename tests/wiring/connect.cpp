// Every test program is wired as the game is: the engine reaches the game's records through
// the program's hooks before any test runs.
#include "game/program.h"

namespace {
const bool gConnected = (ConnectSubsystems(), true);
}  // namespace
