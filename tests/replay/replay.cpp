/*
 * Plays the game from a text script while recording the input and record values of each step, and
 * plays a recording again to find the first step that differs. Both runs hang an observer on the
 * pad poll: poll k first closes step k-1, whose effects only now show, and then sends the input of
 * step k. The last step has no poll after it, so afterRun closes it. Results leave the game
 * process as saved strings, a recording travelling through Encode and Decode. Recording and
 * checking share the folder setup, the seed call and SendKeyDowns, so that a difference points at
 * the play and not at the setup.
 */
#include "replay/replay.h"

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>

#include "engine/entry.h"
#include "engine/pad.h"
#include "platform/compress.h"
#include "platform/events.h"
#include "platform/testing.h"
#include "replay/records.h"
#include "scenes/cut_scene.h"
#include "scenes/door_scene.h"
#include "scenes/ending.h"
#include "scenes/game_over.h"
#include "scenes/result.h"
#include "scenes/save_records.h"
#include "scenes/select.h"
#include "scenes/title.h"
#include "world/game_scene.h"

namespace replay {

// The order matches Header::options: ParseScript turns a name into its index here, and
// PrepareFolder writes the option at that index under the same name.
const std::array<const char*, kOptionCount> kOptionNames = {"difficulty",  "screen",   "shadowtype",
                                                            "texturetype", "lightmap", "sound"};

namespace {

namespace fs = std::filesystem;

// Keys in pad-bit order 0x1 .. 0x400.
constexpr std::array<int, 11> kPadKeys = {
    plat::kVkUp, plat::kVkDown, plat::kVkLeft, plat::kVkRight, 'X', 'Z', 'S', 'C', 'A', 'D', 'V'};
// These keys go to the window as one-time messages, not as held pad keys, so they have bits of
// their own in Entry::keyDowns.
constexpr std::array<std::pair<int, uint8_t>, 4> kDownKeys = {
    {{plat::kVkF1, kDownF1}, {plat::kVkF2, kDownF2}, {plat::kVkF3, kDownF3}, {plat::kVkEscape, kDownEscape}}};

constexpr char kMagic[8] = {'R', 'Z', 'R', 'E', 'P', 'L', 'A', 'Y'};
// Upper bound for the unpacked size a file may claim, checked before Decompress is asked to
// produce it.
constexpr size_t kMaxBody = size_t{1} << 30;

// ---- bytes ----

void PutU32(std::string& out, uint32_t v) { out.append(reinterpret_cast<const char*>(&v), sizeof v); }
void PutU64(std::string& out, uint64_t v) { out.append(reinterpret_cast<const char*>(&v), sizeof v); }
// Seven bits a byte, lowest first, with the high bit set on every byte but the last. 300 becomes
// 0xAC 0x02, and a value below 128, zero included, takes one byte.
void PutVar(std::string& out, uint64_t v) {
  while (v >= 0x80) {
    out += static_cast<char>(0x80 | (v & 0x7F));
    v >>= 7;
  }
  out += static_cast<char>(v);
}
void PutStr(std::string& out, const std::string& s) {
  PutVar(out, s.size());
  out += s;
}

// Reads from a string it doesn't own, which must outlive it. A failed read clears ok and nothing
// sets it again, so callers may read several values and test once. No read moves pos past the end,
// which keeps in.size() - pos from wrapping.
struct Reader {
  const std::string& in;
  size_t pos = 0;
  bool ok = true;
  template <class T>
  T Fixed() {
    T v{};
    if (pos + sizeof v > in.size()) {
      ok = false;
      return v;
    }
    std::memcpy(&v, in.data() + pos, sizeof v);
    pos += sizeof v;
    return v;
  }
  uint64_t Var() {
    uint64_t v = 0;
    // Shifts 0 to 63 allow ten bytes, as many as PutVar writes for a full 64-bit value. Running
    // out of input, or a tenth byte that still asks for more, ends in failure.
    for (int shift = 0; shift < 64; shift += 7) {
      if (pos >= in.size()) break;
      const uint8_t b = static_cast<uint8_t>(in[pos++]);
      v |= static_cast<uint64_t>(b & 0x7F) << shift;
      if (!(b & 0x80)) return v;
    }
    ok = false;
    return 0;
  }
  std::string Str() {
    const uint64_t n = Var();
    // Comparing with the bytes left, rather than adding n to pos, keeps a huge length from
    // overflowing the sum.
    if (!ok || n > in.size() - pos) {
      ok = false;
      return {};
    }
    std::string s = in.substr(pos, n);
    pos += n;
    return s;
  }
};

// Bit i stands for kPadKeys[i], so Up and X held together give 0x1 | 0x10 = 0x11. OnCheckPoll
// undoes this mapping from the same table, so reordering the table changes what existing
// recordings press.
uint32_t PadOfHeld(const std::set<int>& held) {
  uint32_t pad = 0;
  for (size_t i = 0; i < kPadKeys.size(); ++i)
    if (held.count(kPadKeys[i])) pad |= 1u << i;
  return pad;
}

// Posts in table order, whatever order the script pressed the keys in, so a replay sends several
// key-downs of one step in the order the recording did.
void SendKeyDowns(uint8_t bits) {
  for (const auto& [vk, bit] : kDownKeys)
    if (bits & bit) plat::PostKeyDown(vk);
}

// Reads the live globals, so a report names the place the game has reached by the time of the
// report, after the step in question has run.
std::string WhereNow() {
  std::ostringstream s;
  s << "scene " << gSceneId;
  switch (gSceneId) {
    case 0: s << ", title phase " << gTitlePhase; break;
    case 1: s << ", sub-state " << gGameSubState; break;
    case 2: s << ", story event " << gCutSceneId; break;
    case 3: s << ", game-over phase " << gGameOverPhase; break;
    case 4: s << ", ending phase " << gEndingPhase; break;
    case 5: s << ", result phase " << gResultPhase; break;
    case 6: s << ", door step " << gDoorStep; break;
    case 7: s << ", select phase " << gSelectPhase; break;
    default: break;
  }
  return s.str();
}

std::string Hex(uint64_t v) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "0x%016llx", static_cast<unsigned long long>(v));
  return buf;
}

