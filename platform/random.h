// The program's one random generator: 15-bit results from the classic linear congruential rule.
#pragma once
#include <cstdint>

namespace plat {

constexpr int kRandomMax = 32767;
void SeedRandom(uint32_t seed);
// 0 to 32767.
int Random();

}  // namespace plat
