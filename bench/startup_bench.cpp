// Start-up of the real game program on a display: milliseconds from exec to the first
// presented frame, and the resident memory of the running game, medians over rounds.
// Without a display it runs itself again under a virtual X server (xvfb-run).
// Options: --game PATH (default: the game beside this program), --data DIR (default: stand-in
// data made by make-data), --rounds N, --hold MS (how long the game runs before its memory
// is read).
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// CLOCK_MONOTONIC is shared by all processes on the machine, so a time taken here can be set
// against one the game takes from the same clock.
long long NowNs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

// A field of /proc/PID/status in KiB, or -1.
long StatusKib(pid_t pid, const char* key) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(key, 0) == 0) return std::atol(line.c_str() + std::strlen(key) + 1);
  return -1;
}

double Median(std::vector<double> v) {
  if (v.empty()) return -1;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// -1 means not measured; main drops a round whose firstFrameMs is still negative.
struct Round {
  double firstFrameMs = -1;
  double rssMib = -1, peakMib = -1;
};

// Starts the game once, waits for its first-frame stamp, reads its memory after holdMs and ends
// it. The child is reaped on every path, so rounds do not overlap.
Round RunOnce(const std::string& game, const std::string& data, const std::string& scratch, int holdMs) {
  Round r;
  const std::string stamp = scratch + "/first-present";
  // A stamp left by the round before would be read at once as this round's first frame.
  fs::remove(stamp);
  const long long t0 = NowNs();
  const pid_t pid = fork();
  if (pid == 0) {
    // The child leaves with _exit, so that it does not flush the parent's copied stdio buffers a
    // second time.
    if (chdir(data.c_str()) != 0) _exit(127);
    setenv("RZ_FIRST_PRESENT_FILE", stamp.c_str(), 1);
    setenv("TMPDIR", scratch.c_str(), 1);  // its own instance lock
    setenv("SDL_AUDIODRIVER", getenv("SDL_AUDIODRIVER") ? getenv("SDL_AUDIODRIVER") : "dummy", 1);
    execl(game.c_str(), game.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  if (pid < 0) return r;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  long long t1 = 0;
  while (std::chrono::steady_clock::now() < deadline) {
    std::ifstream in(stamp);
    // While the file is missing or empty the read fails and the loop goes on. The time comes from
    // the stamp itself, so the 1 ms sleep adds nothing to the result.
    if (in >> t1) break;
    int status;
    // The game ended before presenting a frame; r goes back with its -1 values.
    if (waitpid(pid, &status, WNOHANG) == pid) return r;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (t1 > 0) {
    r.firstFrameMs = (t1 - t0) / 1e6;
    std::this_thread::sleep_for(std::chrono::milliseconds(holdMs));
    r.rssMib = StatusKib(pid, "VmRSS:") / 1024.0;
    r.peakMib = StatusKib(pid, "VmHWM:") / 1024.0;
  }
  kill(pid, SIGTERM);
  // Gives the game 200 x 10 ms, about two seconds, to stop on SIGTERM before SIGKILL.
  for (int i = 0; i < 200; ++i) {
    int status;
    if (waitpid(pid, &status, WNOHANG) == pid) return r;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  const fs::path self = fs::read_symlink("/proc/self/exe");
  std::string game = (self.parent_path() / "game").string(), data;
  int rounds = 10, holdMs = 1500;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--game") && i + 1 < argc) game = argv[++i];
    else if (!std::strcmp(argv[i], "--data") && i + 1 < argc) data = argv[++i];
    else if (!std::strcmp(argv[i], "--rounds") && i + 1 < argc) rounds = std::max(1, std::atoi(argv[++i]));
    else if (!std::strcmp(argv[i], "--hold") && i + 1 < argc) holdMs = std::max(0, std::atoi(argv[++i]));
    else {
      std::fprintf(stderr, "usage: startup_bench [--game PATH] [--data DIR] [--rounds N] [--hold MS]\n");
      return 2;
    }
  }
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) {
    // args owns the strings and cargs only points into them, so args must not change before
    // execvp. Options are passed on unchanged, and the new run finds DISPLAY set and so does not
    // come here again.
    std::vector<std::string> args = {"xvfb-run", "-a", "-s", "-screen 0 1024x768x24", self.string()};
    for (int i = 1; i < argc; ++i) args.push_back(argv[i]);
    std::vector<char*> cargs;
    for (std::string& a : args) cargs.push_back(a.data());
    cargs.push_back(nullptr);
    execvp("xvfb-run", cargs.data());
    // Reached only if execvp failed, since on success it does not return.
    std::fprintf(stderr, "startup_bench: no display and no xvfb-run\n");
    return 1;
  }
  // The process id in the name keeps runs at the same time apart.
  const fs::path scratch = fs::temp_directory_path() / ("startup_bench." + std::to_string(getpid()));
  fs::create_directories(scratch);
  if (data.empty()) {
    data = (scratch / "data").string();
    // The quotes keep paths with spaces whole in the shell.
    const std::string cmd = "'" + (self.parent_path() / "make-data").string() + "' '" + data + "' >/dev/null";
    if (std::system(cmd.c_str()) != 0) {
      std::fprintf(stderr, "startup_bench: make-data failed\n");
      return 1;
    }
  }
  std::vector<double> first, rss, peak;
  for (int i = 0; i < rounds; ++i) {
    Round r = RunOnce(game, data, scratch.string(), holdMs);
    // A failed round is reported and left out, so the medians cover only the rounds that worked,
    // and first.size() says how many.
    if (r.firstFrameMs < 0) {
      std::fprintf(stderr, "startup_bench: round %d: no frame presented\n", i + 1);
      continue;
    }
    std::printf("round %2d: first frame %7.1f ms, resident %6.1f MiB (peak %6.1f MiB)\n", i + 1, r.firstFrameMs,
                r.rssMib, r.peakMib);
    first.push_back(r.firstFrameMs);
    rss.push_back(r.rssMib);
    peak.push_back(r.peakMib);
  }
  fs::remove_all(scratch);
  if (first.empty()) return 1;
  std::printf("median of %zu: first frame %.1f ms after exec, resident %.1f MiB (peak %.1f MiB)\n", first.size(),
              Median(first), Median(rss), Median(peak));
  return 0;
}