// The folder a play runs in: the stand-in data with the header's options and files.
std::string PrepareFolder(const Header& h, const std::string& tag) {
  // The tag and process id in the name keep a recording, a check and other test processes from
  // asking for the same folder.
  const std::string dir = harness::StandInCopy("replay-" + tag + "-" + std::to_string(getpid()));
  if (dir.empty()) return dir;
  std::string opt = "[option]\r\n";
  for (int i = 0; i < kOptionCount; ++i)
    opt += std::string(kOptionNames[i]) + "=" + std::to_string(h.options[i]) + "\r\n";
  harness::WriteFile(dir + "/dat/opt.dat", opt);
  // Written last, so a file kept in the header replaces the one of the same path already in the
  // folder.
  for (const auto& [path, bytes] : h.files) harness::WriteFile(dir + "/" + path, bytes);
  return dir;
}

// The save and combo files a play starts from.
const std::array<const char*, 9> kStartFiles = {"dat/itm05_0.dat",  "dat/itm05_1.dat",  "dat/itm01.dat",
                                                "dat/itm02.dat",    "dat/itm03.dat",    "dat/itm04.dat",
                                                "combo/combo1.dat", "combo/combo2.dat", "combo/combo3.dat"};

harness::RunSpec BaseSpec(const Header& h, const std::string& dir) {
  harness::RunSpec spec;
  spec.dir = dir;
  spec.msPerClockRead = h.msPerClockRead;
  spec.startMs = h.startMs;
  // One hour of the game's virtual time, a stop for plays that never end by themselves.
  spec.maxVirtualMs = 60 * 60 * 1000;
  return spec;
}

// Gives -1 for an unknown name. ParseScript refuses such names, which is why OnRecordPoll can use
// the result as an index without testing it.
int ValueIndex(const std::string& name) {
  const auto& values = GameRecords();
  for (size_t i = 0; i < values.size(); ++i)
    if (values[i].name == name) return static_cast<int>(i);
  return -1;
}

