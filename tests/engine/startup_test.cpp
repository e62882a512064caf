/*
 * Runs the game under scripted frame hooks and checks how it starts, refuses to start and ends:
 * exit code, frame count, message boxes and values saved by the hooks. A hook acts inside the game
 * on a given frame, counted from 0, and hands results back through the saved map, which the test
 * reads after the run. The last test does without a harness run and calls the scene loop directly
 * with a table of its own, so it clears the recorded boxes and the messages first.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "combat/enemy_ai.h"
#include "game/program.h"
#include "harness/game_run.h"
#include "platform/window.h"
#include "scenes/save_records.h"
#include "world/camera.h"
#include "platform/testing.h"

using harness::Context;
using harness::RunGame;
using harness::RunSpec;

TEST(Startup, EscQuitsWithExitZeroAndNoBox) {
  RunSpec spec;
  spec.dir = harness::StandInCopy("startup-esc");
  spec.atFrame.insert({5, [](Context& c) {
                         c.Save("visible", plat::MainWindowVisible() ? "1" : "0");
                         c.Save("cursor", plat::CursorVisible() ? "1" : "0");
                         c.KeyDown(plat::kVkEscape);
                       }});
  // Must not run: Escape on frame 5 ends the game after that frame, and frames 0 to 5 make the
  // count of 6.
  spec.atFrame.insert({6, [](Context& c) { c.Save("after-esc", "ran"); }});
  auto r = RunGame(spec);
  EXPECT_EQ(r.signal, 0);
  EXPECT_FALSE(r.timedOut);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_TRUE(r.boxes.empty());
  EXPECT_EQ(r.saved["visible"], "1");
  EXPECT_EQ(r.saved["cursor"], "0");
  EXPECT_EQ(r.saved.count("after-esc"), 0u) << "a frame ran after ESC";
  EXPECT_EQ(r.frames, 6u);
  EXPECT_FALSE(r.leaked);
}

TEST(Startup, SecondInstanceIsRefused) {
  // The process id in the name keeps test processes that run at the same time from taking each
  // other's lock.
  const std::string lock = "rz-test-second-instance-" + std::to_string(getpid());
  // The running instance: another process holding the lock.
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t holder = fork();
  if (holder == 0) {
    char ok = plat::AcquireInstanceLock(lock) ? '1' : '0';
    (void)!write(ready[1], &ok, 1);
    // Stays alive, as the lock lasts only as long as the process that holds it.
    pause();
    _exit(0);
  }
  char ok = 0;
  // Blocks until the child has tried the lock, so the game cannot start ahead of it.
  ASSERT_EQ(read(ready[0], &ok, 1), 1);
  ASSERT_EQ(ok, '1');
  RunSpec spec;
  spec.dir = harness::StandInCopy("startup-second");
  spec.lockName = lock;
  auto r = RunGame(spec);
  kill(holder, SIGKILL);  // the system drops the lock of a dead process
  // Waits until the process is really gone; the second run below uses the same lock name and could
  // be refused otherwise.
  waitpid(holder, nullptr, 0);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.frames, 0u);
  ASSERT_EQ(r.boxes.size(), 1u);
  EXPECT_EQ(r.boxes[0].text, "多重起動はできません。（^^;）");
  EXPECT_EQ(r.boxes[0].caption, "Project_RZ");
  EXPECT_EQ(r.boxes[0].flags, plat::kBoxOk);  // not top-most

  // Once the first instance is gone the game starts again.
  spec.atFrame.insert({0, [](Context& c) { c.KeyDown(plat::kVkEscape); }});
  r = RunGame(spec);
  EXPECT_TRUE(r.boxes.empty());
  EXPECT_EQ(r.frames, 1u);
}

// The comparison is strict: F2 does nothing at 16000 points and works at 16001, and F3 likewise at
// 2000 and 2001.
TEST(Startup, DebugTogglesNeedMorePointsThanTheThreshold) {
  struct Case {
    int points;
    int vk;
    int presses;
    const char* want;  // practice-attack flag, first-person flag
  } cases[] = {
      {16000, plat::kVkF2, 1, "00"}, {16001, plat::kVkF2, 1, "10"}, {16001, plat::kVkF2, 2, "00"},
      {16001, plat::kVkF2, 3, "10"},  // auto-repeat toggles on every key-down
      {2000, plat::kVkF3, 1, "00"},  {2001, plat::kVkF3, 1, "01"},  {50000, plat::kVkF3, 2, "00"},
  };
  for (const auto& c : cases) {
    RunSpec spec;
    spec.dir = harness::StandInCopy("startup-toggles");
    // Points and keys are set on frame 0 and the flags read on frame 3, which leaves time for the
    // key messages to be handled.
    spec.atFrame.insert({0, [c](Context& ctx) {
                           gPlayerStatus.totalPoints = c.points;
                           for (int i = 0; i < c.presses; ++i) ctx.KeyDown(c.vk);
                         }});
    spec.atFrame.insert({3, [](Context& ctx) {
                           ctx.Save("flags", std::to_string(gPracticeEnemiesAttack) + std::to_string(gFirstPersonView));
                           ctx.KeyDown(plat::kVkEscape);
                         }});
    auto r = RunGame(spec);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.saved["flags"], c.want) << "points " << c.points << " key " << c.vk << " x" << c.presses;
  }
}

TEST(Startup, ClosingTheWindowQuitsWithZero) {
  RunSpec spec;
  spec.dir = harness::StandInCopy("startup-close");
  spec.atFrame.insert({2, [](Context&) { plat::PostQuitMessage(0); }});
  auto r = RunGame(spec);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.frames, 3u);
}

namespace {
int gFrames = 0;
bool FailOnThirdFrame() { return ++gFrames < 3; }
}  // namespace

TEST(SceneLoop, FalseFrameShowsTheBoxAndReturnsTheLastParameter) {
  std::array<SceneFrameFn, kSceneCount> table;
  // Every scene gets the same function, so the result does not hang on the scene chosen.
  table.fill(FailOnThirdFrame);
  gSceneId = kSceneTitle;

  plat::ClearRecordedBoxes();
  plat::ClearMessages();
  gFrames = 0;
  EXPECT_EQ(RunSceneLoop(table, WindowProc), 0);  // no message retrieved
  ASSERT_EQ(plat::RecordedBoxes().size(), 1u);
  EXPECT_EQ(plat::RecordedBoxes()[0].text, "予期せぬエラーが発生しました");
  EXPECT_EQ(plat::RecordedBoxes()[0].caption, "警告");
  EXPECT_EQ(plat::RecordedBoxes()[0].flags, plat::kBoxTopmost);

  // The last message retrieved was a key-down of 'V': its parameter is the key code.
  plat::ClearRecordedBoxes();
  gFrames = 0;
  plat::PostKeyDown('V');
  EXPECT_EQ(RunSceneLoop(table, WindowProc), 'V');
  EXPECT_EQ(gFrames, 3);
}
