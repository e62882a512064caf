/*
 * Plays whole runs of the game through the harness and checks both the results and what is left
 * when a run ends. Callbacks tied to frame numbers drive the game's globals and save results as
 * strings, which the test compares once RunGame has returned. The first test loads the data,
 * builds one character, lets the clock tick, builds the other and shuts down, under two namings of
 * the data. The second removes one file per run and expects the load to fail with a single box and
 * no leftovers. The last checks frame naming without a run.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "combat/actor.h"
#include "engine/entry.h"
#include "engine/music.h"
#include "engine/sound.h"
#include "engine/scene_root.h"
#include "harness/game_run.h"
#include "platform/rm_animation.h"
#include "platform/rm_frame.h"
#include "platform/rm_object.h"
#include "platform/surface.h"
#include "scenes/save_records.h"
#include "world/game_records.h"
#include "world/game_scene.h"
#include "platform/testing.h"

using harness::Context;

namespace {

std::string Flag(bool b) { return b ? "1" : "0"; }

// How often the player's body hangs under the world frame.
int PlayerBodies() {
  // Only the current body frame is counted, so 1 means it hangs there exactly once. Frames left
  // from an earlier model do not show here; the comparison of child counts catches those.
  int n = 0;
  for (plat::Frame* f : gWorldFrame->GetChildren())
    if (f == gActors[0].bodyFrame) ++n;
  return n;
}

// The stand-in data as made, and as copied from media that upper-cased every name.
class GameCoreRun : public testing::TestWithParam<bool> {};
INSTANTIATE_TEST_SUITE_P(Names, GameCoreRun, testing::Values(false, true),
                         [](const auto& info) { return info.param ? "UpperCased" : "AsMade"; });

TEST_P(GameCoreRun, LoadsNewGamesTicksAndShutsDownCleanly) {
  const bool upper = GetParam();
  harness::RunSpec spec;
  spec.dir = upper ? harness::UpperCasedStandInCopy("game-core-run-upper") : harness::StandInCopy("game-core-run");
  ASSERT_FALSE(spec.dir.empty());
  spec.atFrame.insert(
      {2, [](Context& c) {
         int sounds = 0, pieces = 0;
         for (plat::SoundBuffer* b : gWaveBuffers) sounds += b != nullptr;
         for (plat::MusicSegment* m : gMidiSegments) pieces += m != nullptr;
         c.Save("sounds", std::to_string(sounds));
         c.Save("pieces", std::to_string(pieces));
         c.Save("load", Flag(LoadGameResources()));
         c.Save("world-children-after-load", std::to_string(gWorldFrame->GetChildren().size()));
         ResetNewGame();
         // The two values are joined with no separator, so the expected "11" reads as 1 and 1.
         c.Save("fresh", std::to_string(gPlayerStatus.leftSword) + std::to_string(gPlayerStatus.swordOwned[1]));
         // The && skips the skill meshes when the character could not be built, so a failure of
         // either saves 0.
         c.Save("char0", Flag(CreatePlayerCharacter() && LoadSkillMeshes()));
         SavePlayerFiles();
         c.Save("radius", std::to_string(gActors[0].radius) + " " + std::to_string(gActors[1].radius));
         c.Save("sword-attack-point",
                Flag(gActors[0].attackPoint[1] && gActors[0].attackPoint[1]->GetParent() == gPlayerPartFrames[1]));
         gSceneId = kSceneGame;
         gGameSubState = kSubStatePlay;
         // Ticks are due from this moment on, so the time spent loading does not become a backlog
         // to catch up.
         gNextTickTime = static_cast<double>(c.now);
         c.Save("start-ms", std::to_string(c.now));
         c.Save("start-next", std::to_string(gNextTickTime));
       }});
  // Some hundred idle ticks later: the second character, as the select scene builds it.
  spec.atFrame.insert(
      {2000, [](Context& c) {
         // The clock and the next tick time are read in the same callback, as at the start, so the
         // two spans cover the same stretch of play.
         c.Save("end-ms", std::to_string(c.now));
         c.Save("end-next", std::to_string(gNextTickTime));
         // The first character's HP and status go into slot 0 before the selection moves to 1,
         // after which the player globals serve the second character.
         gCharacterHp[0] = gActors[0].hp;
         gSavedPlayerStatus[0] = gPlayerStatus;
         gSelectedCharacter = 1;
         SelectPlayerRecord();
         c.Save("char1", Flag(CreatePlayerCharacter() && LoadSkillMeshes()));
         c.Save("bodies", std::to_string(PlayerBodies()));
         c.Save("active", std::to_string(gActors[0].active));
         c.Save("fist-attack-point",
                Flag(gActors[0].attackPoint[0] && gActors[0].attackPoint[0]->GetParent() == gPlayerPartFrames[2]));
         c.Save("world-children-after-rebuild", std::to_string(gWorldFrame->GetChildren().size()));
         c.KeyDown(plat::kVkEscape);
       }});
  spec.afterRun = [](Context& c) {
    c.Save("scene-objects", std::to_string(plat::LiveObjectCount()));
    c.Save("graphics-objects", std::to_string(plat::LiveGraphicsObjects()));
    c.Save("body", Flag(gActors[0].bodyFrame != nullptr));
  };
  auto r = harness::RunGame(spec);
  // After a crash the saved values may be incomplete, so the test stops here instead of comparing
  // them.
  ASSERT_EQ(r.signal, 0);
  EXPECT_FALSE(r.timedOut);
  EXPECT_EQ(r.exitCode, 0);
  for (const auto& b : r.boxes) ADD_FAILURE() << "box: " << b.caption << ": " << b.text;
  EXPECT_EQ(r.saved["sounds"], std::to_string(kWaveCount));
  EXPECT_EQ(r.saved["pieces"], std::to_string(kMidiCount));
  EXPECT_EQ(r.saved["load"], "1");
  EXPECT_EQ(r.saved["fresh"], "11");
  EXPECT_EQ(r.saved["char0"], "1");
  // std::to_string prints a float with six decimals, hence this exact text for 0.4 and 0.8.
  EXPECT_EQ(r.saved["radius"], "0.400000 0.800000");
  EXPECT_EQ(r.saved["sword-attack-point"], "1");
  EXPECT_EQ(r.saved["char1"], "1");
  EXPECT_EQ(r.saved["bodies"], "1");
  EXPECT_EQ(r.saved["active"], "1");
  EXPECT_EQ(r.saved["fist-attack-point"], "1");
  EXPECT_EQ(r.saved["world-children-after-rebuild"], r.saved["world-children-after-load"])
      << "a rebuild leaves no frame of the first model under the world frame";

  // Pacing: the ticks kept up with the clock, one per 16.66 ms.
  const double startMs = std::stod(r.saved["start-ms"]), endMs = std::stod(r.saved["end-ms"]);
  // A tick moves the next tick time on by one period, so the distance moved divided by the period
  // is the number of ticks: 1666 ms at 16.66 ms makes 100.
  const double ticks = (std::stod(r.saved["end-next"]) - std::stod(r.saved["start-next"])) / kTickPeriodMs;
  EXPECT_GT(ticks, 100);
  EXPECT_NEAR(ticks, (endMs - startMs) / kTickPeriodMs, 1.0);
  // A whole number shows that the tick time advanced in full periods and was not set back to the
  // clock on the way.
  EXPECT_NEAR(std::round(ticks), ticks, 1e-6);

  EXPECT_EQ(r.saved["scene-objects"], "0") << "scene objects left after the shutdown";
  EXPECT_EQ(r.saved["graphics-objects"], "0") << "surfaces or devices left after the shutdown";
  EXPECT_EQ(r.saved["body"], "0");
  EXPECT_FALSE(r.leaked);
  // Saves land in the data set's own folder, whatever its letter case.
  EXPECT_TRUE(std::filesystem::exists(spec.dir + (upper ? "/DAT/itm05_0.dat" : "/dat/itm05_0.dat")));
  // The check is for the upper-cased run only, since the as-made run keeps its saves in exactly
  // this folder.
  EXPECT_FALSE(upper && std::filesystem::exists(spec.dir + "/dat")) << "a second save folder";
}

}  // namespace

namespace {

// Each row pairs a removed file with the text of the box its load step shows, and gets a full run
// of its own, so one failure cannot influence the next.
TEST(GameCoreRun, AFailedLoadStepShowsItsBoxAndReleasesEverything) {
  struct Case {
    const char* removed;
    const char* box;
    // Rows that leave this out get 0 and write no options file.
    int lightmap = 0;
  } cases[] = {
      {"pic/gauge_pow", "テクスチャーの読みこみに失敗しました。"},
      {"pic/words", "ＢＭＰの読みこみに失敗しました。"},
      {"obj/chr/IL", "キャラの作成に失敗しました。"},
      {"obj/chr/Icon_hero", "キャラの作成に失敗しました。"},
      {"obj/etc/star_L", "リングの作成に失敗しました。"},
      {"obj/sword/sword_7", "剣の作成に失敗しました。"},
      {"obj/skill/skill05", "魔法の作成に失敗しました。"},
      {"obj/item/key_dia", "アイテムの作成に失敗しました。"},
      {"obj/map/compass", "マップの作成に失敗しました。", 1},
  };
  for (const auto& c : cases) {
    harness::RunSpec spec;
    // The part before the first slash names the folder to copy: "obj/chr/IL" gives "obj".
    const std::string removed = c.removed;
    // Only the folder losing a file is copied; the other stays shared.
    spec.dir = harness::StandInCopy("game-core-fail", {removed.substr(0, removed.find('/'))});
    ASSERT_FALSE(spec.dir.empty());
    // A mistyped path would leave the data whole and the row testing nothing, so a failed removal
    // stops the test.
    ASSERT_EQ(std::remove((spec.dir + "/" + c.removed).c_str()), 0) << c.removed;
    if (c.lightmap)
      harness::WriteFile(spec.dir + "/dat/opt.dat",
                         "[option]\r\nscreen=2\r\nlightmap=" + std::to_string(c.lightmap) + "\r\nsound=1\r\n");
    spec.atFrame.insert({1, [](Context& ctx) {
                           ResetNewGame();
                           ctx.Save("load", Flag(LoadGameResources()));
                         }});
    // The failed load at frame 1 does not end the run; it goes on to this key press and must still
    // exit with code 0.
    spec.atFrame.insert({3, [](Context& ctx) { ctx.KeyDown(plat::kVkEscape); }});
    spec.afterRun = [](Context& ctx) {
      ctx.Save("objects", std::to_string(plat::LiveObjectCount()) + " " + std::to_string(plat::LiveGraphicsObjects()));
    };
    auto r = harness::RunGame(spec);
    ASSERT_EQ(r.signal, 0) << c.removed;
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.saved["load"], "0") << c.removed;
    // The size is asserted before boxes[0] is read, and it also shows that one failure does not
    // set off a second box.
    ASSERT_EQ(r.boxes.size(), 1u) << c.removed;
    EXPECT_EQ(r.boxes[0].text, c.box) << c.removed;
    EXPECT_EQ(r.boxes[0].caption, "警告");
    EXPECT_EQ(r.boxes[0].flags, plat::kBoxTopmost);
    EXPECT_EQ(r.saved["objects"], "0 0") << "left alive after a failed load without " << c.removed;
    EXPECT_FALSE(r.leaked) << c.removed;
  }
}

// Children are named before their parent and siblings in the order they were added, which gives
// a1, a, b, root for this tree. The counter never restarts, so these numbers hold only if nothing
// in the process has named a frame tree earlier.
TEST(GameRecords, NameFrameTreeNamesChildrenFirstWithAProgramWideCounter) {
  plat::Frame* root = plat::Frame::Create(nullptr);
  plat::Frame* a = plat::Frame::Create(root);
  plat::Frame* b = plat::Frame::Create(root);
  plat::Frame* a1 = plat::Frame::Create(a);
  NameFrameTree(root);
  EXPECT_EQ(a1->GetName(), "AnimationFrame 0");
  EXPECT_EQ(a->GetName(), "AnimationFrame 1");
  EXPECT_EQ(b->GetName(), "AnimationFrame 2");
  EXPECT_EQ(root->GetName(), "AnimationFrame 3");
  NameFrameTree(b);  // a second model: never the same name again
  EXPECT_EQ(b->GetName(), "AnimationFrame 4");
  // The test holds a reference from every Create and gives them back children first; the count of
  // 0 also requires that nothing else was alive.
  for (plat::Frame* f : {a1, b, a, root}) f->Release();
  EXPECT_EQ(plat::LiveObjectCount(), 0);
}

}  // namespace