// ---- recording, in the game process ----

struct RecordState {
  // Borrowed from the caller of RecordScript; pc is the next command to read.
  const Script* script = nullptr;
  size_t pc = 0;
  // Polls a Wait still has to let pass, while waited counts the polls an unmet until has used up.
  int64_t waitLeft = 0;
  int64_t waited = 0;
  bool escapeSent = false;
  std::set<int> held;
  Recording rec;
  // prev holds the values after the last finished step and is the base of the next diff; cur is
  // scratch space.
  std::vector<uint64_t> prev, cur;
  std::string error;
};
RecordState* gRecord = nullptr;

// Fills in the newest entry from the values as they are now. With prev {5, 7} and cur {5, 9} the
// entry gets the single change {1, 9}. The loop leaves the changes in rising index order, which
// Encode relies on. Needs at least one entry and a prev as long as the snapshot.
void FinishEntry(RecordState& r) {
  Snapshot(r.cur);
  Entry& e = r.rec.entries.back();
  e.hash = HashValues(r.cur);
  for (size_t i = 0; i < r.cur.size(); ++i)
    if (r.cur[i] != r.prev[i]) e.changes.push_back({static_cast<uint32_t>(i), r.cur[i]});
  std::swap(r.prev, r.cur);
}

// The first reason is kept. A set error also stops OnRecordPoll from reading more commands in
// polls that come before the quit takes effect.
void Fail(RecordState& r, const std::string& why) {
  if (r.error.empty()) r.error = why;
  plat::PostQuitMessage(1);
}

// Reads commands until one needs the game to move on, then stores the input of this step. Presses,
// releases and met conditions take no step themselves, so several can fall on one poll.
void OnRecordPoll() {
  RecordState& r = *gRecord;
  // The game has run with the previous entry's input since the last poll, so its outcome must be
  // taken before new input is set.
  if (!r.rec.entries.empty()) FinishEntry(r);
  Entry e;
  const auto& cmds = r.script->commands;
  while (r.error.empty()) {
    // The poll that reads a Wait also uses up its first step: "wait 2" covers this poll and the
    // next, and the command after it runs on the third. "wait 0" takes no poll.
    if (r.waitLeft > 0) {
      --r.waitLeft;
      break;
    }
    if (r.pc >= cmds.size()) {
      // Escape goes out once. Later polls still add entries without key-downs until the game ends,
      // and those are replayed too.
      if (!r.escapeSent) e.keyDowns |= kDownEscape;  // a script ends the play
      r.escapeSent = true;
      break;
    }
    const Command& c = cmds[r.pc];
    if (c.kind == Command::Press || c.kind == Command::Release) {
      bool message = false;
      // A message key only sets a bit for this step, and releasing one does nothing. Other keys
      // stay in held until their release.
      for (const auto& [vk, bit] : kDownKeys)
        if (vk == c.key) {
          message = true;
          if (c.kind == Command::Press) e.keyDowns |= bit;
        }
      if (!message) {
        if (c.kind == Command::Press) r.held.insert(c.key);
        else r.held.erase(c.key);
      }
      ++r.pc;
      continue;
    }
    if (c.kind == Command::Wait) {
      r.waitLeft = c.n;
      ++r.pc;
      continue;
    }
    // UntilScene, Until
    const int64_t now = c.kind == Command::UntilScene ? gSceneId : [&]() -> int64_t {
      const int i = ValueIndex(c.field);
      // Borrowing cur is harmless here: the diff base is prev, and FinishEntry takes a fresh
      // snapshot.
      Snapshot(r.cur);
      return FormatValue(GameRecords()[i].kind, r.cur[i]) == std::to_string(c.n) ? c.n : c.n + 1;
    }();
    if (now == c.n) {
      r.waited = 0;
      ++r.pc;
      continue;
    }
    // With a limit of 50, fifty unmet polls pass and the 51st fails. Either way the loop ends
    // here, since the condition can't change until the game runs on.
    if (++r.waited > c.limit) {
      Fail(r, "line " + std::to_string(c.line) + ": still waiting after " + std::to_string(c.limit) + " steps (" +
                  WhereNow() + ")");
    }
    break;
  }
  for (int vk : kPadKeys) plat::SetTestKey(vk, r.held.count(vk) != 0);
  e.pad = PadOfHeld(r.held);
  SendKeyDowns(e.keyDowns);
  // The entry has only its input so far; the next poll, or afterRun, adds its hash and changes.
  r.rec.entries.push_back(std::move(e));
}

