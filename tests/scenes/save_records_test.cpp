/*
 * Writes, loads and saves the two characters' record files and compares them with the records in
 * memory. A file is 40 little-endian words: marker, 16 swords, 9 books, 8 bag slots, then right
 * sword, left sword, book, item request, combo and total points in words 34 to 39. Loading fills
 * gSavedPlayerStatus for both characters and then makes gPlayerStatus the record of
 * gSelectedCharacter. Saving goes the other way and puts the live total into both files. Some
 * flags are stored as special constants instead of 1 and are plain 0 or 1 in memory.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <random>

#include "combat/actor.h"
#include "harness/in_dir.h"
#include "platform/message_box.h"
#include "scenes/save_records.h"
#include "platform/testing.h"

using harness::InDir;
using harness::ReadFile;
using harness::WordAt;
using harness::Words;
using harness::WriteFile;

namespace {

class SaveRecords : public ::testing::Test {
 protected:
  // Loading depends on what the live record held before, so a total left by another test could
  // change the result.
  void SetUp() override {
    gPlayerStatus = {};
    gSavedPlayerStatus = {};
    gCharacterHp = {100, 100};
    gSelectedCharacter = 0;
    gActors = {};
    plat::ClearRecordedBoxes();
  }
  // Builds a 160-byte file image from pairs of word index and value. Words not named are zero, and
  // an index must be below 40.
  static std::string Record(std::initializer_list<std::pair<int, uint32_t>> fields) {
    std::array<uint32_t, 40> w{};
    for (auto [i, v] : fields) w[i] = v;
    std::string s;
    // Bytes go out lowest first by shifting, so the image does not depend on the byte order of the
    // machine.
    for (uint32_t v : w)
      for (int b = 0; b < 4; ++b) s += static_cast<char>(v >> (8 * b));
    return s;
  }
  // A fresh record owns swords 0 and 1, book 0 and one bag item 1, and wears the two swords. Only
  // the marker's low byte is compared, because its upper bytes may survive from the file.
  static void ExpectFresh(const PlayerStatus& s, int points) {
    EXPECT_EQ(s.formatMarker & 0xFF, 5);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(s.swordOwned[i], i < 2 ? 1 : 0) << "sword " << i;
    for (int i = 0; i < 9; ++i) EXPECT_EQ(s.bookOwned[i], i == 0 ? 1 : 0) << "book " << i;
    for (int i = 0; i < 8; ++i) EXPECT_EQ(s.bagItems[i], i == 0 ? 1 : 0) << "bag " << i;
    EXPECT_EQ(s.rightSword, 0);
    EXPECT_EQ(s.leftSword, 1);
    EXPECT_EQ(s.book, 0);
    EXPECT_EQ(s.totalPoints, points);
  }
};

TEST_F(SaveRecords, NoFilesGiveAFreshRecordAndEmptyFiles) {
  InDir d("save-none");
  std::filesystem::create_directory("dat");
  // A value other than 100 shows that loading refills the actor's hit points from gCharacterHp.
  gActors[0].hp = 7;
  LoadPlayerFiles();
  EXPECT_TRUE(plat::RecordedBoxes().empty());
  ExpectFresh(gPlayerStatus, 0);
  EXPECT_EQ(gActors[0].hp, 100);
  EXPECT_EQ(ReadFile("dat/itm05_0.dat").size(), 0u);
  EXPECT_EQ(ReadFile("dat/itm05_1.dat").size(), 0u);
  EXPECT_FALSE(std::filesystem::exists("dat/itm01.dat")) << "no import at the first new game";
}

TEST_F(SaveRecords, MarkerGuardsAndBagRules) {
  InDir d("save-rules");
  // Field 8 (sword 7) as a plain 1 reads as not owned; marker 261 is valid; bag {4, 9, 2}.
  WriteFile("dat/itm05_0.dat",
            Record({{0, 261}, {1, 1}, {8, 1}, {26, 4}, {27, 9}, {28, 2}, {34, 3}, {35, 4}, {39, 777}}));
  WriteFile("dat/itm05_1.dat", Record({{0, 1280}, {39, 777}}));
  LoadPlayerFiles();
  // 261 is 0x105: only the low byte 5 is tested, and the marker is kept as stored.
  EXPECT_EQ(gPlayerStatus.formatMarker, 261);
  EXPECT_EQ(gPlayerStatus.swordOwned[0], 1);
  EXPECT_EQ(gPlayerStatus.swordOwned[7], 0);
  EXPECT_EQ(gPlayerStatus.bagItems[0], 0);
  EXPECT_EQ(gPlayerStatus.bagItems[1], 0);
  EXPECT_EQ(gPlayerStatus.bagItems[2], 2);  // slots are not compacted
  EXPECT_EQ(gPlayerStatus.rightSword, 3);
  EXPECT_EQ(gPlayerStatus.leftSword, 4);
  // Character 1's marker 1280 has low byte 0: a fresh record keeping the shared total.
  gSelectedCharacter = 1;
  // Both files were read by the one load, so changing the character needs only a new selection.
  SelectPlayerRecord();
  ExpectFresh(gPlayerStatus, 777);
  // 1280 is 0x500; replacing its low byte gives 0x505, which is 1285.
  EXPECT_EQ(gPlayerStatus.formatMarker, 1280 | 5);
}

TEST_F(SaveRecords, SaveRoundTripRestrictionsAndGuards) {
  InDir d("save-roundtrip");
  std::filesystem::create_directory("dat");
  // Loading first gives both characters fresh records with a valid marker, which the save then
  // builds on.
  LoadPlayerFiles();
  gPlayerStatus.swordOwned[7] = 1;
  gPlayerStatus.swordOwned[12] = 1;
  gPlayerStatus.bookOwned[7] = 1;
  gPlayerStatus.totalPoints = 3000;
  SavePlayerFiles();
  EXPECT_TRUE(plat::RecordedBoxes().empty());
  std::string f0 = ReadFile("dat/itm05_0.dat"), f1 = ReadFile("dat/itm05_1.dat");
  ASSERT_EQ(f0.size(), 160u);
  ASSERT_EQ(f1.size(), 160u);
  EXPECT_EQ(WordAt(f0, 0) & 0xFF, 5u);
  EXPECT_NE(WordAt(f0, 8), 1u) << "guarded flag stored as its constant";
  EXPECT_NE(WordAt(f0, 8), 0u);
  // Swords 7 and 12 use different constants, so a value copied from one field to the other would
  // not pass.
  EXPECT_NE(WordAt(f0, 13), WordAt(f0, 8));
  // Books start at word 17, so book 7 is word 24.
  EXPECT_EQ(WordAt(f0, 24), 0u) << "character 0 never saves book 7";
  EXPECT_EQ(gPlayerStatus.bookOwned[7], 1) << "the live record keeps it";
  EXPECT_EQ(WordAt(f0, 39), 3000u);
  EXPECT_EQ(WordAt(f1, 39), 3000u);
  // In memory the guarded fields are 0 or 1 again.
  EXPECT_EQ(gSavedPlayerStatus[0].swordOwned[7], 1);

  // Character 1 saves: both files get its total, its file holds no swords.
  gSelectedCharacter = 1;
  SelectPlayerRecord();
  // Set on purpose for a character whose file must hold no swords, so the zeros below mean the
  // save dropped it.
  gPlayerStatus.swordOwned[3] = 1;
  gPlayerStatus.bookOwned[8] = 1;
  gPlayerStatus.totalPoints = 4200;
  SavePlayerFiles();
  f0 = ReadFile("dat/itm05_0.dat");
  f1 = ReadFile("dat/itm05_1.dat");
  EXPECT_EQ(WordAt(f0, 39), 4200u);
  EXPECT_EQ(WordAt(f1, 39), 4200u);
  for (int i = 1; i <= 16; ++i) EXPECT_EQ(WordAt(f1, i), 0u) << "field " << i;
  EXPECT_NE(WordAt(f1, 25), 1u);

  // Reload: the guards decode back, the files read byte for byte as written.
  gSelectedCharacter = 0;
  // Wiped so that the flags checked below can come only from the files.
  gSavedPlayerStatus = {};
  LoadPlayerFiles();
  EXPECT_EQ(gPlayerStatus.swordOwned[7], 1);
  EXPECT_EQ(gPlayerStatus.swordOwned[12], 1);
  // Character 1 is decoded as well, although character 0 is selected.
  EXPECT_EQ(gSavedPlayerStatus[1].bookOwned[8], 1);
  // Character 1 saved this total, and character 0 now sees it.
  EXPECT_EQ(gPlayerStatus.totalPoints, 4200);
}

TEST_F(SaveRecords, WriteFailureShowsTheBoxAndKeepsTheOldFile) {
  InDir d("save-fail");
  // A folder with the file's name makes opening it for writing fail.
  std::filesystem::create_directories("dat/itm05_0.dat");  // a folder in the way
  WriteFile("dat/itm05_1.dat", Record({{0, 5}, {39, 10}}));
  gPlayerStatus.formatMarker = 5;
  gPlayerStatus.swordOwned[7] = 1;
  SavePlayerFiles();
  // One box shows that the save stops at the first failure instead of trying the second file.
  ASSERT_EQ(plat::RecordedBoxes().size(), 1u);
  EXPECT_EQ(plat::RecordedBoxes()[0].text, "書き込み失敗");
  EXPECT_EQ(plat::RecordedBoxes()[0].caption, "");
  EXPECT_EQ(WordAt(ReadFile("dat/itm05_1.dat"), 39), 10u) << "the second file is left unwritten";
  // The flags are encoded before the write, so the failing path has to decode them too.
  EXPECT_EQ(gSavedPlayerStatus[0].swordOwned[7], 1) << "guards decoded after a failed save";
}

TEST_F(SaveRecords, ReadFailureStillSelectsTheCharactersRecord) {
  InDir d("save-readfail");         // no dat folder: the files cannot be created
  gPlayerStatus.totalPoints = 123;  // a stale live record from an earlier play
  gPlayerStatus.formatMarker = 5;
  LoadPlayerFiles();
  ASSERT_EQ(plat::RecordedBoxes().size(), 1u);
  EXPECT_EQ(plat::RecordedBoxes()[0].text, "読み込み失敗");
  // The stale total of 123 must be gone: the selection replaces the live record even when reading
  // failed.
  ExpectFresh(gPlayerStatus, 0);
}

TEST_F(SaveRecords, ReadFailureOnTheSecondFileLeavesTheFirstDecoded) {
  InDir d("save-readfail-second");
  // Sword 7 stored as a plain 1 (not its guard), sword ids and book out of range.
  WriteFile("dat/itm05_0.dat", Record({{0, 5}, {1, 1}, {8, 1}, {34, 99}, {35, 0xFFFFFFFFu}, {36, 40}}));
  std::filesystem::create_directory("dat/itm05_1.dat");  // a folder: it cannot be read
  LoadPlayerFiles();
  ASSERT_EQ(plat::RecordedBoxes().size(), 1u);
  EXPECT_EQ(plat::RecordedBoxes()[0].text, "読み込み失敗");
  // The first file was read in full before the second failed, so its fields are decoded and
  // checked, not replaced by a fresh record.
  EXPECT_EQ(gPlayerStatus.swordOwned[0], 1);
  EXPECT_EQ(gPlayerStatus.swordOwned[7], 0);
  // Ids out of range fall back to the fresh values: 99 becomes right sword 0, 0xFFFFFFFF left
  // sword 1, and 40 book 0.
  EXPECT_EQ(gPlayerStatus.rightSword, 0);
  EXPECT_EQ(gPlayerStatus.leftSword, 1);
  EXPECT_EQ(gPlayerStatus.book, 0);
}

TEST_F(SaveRecords, ImportsOfOlderFormats) {
  InDir d("save-import");
  std::filesystem::create_directory("dat");
  // Valid records that own nothing, so a flag found set later must come from an older file.
  WriteFile("dat/itm05_0.dat", Record({{0, 5}}));
  WriteFile("dat/itm05_1.dat", Record({{0, 5}}));
  WriteFile("dat/itm01.dat", Words({1, 0, 1, 0, 0, 0, 1, 1, 1, 0, 1}, 24));
  WriteFile("dat/itm02.dat", Words({0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1}, 28));
  // itm03: first word 259 passes (byte 0 is 3); words 1-12 swords 0-11, words 13-18 books 0-5.
  WriteFile("dat/itm03.dat", Words({259, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1}, 33));
  WriteFile("dat/itm04.dat", Words({2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1}, 35));

  // The first new game of a run never imports.
  LoadPlayerFiles();
  EXPECT_EQ(gSavedPlayerStatus[0].swordOwned[2], 0);

  // Set after the first load, because loading replaces the live record, and the import looks at
  // the total from before the load.
  gPlayerStatus.totalPoints = 10000;  // the previous play ended with enough points
  LoadPlayerFiles();
  const PlayerStatus& c0 = gSavedPlayerStatus[0];
  const PlayerStatus& c1 = gSavedPlayerStatus[1];
  EXPECT_EQ(c0.swordOwned[0], 1);
  EXPECT_EQ(c0.swordOwned[1], 0);
  EXPECT_EQ(c0.swordOwned[2], 1);
  EXPECT_EQ(c0.swordOwned[6], 1);
  EXPECT_EQ(c0.swordOwned[7], 0) << "itm01 word 7 and itm03 word 8 never import sword 7";
  EXPECT_EQ(c0.swordOwned[11], 1) << "itm03 word 12";
  EXPECT_EQ(c0.bookOwned[0], 1);
  // Books 0 and 2 come from words 8 and 10 of itm01, which follow its eight sword words.
  EXPECT_EQ(c0.bookOwned[2], 1);
  EXPECT_EQ(c0.bookOwned[3], 1) << "itm03 word 16";
  // itm02 words 8-13 set: books 1, 2, 3, 4, 6 only.
  const int want1[9] = {0, 1, 1, 1, 1, 0, 1, 0, 0};
  for (int b = 0; b < 9; ++b) EXPECT_EQ(c1.bookOwned[b], want1[b]) << "character 1 book " << b;
  // itm04 with byte 0 = 2 fails its test: nothing from it.

  WriteFile("dat/itm03.dat", Words({2, 0, 0, 1}, 33));  // byte 0 is 2: no import
  gSavedPlayerStatus = {};
  WriteFile("dat/itm01.dat", "");
  LoadPlayerFiles();
  EXPECT_EQ(gSavedPlayerStatus[0].swordOwned[2], 0);
}

TEST_F(SaveRecords, RandomFilesNeverYieldOutOfRangeFields) {
  InDir d("save-fuzz");
  std::filesystem::create_directory("dat");
  // A fixed seed gives the same files on each run, so a failure can be repeated.
  std::mt19937 rng(7);
  for (int round = 0; round < 200; ++round) {
    for (const char* f : {"dat/itm05_0.dat", "dat/itm05_1.dat"}) {
      // Lengths run from 0 to 199, which covers empty, cut-off and overlong files around the 160
      // bytes of a record.
      std::string bytes(rng() % 200, '\0');
      // About a third of the bytes are drawn from 0 to 2, so small values near the valid ranges
      // turn up more often than with even random bytes.
      for (char& c : bytes) c = static_cast<char>(rng() % 3 == 0 ? rng() % 3 : rng());
      // A valid marker lets the random fields through to the range checks; without it a fresh
      // record would take their place.
      if (bytes.size() >= 4) bytes[0] = 5;
      WriteFile(f, bytes);
    }
    gSelectedCharacter = static_cast<int32_t>(rng() % 2);
    LoadPlayerFiles();
    const PlayerStatus& s = gPlayerStatus;
    for (int32_t v : s.swordOwned) ASSERT_TRUE(v == 0 || v == 1);
    for (int32_t v : s.bookOwned) ASSERT_TRUE(v == 0 || v == 1);
    for (int32_t v : s.bagItems) ASSERT_TRUE(v >= 0 && v <= 11);
    ASSERT_TRUE(s.rightSword >= 0 && s.rightSword <= 15);
    ASSERT_TRUE(s.leftSword >= 0 && s.leftSword <= 15);
    ASSERT_TRUE(s.book >= 0 && s.book <= 8);
    ASSERT_TRUE(s.itemUseRequest >= 0 && s.itemUseRequest <= 11);
    ASSERT_TRUE(s.selectedCombo >= 0 && s.selectedCombo <= 2);
    ASSERT_TRUE(s.totalPoints >= 0 && s.totalPoints <= kMaxTotalPoints);
  }
}

// Stores one value at a time just inside or just outside a limit. Most bad values become 0, but a
// bad left sword becomes 1, and too many points are cut to 50000 instead of being dropped.
TEST_F(SaveRecords, FieldsThatIndexTablesAreBroughtIntoRangeAtTheirEdges) {
  struct Case {
    const char* name;
    int field;
    int32_t stored;
    int32_t loaded;
  };
  // clang-format off
  const Case cases[] = {
      {"right sword -1", 34, -1, 0},     {"right sword 0", 34, 0, 0},      {"right sword 15", 34, 15, 15},
      {"right sword 16", 34, 16, 0},     {"left sword -1", 35, -1, 1},     {"left sword 0", 35, 0, 0},
      {"left sword 15", 35, 15, 15},     {"left sword 16", 35, 16, 1},     {"book -1", 36, -1, 0},
      {"book 8", 36, 8, 8},              {"book 9", 36, 9, 0},             {"item request -1", 37, -1, 0},
      {"item request 11", 37, 11, 11},   {"item request 12", 37, 12, 0},   {"combo -1", 38, -1, 0},
      {"combo 2", 38, 2, 2},             {"combo 3", 38, 3, 0},            {"first bag slot -1", 26, -1, 0},
      {"first bag slot 11", 26, 11, 0},  {"last bag slot 12", 33, 12, 0},  {"last bag slot 0", 33, 0, 0},
      // Bag ids 4, 5, 6 and above 8 are dropped on loading; 3, 7 and 8 stay.
      {"bag id 3", 27, 3, 3},            {"bag id 4", 27, 4, 0},           {"bag id 6", 27, 6, 0},
      {"bag id 7", 27, 7, 7},            {"bag id 8", 27, 8, 8},           {"bag id 9", 27, 9, 0},
      {"points -1", 39, -1, 0},          {"points 50000", 39, 50000, 50000}, {"points 50001", 39, 50001, 50000},
  };
  // clang-format on
  InDir d("save-edges");
  std::filesystem::create_directory("dat");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cast keeps the bits, so -1 is written as 0xFFFFFFFF and read back as a negative number.
    WriteFile("dat/itm05_0.dat", Record({{0, 5}, {c.field, static_cast<uint32_t>(c.stored)}}));
    gSelectedCharacter = 0;
    LoadPlayerFiles();
    // StatusField uses the same word index as the file, so one number serves for writing and
    // checking.
    EXPECT_EQ(StatusField(gPlayerStatus, c.field), c.loaded);
  }
}

}  // namespace
