/*
 * Steps one shared 32-bit state by a wrapping multiply and add.
 */
#include "platform/random.h"
#include "platform/testing.h"

namespace plat {
namespace {
uint32_t gState = 1;
bool gSeedFixed = false;
uint32_t gFixedSeed = 0;
}  // namespace

void SeedRandom(uint32_t seed) { gState = gSeedFixed ? gFixedSeed : seed; }

void SetFixedRandomSeed(bool fixed, uint32_t seed) {
  // Takes effect at the next SeedRandom.
  gSeedFixed = fixed;
  gFixedSeed = seed;
}

uint32_t RandomState() { return gState; }

int Random() {
  // State 1 becomes 2745024, whose upper half gives 41.
  gState = gState * 214013u + 2531011u;
  return static_cast<int>((gState >> 16) & 0x7FFF);
}

}  // namespace plat