// ---- checking, in the game process ----

struct CheckState {
  const Recording* rec = nullptr;
  // Steps whose input has been sent, so polls - 1 is the step whose outcome shows at the next
  // poll.
  size_t polls = 0;
  bool stopped = false;
  // expected is the recorded state, built up by applying each step's changes in turn.
  std::vector<uint64_t> expected, cur;
  std::string report;
  std::string hashes;
};
CheckState* gCheck = nullptr;

// Later polls see stopped and return at once, so the report stays that of the first difference and
// no more hashes are added.
void Stop(CheckState& c, const std::string& report) {
  c.report = report;
  c.stopped = true;
  plat::PostQuitMessage(1);
}

// Must run once for each step, in order, because expected carries over from step to step. The
// whole snapshot is compared, not just the recorded changes, so a field that moved only in the
// replay is found as well.
void CompareStep(CheckState& c, size_t step) {
  const Entry& e = c.rec->entries[step];
  for (const Change& ch : e.changes) c.expected[ch.index] = ch.value;
  Snapshot(c.cur);
  const uint64_t h = HashValues(c.cur);
  // Saved before the comparison, so the differing step has its hash too: a stop at step 500 leaves
  // 501 hashes.
  PutU64(c.hashes, h);
  std::ostringstream out;
  int differing = 0;
  const auto& values = GameRecords();
  for (size_t i = 0; i < c.cur.size(); ++i) {
    if (c.cur[i] == c.expected[i]) continue;
    ++differing;
    out << "  " << values[i].name << ": recorded " << FormatValue(values[i].kind, c.expected[i]) << ", replayed "
        << FormatValue(values[i].kind, c.cur[i]) << "\n";
  }
  // The hash is a second test: it can stop the check even when no single field differs, and the
  // report then shows 0 fields and the two hashes.
  if (differing == 0 && h == e.hash) return;
  std::ostringstream head;
  head << "step " << step << " (" << WhereNow() << "): " << differing << " field(s) differ\n";
  if (h != e.hash) out << "  hash: recorded " << Hex(e.hash) << ", replayed " << Hex(h) << "\n";
  Stop(c, head.str() + out.str());
}

void OnCheckPoll() {
  CheckState& c = *gCheck;
  if (c.stopped) return;
  if (c.polls > 0) {
    CompareStep(c, c.polls - 1);
    if (c.stopped) return;
  }
  const auto& entries = c.rec->entries;
  // Reached only after the last recorded step compared equal, so a differing field is reported in
  // preference to a play that runs too long.
  if (c.polls >= entries.size()) {
    Stop(c, "step " + std::to_string(c.polls) + " (" + WhereNow() + "): the play goes on past the recording's " +
                std::to_string(entries.size()) + " steps\n");
    return;
  }
  const Entry& e = entries[c.polls];
  for (size_t i = 0; i < kPadKeys.size(); ++i) plat::SetTestKey(kPadKeys[i], (e.pad >> i) & 1);
  SendKeyDowns(e.keyDowns);
  ++c.polls;
}

}  // namespace

// ---- the file ----

