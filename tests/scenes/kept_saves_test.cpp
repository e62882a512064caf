// Nothing a player saved is lost: failed writes leave the old save and combo files whole,
// unreadable ones are moved aside and the readable ones keep what they held, and the start
// removes only its own stale temporaries.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "combat/actor.h"
#include "harness/game_run.h"
#include "harness/in_dir.h"
#include "platform/file_io.h"
#include "platform/testing.h"
#include "scenes/combo.h"
#include "scenes/save_records.h"

namespace fs = std::filesystem;
using harness::InDir;
using harness::ReadFile;
using harness::WordAt;
using harness::Words;
using harness::WriteFile;

namespace {

// A save record of forty words with the given fields set.
std::string Record(std::initializer_list<std::pair<int, uint32_t>> fields) {
  // Fields not named stay zero, and the forty words make the 160 bytes of a save file. The index
  // is not checked, so it must stay below 40.
  std::vector<uint32_t> w(40, 0);
  for (auto [i, v] : fields) w[i] = v;
  std::string s;
  // Each word goes out low byte first whatever the host's own order: 30000 is 0x7530 and becomes
  // the bytes 30 75 00 00.
  for (uint32_t v : w)
    for (int b = 0; b < 4; ++b) s += static_cast<char>(v >> (8 * b));
  return s;
}

// Books 0-3, two items and 30000 points: the record a failed read must not cost the player
// (nothing in it that a save leaves out for either character).
const std::string kBooksRecord =
    Record({{0, 5}, {17, 1}, {18, 1}, {19, 1}, {20, 1}, {26, 1}, {27, 3}, {35, 1}, {36, 2}, {39, 30000}});

// Sorted because a directory iterator gives entries in no fixed order. Folders, pipes and links
// are listed too, so leftovers of any kind show up in a comparison.
std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A space follows each name, the last one included, so the expected strings must end in a space as
// well.
std::string Joined(const std::vector<std::string>& names) {
  std::string s;
  for (const std::string& n : names) s += n + " ";
  return s;
}

// A process id that no longer runs.
pid_t DeadPid() {
  // The child leaves through _exit so that it neither goes on with the tests nor flushes output
  // buffers copied from the parent.
  pid_t pid = fork();
  if (pid == 0) _exit(0);
  // Until it is waited for, an ended child stays in the process table as a zombie and its id still
  // counts as taken.
  waitpid(pid, nullptr, 0);
  return pid;
}

class KeptSaves : public ::testing::Test {
 protected:
  // The load and save functions work on these globals, so each test starts from zeroed ones. Tests
  // that loop over cases also call this by hand at the top of each pass, since gtest runs it once
  // per test only.
  void SetUp() override {
    gPlayerStatus = {};
    gSavedPlayerStatus = {};
    gCharacterHp = {100, 100};
    gSelectedCharacter = 0;
    gActors = {};
    gComboRecords = {};
    gSelectedCombo = 0;
    plat::ClearRecordedBoxes();
  }
  // A failed ASSERT leaves a test at once, perhaps with a fault still set; clearing it here keeps
  // it from reaching the next test.
  void TearDown() override { plat::SetWriteFault(plat::WriteFault::None); }
  // Gives the texts in order since the last ClearRecordedBoxes, so a test clears the list before
  // the step whose boxes it wants to check.
  static std::vector<std::string> BoxTexts() {
    std::vector<std::string> t;
    for (const auto& b : plat::RecordedBoxes()) t.push_back(b.text);
    return t;
  }
};

TEST_F(KeptSaves, AFailedWriteLeavesTheOldSaveAndComboFilesWhole) {
  const struct {
    const char* name;
    plat::WriteFault fault;
  } faults[] = {{"short write", plat::WriteFault::ShortWrite},
                {"failed sync", plat::WriteFault::FailedSync},
                {"failed rename", plat::WriteFault::FailedRename}};
  for (const auto& f : faults) {
    SCOPED_TRACE(f.name);
    SetUp();
    InDir d("kept-fault");
    const std::string old0 = kBooksRecord, old1 = Record({{0, 5}, {39, 30000}});
    // Four bytes of name and 2416 of filler make the 2420 bytes of a combo file. The filler is not
    // zero, so a file rewritten from blank memory would differ.
    const std::string oldCombo = std::string("NAME") + std::string(2416, '\x07');
    WriteFile("dat/itm05_0.dat", old0);
    WriteFile("dat/itm05_1.dat", old1);
    WriteFile("combo/combo1.dat", oldCombo);
    LoadPlayerFiles();
    ASSERT_TRUE(LoadComboFiles());
    // The total and the combo word are changed after loading. With unchanged data a write that
    // went through would leave the same bytes, and the comparisons below could not tell it from a
    // failed one.
    gPlayerStatus.totalPoints = 31000;
    gComboRecords[0].words[5] = 0x11;
    plat::ClearRecordedBoxes();

    // Set only after the files are written and loaded, so the fault meets nothing but the two
    // saves.
    plat::SetWriteFault(f.fault);
    SavePlayerFiles();
    EXPECT_FALSE(SaveComboFile());
    plat::SetWriteFault(plat::WriteFault::None);
    // Two boxes for three files: SavePlayerFiles gives one although it has two files to write, and
    // SaveComboFile gives the other.
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"書き込み失敗", "書き込み失敗"}));
    EXPECT_EQ(ReadFile("dat/itm05_0.dat"), old0);
    EXPECT_EQ(ReadFile("dat/itm05_1.dat"), old1) << "the save stops at the first failure";
    EXPECT_EQ(ReadFile("combo/combo1.dat"), oldCombo);
    EXPECT_EQ(Joined(Names("dat")), "itm05_0.dat itm05_1.dat ") << "no temporary left";
    // The test wrote combo1.dat alone; the other two names come from the game's own calls above.
    EXPECT_EQ(Joined(Names("combo")), "combo1.dat combo2.dat combo3.dat ");

    // Without the fault the same saves go through.
    SavePlayerFiles();
    EXPECT_TRUE(SaveComboFile());
    EXPECT_EQ(WordAt(ReadFile("dat/itm05_0.dat"), 39), 31000u);
    // The words follow a 20-byte name, so word 5 lies at byte 40 of the file. It held 0x07070707
    // before.
    EXPECT_EQ(WordAt(ReadFile("combo/combo1.dat").substr(20), 5), 0x11u);
  }
}

