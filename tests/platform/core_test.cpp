/*
 * Checks the random generator and the integer reading of ini text. The generator keeps its state
 * between calls, so the test seeds it before each run of draws. The ini rules are a table of texts
 * read through one parsing function, followed by a read from a path that does not exist.
 */
#include <gtest/gtest.h>

#include "platform/ini.h"
#include "platform/random.h"

TEST(Random, SeedOneGivesTheClassicSequenceInRange) {
  plat::SeedRandom(1);
  EXPECT_EQ(plat::Random(), 41);
  EXPECT_EQ(plat::Random(), 18467);
  EXPECT_EQ(plat::Random(), 6334);
  plat::SeedRandom(12345);
  int lo = 1 << 30, hi = -1;
  for (int i = 0; i < 200000; ++i) {
    int v = plat::Random();
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  // Both ends must really be drawn, not merely respected. The fixed seed makes the 200000 draws
  // the same on each run.
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, plat::kRandomMax);
}

TEST(Ini, IntegerReadingRules) {
  struct Case {
    const char* text;
    const char* key;
    int def;
    int want;
    // clang-format off
  } cases[] = {
      {"[option]\nscreen=2\n", "screen", 0, 2},
      {"[OPTION]\n  Screen  =  3  \n", "screen", 0, 3},   // names case-insensitive, blanks ignored
      {"[option]\nscreen=-5\n", "screen", 0, -5},
      {"[option]\nscreen=+7\n", "screen", 0, 7},
      {"[option]\nscreen=12abc\n", "screen", 0, 12},       // leading digits
      {"[option]\nscreen=abc\n", "screen", 0, 0},          // junk reads 0
      {"[option]\nscreen=0x1F\n", "screen", 0, 31},
      {"[option]\nscreen=\n", "screen", 9, 9},             // empty value: default
      {"[option]\nscreen=1\nscreen=2\n", "screen", 0, 1},  // first match wins
      {"[other]\nscreen=1\n[option]\nsound=1\n", "screen", 4, 4},
      {"screen=1\n[option]\n", "screen", 4, 4},            // outside any section
      {"[option]\r\nsound=1\r\n", "sound", 0, 1},
      {"[option]\n;screen=3\n", "screen", 0, 0},
  };
  // clang-format on
  for (const auto& c : cases) {
    // Rows whose key is missing from the section use a default unlike the value in the text, so a
    // match in the wrong place shows up.
    EXPECT_EQ(plat::ProfileIntFromText(c.text, "option", c.key, c.def), c.want) << c.text;
  }
  EXPECT_EQ(plat::GetProfileInt("option", "screen", 6, "/nonexistent/opt.dat"), 6);
}
