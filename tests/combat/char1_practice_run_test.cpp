// A whole run as character 1 in the practice arena: started through the real title and
// select, a punch combo on the arena's enemy, a charged kick under its banner, the ring menu's
// texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "combat/actor.h"
#include "combat/hits.h"
#include "combat/motions.h"
#include "engine/entry.h"
#include "engine/graphics.h"
#include "engine/pad.h"
#include "engine/pictures.h"
#include "engine/scene_root.h"
#include "engine/text_font.h"
#include "harness/banner_check.h"
#include "harness/game_run.h"
#include "harness/practice_start.h"
#include "platform/rm_frame.h"
#include "platform/rm_object.h"
#include "platform/sjis.h"
#include "platform/surface.h"
#include "platform/text_dc.h"
#include "world/game_scene.h"
#include "world/ring_menu.h"

using harness::Context;

using harness::Saved;

namespace {

// White pixels of a saved frame in rows [top, bottom) left of the middle.
int WhiteIn(const harness::BackBufferImage& img, int top, int bottom) {
  // Only exact 0xFFFF counts, so text pixels blended with the background are left out; the
  // thresholds below are counts of pure white.
  int n = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = 0; x < img.width / 2; ++x) n += img.At(x, y) == 0xFFFF;
  return n;
}

// The callback is a state machine: each call runs the one case named by step, and a case moves on
// only when the game's own globals show that its key or motion took effect. Findings are saved
// under names and checked after RunGame returns.
TEST(Char1PracticeRun, PunchesCountHitsTheChargedKickShowsItsBannerAndTheRingItsTexts) {
  harness::RunSpec spec;
  spec.dir = harness::StandInCopy("char1-practice-run");
  ASSERT_FALSE(spec.dir.empty());
  struct Script {
    int step = 0;
    int taps = 0;
    int waited = 0;
    int maxHits = 0;
  };
  // Shared ownership, because the callback captures it by value: any copy of the lambda still
  // advances the same script.
  auto s = std::make_shared<Script>();
  harness::StartPractice(spec, 1, [s](Context& c) {
    Actor& p = gActors[0];
    Actor& e = gActors[1];
    // Keeps the peak of the counter, so the result does not depend on its value when step 2
    // finally reads it.
    s->maxHits = std::max(s->maxHits, static_cast<int>(gHitCount));
    switch (s->step) {
      case 0: {  // the arena's enemy 1.2 in front, kept alive and peaceful
        c.Save("start", std::to_string(gSelectedCharacter) + " " + std::to_string(gTitleMenuChoice) + " " +
                            std::to_string(e.active));
        // Without an enemy the step stays 0 and "start" ends in 0, which fails the "1 1 1" check
        // after the run.
        if (!e.active) return c.KeyDown(plat::kVkEscape);
        plat::Vec3 dir, up;
        p.bodyFrame->GetOrientation(gSceneRoot, &dir, &up);
        // A fighter's front is minus its direction vector: with dir (0, 0, 1) and the player at z
        // 0, the enemy lands at z -1.2.
        const float at[3] = {p.position[0] - 1.2f * dir.x, p.position[1], p.position[2] - 1.2f * dir.z};
        // The previous position is set too, so the jump does not read as a step from the old
        // place.
        for (int k = 0; k < 3; ++k) e.position[k] = e.previousPosition[k] = at[k];
        e.bodyFrame->SetPosition(gSceneRoot, at[0], at[1], at[2]);
        e.bodyFrame->SetOrientation(gSceneRoot, dir.x, 0, dir.z, 0, 1, 0);
        e.hp = e.maxHp = 999;
        gHitCount = 0;
        s->step = 1;
        break;
      }
      case 1:  // Z tapped five times: each press held until a tick has read it, then let go
        // taps counts half taps: even values wait for the press to be read, odd ones for the
        // release, so five full taps end at 10.
        if (s->taps % 2 == 0) {
          c.Hold('Z');
          if (p.input[0] & kPadZ) ++s->taps;
        } else {
          c.Release('Z');
          if (!(p.input[0] & kPadZ)) ++s->taps;
        }
        if (s->taps == 10) s->step = 2;
        break;
      case 2:  // the combo plays out
        // Only idle ticks are counted, and the 31st ends the step; waited is not cleared if the
        // state changes in between.
        if (p.state == kStateIdle && ++s->waited > 30) {
          c.Save("hits", std::to_string(s->maxHits));
          s->step = 3;
        }
        break;
      case 3:  // X held 25 ticks, then let go
        c.Hold('X');
        // The hold is measured by the game's own charge counter, not by calls of this script.
        if (gHoldX >= 25) {
          c.Release('X');
          s->step = 4;
          s->waited = 0;
        }
        break;
      case 4:
        // The shown and the expected banner are both taken in this one call, while motion 14 is
        // running.
        if (p.state == kStateMotion && p.motion == 14) {
          c.SaveBackBuffer("banner");
          harness::SaveExpectedBanner(c, "banner-expected", plat::Utf8ToSjis("サマーソルト"));
          s->step = 5;
        } else if (++s->waited > 600) {
          // After the timeout "banner" holds this text instead of a picture, so decoding it fails
          // and the assertion prints the motion and state.
          c.Save("banner", "motion " + std::to_string(p.motion) + " state " + std::to_string(p.state));
          s->step = 5;
        }
        break;
      case 5:
        // X must also read as released before C goes down. The picture taken here is the baseline
        // without the ring.
        if (p.state == kStateIdle && !(p.input[0] & kPadX)) {
          c.SaveBackBuffer("before-ring");
          c.Hold('C');
          s->step = 6;
          s->waited = 0;
        }
        break;
      case 6:
        // C is let go as soon as the menu is seen, but the picture waits until the ring takes
        // input.
        if (gGameSubState == kSubStateRingMenu) c.Release('C');
        if (gGameSubState == kSubStateRingMenu && gRingMenuState == kRingInput) {
          c.SaveBackBuffer("ring");
          c.Save("ring-title", std::to_string(gRingIndex));
          c.KeyDown(plat::kVkEscape);
          s->step = 7;
        } else if (++s->waited > 600) {
          // No "ring" picture is saved on this path, so its decoding assertion reports the
          // failure.
          c.KeyDown(plat::kVkEscape);
          s->step = 7;
        }
        break;
      default: break;
    }
  });
  spec.afterRun = [](Context& c) { c.Save("objects", std::to_string(plat::LiveObjectCount())); };
  const auto r = harness::RunGame(spec);
  ASSERT_EQ(r.signal, 0);
  EXPECT_FALSE(r.timedOut);
  EXPECT_EQ(r.exitCode, 0);
  for (const auto& b : r.boxes) ADD_FAILURE() << "box: " << b.caption << ": " << b.text;
  EXPECT_FALSE(r.leaked);
  EXPECT_EQ(Saved(r, "objects"), "0");
  EXPECT_EQ(Saved(r, "start"), "1 1 1") << "character 1, practice, the arena's enemy";
  EXPECT_EQ(Saved(r, "hits"), "5") << "each of the five punches lands on the enemy in front";

  harness::BackBufferImage shown, expected;
  ASSERT_TRUE(harness::DecodeBackBuffer(Saved(r, "banner"), shown)) << Saved(r, "banner");
  // An empty difference proves nothing if no pixels were compared, hence the minimum on this
  // count.
  int compared = 0;
  const std::string diff = harness::BannerDifference(shown, Saved(r, "banner-expected"), &compared);
  EXPECT_GT(compared, 1000) << "the banner's picture covers its area";
  EXPECT_EQ(diff, "") << "the banner differs from \"pic/words\" with the move's name";
  if (!diff.empty())
    harness::WriteFile(harness::ScratchDir("char1-practice-banner") + "/frame.bmp", harness::Bmp24(shown));

  harness::BackBufferImage before, ring;
  ASSERT_TRUE(harness::DecodeBackBuffer(Saved(r, "before-ring"), before));
  ASSERT_TRUE(harness::DecodeBackBuffer(Saved(r, "ring"), ring)) << "the ring never opened";
  EXPECT_EQ(Saved(r, "ring-title"), "1") << "character 1 opens on the skill books";
  // The text bands are thirtieths of the height: at 480 rows the title is sought in rows 336 to
  // 351 and the key help in 448 to 463.
  const int h = ring.height;
  EXPECT_EQ(WhiteIn(before, 21 * h / 30, 22 * h / 30), 0);
  EXPECT_GT(WhiteIn(ring, 21 * h / 30, 22 * h / 30), 20) << "the ring's title";
  EXPECT_GT(WhiteIn(ring, 28 * h / 30, 29 * h / 30), 20) << "the key help";
}

}  // namespace