TEST_F(KeptSaves, SomethingElseUnderTheTemporarysNameIsLeftAlone) {
  InDir d("kept-tmp-name");
  WriteFile("dat/itm05_0.dat", kBooksRecord);
  // The temporary's name is the target's plus the id of the writing process. The save runs inside
  // this test, so getpid() gives the very name it will use.
  const std::string tmp = "dat/itm05_0.dat.tmp-" + std::to_string(getpid());
  ASSERT_EQ(mkfifo(tmp.c_str(), 0644), 0);
  LoadPlayerFiles();
  SavePlayerFiles();
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"書き込み失敗"});
  EXPECT_TRUE(fs::is_fifo(fs::symlink_status(tmp)));
  EXPECT_EQ(ReadFile("dat/itm05_0.dat"), kBooksRecord);
  // An own temporary of that name left by an earlier run is written over.
  fs::remove(tmp);
  WriteFile(tmp, "stale");
  plat::ClearRecordedBoxes();
  SavePlayerFiles();
  EXPECT_TRUE(BoxTexts().empty());
  // A save that succeeds leaves no temporary behind, even when it started from a stale one.
  EXPECT_FALSE(fs::exists(tmp));
}

TEST_F(KeptSaves, WritesKeepWhatLiesBeyondTheRecord) {
  InDir d("kept-tail");
  const std::string tail0(40, 'T'), tailCombo(10, 'C');
  WriteFile("dat/itm05_0.dat", kBooksRecord + tail0);
  WriteFile("combo/combo1.dat", std::string(2420, '\0') + tailCombo);
  LoadPlayerFiles();
  LoadComboFiles();
  SavePlayerFiles();
  SaveComboFile();
  const std::string f0 = ReadFile("dat/itm05_0.dat"), c1 = ReadFile("combo/combo1.dat");
  ASSERT_EQ(f0.size(), 200u);
  // Nothing was changed between load and save, so the record must come back byte for byte; the 40
  // bytes after its 160 are not part of it.
  EXPECT_EQ(f0.substr(0, 160), kBooksRecord);
  EXPECT_EQ(f0.substr(160), tail0);
  ASSERT_EQ(c1.size(), 2430u);
  EXPECT_EQ(c1.substr(2420), tailCombo);
  EXPECT_EQ(ReadFile("dat/itm05_1.dat").size(), 160u) << "a new file holds the record only";
}

