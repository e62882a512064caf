// Update tool figures: walk, compare and copy a tree of many small files and a few large
// ones, beside `cp -r` of the same tree on the same disk, with and without the per-file sync.
// usage: patcher_copy_bench [work folder] [small files] [large files] [MB per large file]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "patcher/file_search.h"
#include "patcher/safe_fs.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// Files are spread a hundred to a folder, and each folder is made when i reaches a multiple of
// 100, just before its first file is opened. File 250 lands in small/d2/f250.bin.
void MakeTree(const fs::path& src, int small, int large, int mb) {
  std::string kb(1024, 's');
  for (int i = 0; i < small; ++i) {
    fs::path dir = src / "small" / ("d" + std::to_string(i / 100));
    if (i % 100 == 0) fs::create_directories(dir);
    std::ofstream(dir / ("f" + std::to_string(i) + ".bin"), std::ios::binary) << kb;
  }
  fs::create_directories(src / "large");
  std::vector<char> block(1 << 20);
  // Replaces the zeros the block starts with by varied bytes; i = 1 gives 2654435761 >> 13 =
  // 324027, whose low byte is 187. Each large file is this one block written mb times.
  for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>((i * 2654435761u) >> 13);
  for (int i = 0; i < large; ++i) {
    std::ofstream f(src / "large" / ("big" + std::to_string(i) + ".bin"), std::ios::binary);
    for (int m = 0; m < mb; ++m) f.write(block.data(), static_cast<std::streamsize>(block.size()));
  }
}

// The time covers making folders and copying. The other two fields describe the source list, so a
// file whose copy failed still counts in them.
struct Copied {
  double seconds;
  size_t files;
  double megabytes;
};

// Creates the folders and copies every file as the tool does, without the per-file pause.
Copied CopyTree(const fs::path& src, const fs::path& dst, bool sync) {
  patcher::SetCopySync(sync);
  fs::create_directories(dst);
  patcher::CFileList dirs(src.string(), "", true);
  dirs.Search();
  patcher::CFileList files(src.string(), ".*", false);
  files.Search();
  // The session below works on the raw descriptors of these two owners, so they are declared first
  // and outlive it.
  patcher::UniqueFd srcFd = patcher::OpenRootFolder(src.string());
  patcher::UniqueFd dstFd = patcher::OpenRootFolder(dst.string());
  double mb = 0;
  // Both searches are finished by now, so the walk stays out of the copy time; main times it
  // separately.
  auto t0 = Clock::now();
  patcher::CopySession session(srcFd.get(), dstFd.get());
  // The root key "./" is skipped because dst was created above. The folders come before the file
  // loop, which copies into them.
  for (auto& [key, attr] : dirs.GetEntries())
    if (key != "./" && !patcher::MakeFolderBeneath(dstFd.get(), key))
      std::fprintf(stderr, "mkdir %s failed\n", key.c_str());
  for (auto& [key, attr] : files.GetEntries()) {
    if (!session.Copy(key)) std::fprintf(stderr, "copy %s failed\n", key.c_str());
  }
  auto t1 = Clock::now();
  // Sizes are read after t1 so that these lookups do not add to the copy time.
  for (auto& [key, attr] : files.GetEntries()) mb += static_cast<double>(fs::file_size(src / key)) / (1 << 20);
  return {Seconds(t0, t1), files.GetEntries().size(), mb};
}

// The time includes starting the shell. A failing command is reported, and its time is returned
// all the same.
double Shell(const std::string& cmd) {
  auto t0 = Clock::now();
  if (std::system(cmd.c_str()) != 0) std::fprintf(stderr, "failed: %s\n", cmd.c_str());
  return Seconds(t0, Clock::now());
}

// The ratio is our time over that of cp, so 0.5 s against 1.0 s prints 0.50 and a value below 1
// means we were faster.
void Report(const char* what, const Copied& c, double cpSeconds) {
  std::printf("%-34s %8.3f s  %9.0f files/s  %8.1f MB/s   cp -r %8.3f s  ratio %.2f\n", what, c.seconds,
              c.files / c.seconds, c.megabytes / c.seconds, cpSeconds, c.seconds / cpSeconds);
}

}  // namespace

int main(int argc, char** argv) {
  fs::path work = argc > 1 ? argv[1] : "patcher_bench_tmp";
  int small = argc > 2 ? std::atoi(argv[2]) : 10000;
  int large = argc > 3 ? std::atoi(argv[3]) : 10;
  int mb = argc > 4 ? std::atoi(argv[4]) : 50;
  fs::remove_all(work);
  fs::path src = work / "src";
  std::printf("tree: %d files of 1 KiB, %d files of %d MB, in %s\n", small, large, mb, work.c_str());
  MakeTree(src, small, large, mb);
  // Flushes the new tree to disk first; otherwise its pending writes would compete with the timed
  // runs.
  Shell("sync");

  for (const char* part : {"small", "large"}) {
    fs::path s = src / part;
    auto w0 = Clock::now();
    patcher::CFileList walkDirs(s.string(), "", true);
    walkDirs.Search();
    patcher::CFileList walkFiles(s.string(), ".*", false);
    walkFiles.Search();
    auto w1 = Clock::now();
    // The comparison looks up every data key under the installation folder (here the tree itself).
    patcher::UniqueFd fd = patcher::OpenRootFolder(s.string());
    size_t readOnly = 0;
    for (auto& [key, attr] : walkFiles.GetEntries()) readOnly += patcher::LookupBeneath(fd.get(), key).readOnly;
    auto w2 = Clock::now();
    std::printf("%-5s walk (folders + files) %.3f s for %zu entries; compare lookups %.3f s (%zu read-only)\n", part,
                Seconds(w0, w1), walkDirs.GetEntries().size() + walkFiles.GetEntries().size(), Seconds(w1, w2),
                readOnly);

    Copied plain = CopyTree(s, work / "ours", false);
    double cp = Shell("cp -r '" + s.string() + "' '" + (work / "cp").string() + "'");
    Report((std::string(part) + " copy, no sync").c_str(), plain, cp);
    fs::remove_all(work / "ours");
    // The target has to be gone before the next run: given an existing folder, cp -r would copy
    // into a subfolder of it.
    fs::remove_all(work / "cp");
    Shell("sync");

    Copied synced = CopyTree(s, work / "ours", true);
    // Here cp pays for one sync at the end, while our copy syncs file by file.
    double cpSync = Shell("cp -r '" + s.string() + "' '" + (work / "cp").string() + "' && sync");
    Report((std::string(part) + " copy, per-file sync").c_str(), synced, cpSync);
    fs::remove_all(work / "ours");
    fs::remove_all(work / "cp");
    Shell("sync");

    // The tool pauses 1 ms after each file; measured apart.
    auto p0 = Clock::now();
    for (int i = 0; i < 200; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // A sleep lasts at least the time asked for, so the real cost is averaged over 200 of them. At
    // 1.1 ms, 10000 files would add 11 s.
    double pause = Seconds(p0, Clock::now()) / 200;
    std::printf("%-5s per-file pause: %.3f ms each, %.3f s for %zu files (not in the figures above)\n", part,
                pause * 1000, pause * plain.files, plain.files);
  }
  fs::remove_all(work);
  return 0;
}
