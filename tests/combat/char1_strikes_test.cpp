// Character 1's combos against a real target: the stand-in model's limbs, the real hit test
// and an enemy kept 1.2 in front, taps fed through the attack input decoder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "combat/actor.h"
#include "combat/actor_states.h"
#include "combat/attack_input.h"
#include "combat/effect_pool.h"
#include "combat/hits.h"
#include "combat/motions_char1.h"
#include "engine/pad.h"
#include "engine/graph_release.h"
#include "engine/graph_root.h"
#include "harness/game_run.h"
#include "harness/targets.h"
#include "platform/rm_animation.h"
#include "platform/rm_frame.h"
#include "platform/rm_object.h"
#include "scenes/save_records.h"
#include "scenes/title.h"
#include "world/game_records.h"

namespace {

// Runs the attack decoder and state machine on hand-built actors, without the game loop. They work
// on globals, so SetUp resets what a combo reads and TearDown releases every object.
class Char1Strikes : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string dir = harness::StandInCopy("char1-strikes");
    ASSERT_FALSE(dir.empty());
    // Saved before chdir so TearDown can return; the model is loaded by a path relative to the
    // copied directory.
    ASSERT_NE(getcwd(old_, sizeof old_), nullptr);
    ASSERT_EQ(chdir(dir.c_str()), 0);
    // Counted before the first frame is created, so the comparison in TearDown covers everything
    // made after it.
    baseline_ = plat::LiveObjectCount();
    gSceneRoot = plat::Frame::Create(nullptr);
    gWorldFrame = plat::Frame::Create(gSceneRoot);
    gSelectedCharacter = 1;
    gTitleMenuChoice = 1;  // practice: the target's HP comes back after every hit
    gPlayerStatus = PlayerStatus{};
    for (EffectSlot& s : gEffectSlots) s = EffectSlot{};
    gChar1HitFlags = {};
    gComboLinkFlag = {0, 0};
    gHoldX = gHoldZ = 0;
    Actor& p = gActors[0];
    p = Actor{};
    p.bodyFrame = plat::Frame::Create(gWorldFrame);
    p.animationSet = plat::AnimationSet::Create();
    // The body frame must exist first, since the model is loaded into it; the parts are bound
    // after that.
    ASSERT_TRUE(p.animationSet->Load("obj/chr/tear", p.bodyFrame));
    ASSERT_TRUE(BindCharacter1Parts());
    p.radius = 0.4f;
    p.hp = p.maxHp = 100;
    p.attack = p.defence = 2;
    p.frameTime = 1.0f;
    p.active = 1;
    ASSERT_TRUE(harness::PlaceTarget(1, 0, {0.0f, 0.0f, -1.2f}));
  }
  void TearDown() override {
    // Children go before their parents: target, attack points and parts, then the body, the world
    // frame and last the root.
    harness::RemoveTarget(1);
    Actor& p = gActors[0];
    for (plat::Frame*& f : p.attackPoint) ReleaseDetachedFrame(f);
    for (plat::Frame*& f : gPlayerPartFrames) ReleaseAndClear(f);
    if (p.animationSet) p.animationSet->Release();
    p.animationSet = nullptr;
    ReleaseDetachedFrame(p.bodyFrame);
    p.active = 0;
    for (int slot = 0; slot < kEffectSlotCount; ++slot) ReleaseEffectSlot(slot);  // the hit effects
    ReleaseDetachedFrame(gWorldFrame);
    ReleaseAndClear(gSceneRoot);
    EXPECT_EQ(plat::LiveObjectCount(), baseline_);
    gTitleMenuChoice = 0;
    gSelectedCharacter = 0;
    // Still empty if SetUp stopped before reading the directory; then there is nothing to return
    // to.
    if (old_[0]) {
      EXPECT_EQ(chdir(old_), 0);
    }
  }

  // The target backs off at the player's pace: it stays 1.2 in front of the player's body.
  static void KeepTargetAhead() {
    // The offset is along world -z, so it is in front only while the player keeps the orientation
    // the test sets. A body at z -0.5 puts the target at -1.7.
    plat::Vec3 b;
    gActors[0].bodyFrame->GetPosition(gSceneRoot, &b);
    Actor& t = gActors[1];
    t.position[0] = b.x;
    t.position[1] = b.y;
    t.position[2] = b.z - 1.2f;
    t.bodyFrame->SetPosition(gSceneRoot, t.position[0], t.position[1], t.position[2]);
  }

  // Taps the buttons, three ticks down and three up each, and plays until Idle; the motions seen.
  static std::vector<int> Play(const std::vector<uint32_t>& taps) {
    Actor& p = gActors[0];
    std::vector<uint32_t> pads;
    for (uint32_t b : taps)
      for (int i = 0; i < 6; ++i) pads.push_back(i < 3 ? b : 0);
    std::vector<int> motions;
    for (size_t t = 0; t < 2000; ++t) {
      // Shifts from the oldest entry down; the other way round would copy the newest input into
      // every slot.
      for (int i = 4; i > 0; --i) p.input[i] = p.input[i - 1];
      p.input[0] = t < pads.size() ? pads[t] : 0;
      // The new input is decoded and the target moved before the state runs, so the tick's blow
      // sees both.
      DecodeAttackInput(&p);
      KeepTargetAhead();
      RunActorState(&p);
      // Only changes are recorded: a motion lasting many ticks appears once, and so would one
      // repeated back to back.
      if (p.state == kStateMotion && (motions.empty() || motions.back() != p.motion)) motions.push_back(p.motion);
      // The actor is also idle before the first motion, so idle counts only after the taps: three
      // taps fill 18 ticks, and the earliest exit is at t 23.
      if (t > pads.size() + 4 && p.state == kStateIdle) break;
    }
    return motions;
  }

  char old_[4096] = {};
  size_t baseline_ = 0;
};

// The third combo shares its first two motions with the first, then X leads to 9 instead of 5, so
// the order of motions shows the branch taken.
TEST_F(Char1Strikes, EveryBlowOfTheCombosLands) {
  struct Case {
    std::vector<uint32_t> taps;
    std::vector<int> motions;
  };
  const Case cases[] = {
      {{kPadZ, kPadZ, kPadZ, kPadZ, kPadZ}, {0, 1, 2, 3, 4}},
      {{kPadX, kPadX, kPadX, kPadX}, {5, 6, 7, 8}},
      {{kPadZ, kPadZ, kPadX}, {0, 1, 9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("combo of " + std::to_string(c.taps.size()));
    Actor& p = gActors[0];
    // The fixture is shared by all three combos, so position, facing, target state and hit count
    // are put back before each.
    p.bodyFrame->SetPosition(gSceneRoot, 0.0f, 0.0f, 0.0f);
    p.bodyFrame->SetOrientation(gSceneRoot, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f);
    gActors[1].state = kStateIdle;
    gActors[1].frameTime = 1.0f;
    gHitCount = 0;
    EXPECT_EQ(Play(c.taps), c.motions);
    EXPECT_EQ(gHitCount, static_cast<int32_t>(c.taps.size())) << "one hit a blow";
  }
}

}  // namespace
