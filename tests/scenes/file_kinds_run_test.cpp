// Whole runs of the game with each of its files missing, empty, cut in half, random, a
// folder, a named pipe or a device: each ends with the box it gives, or none, well within a
// bound of real time (no open or read waits), and leaves in place or moved aside whatever stood
// there.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "engine/entry.h"
#include "harness/game_run.h"
#include "platform/testing.h"
#include "scenes/save_records.h"
#include "scenes/title.h"

namespace fs = std::filesystem;
using harness::Context;

namespace {

enum Variant { kMissing, kEmpty, kShort, kRandom, kFolder, kPipe, kDevice, kVariantCount };
constexpr const char* kVariantNames[kVariantCount] = {"missing", "empty", "short", "random",
                                                      "folder",  "pipe",  "device"};

// Far above the under half a second a run takes (a few seconds in the sanitizer build); a run
// that waits on a file never reaches it.
constexpr uint32_t kBoundMs = 20000;

using Boxes = std::vector<std::string>;

struct Kind {
  const char* path;                 // in the game folder
  std::vector<std::string> copied;  // stand-in folders the run changes
  bool newGame;                     // read by the new game (else at the start)
  int32_t previousTotal;            // the live total before the new game
  size_t size;                      // the normal file's size, for the short and random ones
  bool setAside;                    // a file in the way is moved aside
  Boxes boxes[kVariantCount];       // the boxes of each variant, in order
};

const std::string kWave = "waveの読みこみに失敗しました。";
const std::string kMidi = "midiの読みこみに失敗しました。";
const std::string kRead = "読み込み失敗";
const Boxes kNone;
const Boxes kWaveOpen = {"ファイルオープンに失敗", kWave};
const Boxes kNotWave = {"WAVEファイルとして認識できません", kWave};
const Boxes kNoMidi = {"GetObject失敗", kMidi};

const Kind kKinds[] = {
    // Options: any of them reads as the defaults (no sound), never a box.
    {"dat/opt.dat", {}, false, 0, 0, false, {kNone, kNone, kNone, kNone, kNone, kNone, kNone}},
    // A sound and a piece of music of the start: the loader's box, then the start's. A cut
    // sound lacks its data; a cut piece plays what it holds.
    {"wave/select.wav",
     {"wave"},
     false,
     0,
     0,
     false,
     {kWaveOpen, kNotWave, {"DATAチャンクの読み込みに失敗しました", kWave}, kNotWave, kWaveOpen, kWaveOpen, kWaveOpen}},
    {"midi/openning.mid", {"midi"}, false, 0, 0, false, {kNoMidi, kNoMidi, kNone, kNoMidi, kNoMidi, kNoMidi, kNoMidi}},
    // The sword file is only written: nothing it holds or is gives a box.
    {"dat/swd.dat", {}, false, 0, 512, false, {kNone, kNone, kNone, kNone, kNone, kNone, kNone}},
    // A save file, an older save (read when the last play ended with 10000 points) and a combo
    // file at the new game: the read-failure box for what is no regular file.
    {"dat/itm05_0.dat", {}, true, 0, 160, true, {kNone, kNone, kNone, kNone, {kRead}, {kRead}, {kRead}}},
    {"dat/itm01.dat", {}, true, 10000, 96, false, {kNone, kNone, kNone, kNone, {kRead}, {kRead}, {kRead}}},
    {"combo/combo1.dat", {}, true, 0, 2420, true, {kNone, kNone, kNone, kNone, {kRead}, {kRead}, {kRead}}},
};

std::string RandomBytes(size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(rng());
  return s;
}

// Puts the variant at path; the normal file's bytes are those of the stand-in copy, or made.
void Make(const std::string& path, Variant v, size_t size) {
  std::string normal = harness::ReadFile(path);
  if (normal.empty()) normal = RandomBytes(size, 3);
  std::error_code ec;
  fs::remove(path, ec);
  fs::create_directories(fs::path(path).parent_path());
  switch (v) {
    case kMissing: break;
    case kEmpty: harness::WriteFile(path, ""); break;
    case kShort: harness::WriteFile(path, normal.substr(0, normal.size() / 2)); break;
    case kRandom: harness::WriteFile(path, RandomBytes(normal.size(), 11)); break;
    case kFolder: fs::create_directories(path + "/inside"); break;
    case kPipe: ASSERT_EQ(mkfifo(path.c_str(), 0644), 0); break;
    case kDevice: fs::create_symlink("/dev/zero", path); break;
    case kVariantCount: break;
  }
}

void RunKind(const Kind& k) {
  for (int v = 0; v < kVariantCount; ++v) {
    SCOPED_TRACE(std::string(k.path) + " " + kVariantNames[v]);
    harness::RunSpec spec;
    spec.dir = harness::StandInCopy("file-kinds", k.copied);
    ASSERT_FALSE(spec.dir.empty());
    const std::string path = spec.dir + "/" + k.path;
    Make(path, static_cast<Variant>(v), k.size);
    spec.maxRealMs = kBoundMs;
    if (k.newGame) {
      // X held from the start confirms the title's new game; the run ends once it has begun.
      const int32_t previous = k.previousTotal;
      spec.atFrame.insert({0, [previous](Context& c) {
                             gPlayerStatus.totalPoints = previous;
                             c.Hold('X');
                           }});
      spec.everyFrame = [](Context& c) {
        if (gSceneId == kSceneTitle || c.saved.count("new game")) return;
        c.Save("new game", "begun");
        c.KeyDown(plat::kVkEscape);
      };
    } else {
      spec.atFrame.insert({0, [](Context& c) { c.KeyDown(plat::kVkEscape); }});
    }
    const auto r = harness::RunGame(spec);
    EXPECT_FALSE(r.hung) << "still running after " << kBoundMs << " ms";
    EXPECT_LT(r.realMs, kBoundMs);
    EXPECT_EQ(r.signal, 0);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 0);
    std::vector<std::string> texts;
    for (const auto& b : r.boxes) texts.push_back(b.text);
    EXPECT_EQ(texts, k.boxes[v]);
    if (k.newGame) {
      EXPECT_EQ(harness::Saved(r, "new game"), "begun") << "the game goes on after the box";
    }

    // Nothing that stood there is lost: moved aside, or left in its place.
    if (v >= kFolder) {
      const std::string kept = k.setAside ? path + ".unreadable" : path;
      const fs::file_status st = fs::symlink_status(kept);
      EXPECT_TRUE(v == kFolder ? fs::is_directory(fs::status(kept + "/inside"))
                  : v == kPipe ? fs::is_fifo(st)
                               : fs::is_symlink(st))
          << kept;
    }
  }
}

TEST(FileKindsRun, FilesOfTheStart) {
  for (const Kind& k : kKinds)
    if (!k.newGame) RunKind(k);
}

TEST(FileKindsRun, FilesOfTheNewGame) {
  for (const Kind& k : kKinds)
    if (k.newGame) RunKind(k);
}

}  // namespace
