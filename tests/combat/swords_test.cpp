/*
 * Checks that InitSwordTable fills the table in memory and writes it to dat/swd.dat over the start
 * of an existing file. The file is read back word by word, as sixteen rows of eight 32-bit words,
 * or 512 bytes. A second call without the folder shows that the table is filled even when the
 * write fails.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "combat/swords.h"
#include "harness/in_dir.h"

using harness::InDir;
using harness::ReadFile;
using harness::WordAt;

TEST(Swords, TableAndFileLayout) {
  InDir d("swords");
  std::filesystem::create_directory("dat");
  harness::WriteFile("dat/swd.dat", std::string(600, 'x'));  // a longer old file
  ASSERT_TRUE(InitSwordTable());
  std::string bytes = ReadFile("dat/swd.dat");
  ASSERT_EQ(bytes.size(), 600u);
  EXPECT_EQ(bytes.substr(512), std::string(88, 'x')) << "bytes past the table are kept";
  // Copies the bits of a word into a float; whole-number fields are read with WordAt instead.
  // Sword 14, word 1 is word 14 * 8 + 1 = 113.
  auto f = [&](int sword, int word) {
    uint32_t w = WordAt(bytes, sword * 8 + word);
    float v;
    std::memcpy(&v, &w, 4);
    return v;
  };
  EXPECT_EQ(f(0, 0), 1.0f);
  EXPECT_EQ(f(3, 0), 0.7f);
  EXPECT_EQ(f(14, 1), 50.0f);
  EXPECT_EQ(f(7, 2), 1.0f);  // the hammer's thrust power
  EXPECT_EQ(WordAt(bytes, 6 * 8 + 3), 36u);
  EXPECT_EQ(WordAt(bytes, 6 * 8 + 4), 36u);
  EXPECT_EQ(f(6, 5), 80.0f);
  EXPECT_EQ(f(6, 6), 80.0f);
  EXPECT_EQ(WordAt(bytes, 15 * 8 + 7), 4u);
  EXPECT_EQ(WordAt(bytes, 10 * 8 + 7), 1u);
  EXPECT_EQ(gSwordTable[11].length, 1.1f);
  EXPECT_EQ(gSwordTable[2].rightSpecialFrame, 137.0f);
  EXPECT_STREQ(kSwordNames[11].name, "露草");

  std::filesystem::remove_all("dat");  // no folder: false, the table still complete
  // Emptied first, so the value checked below can only come from the second call.
  gSwordTable = {};
  EXPECT_FALSE(InitSwordTable());
  EXPECT_EQ(gSwordTable[5].slashPower, 27.0f);
}