TEST_F(KeptSaves, AnUnreadableSaveIsMovedAsideAndTheReadableOneKeepsItsRecord) {
  struct Case {
    const char* name;
    int unreadable;  // which save file is in the way
    void (*make)(const std::string& path);
  };
  const Case cases[] = {
      {"a folder for character 0", 0, [](const std::string& p) { WriteFile(p + "/inside", "kept"); }},
      {"a pipe for character 0", 0, [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); }},
      {"a device for character 1", 1, [](const std::string& p) { fs::create_symlink("/dev/zero", p); }},
      {"a folder for character 1", 1, [](const std::string& p) { WriteFile(p + "/inside", "kept"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    InDir d("kept-aside");
    // Characters are 0 and 1, so this is the other one. Character 0 is the one selected, which
    // makes the cases cover both the played save and the one merely carried along.
    const int readable = 1 - c.unreadable;
    const std::string bad = "dat/itm05_" + std::to_string(c.unreadable) + ".dat";
    const std::string good = "dat/itm05_" + std::to_string(readable) + ".dat";
    // mkfifo and create_symlink do not create parent folders, so the folder must exist before the
    // case is made.
    fs::create_directories("dat");
    c.make(bad);
    WriteFile(good, kBooksRecord);
    // An earlier moved-aside file is never replaced.
    WriteFile(bad + ".unreadable", "older");

    LoadPlayerFiles();
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"読み込み失敗"});
    // symlink_status looks at the entry itself; following the link to /dev/zero would report on
    // the device instead.
    EXPECT_FALSE(fs::exists(fs::symlink_status(bad))) << "moved out of the way at once";
    // The plain ".unreadable" name is taken by the older file, so the next one gets the suffix
    // "-2".
    const std::string aside = bad + ".unreadable-2";
    ASSERT_TRUE(fs::exists(fs::symlink_status(aside)));
    EXPECT_EQ(ReadFile(bad + ".unreadable"), "older");
    EXPECT_EQ(gSavedPlayerStatus[readable].bookOwned[3], 1) << "the readable file is still read";
    EXPECT_EQ(gPlayerStatus.totalPoints, 30000) << "the fresh record keeps the shared total";

    // The game goes on; a save writes the played record and keeps the other one as it was.
    plat::ClearRecordedBoxes();
    gPlayerStatus.totalPoints = 30100;
    SavePlayerFiles();
    EXPECT_TRUE(BoxTexts().empty());
    const std::string after = ReadFile(good);
    ASSERT_EQ(after.size(), 160u);
    // Field 39, the total, is left out: both characters share it, so the save brings it to 30100
    // in both files while the other 39 fields stay.
    for (int field = 0; field < 39; ++field)
      EXPECT_EQ(WordAt(after, field), WordAt(kBooksRecord, field)) << "field " << field;
    EXPECT_EQ(WordAt(after, 39), 30100u);
    EXPECT_EQ(WordAt(ReadFile(bad), 39), 30100u);
    if (fs::is_directory(fs::symlink_status(aside))) {
      EXPECT_EQ(ReadFile(aside + "/inside"), "kept");
    } else if (fs::is_symlink(fs::symlink_status(aside))) {
      // The link itself was renamed, so it must still point where it did.
      EXPECT_EQ(fs::read_symlink(aside), "/dev/zero");
    } else {
      EXPECT_TRUE(fs::is_fifo(fs::symlink_status(aside)));
    }
  }
}

TEST_F(KeptSaves, AnUnreadableComboFileIsMovedAsideAndTheOthersAreStillRead) {
  InDir d("kept-combo");
  fs::create_directories("combo/combo1.dat");
  WriteFile("combo/combo1.dat/inside", "kept");
  std::string second(2420, '\0');
  // Words are stored low byte first from byte 20 on, so 00 08 there reads as 0x800, the value of
  // kComboMark.
  second[0] = 'A';
  second[20] = 0x00;
  second[21] = 0x08;  // word 0 holds the start mark
  WriteFile("combo/combo2.dat", second);
  ASSERT_EQ(mkfifo("combo/combo3.dat", 0644), 0);
  // One bad file is enough for false, yet the good one between the two bad ones is loaded all the
  // same.
  EXPECT_FALSE(LoadComboFiles());
  // Two files are unreadable but the player sees a single box.
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"読み込み失敗"});
  EXPECT_EQ(gComboRecords[1].name[0], 'A');
  EXPECT_EQ(gComboRecords[1].words[0], kComboMark);
  EXPECT_EQ(Joined(Names("combo")), "combo1.dat.unreadable combo2.dat combo3.dat.unreadable ");

  plat::ClearRecordedBoxes();
  gSelectedCombo = 0;
  gComboRecords[0].words[1] = 0x10;
  // Combo 0 is selected, so only combo1.dat is written. Its name is free since the folder was
  // moved, and a fresh file of full size takes its place.
  EXPECT_TRUE(SaveComboFile());
  EXPECT_EQ(ReadFile("combo/combo1.dat.unreadable/inside"), "kept");
  EXPECT_EQ(ReadFile("combo/combo1.dat").size(), 2420u);
  EXPECT_EQ(ReadFile("combo/combo2.dat"), second);
}

