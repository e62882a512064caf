/*
 * Runs the game through the harness, loads its resources on frame 1 and checks which effects then
 * fill slots 0 to 7. A second run takes one of those slots beforehand and expects the load to fail
 * with a single message box. LoadRun builds both runs and hands its findings back as saved
 * strings, and both runs must end with no object left alive.
 */
#include <gtest/gtest.h>

#include <string>

#include "combat/effect_pool.h"
#include "harness/game_run.h"
#include "platform/testing.h"
#include "world/game_records.h"

namespace {

using harness::Context;

// Loads the game resources in a real run, with slot 3 already taken when spoiled; reports
// the load, the kinds in slots 0-7 and what was left alive after the shutdown.
harness::RunResult LoadRun(bool spoiled) {
  harness::RunSpec spec;
  spec.dir = harness::StandInCopy("effect-load-run");
  spec.atFrame.insert({1, [spoiled](Context& c) {
                         ResetNewGame();
                         // Slot 3 is where the fourth shadow goes, so three effects already sit in
                         // slots 0 to 2 when the load meets the taken one.
                         if (spoiled) gEffectSlots[3].state = 1;
                         c.Save("load", LoadGameResources() ? "1" : "0");
                         std::string kinds;
                         for (int i = 0; i < 8; ++i) kinds += std::to_string(gEffectSlots[i].kind) + " ";
                         c.Save("kinds", kinds);
                       }});
  spec.atFrame.insert({3, [](Context& c) { c.KeyDown(plat::kVkEscape); }});
  // Counted once the run is over, so the shutdown has had its turn and a leftover shows as a
  // number above 0.
  spec.afterRun = [](Context& c) {
    c.Save("objects", std::to_string(plat::LiveObjectCount()) + " " + std::to_string(plat::LiveGraphicsObjects()));
  };
  return harness::RunGame(spec);
}

TEST(EffectLoadRun, ThePersistentEffectsComeWithTheGameResources) {
  harness::RunResult r = LoadRun(false);
  ASSERT_EQ(r.signal, 0);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_TRUE(r.boxes.empty());
  EXPECT_EQ(r.saved["load"], "1");
  std::string want;
  const int32_t kinds[] = {kEffectShadow,     kEffectShadow,     kEffectShadow,     kEffectShadow,
                           kEffectChargeAura, kEffectSwordTrail, kEffectSwordTrail, kEffectFree};
  // Built like the saved string, with a space after each number, the last one included.
  for (int32_t kind : kinds) want += std::to_string(kind) + " ";
  EXPECT_EQ(r.saved["kinds"], want) << "four shadows, the charge aura, two sword trails, a free slot";
  EXPECT_EQ(r.saved["objects"], "0 0") << "left alive after the shutdown";
  EXPECT_FALSE(r.leaked);
}

TEST(EffectLoadRun, PersistentSlotsNotFreeStopTheLoadWithItsBox) {
  harness::RunResult r = LoadRun(true);
  ASSERT_EQ(r.signal, 0);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.saved["load"], "0");
  ASSERT_EQ(r.boxes.size(), 1u);
  EXPECT_EQ(r.boxes[0].text, "エフェクトの作成に失敗しました。");
  EXPECT_EQ(r.boxes[0].caption, "警告");
  EXPECT_EQ(r.boxes[0].flags, plat::kBoxTopmost);
  EXPECT_EQ(r.saved["objects"], "0 0") << "the three effects made before the failure are released";
  EXPECT_FALSE(r.leaked);
}

}  // namespace
