#include "platform/random.h"

namespace plat {
namespace {
uint32_t gState = 1;
}

void SeedRandom(uint32_t seed) { gState = seed; }

int Random() {
  gState = gState * 214013u + 2531011u;
  return static_cast<int>((gState >> 16) & 0x7FFF);
}

}  // namespace plat