TEST_F(KeptSaves, ACutFieldTakesItsLowBytesFromTheFile) {
  InDir d("kept-cut");
  // Nine bytes: fields 0 and 1 whole, field 2 (sword 1) cut after its low byte, which is 1.
  WriteFile("dat/itm05_0.dat", Words({5, 1, 1}).substr(0, 9));
  // An empty file reads as a record of zeros and is no failure.
  WriteFile("dat/itm05_1.dat", "");
  LoadPlayerFiles();
  EXPECT_EQ(gSavedPlayerStatus[0].swordOwned[0], 1);
  EXPECT_EQ(gSavedPlayerStatus[0].swordOwned[1], 1) << "the low byte of a cut field is read";
  // Field 3 lies wholly past the ninth byte and keeps its zero.
  EXPECT_EQ(gSavedPlayerStatus[0].swordOwned[2], 0);
}

TEST_F(KeptSaves, TheStartRemovesOnlyItsOwnStaleTemporaries) {
  const std::string dir = harness::StandInCopy("kept-stale");
  ASSERT_FALSE(dir.empty());
  const std::string dead = std::to_string(DeadPid());
  // The test outlives the run it starts, so this id belongs to a running process throughout.
  const std::string live = std::to_string(getpid());  // this test: a write still running
  const std::vector<std::string> stale = {"dat/itm05_0.dat.tmp-" + dead, "dat/itm05_1.dat.tmp-" + dead,
                                          "dat/swd.dat.tmp-" + dead, "combo/combo1.dat.tmp-" + dead,
                                          "combo/combo3.dat.tmp-" + dead};
  // Each name misses one condition for removal: the process still runs, the id has letters or is
  // absent, the separator is wrong, or the name in front is not one of those the start cleans up,
  // such as opt.dat or combo4.dat.
  const std::vector<std::string> kept = {
      "dat/itm05_0.dat.tmp-" + live,  "dat/itm05_0.dat.tmp-12ab",     "dat/itm05_0.dat.tmp-",
      "dat/itm05_0.dat.tmpx-" + dead, "dat/opt.dat.tmp-" + dead,      "dat/notes.txt",
      "dat/itm05_0.dat.unreadable",   "combo/combo4.dat.tmp-" + dead, "combo/mine.tmp-" + dead};
  for (const std::string& f : stale) WriteFile(dir + "/" + f, "half");
  for (const std::string& f : kept) WriteFile(dir + "/" + f, "keep");
  // The name fits and the process is dead, but it is a folder with something in it, which must
  // survive.
  fs::create_directories(dir + "/dat/itm05_1.dat.tmp-" + std::to_string(DeadPid()) + "/inside");

  harness::RunSpec spec;
  spec.dir = dir;
  spec.atFrame.insert({0, [](harness::Context& c) { c.KeyDown(plat::kVkEscape); }});
  const auto r = harness::RunGame(spec);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_TRUE(r.boxes.empty());
  for (const std::string& f : stale) EXPECT_FALSE(fs::exists(dir + "/" + f)) << f;
  for (const std::string& f : kept) EXPECT_EQ(ReadFile(dir + "/" + f), "keep") << f;
  // The stale file with the same prefix is gone by now, so the one entry counted is the folder.
  std::vector<std::string> dat = Names(dir + "/dat");
  EXPECT_EQ(
      std::count_if(dat.begin(), dat.end(), [](const std::string& n) { return n.rfind("itm05_1.dat.tmp-", 0) == 0; }),
      1)
      << "a folder of that name is not the game's";
  // The start writes the sword file whole, although a half-written temporary of it was lying
  // about.
  EXPECT_EQ(ReadFile(dir + "/dat/swd.dat").size(), 512u);
}

}  // namespace
