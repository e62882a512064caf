// The sixteen swords.
#pragma once
#include <array>
#include <cstdint>

struct SwordSpec {
  float length;
  float slashPower;
  float thrustPower;
  int32_t rightSpecialMotion;
  int32_t leftSpecialMotion;
  float rightSpecialFrame;
  float leftSpecialFrame;
  int32_t element;  // 0 none, 1 fire, 2 thunder, 3 ice, 4 holy
};
static_assert(sizeof(SwordSpec) == 32);

constexpr int kSwordCount = 16;
extern std::array<SwordSpec, kSwordCount> gSwordTable;

struct SwordNames {
  const char* name;
  const char* rightSpecial;
  const char* leftSpecial;
};
extern const std::array<SwordNames, kSwordCount> kSwordNames;

// Fills the table and writes it to "dat/swd.dat"; false when the file cannot be written.
bool InitSwordTable();
