// The whole game in a real window under a virtual X server: the game's share of a core in
// the title, in room 1 standing and in room 1 walking, and the frames presented a second.
// Runs itself under xvfb-run (24-bit) once per desktop size and round, the sizes alternated;
// in each run the game plays in this process on stand-in data while a second thread sends
// keys through xdotool (X held through the logos, the menu, the intro and the select into
// room 1, then up held to walk) and reads the process's CPU time and the present counter.
// Options: --sizes WxH,WxH,... (default 1024x768,1920x1080,3840x2160), --rounds N (3),
// --data DIR (default: stand-in data made by make-data, sound off), --walk-after S (seconds
// from start to the game, 23).
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "game/program.h"
#include "platform/display.h"

namespace fs = std::filesystem;

namespace {

std::atomic<bool> gGameDone{false};

double CpuSeconds() {
  timespec ts;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

double WallSeconds() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

// Runs a command without a shell and returns its first line of output.
std::string Run(std::vector<std::string> args) {
  int fds[2];
  if (pipe(fds) != 0) return "";
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
  posix_spawn_file_actions_addclose(&fa, fds[0]);
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  const bool ok = posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), environ) == 0;
  posix_spawn_file_actions_destroy(&fa);
  close(fds[1]);
  std::string out;
  char buf[256];
  ssize_t n;
  while ((n = read(fds[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
  close(fds[0]);
  if (ok) waitpid(pid, nullptr, 0);
  return out.substr(0, out.find('\n'));
}

void SleepFor(double s) { std::this_thread::sleep_for(std::chrono::duration<double>(s)); }

struct Phase {
  double cpuShare = 0, fps = 0;
};

// CPU share and presents a second over the next `seconds`.
Phase Measure(double seconds) {
  const double c0 = CpuSeconds(), w0 = WallSeconds();
  const uint64_t p0 = plat::PresentCount();
  SleepFor(seconds);
  const double wall = WallSeconds() - w0;
  return {100.0 * (CpuSeconds() - c0) / wall, static_cast<double>(plat::PresentCount() - p0) / wall};
}

// The key script and the measurements, beside the game's own thread.
void Drive(double walkAfter) {
  const double start = WallSeconds();
  const std::string pid = std::to_string(getpid());
  std::string win;
  for (int i = 0; i < 100 && win.empty() && !gGameDone; ++i) {
    win = Run({"xdotool", "search", "--pid", pid});
    if (win.empty()) SleepFor(0.1);
  }
  auto key = [&](const char* how, const char* k) {
    Run({"xdotool", "windowfocus", win});
    Run({"xdotool", how, k});
  };
  SleepFor(std::max(0.0, 2.0 - (WallSeconds() - start)));
  const Phase title = Measure(3.0);  // the logos
  key("keydown", "x");
  SleepFor(std::max(0.0, walkAfter - (WallSeconds() - start)));
  key("keyup", "x");
  SleepFor(2.0);  // the fade-in and the last attack settle
  const Phase standing = Measure(4.0);
  key("keydown", "Up");
  SleepFor(0.5);
  const Phase walking = Measure(4.0);
  key("keyup", "Up");
  std::printf("RESULT title %.2f %.1f standing %.2f %.1f walking %.2f %.1f\n", title.cpuShare, title.fps,
              standing.cpuShare, standing.fps, walking.cpuShare, walking.fps);
  std::fflush(stdout);
  key("key", "Escape");
}

double Median(std::vector<double> v) {
  if (v.empty()) return -1;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const fs::path self = fs::read_symlink("/proc/self/exe");
  std::string sizes = "1024x768,1920x1080,3840x2160", data;
  int rounds = 3;
  double walkAfter = 23;
  bool child = false;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--sizes") && i + 1 < argc) sizes = argv[++i];
    else if (!std::strcmp(argv[i], "--rounds") && i + 1 < argc) rounds = std::max(1, std::atoi(argv[++i]));
    else if (!std::strcmp(argv[i], "--data") && i + 1 < argc) data = argv[++i];
    else if (!std::strcmp(argv[i], "--walk-after") && i + 1 < argc) walkAfter = std::atof(argv[++i]);
    else if (!std::strcmp(argv[i], "--child")) child = true;
    else {
      std::fprintf(stderr, "usage: game_bench [--sizes WxH,...] [--rounds N] [--data DIR] [--walk-after S]\n");
      return 2;
    }
  }
  if (child) {
    if (data.empty() || chdir(data.c_str()) != 0) return 1;
    std::thread driver(Drive, walkAfter);
    const int code = WinMain();
    gGameDone = true;
    driver.join();
    return code;
  }

  const fs::path scratch = fs::temp_directory_path() / ("game_bench." + std::to_string(getpid()));
  fs::create_directories(scratch);
  if (data.empty()) {
    data = (scratch / "data").string();
    const std::string cmd = "'" + (self.parent_path() / "make-data").string() + "' '" + data + "' >/dev/null";
    if (std::system(cmd.c_str()) != 0) {
      std::fprintf(stderr, "game_bench: make-data failed\n");
      return 1;
    }
    // No sound device under the virtual server.
    const fs::path opt = fs::path(data) / "dat" / "opt.dat";
    std::ifstream in(opt);
    std::stringstream text;
    text << in.rdbuf();
    std::string s = text.str();
    if (const size_t at = s.find("sound=1"); at != std::string::npos) s.replace(at, 7, "sound=0");
    std::ofstream(opt) << s;
  }
  std::vector<std::string> sizeList;
  for (size_t at = 0; at <= sizes.size();) {
    const size_t comma = std::min(sizes.find(',', at), sizes.size());
    if (comma > at) sizeList.push_back(sizes.substr(at, comma - at));
    at = comma + 1;
  }
  const char* names[] = {"title", "standing", "walking"};
  std::map<std::string, std::vector<double>> cpu[3], fps[3];
  for (int r = 0; r < rounds; ++r) {
    for (const std::string& size : sizeList) {
      const std::string cmd = "xvfb-run -a -s '-screen 0 " + size + "x24' '" + self.string() + "' --child --data '" +
                              data + "' --walk-after " + std::to_string(walkAfter) + " 2>/dev/null | grep '^RESULT'";
      std::string line;
      if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[512];
        while (fgets(buf, sizeof buf, p)) line += buf;
        pclose(p);
      }
      double v[6];
      char n0[16], n1[16], n2[16];
      if (std::sscanf(line.c_str(), "RESULT %15s %lf %lf %15s %lf %lf %15s %lf %lf", n0, &v[0], &v[1], n1, &v[2], &v[3],
                      n2, &v[4], &v[5]) != 9) {
        std::fprintf(stderr, "game_bench: round %d at %s gave no figures\n", r + 1, size.c_str());
        continue;
      }
      std::printf("round %d %-9s title %5.1f %% %5.1f fps  standing %5.1f %% %5.1f fps  walking %5.1f %% %5.1f fps\n",
                  r + 1, size.c_str(), v[0], v[1], v[2], v[3], v[4], v[5]);
      std::fflush(stdout);
      for (int k = 0; k < 3; ++k) {
        cpu[k][size].push_back(v[2 * k]);
        fps[k][size].push_back(v[2 * k + 1]);
      }
    }
  }
  fs::remove_all(scratch);
  std::printf("medians (share of one core, frames presented a second):\n");
  for (const std::string& size : sizeList) {
    std::printf("%-9s", size.c_str());
    for (int k = 0; k < 3; ++k)
      std::printf("  %s %5.1f %% %5.1f fps", names[k], Median(cpu[k][size]), Median(fps[k][size]));
    std::printf("\n");
  }
  return 0;
}