std::string Encode(const Recording& rec) {
  // The header, with its files, stays uncompressed, so Decode can refuse another version before it
  // unpacks anything.
  std::string out(kMagic, sizeof kMagic);
  const Header& h = rec.header;
  PutU32(out, h.version);
  PutU32(out, h.seed);
  for (int32_t o : h.options) PutU32(out, static_cast<uint32_t>(o));
  PutU32(out, h.msPerClockRead);
  PutU32(out, h.startMs);
  PutU32(out, static_cast<uint32_t>(h.files.size()));
  for (const auto& [path, bytes] : h.files) {
    PutStr(out, path);
    PutStr(out, bytes);
  }
  std::string body;
  PutVar(body, rec.names.size());
  for (size_t i = 0; i < rec.names.size(); ++i) {
    PutStr(body, rec.names[i]);
    body += static_cast<char>(rec.kinds[i]);
  }
  PutVar(body, rec.entries.size());
  // Starts at zero like the recorder's own prev, and Decode starts the same way; the three must
  // agree or the first step's values come out wrong.
  std::vector<uint64_t> prev(rec.names.size(), 0);
  for (const Entry& e : rec.entries) {
    PutVar(body, e.pad);
    body += static_cast<char>(e.keyDowns);
    PutU64(body, e.hash);
    PutVar(body, e.changes.size());
    uint32_t last = 0;
    for (const Change& c : e.changes) {
      // Indices 3, 10, 11 are stored as 3, 7, 1. A falling index would wrap to a huge gap, which
      // Decode refuses.
      PutVar(body, c.index - last);  // indices rise: gaps
      last = c.index;
      // A counter going from 5 to 6 is stored as 5 ^ 6 = 3, a single byte, where a fixed value
      // would take eight.
      PutVar(body, c.value ^ prev[c.index]);  // values: bits changed since the step before
      prev[c.index] = c.value;
    }
  }
  const std::string packed = plat::Compress(body);
  // This is the unpacked size, which Decode hands to Decompress and compares with the result. The
  // packed bytes need no length, as they run to the end.
  PutU64(out, body.size());
  out += packed;
  return out;
}

// Clears rec first and fills it while reading, so after a false return it may hold part of a
// recording and must not be used.
bool Decode(const std::string& bytes, Recording& rec, std::string& error) {
  rec = {};
  Reader r{bytes};
  if (bytes.size() < sizeof kMagic || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
    error = "not a replay recording";
    return false;
  }
  r.pos = sizeof kMagic;
  Header& h = rec.header;
  h.version = r.Fixed<uint32_t>();
  // Testing r.ok first lets a file cut off inside the version fall through to the truncated
  // message instead of being reported as format 0.
  if (r.ok && h.version != kFormatVersion) {
    error = "recording format " + std::to_string(h.version) + ", this tool reads " + std::to_string(kFormatVersion);
    return false;
  }
  h.seed = r.Fixed<uint32_t>();
  for (int32_t& o : h.options) o = static_cast<int32_t>(r.Fixed<uint32_t>());
  h.msPerClockRead = r.Fixed<uint32_t>();
  h.startMs = r.Fixed<uint32_t>();
  const uint32_t files = r.Fixed<uint32_t>();
  for (uint32_t i = 0; r.ok && i < files; ++i) {
    std::string path = r.Str();
    std::string data = r.Str();
    // A stored path stays inside the play's folder.
    if (path.empty() || path[0] == '/' || path.find("..") != std::string::npos) r.ok = false;
    h.files.emplace_back(std::move(path), std::move(data));
  }
  const uint64_t bodySize = r.Fixed<uint64_t>();
  std::string body;
  // The order of the tests matters: the size is checked against kMaxBody before Decompress sees
  // it.
  if (!r.ok || bodySize > kMaxBody ||
      !plat::Decompress(std::string_view(bytes).substr(r.pos), body, static_cast<size_t>(bodySize)) ||
      body.size() != bodySize) {
    error = "the recording is truncated or corrupt";
    return false;
  }
  Reader b{body};
  const uint64_t count = b.Var();
  // A name with its kind takes at least two bytes, so a count above the body's size can't be true.
  // The step count is bounded likewise.
  if (count > body.size()) b.ok = false;
  for (uint64_t i = 0; b.ok && i < count; ++i) {
    rec.names.push_back(b.Str());
    rec.kinds.push_back(b.Fixed<uint8_t>());
    if (rec.kinds.back() > static_cast<uint8_t>(ValueKind::Matrix)) b.ok = false;
  }
  const uint64_t steps = b.Var();
  if (steps > body.size()) b.ok = false;
  std::vector<uint64_t> prev(rec.names.size(), 0);
  for (uint64_t s = 0; b.ok && s < steps; ++s) {
    Entry e;
    e.pad = static_cast<uint32_t>(b.Var());
    e.keyDowns = b.Fixed<uint8_t>();
    e.hash = b.Fixed<uint64_t>();
    const uint64_t n = b.Var();
    if (n > rec.names.size()) b.ok = false;
    uint64_t index = 0;
    for (uint64_t k = 0; b.ok && k < n; ++k) {
      // The gap is added to the index before it, starting from 0, and the bound test must come
      // before prev is indexed.
      index += b.Var();
      if (index >= rec.names.size()) {
        b.ok = false;
        break;
      }
      // Applying the stored bits to the previous value gives the new one: 5 ^ 3 = 6. prev then
      // serves the next step that changes this value.
      prev[index] ^= b.Var();
      e.changes.push_back({static_cast<uint32_t>(index), prev[index]});
    }
    rec.entries.push_back(std::move(e));
  }
  // Bytes left over after the last step count as corruption too.
  if (!b.ok || b.pos != body.size()) {
    error = "the recording's steps are corrupt";
    return false;
  }
  return true;
}

