// The real update tool program: without a display, and (where Xvfb is at hand) on one.
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "fake_ui.h"
#include "harness/game_run.h"
#include "harness/virtual_display.h"

namespace fs = std::filesystem;

namespace {

using fake::kIni;

struct Layout {
  fs::path root, run, tool, inst;
};

// A copy of the program with a data folder beside it, an installation and a run folder.
Layout MakeLayout(const std::string& name) {
  Layout l;
  l.root = harness::ScratchDir(name);
  l.run = l.root / "run";
  l.tool = l.root / "tool";
  l.inst = l.root / "inst";
  harness::WriteFile((l.run / "update.ini").string(), kIni);
  harness::WriteFile((l.tool / "data/a.txt").string(), "new");
  harness::WriteFile((l.inst / "game").string(), "ref");
  harness::WriteFile((l.inst / "a.txt").string(), "old");
  fs::copy_file(std::string(RZ_BIN_DIR) + "/patcher", l.tool / "patcher");
  fs::permissions(l.tool / "patcher", fs::perms::owner_all);
  return l;
}

// Runs argv in dir with DISPLAY and WAYLAND_DISPLAY as given ("" removes); returns the exit
// status and fills out with standard output and error together.
int RunProgram(const fs::path& dir, const std::vector<std::string>& argv, const std::string& display,
               std::string& out) {
  fs::path log = dir / "output.txt";
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(120);
    unsetenv("WAYLAND_DISPLAY");
    if (display.empty()) unsetenv("DISPLAY");
    else setenv("DISPLAY", display.c_str(), 1);
    FILE* f = std::fopen(log.c_str(), "w");
    if (!f) _exit(121);
    dup2(fileno(f), 1);
    dup2(fileno(f), 2);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  out = harness::ReadFile(log.string());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(PatcherProgram, WithoutDisplayItSaysSoAndInstallsNothing) {
  Layout l = MakeLayout("patcher_program_nodisplay");
  std::string out;
  int code = RunProgram(l.run, {(l.tool / "patcher").string()}, "", out);
  EXPECT_EQ(code, 0);
  EXPECT_NE(out.find("no display"), std::string::npos) << out;
  EXPECT_NE(out.find("[テスト アップデートパッチ]\n"), std::string::npos) << out;
  EXPECT_NE(out.find("[ミオラアップデートパッチ]\n"), std::string::npos) << out;
  EXPECT_NE(out.find("ユーザーによってアップデートは中断されました。"), std::string::npos) << out;
  EXPECT_EQ(harness::ReadFile((l.inst / "a.txt").string()), "old");
  EXPECT_FALSE(fs::exists(l.run / "ErrorLog.txt"));
}

bool Have(const char* tool) {
  std::string cmd = std::string("command -v ") + tool + " >/dev/null 2>&1";
  return std::system(cmd.c_str()) == 0;
}

TEST(PatcherProgram, ConfirmationBoxAppearsAndClosesUnderXvfb) {
  if (!harness::HaveVirtualDisplay() || !Have("xdotool")) GTEST_SKIP() << "Xvfb or xdotool missing";
  Layout l = MakeLayout("patcher_program_xvfb");
  // Closing the confirmation with Esc is no consent: the abort box follows, then the end.
  // The font libraries keep their caches to the end of the process: not leaks of ours.
  // clang-format off
  std::string script =
      "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" "
      "NO_AT_BRIDGE=1 GSETTINGS_BACKEND=memory '" + (l.tool / "patcher").string() + "' & pid=$!\n"
      "w=$(timeout 30 xdotool search --sync --name 'テスト アップデートパッチ' | head -n1)\n"
      "[ -n \"$w\" ] && echo confirmation-shown\n"
      "xdotool windowfocus --sync $w; xdotool key Escape\n"
      "a=$(timeout 30 xdotool search --sync --name 'ミオラアップデートパッチ' | head -n1)\n"
      "[ -n \"$a\" ] && echo abort-shown\n"
      "xdotool windowfocus --sync $a; xdotool key Return\n"
      "for i in $(seq 1 100); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done\n"
      "if kill -0 $pid 2>/dev/null; then kill $pid; echo still-running; fi\n"
      "wait $pid; echo \"exit=$?\"\n";
  // clang-format on
  std::ofstream((l.run / "drive.sh").string()) << script;
  std::string out;
  int code = RunProgram(l.run, {"timeout", "120", harness::VirtualDisplayScript(), "1024x768x24", "bash", "drive.sh"},
                        "", out);
  EXPECT_EQ(code, 0) << out;
  EXPECT_NE(out.find("confirmation-shown"), std::string::npos) << out;
  EXPECT_NE(out.find("abort-shown"), std::string::npos) << out;
  EXPECT_NE(out.find("exit=0"), std::string::npos) << out;
  EXPECT_EQ(harness::ReadFile((l.inst / "a.txt").string()), "old");
}

}  // namespace
