/*
 * Tests the record registry against the game's headers and struct layouts, the recording format
 * against damaged bytes, and the script reader against good and bad lines. The check tests replay
 * one kept recording, as it is or with one step altered in memory, and look at the report, the
 * hashes and the final values. Most of them therefore depend on that file matching the current
 * game records, since CheckRecording refuses a recording whose names or kinds differ.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "combat/actor.h"
#include "combat/effects.h"
#include "combat/swords.h"
#include "harness/game_run.h"
#include "replay/records.h"
#include "replay/replay.h"
#include "scenes/combo.h"
#include "scenes/save_records.h"
#include "world/camera.h"
#include "world/face_sets.h"
#include "world/rooms.h"

namespace {

namespace fs = std::filesystem;

const std::string kScriptedPlay = std::string(RZ_SOURCE_DIR) + "/tests/replay/scripted_play.rec";

// A failed decode marks the test as failed but still returns what was read, so tests that index
// into the entries assert their size first.
replay::Recording Load(const std::string& path) {
  replay::Recording rec;
  std::string error;
  EXPECT_TRUE(replay::Decode(harness::ReadFile(path), rec, error)) << path << ": " << error;
  return rec;
}

int IndexOf(const replay::Recording& rec, const std::string& name) {
  auto it = std::find(rec.names.begin(), rec.names.end(), name);
  return it == rec.names.end() ? -1 : static_cast<int>(it - rec.names.begin());
}

// Every program-wide record declared in the world, combat and scene headers is described or
// left out with a reason.
TEST(ReplayRecords, EveryProgramWideRecordIsInTheRegistry) {
  std::set<std::string> known(replay::RecordRoots().begin(), replay::RecordRoots().end());
  for (const auto& e : replay::ExcludedRecords()) known.insert(e.name);
  // "extern TYPE gName;" (not const, no function), the name before the semicolon.
  auto declared = [](const std::string& line) -> std::string {
    // rfind with position 0 tests for a prefix, so only lines that begin with "extern " count.
    if (line.rfind("extern ", 0) != 0 || line.rfind("extern const ", 0) == 0) return {};
    const size_t semi = line.find(';');
    // A parenthesis before the semicolon marks a function. Without one, find gives npos, which is
    // never below semi.
    if (semi == std::string::npos || line.find('(') < semi) return {};
    // Walks back from the semicolon over identifier characters: "extern int gSceneId;" gives
    // gSceneId.
    size_t begin = semi;
    while (begin > 0 && (std::isalnum(static_cast<unsigned char>(line[begin - 1])) || line[begin - 1] == '_')) --begin;
    const std::string name = line.substr(begin, semi - begin);
    return name.size() > 1 && name[0] == 'g' ? name : std::string();
  };
  int seen = 0;
  for (const char* folder : {"world", "combat", "scenes"}) {
    for (const auto& f : fs::directory_iterator(fs::path(RZ_SOURCE_DIR) / folder)) {
      if (f.path().extension() != ".h") continue;
      std::istringstream lines(harness::ReadFile(f.path().string()));
      std::string line;
      while (std::getline(lines, line)) {
        const std::string name = declared(line);
        if (name.empty()) continue;
        ++seen;
        EXPECT_TRUE(known.count(name)) << name << " (" << f.path().filename().string()
                                       << ") is neither recorded nor left out";
      }
    }
  }
  // Without this floor, a wrong folder or a changed declaration style would find nothing and let
  // the test pass.
  EXPECT_GT(seen, 50) << "the declarations were not found";
}

// Bytes of a record no description touches, other than alignment padding.
template <class T>
std::string Uncovered(std::vector<replay::Range> (*describe)(const void*)) {
  // The description is run on a real object so that its addresses can be turned into offsets. The
  // result lists gaps and overlaps as text and is empty when every byte is accounted for.
  T object{};
  std::vector<replay::Range> ranges = describe(&object);
  std::vector<std::pair<size_t, size_t>> spans;  // offset, size
  for (const auto& r : ranges) {
    const size_t at = static_cast<size_t>(static_cast<const char*>(r.addr) - reinterpret_cast<const char*>(&object));
    spans.emplace_back(at, r.size);
  }
  // Descriptions may list fields in any order; sorting by offset makes each gap show between
  // neighbours.
  std::sort(spans.begin(), spans.end());
  std::ostringstream out;
  size_t end = 0;
  // A 4-byte field at offset 4 after a single byte leaves [1, 4): three bytes, ending on a
  // multiple of 4, so it passes as padding. The same field at 8 leaves [1, 8), seven bytes, which
  // is reported as a forgotten field.
  auto gap = [&](size_t from, size_t to, size_t align) {
    // Padding is shorter than the alignment it pads to and ends on it.
    if (to > from && (to - from >= align || to % align != 0)) out << " [" << from << ", " << to << ")";
  };
  for (const auto& [at, size] : spans) {
    if (at < end) out << " overlap at " << at;
    // The next field's size, at most 8, stands in for its alignment, as a range carries no type.
    gap(end, at, std::min<size_t>(size, 8));
    end = std::max(end, at + size);
  }
  // Padding at the tail depends on the alignment of the whole struct, not of its last field.
  gap(end, sizeof(T), alignof(T));
  return out.str();
}

TEST(ReplayRecords, EveryFieldOfEveryRecordIsDescribed) {
  EXPECT_EQ(Uncovered<Actor>(replay::DescribeActor), "") << "Actor bytes not recorded";
  EXPECT_EQ(Uncovered<EffectSlot>(replay::DescribeEffectSlot), "") << "EffectSlot bytes not recorded";
  EXPECT_EQ(Uncovered<CameraState>(replay::DescribeCamera), "") << "CameraState bytes not recorded";
  EXPECT_EQ(Uncovered<FaceSet>(replay::DescribeFaceSet), "") << "FaceSet bytes not recorded";
  EXPECT_EQ(Uncovered<RoomRecord>(replay::DescribeRoomRecord), "") << "RoomRecord bytes not recorded";
  EXPECT_EQ(Uncovered<PlayerStatus>(replay::DescribePlayerStatus), "") << "PlayerStatus bytes not recorded";
  EXPECT_EQ(Uncovered<ComboRecord>(replay::DescribeComboRecord), "") << "ComboRecord bytes not recorded";
  EXPECT_EQ(Uncovered<SwordSpec>(replay::DescribeSwordSpec), "") << "SwordSpec bytes not recorded";
}

TEST(ReplayRecords, NamesAreUniqueAndFramesAreWorldMatrices) {
  std::set<std::string> names;
  // Names have to be unique because lookups such as ValueIndex and FinalValue stop at the first
  // match.
  for (const auto& v : replay::GameRecords()) EXPECT_TRUE(names.insert(v.name).second) << v.name << " twice";
  EXPECT_TRUE(names.count("gActors[1].position[0]"));
  EXPECT_TRUE(names.count("gActors[0].bodyFrame"));
  EXPECT_TRUE(names.count("gActors[0].bodyFrame.world[3][2]"));
  EXPECT_TRUE(names.count("random.state"));
  EXPECT_FALSE(names.count("gNextTickTime")) << "clock readings stay out";
}

TEST(ReplayFile, CorruptOrForeignBytesAreRefused) {
  const std::string good = harness::ReadFile(kScriptedPlay);
  // The edits below index into the bytes, so a missing or tiny file has to end the test here.
  ASSERT_GT(good.size(), 100u);
  replay::Recording rec;
  std::string error;
  std::string flipped = good;
  flipped[flipped.size() / 2] ^= 0x5A;
  std::string version = good;
  // The version follows the eight magic bytes, so byte 8 is its lowest byte on a little-endian
  // machine.
  version[8] = 9;
  for (const auto& [what, bytes] :
       std::vector<std::pair<const char*, std::string>>{{"empty", ""},
                                                        {"magic", "RZREPLAX" + good.substr(8)},
                                                        {"version", version},
                                                        {"truncated", good.substr(0, good.size() - 7)},
                                                        {"flipped", flipped}}) {
    error.clear();
    EXPECT_FALSE(replay::Decode(bytes, rec, error)) << what;
    EXPECT_FALSE(error.empty()) << what;
  }
  // Reuses the rec that the refused inputs were decoded into, so this also shows that Decode
  // starts from a cleared recording.
  ASSERT_TRUE(replay::Decode(good, rec, error)) << error;
  // Comparing bytes also pins the compressor's output: a change in how it packs fails here even if
  // the content is the same.
  EXPECT_EQ(replay::Encode(rec), good) << "a decoded recording encodes to the same bytes";
}

TEST(ReplayFile, KeptRecordingsStayUnderOneMegabyte) {
  for (const auto& f : fs::directory_iterator(fs::path(RZ_SOURCE_DIR) / "tests" / "replay"))
    if (f.path().extension() == ".rec") {
      EXPECT_LT(fs::file_size(f.path()), 1u << 20) << f.path().filename();
    }
}

TEST(ReplayScript, StepsAndMistakesAreRead) {
  replay::Script s;
  std::string error;
  ASSERT_TRUE(
      replay::ParseScript("seed 9\noption sound 1\nhold X 3 # taps\nwait 2\nuntil-scene 1 50\npress F1\n", s, error))
      << error;
  EXPECT_EQ(s.header.seed, 9u);
  EXPECT_EQ(s.header.options[5], 1);
  // Three commands from hold and one each from wait, until-scene and press make six; seed and
  // option only fill the header. That puts until-scene at index 4.
  ASSERT_EQ(s.commands.size(), 6u) << "hold is a press, a wait and a release";
  EXPECT_EQ(s.commands[1].kind, replay::Command::Wait);
  EXPECT_EQ(s.commands[4].limit, 50);
  for (const char* bad :
       {"hold Q 2", "hold ESC 2", "wait", "until gNoSuch 1", "option speed 1", "jump 3", "wait 2 3", "clock 0"}) {
    error.clear();
    EXPECT_FALSE(replay::ParseScript(bad, s, error)) << bad;
    EXPECT_NE(error.find("line 1"), std::string::npos) << bad << ": " << error;
  }
}

// The tampered field is named at its step, with both values.
TEST(ReplayCheck, ATamperedFieldIsReportedAtItsStepByName) {
  replay::Recording rec = Load(kScriptedPlay);
  ASSERT_GT(rec.entries.size(), 600u);
  const int field = IndexOf(rec, "gTitleLogoCounter");
  ASSERT_GE(field, 0);
  auto& changes = rec.entries[500].changes;
  // The value the step recorded, or the one it carried on, made one more.
  uint64_t value = 0;
  // A step lists only values that changed, so the value at step 500 is the last one recorded up to
  // and including it.
  for (size_t s = 0; s <= 500; ++s)
    for (const auto& c : rec.entries[s].changes)
      if (static_cast<int>(c.index) == field) value = c.value;
  // Any change the step already has for this field is removed first, so the tampered value is the
  // only one applied.
  changes.erase(std::remove_if(changes.begin(), changes.end(),
                               [&](const replay::Change& c) { return static_cast<int>(c.index) == field; }),
                changes.end());
  changes.push_back({static_cast<uint32_t>(field), value + 1});
  // Restores the rising index order that recorded entries have.
  std::sort(changes.begin(), changes.end(), [](const auto& a, const auto& b) { return a.index < b.index; });
  // The hash stored for step 500 is left alone and still matches the replay, so the altered field
  // alone has to cause the report.
  const replay::CheckResult r = replay::CheckRecording(rec);
  EXPECT_FALSE(r.same);
  EXPECT_EQ(r.report.rfind("step 500 (scene 0", 0), 0u) << r.report;
  EXPECT_NE(
      r.report.find("gTitleLogoCounter: recorded " + std::to_string(value + 1) + ", replayed " + std::to_string(value)),
      std::string::npos)
      << r.report;
  // Steps 0 to 500 make 501 hashes, the differing step included.
  EXPECT_EQ(r.hashes.size(), 501u) << "the check stops at the first differing step";
}

// A pad word changed at one step: the play differs from that step on.
TEST(ReplayCheck, AChangedPadWordIsReportedWhereThePlayFirstDiffers) {
  replay::Recording rec = Load(kScriptedPlay);
  size_t step = 0;
  while (step < rec.entries.size() && rec.entries[step].pad != 0x1) ++step;  // the first step walking
  ASSERT_LT(step, rec.entries.size());
  // Only the input is altered; the recorded values still describe a play in which the key was
  // held, so the replay has to part from them at this very step.
  rec.entries[step].pad = 0;
  const replay::CheckResult r = replay::CheckRecording(rec);
  EXPECT_FALSE(r.same);
  EXPECT_EQ(r.report.rfind("step " + std::to_string(step) + " (scene 1, sub-state 0)", 0), 0u) << r.report;
  EXPECT_NE(r.report.find("gActors[0].input[0]: recorded 1, replayed 0"), std::string::npos) << r.report;
}

TEST(ReplayCheck, CheckingTwiceInOneProcessGivesTheSameHashes) {
  const replay::Recording rec = Load(kScriptedPlay);
  // A second check must not see anything left from the first, such as the static state or the
  // files in its folder.
  const replay::CheckResult first = replay::CheckRecording(rec);
  const replay::CheckResult second = replay::CheckRecording(rec);
  EXPECT_TRUE(first.same) << first.report;
  EXPECT_TRUE(second.same) << second.report;
  // Has to be an assertion, because the loop below indexes hashes by step.
  ASSERT_EQ(first.hashes.size(), rec.entries.size());
  EXPECT_EQ(first.hashes, second.hashes);
  // Reports the first differing step only, as the steps after it would probably differ too.
  for (size_t s = 0; s < rec.entries.size(); ++s)
    if (first.hashes[s] != rec.entries[s].hash) {
      ADD_FAILURE() << "hash of step " << s << " differs from the recorded one";
      break;
    }
}

}  // namespace

namespace {

// The scripted play as it shows: the second room reached and cleared of its three enemies, no
// box, a clean end. The sanitizer build runs this too.
TEST(ReplayCheck, TheScriptedPlayReachesTheSecondRoomAndClearsIt) {
  const replay::CheckResult r = replay::CheckRecording(Load(kScriptedPlay));
  EXPECT_TRUE(r.same) << r.report;
  // The message is evaluated only when the expectation fails, so front() is never called on an
  // empty list.
  EXPECT_TRUE(r.run.boxes.empty()) << r.run.boxes.front().text;
  EXPECT_EQ(r.run.exitCode, 0);
  EXPECT_EQ(r.run.signal, 0);
  EXPECT_FALSE(r.run.leaked);
  // Final values are compared as the text FormatValue gives, hence the quoted numbers.
  EXPECT_EQ(r.FinalValue("gCurrentCell"), "106") << "room 2";
  EXPECT_EQ(r.FinalValue("gDefeatedCount"), "3");
  for (int slot = 1; slot <= 3; ++slot)
    EXPECT_EQ(r.FinalValue("gActors[" + std::to_string(slot) + "].hp"), "0") << slot;
  EXPECT_EQ(r.FinalValue("gActors[0].active"), "1") << "the player stands to the end";
}

}  // namespace