// ---- scripts ----

namespace {
bool KeyOfName(const std::string& name, int& vk) {
  // clang-format off
  static const std::map<std::string, int> keys = {
      {"Up", plat::kVkUp},     {"Down", plat::kVkDown}, {"Left", plat::kVkLeft}, {"Right", plat::kVkRight},
      {"X", 'X'},              {"Z", 'Z'},              {"S", 'S'},              {"C", 'C'},
      {"A", 'A'},              {"D", 'D'},              {"V", 'V'},              {"ESC", plat::kVkEscape},
      {"F1", plat::kVkF1},     {"F2", plat::kVkF2},     {"F3", plat::kVkF3}};
  // clang-format on
  auto it = keys.find(name);
  if (it == keys.end()) return false;
  vk = it->second;
  return true;
}
}  // namespace

// Stops at the first mistake and names its line; commands read before it remain in script. Header
// settings such as seed and option apply to the whole play wherever they stand in the text.
bool ParseScript(const std::string& text, Script& script, std::string& error) {
  script = {};
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    ++number;
    if (const size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
    std::istringstream words(line);
    std::string op;
    // Blank and comment-only lines are skipped after being counted, so reported numbers match the
    // script as written.
    if (!(words >> op)) continue;
    auto bad = [&](const std::string& why) {
      error = "line " + std::to_string(number) + ": " + why;
      return false;
    };
    Command c{};
    c.line = number;
    std::string key;
    if (op == "seed") {
      if (!(words >> script.header.seed)) return bad("seed needs a number");
    } else if (op == "clock") {
      if (!(words >> script.header.msPerClockRead) || script.header.msPerClockRead == 0)
        return bad("clock needs a step of at least 1 ms");
    } else if (op == "option") {
      std::string name;
      int32_t value;
      if (!(words >> name >> value)) return bad("option needs a name and a value");
      int i = 0;
      while (i < kOptionCount && name != kOptionNames[i]) ++i;
      if (i == kOptionCount) return bad("no option " + name);
      script.header.options[i] = value;
    } else if (op == "points") {
      if (!(words >> script.startPoints) || script.startPoints < 0) return bad("points needs a total");
    } else if (op == "press" || op == "release" || op == "hold") {
      if (!(words >> key) || !KeyOfName(key, c.key)) return bad("no key '" + key + "'");
      // A hold is stored as three commands: "hold X 3" becomes press X, wait 3, release X. X is
      // down for three polls, and the fourth reads the release.
      if (op == "hold") {
        if (!(words >> c.n) || c.n < 1) return bad("hold needs a number of steps");
        if (c.key == plat::kVkEscape || c.key == plat::kVkF1 || c.key == plat::kVkF2 || c.key == plat::kVkF3)
          return bad("ESC and F1-F3 are pressed, not held");
        const int64_t steps = c.n;
        c.kind = Command::Press;
        script.commands.push_back(c);
        c.kind = Command::Wait;
        c.n = steps;
        script.commands.push_back(c);
        c.kind = Command::Release;
      } else {
        c.kind = op == "press" ? Command::Press : Command::Release;
      }
      script.commands.push_back(c);
    } else if (op == "wait") {
      c.kind = Command::Wait;
      if (!(words >> c.n) || c.n < 0) return bad("wait needs a number of steps");
      script.commands.push_back(c);
    } else if (op == "until-scene" || op == "until") {
      c.kind = op == "until" ? Command::Until : Command::UntilScene;
      if (op == "until" && (!(words >> c.field) || ValueIndex(c.field) < 0))
        return bad("no game record '" + c.field + "'");
      if (!(words >> c.n)) return bad(op + " needs a value");
      if (!(words >> c.limit)) c.limit = 20000;
      script.commands.push_back(c);
    } else {
      return bad("unknown step '" + op + "'");
    }
    // In "wait 2 3" the 3 is still unread at this point, so the line is refused.
    std::string rest;
    if (words >> rest) return bad("unexpected '" + rest + "'");
  }
  return true;
}

