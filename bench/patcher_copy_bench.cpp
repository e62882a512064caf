// Update tool figures: the tool's whole run (update.ini, both tree walks and comparisons, the
// folders, the copy and its sync) on a tree of small files and optionally a few large ones,
// beside `cp -r` of the same tree followed by `sync`, in alternating runs on the same disk.
// Only the 1 ms pause after each file is left out; it is printed apart.
// usage: patcher_copy_bench [work folder] [small files] [large files] [MB per large file] [runs]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "patcher/dir_dialog.h"
#include "patcher/my_error.h"
#include "patcher/patcher_ui.h"
#include "patcher/safe_fs.h"
#include "patcher/updater.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

void MakeTree(const fs::path& src, int small, int large, int mb) {
  std::string kb(1024, 's');
  fs::create_directories(src);
  for (int i = 0; i < small; ++i) {
    fs::path dir = src / "small" / ("d" + std::to_string(i / 100));
    if (i % 100 == 0) fs::create_directories(dir);
    std::ofstream(dir / ("f" + std::to_string(i) + ".bin"), std::ios::binary) << kb;
  }
  if (large == 0) return;
  fs::create_directories(src / "large");
  std::vector<char> block(1 << 20);
  for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>((i * 2654435761u) >> 13);
  for (int i = 0; i < large; ++i) {
    std::ofstream f(src / "large" / ("big" + std::to_string(i) + ".bin"), std::ios::binary);
    for (int m = 0; m < mb; ++m) f.write(block.data(), static_cast<std::streamsize>(block.size()));
  }
}

// Says Yes, chooses the given folder, and keeps a progress dialog that shows nothing.
class BenchUi : public patcher::PatcherUi {
 public:
  explicit BenchUi(std::string folder) : folder_(std::move(folder)) {}
  patcher::BoxAnswer MessageBox(const std::string& text, const std::string& caption,
                                const patcher::BoxStyle& style) override {
    if (style.buttons == patcher::BoxButtons::YesNo) return patcher::BoxAnswer::Yes;
    if (style.icon != patcher::BoxIcon::Information) std::fprintf(stderr, "[%s]\n%s\n", caption.c_str(), text.c_str());
    completed = completed || style.icon == patcher::BoxIcon::Information;
    return patcher::BoxAnswer::Ok;
  }
  patcher::BrowseOutcome RunFolderBrowser(patcher::CDirDialog&) override {
    patcher::BrowseOutcome out;
    out.path = folder_;
    return out;
  }
  patcher::ProgressView* OpenProgress() override { return &view_; }
  bool completed = false;

 private:
  class View : public patcher::ProgressView {
   public:
    void SetTotalText(const std::string&) override {}
    void SetDone(unsigned) override {}
    void SetCurrent(const std::string&) override {}
    void Close() override {}
  };
  std::string folder_;
  View view_;
};

void Sync() {
  if (std::system("sync") != 0) std::fprintf(stderr, "sync failed\n");
}

// The tool's run from its folder (update.ini in run/, data/ beside the program) into a fresh
// installation folder holding only the reference file, or over the files of the last run.
double RunTool(const fs::path& work, const fs::path& inst, bool sync, bool fresh) {
  if (fresh) {
    fs::remove_all(inst);
    fs::create_directories(inst);
    std::ofstream(inst / "game") << "reference";
  }
  Sync();
  patcher::SetCopySync(sync);
  patcher::SetCopyPause(false);
  patcher::SetModuleFileNameForTest((work / "tool" / "patcher").string());
  fs::path cwd = fs::current_path();
  fs::current_path(work / "run");
  BenchUi ui(inst.string());
  auto t0 = Clock::now();
  patcher::RunPatcher(ui);
  auto t1 = Clock::now();
  fs::current_path(cwd);
  if (!ui.completed) std::fprintf(stderr, "the update did not complete\n");
  return Seconds(t0, t1);
}

// cp -r into a new folder, or over the files of the last run (rewritten in place).
double RunCp(const fs::path& data, const fs::path& dst, bool sync, bool fresh) {
  if (fresh) fs::remove_all(dst);
  Sync();
  std::string from = data.string() + (fresh ? "" : "/.");
  std::string cmd = "cp -r '" + from + "' '" + dst.string() + "'" + (sync ? " && sync" : "");
  auto t0 = Clock::now();
  if (std::system(cmd.c_str()) != 0) std::fprintf(stderr, "failed: %s\n", cmd.c_str());
  return Seconds(t0, Clock::now());
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  fs::path work = fs::absolute(argc > 1 ? argv[1] : "patcher_bench_tmp");
  int small = argc > 2 ? std::atoi(argv[2]) : 10000;
  int large = argc > 3 ? std::atoi(argv[3]) : 0;
  int mb = argc > 4 ? std::atoi(argv[4]) : 50;
  int runs = std::max(1, argc > 5 ? std::atoi(argv[5]) : 5);
  fs::remove_all(work);
  fs::path data = work / "tool" / "data";
  MakeTree(data, small, large, mb);
  fs::create_directories(work / "run");
  std::ofstream(work / "run" / "update.ini")
      << "[ApplicationInfo]\r\nname=bench\r\nbasename=game\r\nnewversion=1.1\r\noldversion=1.0\r\n";
  std::printf("tree: %d files of 1 KiB, %d files of %d MB, in %s; %d alternating runs\n", small, large, mb,
              work.c_str(), runs);

  struct Case {
    const char* name;
    bool sync;
    bool fresh;
  };
  for (Case c : {Case{"synced, new folder", true, true}, Case{"no sync, new folder", false, true},
                 Case{"synced, over old files", true, false}}) {
    std::vector<double> ours, cp;
    if (!c.fresh) {
      RunTool(work, work / "inst", false, true);
      RunCp(data, work / "cp", false, true);
    }
    for (int r = 0; r < runs; ++r) {
      ours.push_back(RunTool(work, work / "inst", c.sync, c.fresh));
      cp.push_back(RunCp(data, work / "cp", c.sync, c.fresh));
      std::printf("  run %d: tool %.3f s   cp -r%s %.3f s\n", r + 1, ours.back(), c.sync ? " && sync" : "", cp.back());
    }
    double o = Median(ours), m = Median(cp);
    std::printf("%s: median tool %.3f s, cp -r%s %.3f s, ratio %.2f\n", c.name, o, c.sync ? " && sync" : "", m, o / m);
    if (c.fresh) {
      fs::remove_all(work / "inst");
      fs::remove_all(work / "cp");
    }
  }

  // The tool pauses 1 ms after each file; measured apart.
  auto p0 = Clock::now();
  for (int i = 0; i < 200; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  double pause = Seconds(p0, Clock::now()) / 200;
  std::printf("per-file pause: %.3f ms each, %.3f s for %d files (not in the figures above)\n", pause * 1000,
              pause * (small + large), small + large);
  fs::remove_all(work);
  return 0;
}
