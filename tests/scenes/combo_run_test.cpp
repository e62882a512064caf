// A whole run through the practice combo menu: a name entered, a combo recorded through the
// files and played back under its name, then back to the title.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "combat/actor.h"
#include "engine/entry.h"
#include "engine/pad.h"
#include "harness/banner_check.h"
#include "harness/game_run.h"
#include "harness/practice_start.h"
#include "harness/tick_script.h"
#include "platform/rm_object.h"
#include "platform/sjis.h"
#include "scenes/combo.h"
#include "scenes/practice.h"
#include "scenes/title.h"
#include "world/game_scene.h"

using harness::Context;
using harness::Do;
using harness::HoldUntil;
using harness::Script;
using harness::Tap;
using harness::Until;

using harness::Saved;

namespace {

std::string Words(const std::string& file, size_t from, size_t to) {
  std::string s;
  for (size_t i = from; i < to && 20 + 4 * i + 4 <= file.size(); ++i) {
    uint32_t v = 0;
    for (int b = 0; b < 4; ++b) v |= static_cast<uint32_t>(static_cast<uint8_t>(file[20 + 4 * i + b])) << (8 * b);
    char w[12];
    std::snprintf(w, sizeof w, "%x ", v);
    s += w;
  }
  return s;
}

TEST(ComboRun, NameEntryRecordingAndPlaybackThroughTheFilesThenBackToTheTitle) {
  harness::RunSpec spec;
  spec.dir = harness::StandInCopy("combo-run");
  ASSERT_FALSE(spec.dir.empty());
  struct Run {
    Script script;
    harness::TickWatch watch;
    int tick = 0;
    int phase = 0;  // 1 recording, 2 playing
    int base = -1;  // tick of word 1
    int lastState = -1, lastMotion = -1;
    std::string recordedStarts, playedStarts, pads;
    int idle = 0;
  };
  auto run = std::make_shared<Run>();
  // The steps hold the run by plain pointer: the run owns them.
  Run* R = run.get();
  Script& s = run->script;
  auto idleFor = [R](int n) { return Until([R, n] { return R->idle >= n; }); };
  s.steps = {
      idleFor(5),
      // S opens the menu; the second item is the name entry.
      HoldUntil(s, 'S', [] { return gGameSubState == kSubStateComboMenu; }),
      Tap(s, {plat::kVkDown}),
      Tap(s, {'Z'}),
      // "ア" (row 0), "イ" (row 1), S ends the entry.
      Tap(s, {'Z'}),
      Tap(s, {plat::kVkDown}),
      Tap(s, {'Z'}),
      Tap(s, {'S'}),
      Do([](Context& c) {
        c.Save("name-state", std::to_string(gComboMenuState) + " " + std::to_string(gComboNameLength));
        c.Save("name-combo", harness::ReadFile("combo/combo1.dat"));
        c.Save("name-save", harness::ReadFile("dat/itm05_0.dat"));
      }),
      // The third item starts the recorder; X, X, X once the menu has closed.
      Tap(s, {plat::kVkDown}),
      Tap(s, {plat::kVkDown}),
      Tap(s, {'Z'}),
      Until([] { return gGameSubState == kSubStatePlay && gComboRecordState == 2; }),
      Do([R](Context&) { R->phase = 1; }),
      Tap(s, {'X'}),
      Until([&s] { return s.ticks >= 12; }),
      Tap(s, {'X'}),
      Until([&s] { return s.ticks >= 12; }),
      Tap(s, {'X'}),
      Until([] { return gComboRecordState == 0; }),
      Do([R](Context& c) {
        c.Save("recorded", harness::ReadFile("combo/combo1.dat"));
        c.Save("pads", R->pads);
      }),
      idleFor(30),
      // X and Z together play it back.
      Do([R](Context&) {
        R->phase = 2;
        R->base = -1;
      }),
      Tap(s, {'X', 'Z'}),
      Until([&s] { return gComboPlayRequest == 2 && s.ticks >= 4; }),
      Do([](Context& c) {
        c.SaveBackBuffer("combo-banner");
        harness::SaveExpectedBanner(c, "combo-banner-expected", ComboName(gComboRecords[0]));
      }),
      Until([] { return gComboPlayRequest == 0; }),
      idleFor(30),
      Do([R](Context&) { R->phase = 0; }),
      // The menu's last item goes back to the title.
      HoldUntil(s, 'S', [] { return gGameSubState == kSubStateComboMenu; }),
      Tap(s, {plat::kVkDown}),
      Tap(s, {plat::kVkDown}),
      Tap(s, {plat::kVkDown}),
      Tap(s, {'Z'}),
  };
  harness::StartPractice(spec, 0, [run](Context& c) {
    if (gSceneId == kSceneTitle) {
      if (!c.saved.count("title")) {
        c.Save("title", std::to_string(run->script.at) + "/" + std::to_string(run->script.steps.size()));
        c.KeyDown(plat::kVkEscape);
      }
      return;
    }
    if (c.now > 20 * 60 * 1000 && !c.saved.count("stuck")) {
      c.Save("stuck", "step " + std::to_string(run->script.at));
      c.KeyDown(plat::kVkEscape);
    }
    if (!run->watch.Ticked()) return;
    ++run->tick;
    const Actor& p = gActors[0];
    run->idle = p.state == kStateIdle && gGameSubState == kSubStatePlay ? run->idle + 1 : 0;
    if (run->phase == 1 && gComboRecordState == 3) {
      if (run->base < 0) run->base = run->tick;
      char w[12];
      std::snprintf(w, sizeof w, "%x ", p.input[0]);
      run->pads += w;
    }
    if (run->phase == 2 && run->base < 0 && gComboPlayRequest == 2 && gComboPlayTick == 2) run->base = run->tick;
    if (run->phase == 0) run->base = -1;
    if (p.state == kStateMotion && (run->lastState != kStateMotion || p.motion != run->lastMotion) && run->base >= 0) {
      std::string& starts = run->phase == 1 ? run->recordedStarts : run->playedStarts;
      starts += std::to_string(p.motion) + "@" + std::to_string(run->tick - run->base) + " ";
      c.Save(run->phase == 1 ? "recorded-starts" : "played-starts", starts);
    }
    run->lastState = p.state;
    run->lastMotion = p.motion;
    run->script.Run(c);
  });
  spec.afterRun = [](Context& c) { c.Save("objects", std::to_string(plat::LiveObjectCount())); };
  const auto r = harness::RunGame(spec);
  ASSERT_EQ(r.signal, 0);
  EXPECT_FALSE(r.timedOut);
  EXPECT_EQ(r.exitCode, 0);
  for (const auto& b : r.boxes) ADD_FAILURE() << "box: " << b.caption << ": " << b.text;
  EXPECT_FALSE(r.leaked);
  EXPECT_EQ(Saved(r, "objects"), "0");
  EXPECT_EQ(Saved(r, "stuck"), "(not reached)");

  // The name: "アイ" in CP932, saved with the combo selection (field 38) in the save file.
  EXPECT_EQ(Saved(r, "name-state"), "0 0") << "back on the main list";
  const std::string named = Saved(r, "name-combo");
  ASSERT_EQ(named.size(), 2420u);
  EXPECT_EQ(named.substr(0, 4), "\x83\x41\x83\x43");
  const std::string save = Saved(r, "name-save");
  ASSERT_EQ(save.size(), 160u);
  EXPECT_EQ(save.substr(152, 4), std::string(4, '\0'));

  // The recording: words from 1 on are the recorded ticks' pad words, the end mark on the
  // first of the idle words that ended it.
  const std::string recorded = Saved(r, "recorded");
  ASSERT_EQ(recorded.size(), 2420u);
  EXPECT_EQ(recorded.substr(0, 4), "\x83\x41\x83\x43") << "the name stays";
  std::string pads = Saved(r, "pads");
  size_t lastPress = pads.rfind("10 ");
  ASSERT_NE(lastPress, std::string::npos) << pads;
  const std::string played = pads.substr(0, lastPress + 3);
  const size_t count = std::count(played.begin(), played.end(), ' ');
  EXPECT_EQ(Words(recorded, 0, 1), "800 ");
  EXPECT_EQ(Words(recorded, 1, count + 1), played);
  EXPECT_EQ(Words(recorded, count + 1, count + 3), "800 0 ") << "the end mark, then nothing";
  int presses = 0;
  std::string last = "0";
  for (size_t i = 0, end; (end = played.find(' ', i)) != std::string::npos; i = end + 1) {
    const std::string word = played.substr(i, end - i);
    presses += word == "10" && last == "0";
    last = word;
  }
  EXPECT_EQ(presses, 3) << "X pressed three times: " << played;

  // The playback starts each move as many ticks after its first word as the recording did.
  EXPECT_EQ(Saved(r, "recorded-starts").substr(0, 2), "3@");
  EXPECT_NE(Saved(r, "recorded-starts").find(" 5@"), std::string::npos) << Saved(r, "recorded-starts");
  EXPECT_EQ(Saved(r, "played-starts"), Saved(r, "recorded-starts"));

  harness::BackBufferImage shown;
  ASSERT_TRUE(harness::DecodeBackBuffer(Saved(r, "combo-banner"), shown));
  int compared = 0;
  const std::string diff = harness::BannerDifference(shown, Saved(r, "combo-banner-expected"), &compared);
  EXPECT_GT(compared, 1000);
  EXPECT_EQ(diff, "") << "the banner differs from \"pic/words\" with the combo's name";

  EXPECT_NE(Saved(r, "title"), "(not reached)") << "the menu's last item leads to the title";
}

}  // namespace