// ---- running ----

RecordResult RecordScript(const Script& script) {
  RecordResult result;
  Header h = script.header;
  const std::string dir = PrepareFolder(h, "record");
  if (dir.empty()) {
    result.error = "no stand-in data";
    return result;
  }
  if (script.startPoints >= 0) {
    // Both save files get the same status, zero except for the fields set here, written as the raw
    // bytes of the struct.
    for (int c = 0; c < 2; ++c) {
      PlayerStatus s{};
      s.formatMarker = 5;
      s.swordOwned[0] = 1;
      s.totalPoints = script.startPoints;
      harness::WriteFile(dir + "/dat/itm05_" + std::to_string(c) + ".dat",
                         std::string(reinterpret_cast<const char*>(&s), sizeof s));
    }
  }
  // Collected after the points files are written and before the game runs, so the header keeps the
  // state the play really starts from. Files that don't exist are left out.
  for (const char* path : kStartFiles)
    if (fs::exists(dir + "/" + path)) h.files.emplace_back(path, harness::ReadFile(dir + "/" + path));

  harness::RunSpec spec = BaseSpec(h, dir);
  spec.beforeStart = [&] {
    // The observer reaches the state through gRecord long after this lambda has returned, so it
    // has to be static; the assignment below clears what an earlier use left.
    static RecordState state;
    state = {};
    state.script = &script;
    state.rec.header = h;
    for (const Value& v : GameRecords()) {
      state.rec.names.push_back(v.name);
      state.rec.kinds.push_back(static_cast<uint8_t>(v.kind));
    }
    state.prev.assign(GameRecords().size(), 0);
    gRecord = &state;
    plat::SetFixedRandomSeed(true, h.seed);
    SetPollObserver(OnRecordPoll);
  };
  spec.afterRun = [](harness::Context& ctx) {
    RecordState& r = *gRecord;
    SetPollObserver(nullptr);
    // Closes the last step, which no further poll will do, and has to come before Encode.
    if (!r.rec.entries.empty()) FinishEntry(r);
    if (r.error.empty() && r.pc < r.script->commands.size())
      r.error = "the play ended at line " + std::to_string(r.script->commands[r.pc].line) + " of the script";
    ctx.Save("error", r.error);
    ctx.Save("recording", Encode(r.rec));
  };
  result.run = harness::RunGame(spec);
  result.error = result.run.saved["error"];
  // afterRun saves an error even when it is empty, so the missing recording is what shows that the
  // run never got that far.
  if (result.error.empty() && !result.run.saved.count("recording")) result.error = "the play did not finish";
  std::string decodeError;
  if (result.run.saved.count("recording") && !Decode(result.run.saved["recording"], result.recording, decodeError) &&
      result.error.empty())
    result.error = "internal: " + decodeError;
  result.ok = result.error.empty();
  return result;
}

