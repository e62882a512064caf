// The options file and the empty folders the game writes into.
#include "common.h"

namespace mk {

void MakeOptions(const std::string& root) {
  WriteOut(root, "dat/opt.dat",
           std::string("[option]\r\ndifficulty=0\r\nscreen=2\r\nshadowtype=0\r\ntexturetype=0\r\n"
                       "lightmap=0\r\nsound=1\r\n"));
  MakeDir(root, "dat");
  MakeDir(root, "combo");
}

}  // namespace mk
