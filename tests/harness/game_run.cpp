/*
 * Forks a child process that runs the game's WinMain on a virtual clock, with scripted steps
 * called from the clock and keyboard hooks, and sends the outcome back through a pipe as one flat
 * byte string. RunChild writes that string and RunGame reads it into a RunResult, so the two must
 * agree on the order and width of the fields. Steps change only the child's memory, so what a test
 * wants to see must travel in the report, for example through Context::Save. The rest prepares
 * data folders for such runs and checks how they ended.
 */
#include "harness/game_run.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "game/program.h"
#include "harness/bmp_fixture.h"
#include "engine/graphics.h"
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif
#include "platform/clock.h"
#include "platform/events.h"
#include "platform/window.h"
#include "platform/testing.h"

namespace harness {
namespace fs = std::filesystem;

void Context::KeyDown(int vk) { plat::PostKeyDown(vk); }
void Context::Save(const std::string& name, const std::string& bytes) { saved[name] = bytes; }

// Layout: width and height as 32-bit values, then width x height RGB565 pixels.
bool Context::SaveBackBuffer(const std::string& name) {
  if (!gBackBuffer) return false;
  const int32_t wh[2] = {gBackBuffer->Width(), gBackBuffer->Height()};
  std::string bytes(reinterpret_cast<const char*>(wh), sizeof wh);
  bytes.append(reinterpret_cast<const char*>(gBackBuffer->Pixels16()),
               static_cast<size_t>(wh[0]) * static_cast<size_t>(wh[1]) * 2);
  Save(name, bytes);
  return true;
}

// Accepts only an exact fit: 640 x 480 needs 8 + 614400 bytes, and one byte more or less is
// refused. All checks come before the first write to out, so a refused input leaves it unchanged.
bool DecodeBackBuffer(const std::string& bytes, BackBufferImage& out) {
  int32_t wh[2];
  if (bytes.size() < sizeof wh) return false;
  std::memcpy(wh, bytes.data(), sizeof wh);
  if (wh[0] <= 0 || wh[1] <= 0) return false;
  const size_t n = static_cast<size_t>(wh[0]) * static_cast<size_t>(wh[1]);
  if (bytes.size() != sizeof wh + n * 2) return false;
  out.width = wh[0];
  out.height = wh[1];
  out.pixels.resize(n);
  std::memcpy(out.pixels.data(), bytes.data() + sizeof wh, n * 2);
  return true;
}

std::string Bmp24(const BackBufferImage& image) {
  return Bmp24(image.width, image.height, [&](int x, int y) {
    const uint16_t p = image.At(x, y);
    // Fills the low bits with a copy of the top ones so that full intensity stays full: 5-bit 31
    // gives 248 | 7 = 255, and 6-bit 63 gives 252 | 3 = 255. A plain shift would stop at 248 or
    // 252.
    const auto widen = [](unsigned v, int bits) {
      return static_cast<uint8_t>((v << (8 - bits)) | (v >> (2 * bits - 8)));
    };
    return Rgb{widen(p >> 11, 5), widen((p >> 5) & 0x3F, 6), widen(p & 0x1F, 5)};
  });
}

namespace {

// Native byte order is enough, since writer and reader are two halves of the same forked program.
void PutU64(std::string& out, uint64_t v) { out.append(reinterpret_cast<const char*>(&v), sizeof v); }
// The length goes first because saved values are raw bytes and may contain zeros.
void PutStr(std::string& out, const std::string& s) {
  PutU64(out, s.size());
  out += s;
}
// On short input it returns false and leaves pos and v as they were.
bool GetU64(const std::string& in, size_t& pos, uint64_t& v) {
  if (pos + sizeof v > in.size()) return false;
  std::memcpy(&v, in.data() + pos, sizeof v);
  pos += sizeof v;
  return true;
}
bool GetStr(const std::string& in, size_t& pos, std::string& s) {
  uint64_t n;
  if (!GetU64(in, pos, n) || pos + n > in.size()) return false;
  s.assign(in.data() + pos, n);
  pos += n;
  return true;
}

// Never returns: it ends in _exit, so the exit handlers and static destructors copied from the
// test program do not run a second time in the child.
[[noreturn]] void RunChild(const RunSpec& spec, int fd) {
  // Nothing has been written yet at this point, so the parent reads an empty report and keeps
  // exitCode at -1.
  if (!spec.dir.empty() && chdir(spec.dir.c_str()) != 0) _exit(120);
  // A child's own pid names its lock unless the test shares one on purpose.
  plat::SetInstanceLockName(spec.lockName.empty() ? "rz-test-" + std::to_string(getpid()) : spec.lockName);
  if (spec.useTestJoystick) plat::SetTestJoystick(spec.joystick);

  Context ctx;
  uint32_t now = spec.startMs;
  bool timedOut = false;
  ctx.now = now;
  auto tick = [&](uint32_t ms) {
    now += ms;
    ctx.now = now;
    // The unsigned difference stays right even if the virtual clock wraps. The flag makes sure the
    // quit message is posted once, though time goes on advancing while the loop winds down.
    if (!timedOut && now - spec.startMs > spec.maxVirtualMs) {
      timedOut = true;
      plat::PostQuitMessage(99);
    }
  };
  plat::SetClockHooks({[&] {
                         // The read returns the time before the advance, so the first one sees
                         // exactly startMs. Advancing on reads also lets a loop that only polls
                         // the clock reach its end.
                         uint32_t t = now;
                         tick(spec.msPerClockRead);
                         return t;
                       },
                       [&](uint32_t ms) {
                         // Time moves first, then the steps run, and the index goes up last, so a
                         // step for frame 0 sees ctx.frame == 0 and the time after that frame's
                         // wait. Steps with the same index run in the order they were added.
                         tick(ms);
                         auto range = spec.atFrame.equal_range(ctx.frame);
                         for (auto it = range.first; it != range.second; ++it) it->second(ctx);
                         if (spec.everyFrame) spec.everyFrame(ctx);
                         ++ctx.frame;
                       }});
  plat::SetKeyboardSampleHook([&](uint64_t sample) {
    ctx.sample = sample;
    auto range = spec.atSample.equal_range(sample);
    for (auto it = range.first; it != range.second; ++it) it->second(ctx);
    // During the steps the value is the index of the read about to happen; afterwards it is the
    // count, so read 4 leaves 5.
    ctx.sample = sample + 1;
  });
  if (spec.recordAudio) RecordAudioCalls(true);
  if (spec.beforeStart) spec.beforeStart();

  int code = WinMain();
  // Runs before the report is built, so values saved here still reach the test, and before the
  // leak check, so memory it frees is not counted.
  if (spec.afterRun) spec.afterRun(ctx);
  uint64_t leaked = 0;
#if defined(__SANITIZE_ADDRESS__)
  leaked = __lsan_do_recoverable_leak_check() != 0;
#endif

  std::string out;
  // Widened through a signed type so that a negative code survives: -1 is sent as all one bits and
  // the reader's casts turn it back into -1.
  PutU64(out, static_cast<uint64_t>(static_cast<int64_t>(code)));
  PutU64(out, timedOut);
  PutU64(out, leaked);
  PutU64(out, ctx.frame);
  PutU64(out, ctx.sample);
  PutU64(out, now);
  const auto& boxes = plat::RecordedBoxes();
  PutU64(out, boxes.size());
  for (const auto& b : boxes) {
    PutStr(out, b.text);
    PutStr(out, b.caption);
    PutU64(out, b.flags);
  }
  PutU64(out, RecordedAudioCalls().size());
  for (const AudioCall& a : RecordedAudioCalls()) {
    PutU64(out, static_cast<uint64_t>(a.kind));
    PutU64(out, static_cast<uint64_t>(static_cast<int64_t>(a.id)));
    PutU64(out, static_cast<uint64_t>(static_cast<int64_t>(a.arg)));
  }
  PutU64(out, ctx.saved.size());
  for (const auto& [k, v] : ctx.saved) {
    PutStr(out, k);
    PutStr(out, v);
  }
  // A pipe may take only part of a large report, so the rest is offered again until all is written
  // or a write fails.
  for (size_t done = 0; done < out.size();) {
    ssize_t n = write(fd, out.data() + done, out.size() - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  close(fd);
  // _exit does not flush stdio, so buffered output would be lost without this.
  std::fflush(nullptr);
  _exit(0);
}

}  // namespace

RunResult RunGame(const RunSpec& spec) {
  RunResult result;
  int fds[2];
  if (pipe(fds) != 0) return result;
  // Text still buffered at the fork would be copied into the child and printed twice.
  std::fflush(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    RunChild(spec, fds[1]);
  }
  // The parent must drop its own write end, or the read loop would never see the end of the data.
  close(fds[1]);
  std::string in;
  char buf[65536];
  for (;;) {
    // Reads to the end before waiting: a child with a report larger than the pipe's buffer blocks
    // in write until someone drains it, so waiting first could hang both.
    ssize_t n = read(fds[0], buf, sizeof buf);
    if (n <= 0) break;
    in.append(buf, static_cast<size_t>(n));
  }
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);

  size_t pos = 0;
  uint64_t v = 0, n = 0;
  // An empty report means the child ended before it could write one; exitCode stays -1 and signal
  // tells whether a signal killed it.
  if (!GetU64(in, pos, v)) return result;
  result.exitCode = static_cast<int>(static_cast<int64_t>(v));
  GetU64(in, pos, v);
  result.timedOut = v != 0;
  GetU64(in, pos, v);
  result.leaked = v != 0;
  GetU64(in, pos, result.frames);
  GetU64(in, pos, result.samples);
  GetU64(in, pos, v);
  result.endMs = static_cast<uint32_t>(v);
  GetU64(in, pos, n);
  for (uint64_t i = 0; i < n; ++i) {
    plat::BoxRecord b;
    GetStr(in, pos, b.text);
    GetStr(in, pos, b.caption);
    GetU64(in, pos, v);
    b.flags = static_cast<unsigned>(v);
    result.boxes.push_back(b);
  }
  GetU64(in, pos, n);
  for (uint64_t i = 0; i < n; ++i) {
    uint64_t kind = 0, id = 0, arg = 0;
    if (!GetU64(in, pos, kind) || !GetU64(in, pos, id) || !GetU64(in, pos, arg)) break;
    result.audio.push_back({static_cast<AudioCallKind>(kind), static_cast<int>(static_cast<int64_t>(id)),
                            static_cast<int>(static_cast<int64_t>(arg))});
  }
  GetU64(in, pos, n);
  for (uint64_t i = 0; i < n; ++i) {
    std::string k, s;
    GetStr(in, pos, k);
    GetStr(in, pos, s);
    result.saved[k] = s;
  }
  return result;
}

// Deletes whatever an earlier call left under the same name, so tests that run at the same time
// need different names.
std::string ScratchDir(const std::string& name) {
  fs::path p = fs::path(RZ_TEST_TMP) / name;
  std::error_code ec;
  fs::remove_all(p, ec);
  fs::create_directories(p);
  return p.string();
}

void WriteFile(const std::string& path, const std::string& bytes) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f << bytes;
}

// A missing file and an empty one both give an empty string.
std::string ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::ostringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

std::string StandInData() {
  fs::path dir = fs::path(RZ_TEST_TMP) / "standin-data";
  fs::path maker = fs::path(RZ_BIN_DIR) / "make-data";
  fs::create_directories(RZ_TEST_TMP);
  // Test programs run in parallel: one makes the set, the others wait for it.
  int lock = open((std::string(RZ_TEST_TMP) + "/standin-data.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (lock >= 0) flock(lock, LOCK_EX);
  bool ok = true;
  // Made again when the maker was rebuilt after the set was made.
  std::error_code tec;
  // The marker is written last, so a set whose making was cut short has none and is made again.
  bool stale = !fs::exists(dir / ".complete") ||
               (fs::exists(maker) && fs::last_write_time(maker, tec) > fs::last_write_time(dir / ".complete", tec));
  if (stale) {
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir);
    if (fs::exists(maker)) {
      std::string cmd = "'" + maker.string() + "' '" + dir.string() + "'";
      ok = std::system(cmd.c_str()) == 0;
    }
    if (ok) WriteFile((dir / ".complete").string(), "");
  }
  // Closing the descriptor releases the lock, which must happen after the marker is written so
  // that waiting programs find a finished set.
  if (lock >= 0) close(lock);
  return ok ? dir.string() : std::string();
}

std::string StandInCopy(const std::string& name, const std::vector<std::string>& copied) {
  const std::string data = StandInData();
  if (data.empty()) return {};
  const std::string dir = ScratchDir(name);
  // Folders not named in copied are links into the shared set, so a write there would reach other
  // tests too.
  for (std::string shared : {"obj", "pic", "wave", "midi"}) {
    if (std::find(copied.begin(), copied.end(), shared) != copied.end())
      fs::copy(fs::path(data) / shared, fs::path(dir) / shared, fs::copy_options::recursive);
    else fs::create_directory_symlink(fs::path(data) / shared, fs::path(dir) / shared);
  }
  fs::create_directories(fs::path(dir) / "dat");
  fs::create_directories(fs::path(dir) / "combo");
  fs::copy_file(fs::path(data) / "dat" / "opt.dat", fs::path(dir) / "dat" / "opt.dat");
  return dir;
}

void LinkStandInPictures(const std::string& dir) {
  const std::string data = StandInData();
  if (data.empty()) return;
  std::error_code ec;
  // The error code keeps this quiet when dir already has a "pic" entry, which then stays.
  fs::create_directory_symlink(fs::path(data) / "pic", fs::path(dir) / "pic", ec);
}

namespace {
// Changes only ASCII letters, whatever the locale.
std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}
void CopyUpperCased(const fs::path& from, const fs::path& to) {
  // Files go in without overwriting, so two source names that differ only in case would make
  // copy_file throw.
  fs::create_directories(to);
  for (const fs::directory_entry& e : fs::directory_iterator(from)) {
    const fs::path target = to / Upper(e.path().filename().string());
    if (e.is_directory()) CopyUpperCased(e.path(), target);
    else fs::copy_file(e.path(), target);
  }
}
}  // namespace

std::string UpperCasedStandInCopy(const std::string& name) {
  const std::string data = StandInData();
  if (data.empty()) return {};
  const std::string dir = ScratchDir(name);
  for (std::string shared : {"obj", "pic", "wave", "midi"})
    CopyUpperCased(fs::path(data) / shared, fs::path(dir) / Upper(shared));
  fs::create_directories(fs::path(dir) / "DAT");
  fs::create_directories(fs::path(dir) / "COMBO");
  fs::copy_file(fs::path(data) / "dat" / "opt.dat", fs::path(dir) / "DAT" / "OPT.DAT");
  return dir;
}

}  // namespace harness

namespace harness {

std::string Saved(const RunResult& r, const std::string& key) {
  auto it = r.saved.find(key);
  return it == r.saved.end() ? "(not reached)" : it->second;
}

void ExpectCleanEnd(const RunResult& r) {
  EXPECT_EQ(r.signal, 0);
  EXPECT_FALSE(r.timedOut);
  EXPECT_EQ(r.exitCode, 0);
  for (const auto& b : r.boxes) ADD_FAILURE() << "box: " << b.caption << ": " << b.text;
  EXPECT_FALSE(r.leaked);
  // A run without an afterRun step that saves "objects" fails here too, because Saved then gives
  // "(not reached)".
  EXPECT_EQ(Saved(r, "objects"), "0") << "scene objects left after the run";
}

}  // namespace harness