CheckResult CheckRecording(const Recording& rec) {
  CheckResult result;
  const auto& values = GameRecords();
  // Changes refer to values by index only, so count, names and kinds must all match the game's
  // records before a step can be compared.
  if (rec.names.size() != values.size() || rec.kinds.size() != values.size()) {
    result.report = "the game records have " + std::to_string(values.size()) + " values, the recording " +
                    std::to_string(rec.names.size()) + ": record it again\n";
  }
  for (size_t i = 0; result.report.empty() && i < values.size(); ++i)
    if (rec.names[i] != values[i].name || rec.kinds[i] != static_cast<uint8_t>(values[i].kind))
      result.report = "game record " + std::to_string(i) + " is " + values[i].name + ", the recording's " +
                      rec.names[i] + ": record it again\n";
  if (!result.report.empty()) return result;
  const std::string dir = PrepareFolder(rec.header, "check");
  if (dir.empty()) {
    result.report = "no stand-in data\n";
    return result;
  }
  harness::RunSpec spec = BaseSpec(rec.header, dir);
  spec.beforeStart = [&] {
    static CheckState state;
    state = {};
    state.rec = &rec;
    state.expected.assign(values.size(), 0);
    gCheck = &state;
    plat::SetFixedRandomSeed(true, rec.header.seed);
    SetPollObserver(OnCheckPoll);
  };
  spec.afterRun = [](harness::Context& ctx) {
    CheckState& c = *gCheck;
    SetPollObserver(nullptr);
    // The game ended by itself: either recorded steps remain unsent, or all were sent and the last
    // one still has to be compared.
    if (!c.stopped) {
      if (c.polls < c.rec->entries.size())
        Stop(c, "step " + std::to_string(c.polls) + " (" + WhereNow() + "): the play ended; the recording has " +
                    std::to_string(c.rec->entries.size()) + " steps\n");
      else if (c.polls > 0) CompareStep(c, c.polls - 1);
    }
    ctx.Save("report", c.report);
    ctx.Save("hashes", c.hashes);
    Snapshot(c.cur);
    std::string finals;
    for (size_t i = 0; i < c.cur.size(); ++i) PutU64(finals, c.cur[i]);
    ctx.Save("final", finals);
  };
  result.run = harness::RunGame(spec);
  result.report = result.run.saved["report"];
  const std::string& hashes = result.run.saved["hashes"];
  for (size_t i = 0; i + 8 <= hashes.size(); i += 8) {
    uint64_t h;
    std::memcpy(&h, hashes.data() + i, sizeof h);
    result.hashes.push_back(h);
  }
  const std::string& finals = result.run.saved["final"];
  // The size test leaves the list empty when the run ended before saving its values.
  for (size_t i = 0; i < values.size() && (i + 1) * 8 <= finals.size(); ++i) {
    uint64_t v;
    std::memcpy(&v, finals.data() + i * 8, sizeof v);
    result.finalValues.emplace_back(values[i].name, FormatValue(values[i].kind, v));
  }
  // Stop posts quit code 1 itself, so the way the run ended is only worth reporting when no
  // difference was found.
  if (result.report.empty() && (result.run.exitCode != 0 || result.run.signal != 0 || result.run.timedOut))
    result.report = "the play did not end cleanly: exit " + std::to_string(result.run.exitCode) + ", signal " +
                    std::to_string(result.run.signal) + (result.run.timedOut ? ", timed out" : "") + "\n";
  result.same = result.report.empty();
  return result;
}

// An empty string means an unknown name or a run that saved no final values.
std::string CheckResult::FinalValue(const std::string& name) const {
  for (const auto& [n, v] : finalValues)
    if (n == name) return v;
  return {};
}

}  // namespace replay
