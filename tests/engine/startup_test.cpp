#include <gtest/gtest.h>

#include "harness/game_run.h"

using harness::RunGame;
using harness::RunSpec;

TEST(Startup, EscQuitsWithExitZero) {
  RunSpec spec;
  spec.dir = harness::ScratchDir("startup-esc");
  spec.atFrame.insert({5, [](harness::Context& c) { c.KeyDown(plat::kVkEscape); }});
  auto r = RunGame(spec);
  EXPECT_EQ(r.signal, 0);
  EXPECT_FALSE(r.timedOut);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.frames, 6u);
}
