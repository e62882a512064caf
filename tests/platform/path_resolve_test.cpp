// Data paths with Windows habits (backslashes, other letter case) find the files they mean;
// writes go to an existing file of another case rather than beside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "harness/game_run.h"
#include "harness/in_dir.h"
#include "platform/file_io.h"

namespace fs = std::filesystem;

TEST(PathResolve, NamesFindTheirFiles) {
  harness::InDir in("path-resolve");
  for (const char* f : {"pic/Wall.bmp", "OBJ/MAP/01/01", "obj/etc/star", "dup/ABC", "dup/abc"})
    harness::WriteFile(f, f);
  // clang-format off
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"pic/Wall.bmp", "pic/Wall.bmp"},           // exact
      {"PIC/WALL.BMP", "pic/Wall.bmp"},           // upper-cased
      {"Pic/wALL.bmp", "pic/Wall.bmp"},           // mixed
      {"pic\\Wall.bmp", "pic/Wall.bmp"},          // backslash
      {"PIC\\\\wall.BMP", "pic/Wall.bmp"},        // doubled backslash and case
      {"obj/map/01/01", "OBJ/MAP/01/01"},         // a whole tree in capitals
      {"obj/etc/Star", "obj/etc/star"},
      {"dup/abc", "dup/abc"},                     // exact wins over an earlier case match
      {"dup/Abc", "dup/ABC"},                     // else the first in byte order
      {"PIC/none.bmp", "pic/none.bmp"},           // a missing file keeps its given name
      {"no/Such/file", "no/Such/file"},
      {in.dir() + "/PIC/WALL.BMP", in.dir() + "/pic/Wall.bmp"},
  };
  // clang-format on
  for (const auto& [name, want] : cases) EXPECT_EQ(plat::ResolvePath(name), want) << name;

  std::vector<uint8_t> bytes;
  ASSERT_EQ(plat::ReadWholeFile("PIC\\WALL.BMP", &bytes), plat::FileResult::Ok);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "pic/Wall.bmp");

  // A file added later is found: the folder's listing is read again when it changes.
  EXPECT_EQ(plat::ResolvePath("pic/new.BMP"), "pic/new.BMP");
  harness::WriteFile("pic/NEW.bmp", "x");
  EXPECT_EQ(plat::ResolvePath("pic/new.BMP"), "pic/NEW.bmp");
}

TEST(PathResolve, WritesKeepToAnExistingFileOfAnotherCase) {
  harness::InDir in("path-resolve-write");
  harness::WriteFile("DAT/ITM05_0.DAT", "old save");
  harness::WriteFile("DAT/SWD.DAT", "old swords");
  ASSERT_EQ(plat::ReplaceFile("dat/itm05_0.dat", "new", 3), plat::FileResult::Ok);
  EXPECT_EQ(harness::ReadFile("DAT/ITM05_0.DAT"), "new");
  ASSERT_EQ(plat::WriteAtStart("dat/swd.dat", "NEW", 3), plat::FileResult::Ok);
  EXPECT_EQ(harness::ReadFile("DAT/SWD.DAT"), "NEW swords");
  // A save that does not exist yet is made with the game's name, in the existing folder.
  char buf[8];
  size_t got = 1;
  ASSERT_EQ(plat::ReadCreating("dat/itm05_1.dat", buf, sizeof buf, &got), plat::FileResult::Ok);
  EXPECT_EQ(got, 0u);
  EXPECT_TRUE(fs::exists("DAT/itm05_1.dat"));
  EXPECT_FALSE(fs::exists("dat")) << "no second folder beside the first";
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator("DAT")) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"ITM05_0.DAT", "SWD.DAT", "itm05_1.dat"}));
}

TEST(PathResolve, OnlyRegularFilesAreRead) {
  harness::InDir in("path-resolve-kinds");
  fs::create_directories("folder");
  std::vector<uint8_t> bytes;
  EXPECT_EQ(plat::ReadWholeFile("folder", &bytes), plat::FileResult::OpenFailed);
  EXPECT_EQ(plat::ReadWholeFile("/dev/zero", &bytes), plat::FileResult::OpenFailed);
  harness::WriteFile("./big", std::string(100, 'x'));
  EXPECT_EQ(plat::ReadWholeFile("big", &bytes, 99), plat::FileResult::IoFailed);
  EXPECT_TRUE(bytes.empty());
  EXPECT_EQ(plat::ReadWholeFile("big", &bytes, 100), plat::FileResult::Ok);
  EXPECT_EQ(bytes.size(), 100u);
}
