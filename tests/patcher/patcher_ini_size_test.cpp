// A long update.ini is read with work in proportion to its size.
#include <gtest/gtest.h>

#include "fake_ui.h"
#include "harness/counting_allocator.h"
#include "harness/game_run.h"
#include "patcher/ini.h"

// Checks that the cost of parsing grows with the size of the file, not with that size times the
// number of keys. It writes 60 sections of 120 keys, measures the bytes allocated during Read,
// then looks up the last and first key; the last holds 59 * 120 + 119 = 7199. Reloading the text
// into new memory for each of the 7200 keys would break the limit.
TEST(PatcherIniSize, LongFileIsParsedOnce) {
  const std::string dir = harness::ScratchDir("patcher_ini_size");
  std::string text;
  for (int s = 0; s < 60; ++s) {
    text += "[Section" + std::to_string(s) + "]\n";
    for (int k = 0; k < 120; ++k) text += "Key" + std::to_string(k) + "=value " + std::to_string(s * 120 + k) + "\n";
  }
  ASSERT_GT(text.size(), 100000u);
  harness::WriteFile(dir + "/update.ini", text);
  patcher::CINI ini(dir + "/update.ini", 4096, 4096, 256);
  bool ok = false;
  const size_t work = harness::AllocatedBytesDuring([&] { ok = ini.Read(); });
  ASSERT_TRUE(ok);
  std::string v;
  ASSERT_TRUE(ini.GetString("Section59", "Key119", v));
  EXPECT_EQ(v, "value 7199");
  ASSERT_TRUE(ini.GetString("Section0", "Key0", v));
  EXPECT_EQ(v, "value 0");
  EXPECT_LT(work, 64 * text.size()) << "bytes allocated while reading a " << text.size() << "-byte file";
}
