// The game program itself on a virtual X server: it starts, ESC quits it with exit code 0,
// and in the sanitizer build the leak check at its exit (with the suppressions the tests use)
// reports nothing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "harness/game_run.h"
#include "harness/virtual_display.h"

namespace {

bool Have(const char* tool) {
  return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

}  // namespace

TEST(XStartQuit, TheProgramStartsAndEscQuitsWithNothingReported) {
  if (!harness::HaveVirtualDisplay() || !Have("xdotool")) GTEST_SKIP() << "Xvfb or xdotool missing";
  const std::string dir = harness::StandInCopy("x-start-quit");
  ASSERT_FALSE(dir.empty());
  // The instance lock in the run's own folder; the sanitizer options come from the test's
  // environment.
  harness::WriteFile(dir + "/drive.sh",
                     "XDG_RUNTIME_DIR= TMPDIR='" + dir +
                         "' SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy '" RZ_BIN_DIR "/game' > game.txt 2>&1 &\n"
                         "pid=$!\n"
                         "w=$(timeout 60 xdotool search --sync --name 'Revo Revo Zazi!' | head -n1)\n"
                         "echo \"window=$w\"\n"
                         // The key goes once the window really has the keyboard, whatever the machine's speed.
                         "if [ -n \"$w\" ]; then for i in $(seq 1 300); do xdotool windowfocus $w 2>/dev/null; "
                         "[ \"$(xdotool getwindowfocus 2>/dev/null)\" = \"$w\" ] && break; sleep 0.1; done; "
                         "xdotool key Escape; fi\n"
                         "( sleep 60; kill $pid 2>/dev/null ) & guard=$!\n"
                         "wait $pid; echo \"exit=$?\"\n"
                         "kill $guard 2>/dev/null\n");
  const std::string cmd =
      "cd '" + dir + "' && timeout 150 " + harness::OnVirtualDisplay("640x480x24") + "bash drive.sh > driver.txt 2>&1";
  (void)!std::system(cmd.c_str());
  const std::string driver = harness::ReadFile(dir + "/driver.txt");
  const std::string game = harness::ReadFile(dir + "/game.txt");
  EXPECT_EQ(driver.find("window=\n"), std::string::npos) << "no game window appeared\n" << driver << game;
  EXPECT_NE(driver.find("exit=0"), std::string::npos) << driver << game;
  EXPECT_EQ(game.find("Sanitizer"), std::string::npos) << game;
}
