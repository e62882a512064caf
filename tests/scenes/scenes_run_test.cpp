// Whole runs of the game from its start through the real title: new game, practice, a death,
// the ending and the result, on the stand-in data.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "combat/actor.h"
#include "engine/audio_record.h"
#include "engine/entry.h"
#include "engine/textures.h"
#include "harness/game_run.h"
#include "engine/pictures.h"
#include "harness/in_dir.h"
#include "platform/rm_object.h"
#include "platform/testing.h"
#include "scenes/game_over.h"
#include "scenes/result.h"
#include "scenes/save_records.h"
#include "scenes/select.h"
#include "scenes/title.h"
#include "world/game_scene.h"
#include "world/population.h"
#include "world/rooms.h"

using harness::Context;

namespace {

constexpr int kX = 'X';

// Records each change of scene, as seen after the frames.
struct SceneTrail {
  std::vector<int> scenes;
  // Adds an entry when the scene differs from the last one noted. It is called once per frame, so
  // a scene that came and went within a frame would leave no trace.
  void Note() {
    if (scenes.empty() || scenes.back() != gSceneId) scenes.push_back(gSceneId);
  }
  // Joins the ids without a separator, which stays readable while the ids in a trail are single
  // digits, as in "0271".
  std::string Text() const {
    std::string s;
    for (int id : scenes) s += std::to_string(id);
    return s;
  }
};

bool Has(const std::vector<AudioCall>& calls, const AudioCall& c) {
  return std::count(calls.begin(), calls.end(), c) > 0;
}
long Count(const std::vector<AudioCall>& calls, const AudioCall& c) {
  return std::count(calls.begin(), calls.end(), c);
}

// Used by the runs that should end normally. The checks don't stop at the first failure, and
// unexpected boxes are reported with their text, so one failed run shows all its symptoms
// together.
void ExpectQuietEnd(const harness::RunResult& r) {
  EXPECT_EQ(r.signal, 0);
  EXPECT_FALSE(r.timedOut);
  EXPECT_EQ(r.exitCode, 0);
  for (const auto& b : r.boxes) ADD_FAILURE() << "box: " << b.caption << ": " << b.text;
  EXPECT_FALSE(r.leaked);
}

TEST(ScenesRun, NewGameGoesFromTheLogosThroughTheIntroAndTheSelectIntoTheGame) {
  harness::RunSpec spec;
  spec.dir = harness::StandInCopy("scenes-new-game");
  ASSERT_FALSE(spec.dir.empty());
  spec.recordAudio = true;
  // Shared ownership, because the callback is stored in the spec and may be copied. The copies all
  // write to the same trail.
  auto trail = std::make_shared<SceneTrail>();
  spec.atFrame.insert({0, [](Context& c) { c.Hold(kX); }});  // held from the start to the game
  spec.everyFrame = [trail](Context& c) {
    trail->Note();
    // Menu step 2 is the confirmed state. The look into c.saved makes this happen on the first
    // such frame, before the fade-out has gone far, and keeps later frames from replacing the
    // picture.
    if (gSceneId == kSceneTitle && gTitlePhase == 2 && gTitleMenuStep == 2 && !c.saved.count("menu")) {
      c.SaveBackBuffer("menu");
      c.Save("menu-frame", std::to_string(c.frame));
    }
    if (gSceneId == kSceneSelect && !c.saved.count("select-cell")) c.Save("select-cell", std::to_string(gCurrentCell));
    if (gSceneId == kSceneGame && !c.saved.count("game")) {
      c.Save("game", std::to_string(gGameSubState) + " " + std::to_string(gSelectedCharacter) + " " +
                         std::to_string(gActors[0].active));
      // The start time has to be set by the time the game scene is first seen, and it can't lie in
      // the future.
      c.Save("start-time", std::to_string(gGameStartTime > 0 && gGameStartTime <= c.now));
      c.Save("title-slots", std::to_string(gTitlePhase) + std::to_string(gSelectPhase));
      c.Save("trail", trail->Text());
      // X has done its work once the game scene is reached. Escape then ends the run, so the
      // process exits by the normal way out.
      c.Release(kX);
      c.KeyDown(plat::kVkEscape);
    }
  };
  // Counted after the run is over, when every platform object should have been released. An object
  // still alive gives a number other than 0.
  spec.afterRun = [](Context& c) { c.Save("objects", std::to_string(plat::LiveObjectCount())); };
  const auto r = harness::RunGame(spec);
  ExpectQuietEnd(r);
  // Load, 407 logo frames, and the menu confirms on its first frame.
  EXPECT_EQ(r.saved.at("menu-frame"), "408");
  harness::BackBufferImage menu;
  ASSERT_TRUE(harness::DecodeBackBuffer(r.saved.at("menu"), menu));
  int bright = 0;
  // The word picture is 96 x 42 at (114, 160), and the screen shows it doubled: x from 228 to 419
  // and y from 320 to 403.
  for (int y = 2 * 160; y < 2 * 202; ++y)
    for (int x = 2 * 114; x < 2 * 210; ++x) bright += menu.At(x, y) == 0xFFFF;
  EXPECT_GT(bright, 50) << "the menu words are on the title";
  EXPECT_EQ(r.saved.at("trail"), "0271") << "title, intro event, select, game";
  EXPECT_EQ(r.saved.at("select-cell"), "105");
  EXPECT_EQ(r.saved.at("game"), std::to_string(kSubStateFadeIn) + " 0 1");
  EXPECT_EQ(r.saved.at("start-time"), "1");
  EXPECT_EQ(r.saved.at("title-slots"), "00");
  EXPECT_EQ(r.saved.at("objects"), "0");

  // The title stops every piece, then plays its own, and X confirms; the intro's end plays
  // the castle's piece and X confirms the select.
  std::vector<AudioCall> title;
  for (int id = 0; id <= 24; ++id) title.push_back({AudioCallKind::StopMusic, id, 0});
  title.push_back({AudioCallKind::MusicNow, 0, 1});
  title.push_back({AudioCallKind::Sound, 10, 0});
  // The two extra entries keep the head and the tail compared below from overlapping, and the
  // iterator arithmetic inside the record. What the intro plays in between is not checked.
  ASSERT_GE(r.audio.size(), title.size() + 2);
  EXPECT_EQ(std::vector<AudioCall>(r.audio.begin(), r.audio.begin() + title.size()), title);
  EXPECT_EQ(std::vector<AudioCall>(r.audio.end() - 2, r.audio.end()),
            (std::vector<AudioCall>{{AudioCallKind::Music, 4, 60000}, {AudioCallKind::Sound, 10, 0}}));
}

TEST(ScenesRun, PracticeThenBackToTheTitleAndASecondStartWithoutReloading) {
  harness::RunSpec spec;
  spec.dir = harness::StandInCopy("scenes-practice");
  ASSERT_FALSE(spec.dir.empty());
  spec.recordAudio = true;
  // menuFrames counts the frames spent choosing in the current visit to the title, and starts
  // counts entries into the game. inGame turns the state of being in the game into a single event
  // per entry.
  struct State {
    SceneTrail trail;
    int menuFrames = 0;
    int starts = 0;
    bool inGame = false;
  };
  auto st = std::make_shared<State>();
  spec.everyFrame = [st](Context& c) {
    st->trail.Note();
    if (gSceneId == kSceneTitle && gTitlePhase == 2 && gTitleMenuStep == 1) {
      // Practice: down alone, let go, then C.
      ++st->menuFrames;
      // The key changes are spread over three frames because the cursor reacts to a direction
      // alone and the confirm should come separately: down on the first, let go on the second, C
      // on the third.
      if (st->starts == 0 && st->menuFrames == 1) c.Hold(plat::kVkDown);
      if (st->starts == 0 && st->menuFrames == 2) c.Release(plat::kVkDown);
      if (st->starts == 0 && st->menuFrames == 3) c.Hold('C');
      // On the second visit X confirms the first item, so this start is a new game and goes
      // through the intro, unlike the practice.
      if (st->starts == 1) c.Hold(kX);
    }
    // C has to be up before the select opens, so that the select is confirmed by the X pressed
    // there.
    if (gSceneId == kSceneTitle && gTitlePhase == 3 && gTitleMenuStep == 0) c.Release('C');
    if (gSceneId == kSceneSelect && !c.saved.count("practice-select")) {
      c.Save("practice-select", std::to_string(gCurrentCell) + " " + std::to_string(gTitleMenuChoice));
      c.Hold(kX);
    }
    if (gSceneId == kSceneGame && !st->inGame) {
      st->inGame = true;
      ++st->starts;
      c.Release(kX);
      if (st->starts == 1) {
        // The address is saved as text to be compared with the second start. Equal and not null
        // means the texture was kept from the first.
        c.Save("textures", std::to_string(reinterpret_cast<uintptr_t>(gTextures[0].texture)));
        // The player is still alive here, so the fade-out leads to the title. The game-over test
        // sets the same sub-state with hp at 0 and ends up elsewhere.
        gGameSubState = kSubStateFadeOut;  // leaving practice: back to the title
      } else {
        c.Save("textures-again", std::to_string(reinterpret_cast<uintptr_t>(gTextures[0].texture)));
        c.Save("second", std::to_string(gTitleMenuChoice) + " " + std::to_string(gGameResourcesLoaded));
        c.Save("trail", st->trail.Text());
        c.KeyDown(plat::kVkEscape);
      }
    }
    // Any other scene re-arms the entry block above, so the second start is noticed as well.
    if (gSceneId != kSceneGame) st->inGame = false;
    if (gSceneId == kSceneTitle && gTitlePhase == 0) st->menuFrames = 0;
  };
  const auto r = harness::RunGame(spec);
  ExpectQuietEnd(r);
  EXPECT_EQ(r.saved.at("practice-select"), "0 1") << "the arena's cell, practice chosen";
  // Title, select and game for the practice, which skips the intro, then title, intro event,
  // select and game for the new game.
  EXPECT_EQ(r.saved.at("trail"), "0710271");
  EXPECT_NE(r.saved.at("textures"), "0");
  EXPECT_EQ(r.saved.at("textures-again"), r.saved.at("textures")) << "the resources are loaded once per run";
  EXPECT_EQ(r.saved.at("second"), "0 1");
  EXPECT_TRUE(Has(r.audio, {AudioCallKind::Music, 1, 60000}));
  EXPECT_EQ(Count(r.audio, {AudioCallKind::MusicNow, 0, 1}), 2) << "the title music again on the second visit";
  EXPECT_EQ(Count(r.audio, {AudioCallKind::Sound, 9, 0}), 1) << "the cursor moved once";
}

// Plays a new game into the game scene with X held through the title and the select.
void StartNewGame(harness::RunSpec& spec) {
  // X stays down until the test's own callback releases it. With it held, the title, the intro and
  // the select are all passed without further input.
  spec.atFrame.insert({0, [](Context& c) { c.Hold(kX); }});
}

TEST(ScenesRun, DeathShowsTheGameOverPictureAndAButtonReturnsToTheTitle) {
  harness::RunSpec spec;
  spec.dir = harness::StandInCopy("scenes-game-over");
  ASSERT_FALSE(spec.dir.empty());
  StartNewGame(spec);
  auto trail = std::make_shared<SceneTrail>();
  spec.everyFrame = [trail](Context& c) {
    trail->Note();
    if (gSceneId == kSceneGame && !c.saved.count("died")) {
      c.Save("died", "1");
      c.Release(kX);
      // Both values are needed: an hp of 0 makes the fade-out lead to the game-over scene, while a
      // living player would go back to the title.
      gActors[0].hp = 0;
      gGameSubState = kSubStateFadeOut;
    }
    // Step 1 is the wait after the fade-in, so the picture is complete when it is saved. X goes
    // down just after that and starts the way out.
    if (gSceneId == kSceneGameOver && gGameOverStep == 1 && !c.saved.count("picture")) {
      c.SaveBackBuffer("picture");
      c.Hold(kX);
    }
    // The title was also the first scene of the run, so the saved picture is what marks this as
    // the return to it.
    if (c.saved.count("picture") && gSceneId == kSceneTitle && !c.saved.count("trail")) {
      c.Save("trail", trail->Text());
      c.Release(kX);
      c.KeyDown(plat::kVkEscape);
    }
  };
  const auto r = harness::RunGame(spec);
  ExpectQuietEnd(r);
  EXPECT_EQ(r.saved.at("trail"), "027130");
  harness::BackBufferImage shown;
  ASSERT_TRUE(harness::DecodeBackBuffer(r.saved.at("picture"), shown));
  // The stand-in picture as the game reads it (RGB565), shown with every pixel doubled.
  plat::Surface* format = plat::Surface::Create(1, 1, plat::SurfaceKind::Offscreen);
  ASSERT_TRUE(CheckPixelFormat(format));
  format->Release();
  plat::Surface* pic = nullptr;
  const std::string path = spec.dir + "/pic/gameover";
  ASSERT_TRUE(LoadBmpToSurface(path.c_str(), &pic, 1, 0));
  for (int y = 0; y < 480; y += 3)
    for (int x = 0; x < 640; x += 5)
      ASSERT_EQ(shown.At(x, y), pic->Pixels16()[(y / 2) * 320 + x / 2]) << "at " << x << "," << y;
  pic->Release();
}

TEST(ScenesRun, EndingLeadsToTheResultWhichCountsSavesAndShowsTheUnlocks) {
  harness::RunSpec spec;
  spec.dir = harness::StandInCopy("scenes-ending");
  ASSERT_FALSE(spec.dir.empty());
  harness::WriteFile(spec.dir + "/dat/opt.dat", "[option]\r\ndifficulty=1\r\nscreen=2\r\nsound=1\r\n");
  StartNewGame(spec);
  struct State {
    // 0 means that the ending has not been started. The scene is switched after a frame has run,
    // so the ending's own first frame is the next one, hence the + 1 where this is set.
    uint64_t endingFrom = 0;
    bool texts = false;
  };
  auto st = std::make_shared<State>();
  spec.everyFrame = [st](Context& c) {
    if (gSceneId == kSceneGame && !st->endingFrom) {
      c.Release(kX);
      // Moves the start back by 25 minutes instead of playing them, which makes this a fast clear
      // for the result.
      gGameStartTime = c.now - 25 * 60000;
      gDefeatedCount = 12;
      gPlayerStatus.bagItems[0] = 5;
      gPlayerStatus.totalPoints = 6000;
      gSceneId = kSceneEnding;  // as the last story event ends
      st->endingFrom = c.frame + 1;
    }
    if (gSceneId == kSceneResult && !c.saved.count("result-after")) {
      // Both sides carry the same + 1, so this is the number of frames between the switch to the
      // ending and the first sight of the result.
      c.Save("result-after", std::to_string(c.frame + 1 - st->endingFrom));
    }
    if (gSceneId == kSceneResult && gResultStep == 1 && !st->texts) {
      st->texts = true;
      c.SaveBackBuffer("texts");
      c.Save("clear-time", std::to_string(gClearTime));
      c.Save("unlocks", std::to_string(gPointUnlockId) + " " + std::to_string(gTimeUnlockId));
      c.Hold(kX);
    }
    if (st->texts && gSceneId == kSceneTitle && !c.saved.count("title")) {
      c.Save("title", "1");
      c.Release(kX);
      c.KeyDown(plat::kVkEscape);
    }
  };
  const auto r = harness::RunGame(spec);
  ExpectQuietEnd(r);
  // The ending's load frame and 2098 updates; the result is current after the last of them.
  EXPECT_EQ(r.saved.at("result-after"), "2099");
  EXPECT_EQ(r.saved.at("unlocks"), "7 2");
  ASSERT_EQ(r.saved.count("title"), 1u);

  harness::BackBufferImage shown;
  ASSERT_TRUE(harness::DecodeBackBuffer(r.saved.at("texts"), shown));
  // Text rows on a grid of 30 rows of 16 pixels: row 23 covers y from 368 to 383 and row 25 covers
  // y from 400 to 415.
  for (int row : {23, 25}) {
    int white = 0;
    for (int y = row * 480 / 30; y < row * 480 / 30 + 16; ++y)
      for (int x = 96; x < 640; ++x) white += shown.At(x, y) == 0xFFFF;
    EXPECT_GT(white, 20) << "message row " << row;
  }

  const uint32_t c = static_cast<uint32_t>(std::stoul(r.saved.at("clear-time")));
  // The lower bound is the time moved back above. The upper one leaves two minutes for whatever
  // passes before the clear time is taken.
  EXPECT_GE(c, 25u * 60000);
  EXPECT_LT(c, 27u * 60000);
  // Points on entry, then two for each started-out defeat and for each full 36 seconds under two
  // hours, then 300. With a clear time of exactly 25 minutes: 5700000 / 36000 gives 158, plus 12
  // is 170, doubled 340, for a total of 6640. At 27 minutes it is 6634, so the total passes 6500
  // over the whole range.
  const uint32_t total = 6000 + ((7200000 - c) / 36000 + 12) * 2 + 300;
  // Both files must hold the same result, so a save that wrote just one of them fails here.
  for (const char* f : {"/dat/itm05_0.dat", "/dat/itm05_1.dat"}) {
    SCOPED_TRACE(f);
    const std::string bytes = harness::ReadFile(spec.dir + f);
    ASSERT_EQ(bytes.size(), 160u);
    EXPECT_EQ(harness::WordAt(bytes, 17 + 4), 1u) << "the holy book of the fast clear";
    EXPECT_EQ(harness::WordAt(bytes, 17 + 5), 1u) << "the meteor book of 6500 points";
    EXPECT_EQ(harness::WordAt(bytes, 39), total);
  }
}

TEST(ScenesRun, AFailedResourceLoadAtTheStartEndsWithBothBoxes) {
  harness::RunSpec spec;
  spec.dir = harness::StandInCopy("scenes-load-fails", {"pic"});
  ASSERT_FALSE(spec.dir.empty());
  // One missing picture is enough to fail the resource load. ExpectQuietEnd doesn't fit this run,
  // since it takes any box for a failure.
  ASSERT_EQ(std::remove((spec.dir + "/pic/gauge_pow").c_str()), 0);
  StartNewGame(spec);
  spec.afterRun = [](Context& c) { c.Save("objects", std::to_string(plat::LiveObjectCount())); };
  const auto r = harness::RunGame(spec);
  EXPECT_EQ(r.signal, 0);
  EXPECT_FALSE(r.timedOut);
  EXPECT_EQ(r.exitCode, 0);
  // The inner failure reports first and the scene that could not be made reports second. The
  // program still exits with code 0 and with all its objects released.
  ASSERT_EQ(r.boxes.size(), 2u);
  EXPECT_EQ(r.boxes[0].text, "テクスチャーの読みこみに失敗しました。");
  EXPECT_EQ(r.boxes[1].text, "シーンの作成に失敗しました。");
  EXPECT_EQ(r.boxes[1].caption, "警告");
  EXPECT_EQ(r.boxes[1].flags, plat::kBoxTopmost);
  EXPECT_EQ(r.saved.at("objects"), "0");
  EXPECT_FALSE(r.leaked);
}

TEST(ScenesRun, ACharacterThatCannotBeBuiltAtTheSelectEndsTheProgramWithItsBox) {
  harness::RunSpec spec;
  spec.dir = harness::StandInCopy("scenes-select-fails", {"obj"});
  ASSERT_FALSE(spec.dir.empty());
  ASSERT_EQ(std::remove((spec.dir + "/obj/chr/tear").c_str()), 0);
  StartNewGame(spec);
  spec.everyFrame = [](Context& c) {
    // At the select: let go of X before the fade-in ends, take character 1, then confirm.
    if (gSceneId != kSceneSelect) return;
    // An X still held when the fade-in ends would confirm character 0, whose files are intact. The
    // release is repeated on each frame of the select, so the confirm at the end has to press
    // again after it.
    c.Release(kX);
    if (gSelectStep < 1) return;
    if (!c.saved.count("right")) {
      c.Save("right", "1");
      c.Hold(plat::kVkRight);
    } else if (gSelectedCharacter == 1 && gSelectStep == 1) {
      c.Release(plat::kVkRight);
      c.Save("confirm", "1");
    }
    // Comes after the release above within the same callback, so the key ends the frame held.
    if (c.saved.count("confirm")) c.Hold(kX);
  };
  spec.afterRun = [](Context& c) { c.Save("objects", std::to_string(plat::LiveObjectCount())); };
  const auto r = harness::RunGame(spec);
  EXPECT_EQ(r.signal, 0);
  EXPECT_FALSE(r.timedOut);
  EXPECT_EQ(r.exitCode, 0);
  ASSERT_EQ(r.boxes.size(), 1u);
  EXPECT_EQ(r.boxes[0].text, "キャラの作成に失敗しました。");
  EXPECT_EQ(r.boxes[0].caption, "警告");
  EXPECT_EQ(r.saved.at("objects"), "0");
  EXPECT_FALSE(r.leaked);
}

}  // namespace
