// The options file and the empty folders the game writes into.
#include <filesystem>

#include "common.h"

namespace mk {

void MakeOptions(const std::string& root) {
  MakeDir(root, "dat");
  MakeDir(root, "combo");
  // An options file already there is the player's own: it stays as it is.
  if (std::filesystem::exists(std::filesystem::path(root) / "dat/opt.dat")) return;
  WriteOut(root, "dat/opt.dat",
           std::string("[option]\r\ndifficulty=0\r\nscreen=2\r\nshadowtype=0\r\ntexturetype=0\r\n"
                       "lightmap=0\r\nsound=1\r\n"));
}

}  // namespace mk
