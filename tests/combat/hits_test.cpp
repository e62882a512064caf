// The hit test: reach, skips, damage, combo counting, sword rules, sounds and hit reactions.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <set>
#include <string>

#include "combat/actor.h"
#include "combat/effects.h"
#include "combat/hits.h"
#include "engine/scene_release.h"
#include "engine/scene_root.h"
#include "engine/sound.h"
#include "harness/game_run.h"
#include "harness/sound_probe.h"
#include "harness/targets.h"
#include "platform/rm_frame.h"
#include "platform/testing.h"
#include "scenes/save_records.h"
#include "scenes/title.h"
#include "world/game_records.h"
#include "world/game_scene.h"

namespace {

// The player at the origin with two attack points, a Zombie (kind 0) in row 1 at (0, 0, -1.2).
class HitTest : public ::testing::Test {
 protected:
  // Builds the smallest scene the hit test can work in: a root, a world frame, the player with
  // bare frames for his attack points, and one Zombie in front of him. It runs in a copied
  // directory because the targets load their models by relative path.
  void SetUp() override {
    const std::string dir = harness::StandInCopy("hits");
    ASSERT_FALSE(dir.empty());
    // The old directory has to be read before the change, or TearDown could not go back.
    ASSERT_NE(getcwd(old_, sizeof old_), nullptr);
    ASSERT_EQ(chdir(dir.c_str()), 0);
    // Counted before the first frame is made, so TearDown can demand that nothing made by a test
    // is left alive.
    baseline_ = plat::LiveObjectCount();
    gSceneRoot = plat::Frame::Create(nullptr);
    gWorldFrame = plat::Frame::Create(gSceneRoot);
    gHitCount = gComboDamage = gHitCounterState = 0;
    gViewField = 0.8f;
    gTitleMenuChoice = 0;
    gSelectedCharacter = 0;
    gPlayerStatus = PlayerStatus{};
    gPlayerStatus.leftSword = 1;
    for (EffectSlot& s : gEffectSlots) s = EffectSlot{};
    Actor& p = gActors[0];
    p = Actor{};
    p.bodyFrame = plat::Frame::Create(gWorldFrame);
    for (plat::Frame*& f : p.attackPoint) f = plat::Frame::Create(p.bodyFrame);
    p.radius = 0.8f;
    p.hp = p.maxHp = 100;
    for (int32_t& r : p.reactionAllowed) r = 1;
    // A percent of 100 leaves elemental damage unscaled.
    for (int32_t& e : p.elementPercent) e = 100;
    p.active = 1;
    ASSERT_TRUE(harness::PlaceTarget(1, 0, {0.0f, 0.0f, -1.2f}));
  }
  void TearDown() override {
    for (int slot = 1; slot < kActorCount; ++slot) {
      // Tests clear the active flag by hand, and a row may still own its frames then. The flag is
      // rebuilt from the body frame so that such a row is removed like the others.
      gActors[slot].active = gActors[slot].bodyFrame ? 1 : 0;
      harness::RemoveTarget(slot);
    }
    Actor& p = gActors[0];
    // The attack points hang on the body, so they go before it; the world frame and the root come
    // last for the same reason.
    for (plat::Frame*& f : p.attackPoint) ReleaseDetachedFrame(f);
    ReleaseDetachedFrame(p.bodyFrame);
    p.active = 0;
    for (plat::Frame*& f : gPlayerPartFrames) ReleaseDetachedFrame(f);
    for (int slot = 0; slot < kEffectSlotCount; ++slot) ReleaseEffectSlot(slot);  // the hit effects
    ReleaseDetachedFrame(gWorldFrame);
    ReleaseAndClear(gSceneRoot);
    // Any frame, model or effect that a test left behind shows up as a difference here.
    EXPECT_EQ(plat::LiveObjectCount(), baseline_);
    gTitleMenuChoice = 0;
    gSelectedCharacter = 0;
    // Empty when SetUp stopped before it read the directory; there is nowhere to return to then.
    if (old_[0]) {
      EXPECT_EQ(chdir(old_), 0);
    }
  }

  static Actor& T(int slot = 1) { return gActors[slot]; }
  // Index 1 is the right hand and index 0 the left, the reverse of what one might expect.
  static plat::Frame* Right() { return gActors[0].attackPoint[1]; }
  static plat::Frame* Left() { return gActors[0].attackPoint[0]; }
  // The attack point put on the target's centre, then the test with reach 0.5.
  static uint8_t Strike(plat::Frame* ap, float power, int element = 0, int type = kHitLight, int attacker = 0,
                        int slot = 1) {
    // A target's centre lies one radius above its position. With the point exactly there the
    // distance is 0, so reach cannot decide the result and each test sees just the rule it is
    // about.
    const Actor& t = T(slot);
    ap->SetPosition(gSceneRoot, t.position[0], t.position[1] + t.radius, t.position[2]);
    // The result is 0 when something was hit and 1 when nothing was, so a hit reads as false.
    return ResolveAttackHit(ap, attacker, 0.5f, power, 0.05f, element, type);
  }

  char old_[4096] = {};
  int baseline_ = 0;
};

// The element's percent scales the power before defence is taken off, and the fraction is dropped.
// With power 22, defence 1 and 150 percent that is a little under 33, less 1, so 31 and not 32.
// The shortfall comes from 0.01 in single precision being slightly below a hundredth; 300 at 400
// percent gives 1199 in the same way.
TEST_F(HitTest, DamageFromPowerDefenceAndElement) {
  struct Case {
    float power;
    int defence, element, percent, hp;
    int damage, combo;
  };
  // clang-format off
  const Case cases[] = {
      {22, 1, 0, 100, 500, 21, 21},      // no element
      {22, 1, 1, 100, 500, 20, 20},      // the single-precision 0.01 loses the last unit
      {22, 1, 4, 150, 500, 31, 31},
      {22, 1, 5, 100, 500, 21, 21},      // above 4: no element
      {22, 1, -1, 100, 500, 21, 21},     // below 0: no element
      {0.5f, 3, 0, 100, 500, 1, 1},      // power below defence + 1
      {10, 3, 2, 0, 500, 0, 0},          // a percent of 0 deals nothing
      {300, 0, 4, 400, 1500, 1199, 999},  // one blow above the counter's range
      {22, 1, 0, 100, 10, 21, 10},       // the combo counts only the HP that was left
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE("power " + std::to_string(c.power) + " element " + std::to_string(c.element));
    Actor& t = T();
    // The blow of the case before left the target reeling, which would make this one extend a
    // combo instead of starting a new one.
    t.state = kStateIdle;
    t.frameTime = 1.0f;
    t.defence = c.defence;
    // Elements count from 1 and the percents from 0. The range check keeps 0, 5 and -1 from
    // indexing outside the array.
    if (c.element >= 1 && c.element <= 4) t.elementPercent[c.element - 1] = c.percent;
    t.hp = t.maxHp = c.hp;
    // A leftover count from an earlier combo. Hitting an idle target must start again at 1 rather
    // than go on to 8.
    gHitCount = 7;
    EXPECT_EQ(Strike(Right(), c.power, c.element), 0);
    // HP stops at 0: with 10 left, a blow of 21 does not leave -11.
    EXPECT_EQ(t.hp, std::max(c.hp - c.damage, 0));
    EXPECT_EQ(gComboDamage, c.combo);
    EXPECT_EQ(gHitCount, 1);
    EXPECT_EQ(gHitCounterState, 1);
  }
}

TEST_F(HitTest, HitsOnReelingFightersExtendTheComboUpToTheCap) {
  Actor& t = T();
  t.defence = 1;
  // A target still reeling from the last hit is what makes the next hit part of the same combo.
  t.state = kStateHitLight;
  t.frameTime = 31.0f;
  t.hp = 5;
  gHitCount = 3;
  gComboDamage = 100;
  gHitCounterState = 0;
  EXPECT_EQ(Strike(Right(), 22), 0);
  EXPECT_EQ(gHitCount, 4);
  // The blow is worth 21, but 5 HP were left, so the total goes from 100 to 105.
  EXPECT_EQ(gComboDamage, 105);
  // Extending a combo leaves this at 0, while a first hit sets it to 1.
  EXPECT_EQ(gHitCounterState, 0);
  EXPECT_EQ(t.hp, 0);

  t.state = kStateKnockDown;
  t.frameTime = 33.0f;
  t.hp = 500;
  gComboDamage = 990;
  Strike(Right(), 22);
  // 990 and 21 make 1011, which is held at 999, the highest total the counter takes.
  EXPECT_EQ(gComboDamage, 999);
}

// Two targets stand on the same spot, so one blow reaches both, and rows are tested in ascending
// order. That order is what lets the cap, met in row 1, show its effect on row 2.
TEST_F(HitTest, TheFiftyFirstHitDoesNothingAndEndsTheScan) {
  harness::SoundProbe sounds({kSoundLeftAttack, kSoundRightAttack});
  ASSERT_TRUE(harness::PlaceTarget(2, 0, {0.0f, 0.0f, -1.2f}));
  // Row 1 reeling at the cap: nothing at all, and row 2 (not reeling) is not even tested.
  T(1).state = kStateHitLight;
  T(1).frameTime = 31.0f;
  gHitCount = 50;
  EXPECT_EQ(Strike(Right(), 22), 1);
  EXPECT_EQ(T(1).hp, 110);
  EXPECT_EQ(T(1).state, kStateHitLight);
  EXPECT_EQ(T(2).hp, 110);
  EXPECT_EQ(T(2).state, kStateIdle);
  EXPECT_EQ(gHitCount, 50);
  EXPECT_TRUE(sounds.Started().empty());

  // Row 1 takes the fiftieth hit; row 2 would be the fifty-first: the call still reports a hit.
  T(2).state = kStateHitLight;
  T(2).frameTime = 31.0f;
  gHitCount = 49;
  EXPECT_EQ(Strike(Right(), 22), 0);
  // Power 22 less the Zombie's defence of 3.
  EXPECT_EQ(T(1).hp, 110 - 19);
  EXPECT_EQ(T(2).hp, 110);
  EXPECT_EQ(gHitCount, 50);
}

TEST_F(HitTest, PracticeModeRestoresHpAfterEveryHit) {
  gTitleMenuChoice = 1;
  // Far more than the Zombie's 110 HP, so the refill has to work even for a blow that would kill.
  Strike(Right(), 500);
  EXPECT_EQ(T().hp, T().maxHp);
  gActors[0].hp = 40;
  // The player stands at the origin with radius 0.8, so this is his centre and the Zombie's blow
  // is sure to reach him.
  T().attackPoint[0]->SetPosition(gSceneRoot, 0.0f, 0.8f, 0.0f);
  EXPECT_EQ(ResolveAttackHit(T().attackPoint[0], 1, 0.5f, 30.0f, 0.05f, 0, kHitLight), 0);
  // He had 40 before the blow and gets his full 100 back, not the 40.
  EXPECT_EQ(gActors[0].hp, 100);
}

// Whether a falling fighter can be hit depends on the animation frame. The cases sit on both sides
// of each limit: knocked down it is open up to 38, heavily knocked down up to 53, and in the air
// from 34 to 38, with the limits themselves included.
TEST_F(HitTest, SkippedTargets) {
  struct Case {
    const char* what;
    int32_t state;
    float frame;
    int32_t invulnerable;
    bool hit;
  };
  // clang-format off
  const Case cases[] = {
      {"idle", kStateIdle, 1, 0, true},           {"invulnerable", kStateIdle, 1, 1, false},
      {"stunned", kStateStunned, 7, 0, true},     {"medium", kStateHitMedium, 46, 0, true},
      {"down 38", kStateKnockDown, 38, 0, true},  {"down 38.5", kStateKnockDown, 38.5f, 0, false},
      {"heavy 53", kStateKnockDownHeavy, 53, 0, true}, {"heavy 53.5", kStateKnockDownHeavy, 53.5f, 0, false},
      {"back 38", kStateKnockBack, 38, 0, true},  {"back 39", kStateKnockBack, 39, 0, false},
      {"air 33.5", kStateLaunched, 33.5f, 0, false}, {"air 34", kStateLaunched, 34, 0, true},
      {"air 38", kStateLaunched, 38, 0, true},    {"air 38.5", kStateLaunched, 38.5f, 0, false},
      {"crushed", kStateCrushed, 1, 0, false},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Actor& t = T();
    t.state = c.state;
    t.frameTime = c.frame;
    t.invulnerableTicks = c.invulnerable;
    t.hp = 110;
    gHitCount = 0;
    EXPECT_EQ(Strike(Right(), 22), c.hit ? 0 : 1);
    EXPECT_EQ(t.hp < 110, c.hit);
  }
  // An inactive row, the attacker itself and enemy on enemy.
  T().state = kStateIdle;
  T().invulnerableTicks = 0;
  T().active = 0;
  EXPECT_EQ(Strike(Right(), 22), 1);
  T().active = 1;
  // A second enemy is needed as the attacker. It stands far off, and Strike brings its attack
  // point to the Zombie, so distance cannot be the reason for the miss.
  ASSERT_TRUE(harness::PlaceTarget(2, 1, {5.0f, 0.0f, 5.0f}));
  gActors[0].active = 0;  // the player would stand within reach
  // The Zombie's own attack point on its own centre: an attacker must not hit itself.
  EXPECT_EQ(Strike(T(1).attackPoint[0], 22, 0, kHitLight, 1, 1), 1);
  EXPECT_EQ(Strike(T(2).attackPoint[0], 22, 0, kHitLight, 2, 1), 1);
  gActors[0].active = 1;
  EXPECT_EQ(T(1).hp, 110);
}

// A hit needs a distance strictly below reach plus the target's radius. For a launched fighter the
// centre is lifted from one radius to 1.5 radii between frames 35 and 37, both ends excluded.
TEST_F(HitTest, ReachCountsFromTheRaisedCentre) {
  Actor& t = T();
  t.radius = 0.75f;
  const float cx = t.position[0], cy = t.position[1], cz = t.position[2];
  struct Case {
    int32_t state;
    float frame;
    // With radius 0.75 the lifted centre is at 1.125, so a point at 1.825 is 0.7 away and hits
    // even with reach 0. From the usual centre at 0.75 it is 1.075 away and misses. Frames 35 and
    // 37 allow hits as such, so their misses come from the distance alone.
    float dy;  // attack point height above the position
    float dz;
    float reach;
    bool hit;
  };
  const Case cases[] = {
      {kStateIdle, 1, 0.75f, 1.75f, 1.0f, false},  // exactly reach + radius away
      {kStateIdle, 1, 0.75f, 1.74f, 1.0f, true},
      {kStateLaunched, 36, 1.125f + 0.7f, 0, 0, true},  // raised by 1.5 radius in (35, 37)
      {kStateLaunched, 35.5f, 1.125f + 0.7f, 0, 0, true},
      {kStateLaunched, 35, 1.125f + 0.7f, 0, 0, false},
      {kStateLaunched, 37, 1.125f + 0.7f, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("frame " + std::to_string(c.frame) + " dz " + std::to_string(c.dz));
    t.state = c.state;
    t.frameTime = c.frame;
    t.hp = 110;
    Right()->SetPosition(gSceneRoot, cx, cy + c.dy, cz + c.dz);
    EXPECT_EQ(ResolveAttackHit(Right(), 0, c.reach, 22.0f, 0.05f, 0, kHitLight), c.hit ? 0 : 1);
  }
}

// Gives the frame's +z direction. Fighters look along their own -z, so the result points away from
// what they face, and the expected signs below look reversed.
plat::Vec3 Facing(plat::Frame* f) {
  plat::Vec3 dir, up;
  f->GetOrientation(gSceneRoot, &dir, &up);
  return dir;
}

TEST_F(HitTest, AttackerAndTargetTurnToFaceEachOther) {
  harness::RemoveTarget(1);
  // Placed to the side, so that turning toward each other changes x, which is 0 for a fighter that
  // has not turned.
  ASSERT_TRUE(harness::PlaceTarget(1, 0, {3.0f, 0.0f, 0.0f}));
  plat::Frame* effect = plat::Frame::Create(gWorldFrame);
  // A blow from an effect frame turns only the target.
  Strike(effect, 22);
  // The Zombie at x = 3 looks toward -x, so its +z points to +x.
  EXPECT_NEAR(Facing(T().bodyFrame).x, 1.0f, 1e-5f);  // its -z toward the player
  EXPECT_NEAR(Facing(gActors[0].bodyFrame).z, 1.0f, 1e-5f);
  // The player's own attack points and shoes turn the player too.
  for (plat::Frame* ap : {Right(), static_cast<plat::Frame*>(nullptr)}) {
    // Turns the player back, or the second blow would pass on the turn made by the first.
    gActors[0].bodyFrame->SetOrientation(gSceneRoot, 0, 0, 1, 0, 1, 0);
    T().state = kStateIdle;
    if (!ap) {
      gPlayerPartFrames[3] = plat::Frame::Create(gActors[0].bodyFrame);
      ap = gPlayerPartFrames[3];
    }
    Strike(ap, 22);
    EXPECT_NEAR(Facing(gActors[0].bodyFrame).x, -1.0f, 1e-5f);
  }
  ReleaseDetachedFrame(effect);
}

// Sword 7 is the hammer. In the striking hand it turns a light hit into a stun, and into a crush
// during its special motion, 15 for the right hand and 16 for the left; its motion 10 keeps the
// light hit. A hammer in the other hand changes nothing. An enemy's blow sounds the same whichever
// character is selected.
TEST_F(HitTest, SwordRulesAndHitSounds) {
  harness::SoundProbe sounds({kSoundLeftAttack, kSoundRightAttack, kSoundAttack, kSoundPiko});
  struct Case {
    const char* what;
    int character;
    int32_t right, left, motion;
    char hand;  // 'R', 'L' or 'E' (an enemy's blow on the player)
    int type;
    int sound;
    int32_t state;
  };
  const Case cases[] = {
      {"right light", 0, 0, 1, 3, 'R', kHitLight, kSoundRightAttack, kStateHitLight},
      {"right medium", 0, 0, 1, 3, 'R', kHitMedium, kSoundRightAttack, kStateHitMedium},
      {"left light", 0, 0, 1, 0, 'L', kHitLight, kSoundRightAttack, kStateHitLight},
      {"left medium", 0, 0, 1, 0, 'L', kHitMedium, kSoundLeftAttack, kStateHitMedium},
      {"left heavy", 0, 0, 1, 0, 'L', kHitKnockDownHeavy, kSoundLeftAttack, kStateKnockDownHeavy},
      {"character 1", 1, 0, 1, 5, 'R', kHitMedium, kSoundAttack, kStateHitMedium},
      {"right hammer", 0, 7, 1, 3, 'R', kHitLight, kSoundPiko, kStateStunned},
      {"right hammer special", 0, 7, 1, 15, 'R', kHitLight, kSoundPiko, kStateCrushed},
      {"left hammer special", 0, 0, 7, 16, 'L', kHitLight, kSoundPiko, kStateCrushed},
      {"left hammer blow", 0, 0, 7, 10, 'L', kHitLight, kSoundPiko, kStateHitLight},
      {"right blow, left hammer", 0, 0, 7, 16, 'R', kHitLight, kSoundRightAttack, kStateHitLight},
      {"enemy blow", 0, 0, 1, 0, 'E', kHitMedium, kSoundRightAttack, kStateHitMedium},
      {"enemy blow, character 1", 1, 0, 1, 0, 'E', kHitMedium, kSoundRightAttack, kStateHitMedium},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gSelectedCharacter = c.character;
    gPlayerStatus.rightSword = c.right;
    gPlayerStatus.leftSword = c.left;
    gActors[0].motion = c.motion;
    gActors[0].state = T().state = kStateIdle;
    gActors[0].frameTime = T().frameTime = 1.0f;
    // Reading the started sounds also empties the list, so this drops whatever was started before
    // the blow.
    sounds.Started();
    if (c.hand == 'E') {
      // The attacker is row 1 and the point is put on row 0, the player.
      EXPECT_EQ(Strike(T().attackPoint[0], 10, 0, c.type, 1, 0), 0);
      EXPECT_EQ(gActors[0].state, c.state);
    } else {
      EXPECT_EQ(Strike(c.hand == 'R' ? Right() : Left(), 10, 0, c.type), 0);
      EXPECT_EQ(T().state, c.state);
    }
    // Compares the whole set, so a second probed sound beside the right one fails as well.
    EXPECT_EQ(sounds.Started(), std::set<int>{c.sound});
  }
}

// Sword 14 heals while its own special motion runs, 27 in the right hand or 24 in the left. A
// fifth of 21 is 4 in whole HP, so 50 becomes 54, and 99 stops at the maximum of 100. Its ordinary
// motion 3 does not heal, nor does motion 27 with the sword in the left hand.
TEST_F(HitTest, HealingSwordSpecialsHealAFifthOfTheDamage) {
  struct Case {
    int32_t right, left, motion, hpBefore, hpAfter;
  };
  // clang-format off
  const Case cases[] = {
      {14, 1, 27, 50, 54}, {0, 14, 24, 99, 100}, {14, 1, 3, 50, 50}, {0, 14, 27, 50, 50},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE("motion " + std::to_string(c.motion));
    gPlayerStatus.rightSword = c.right;
    gPlayerStatus.leftSword = c.left;
    gActors[0].motion = c.motion;
    gActors[0].hp = c.hpBefore;
    T().state = kStateIdle;
    T().hp = 110;
    T().defence = 1;
    // The right attack point serves the left-hand cases too: the healing goes by motion and sword,
    // not by the point that struck.
    Strike(Right(), 22);  // 21 damage
    EXPECT_EQ(gActors[0].hp, c.hpAfter);
  }
}

// A trail is a slot in use with kind 2 and owner 0, and the highest such index wins, so slot 20
// with fire beats slot 8. For character 1 its element replaces the one passed in: 22 at 200
// percent is a little under 44, less 3, so 40, even when the call asks for thunder. Character 0
// keeps the element of the call.
TEST_F(HitTest, CharacterOneBlowsTakeTheElementOfThePlayersLastLiveTrail) {
  auto slot = [](int i, int32_t state, int32_t kind, int32_t owner, int32_t element) {
    gEffectSlots[i].state = state;
    gEffectSlots[i].kind = kind;
    gEffectSlots[i].owner = owner;
    gEffectSlots[i].element = element;
  };
  slot(8, 1, 2, 0, 3);     // an earlier trail
  slot(20, 100, 2, 0, 1);  // the last live one (finished counts too)
  slot(30, 0, 2, 0, 4);    // free
  slot(40, 1, 3, 0, 2);    // not a trail
  slot(50, 1, 2, 1, 2);    // an enemy's
  T().defence = 3;         // fire 200 %, thunder 150 %, ice 150 %
  struct Case {
    int character, element, damage;
  };
  const Case cases[] = {{1, 0, 40}, {1, 2, 40}, {0, 0, 19}, {0, 3, 29}};
  for (const Case& c : cases) {
    SCOPED_TRACE("character " + std::to_string(c.character) + " element " + std::to_string(c.element));
    gSelectedCharacter = c.character;
    T().state = kStateIdle;
    T().hp = 500;
    Strike(Right(), 22, c.element);
    EXPECT_EQ(500 - T().hp, c.damage);
  }
}

// A spawn as the hit test asked for it, field by field.
std::string Describe(const SpawnArgs& a) {
  // The reference frame is left out because a pointer differs from run to run; the test compares
  // it separately.
  char buf[256];
  std::snprintf(buf, sizeof buf,
                "kind %d builder %d owner %d parts %d rate %g size %g param %g at (%g %g %g) "
                "colour (%g %g %g) texture %d damage %g element %d",
                a.kind, a.builder, a.owner, a.partCount, a.rate, a.size, a.param, a.x, a.y, a.z, a.r, a.g, a.b,
                a.texture, a.damage, a.element);
  return buf;
}

// Each hit here spawns a flash, and a second effect may follow. The dark sword in the striking
// hand, or a Wendigo as attacker, comes first; then the element; then the hit type, with one
// effect for a heavy knock-down and another for the other throws and stuns. A plain light hit gets
// the big flash when its damage is above 50.
TEST_F(HitTest, HitEffectsFollowTheSwordElementAndHitType) {
  std::vector<SpawnArgs> spawns;
  SetSpawnEffectSeam([&](const SpawnArgs& a) {
    spawns.push_back(a);
    return false;  // seen, not made
  });
  const std::string flash = "kind 3 builder 4 owner 0 parts 3 rate 0.025 size 3 param 5 at (0 1 0) colour (0.9 0.9 1) "
                            "texture 10 damage 0 element 0";
  const std::string big = "kind 3 builder 1 owner 0 parts 1 rate 0.01 size 8 param 8 at (0 1 0) colour (0.9 0.9 1) "
                          "texture 10 damage 0 element 0";
  const std::string dark = "kind 4 builder 2 owner 0 parts 15 rate 0.025 size 4 param 3 at (0 1 0) colour (1 0 0) "
                           "texture 26 damage 0 element 0";
  // Elements differ only in the texture, numbered from 19 for fire to 22 for holy.
  auto element = [](int e) {
    return "kind 4 builder 3 owner 0 parts 15 rate 0.025 size 6 param 3 at (0 1 0) colour (1 1 1) texture " +
           std::to_string(18 + e) + " damage 0 element 0";
  };
  const std::string back = "kind 7 builder 2 owner 0 parts 30 rate 0.025 size 1 param 3 at (0 1 0) colour (1 0.9 0.6) "
                           "texture 18 damage 0 element 0";
  const std::string front = "kind 6 builder 2 owner 0 parts 30 rate 0.025 size 1 param 3 at (0 1 0) colour (1 0.9 0.6) "
                            "texture 18 damage 0 element 0";
  ASSERT_TRUE(harness::PlaceTarget(2, 6, {3.0f, 0.0f, 3.0f}));  // a Wendigo, kept out of reach
  struct Case {
    const char* what;
    int32_t right, left;
    char hand;  // 'R', 'L', or 'W' (the Wendigo's blow on the player)
    float power;
    int element, type;
    std::vector<std::string> spawns;
  };
  const Case cases[] = {
      {"light", 0, 1, 'R', 22, 0, kHitLight, {flash}},
      {"medium", 0, 1, 'L', 22, 0, kHitMedium, {flash}},
      {"fire", 0, 1, 'R', 22, 1, kHitLight, {flash, element(1)}},
      {"holy knock-down", 0, 1, 'R', 22, 4, kHitKnockDown, {flash, element(4)}},
      {"heavy", 0, 1, 'R', 22, 0, kHitKnockDownHeavy, {flash, back}},
      {"knock-down", 0, 1, 'R', 22, 0, kHitKnockDown, {flash, front}},
      {"knock-back", 0, 1, 'R', 22, 0, kHitKnockBack, {flash, front}},
      {"launch", 0, 1, 'R', 22, 0, kHitLaunchHigh, {flash, front}},
      {"stun", 0, 1, 'R', 22, 0, kHitStun, {flash, front}},
      {"crush", 0, 1, 'R', 22, 0, kHitCrush, {flash, front}},
      {"hammer turns a light hit into a stun", 7, 1, 'R', 22, 0, kHitLight, {flash, front}},
      {"dark sword over fire", 14, 1, 'R', 22, 1, kHitLight, {flash, dark}},
      {"dark sword in the other hand", 0, 14, 'R', 22, 0, kHitLight, {flash}},
      {"left dark sword", 0, 14, 'L', 22, 0, kHitKnockDownHeavy, {flash, dark}},
      {"above 50 damage", 0, 1, 'R', 60, 0, kHitLight, {flash, big}},
      {"dark kind on the player", 0, 1, 'W', 22, 0, kHitLight, {flash, dark}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gPlayerStatus.rightSword = c.right;
    gPlayerStatus.leftSword = c.left;
    gActors[0].state = T().state = kStateIdle;
    gActors[0].frameTime = T().frameTime = 1.0f;
    // Restored for each case, so the Zombie survives the whole list and no case starts from a
    // target near death.
    T().hp = 500;
    T().elementPercent[0] = T().elementPercent[3] = 100;
    spawns.clear();
    if (c.hand == 'W') {
      EXPECT_EQ(Strike(T(2).attackPoint[1], c.power, c.element, c.type, 2, 0), 0);
    } else {
      EXPECT_EQ(Strike(c.hand == 'R' ? Right() : Left(), c.power, c.element, c.type), 0);
    }
    std::vector<std::string> seen;
    for (const SpawnArgs& a : spawns) {
      seen.push_back(Describe(a));
      // The effects are tied to the fighter who was struck, so their position (0, 1, 0) lies one
      // unit above that body's origin.
      EXPECT_EQ(a.refFrame, c.hand == 'W' ? gActors[0].bodyFrame : T().bodyFrame);
    }
    // The order counts: the flash has to come before the second effect.
    EXPECT_EQ(seen, c.spawns);
  }
  // An empty function takes the seam out again, so later tests get real effects.
  SetSpawnEffectSeam({});
}

// Checks the harness the other tests lean on: a placed row must be complete, replaceable and
// removable without leaving objects behind. Kind 8 is used since its radius, HP and permissions
// differ from the Zombie's.
TEST_F(HitTest, TargetRowsStandReadyAndGoAgain) {
  ASSERT_TRUE(harness::PlaceTarget(2, 8, {2.0f, 0.5f, 3.0f}));
  const Actor& m = T(2);
  EXPECT_EQ(m.active, 1);
  EXPECT_EQ(m.slot, 2);
  EXPECT_EQ(m.kind, 8);
  EXPECT_EQ(m.state, kStateIdle);
  EXPECT_EQ(m.frameTime, 1.0f);
  EXPECT_EQ(m.hp, 500);
  EXPECT_EQ(m.maxHp, 500);
  EXPECT_EQ(m.radius, 1.5f);
  EXPECT_EQ(m.defence, 0);
  // The sum stands for three zeros: this kind permits none of the first three reactions, just the
  // fourth.
  EXPECT_EQ(m.reactionAllowed[0] + m.reactionAllowed[1] + m.reactionAllowed[2], 0);
  EXPECT_EQ(m.reactionAllowed[3], 1);
  EXPECT_EQ(m.elementPercent[3], 150);
  EXPECT_EQ(m.position[1], 0.5f);
  EXPECT_EQ(m.baseHeight, 0.5f);
  plat::Vec3 ap;
  ASSERT_TRUE(m.attackPoint[2]->GetPosition(gSceneRoot, &ap));
  EXPECT_NEAR(ap.x, 2.0f, 1e-5f);
  EXPECT_NEAR(ap.y, 1.5f, 1e-5f);
  EXPECT_NEAR(ap.z, 1.0f, 1e-5f);  // (0, 1, -2) in the body frame
  // Placing over an occupied row has to release the old target, otherwise the count would grow
  // here.
  const int live = plat::LiveObjectCount();
  ASSERT_TRUE(harness::PlaceTarget(2, 0, {0.0f, 0.0f, 0.0f}));  // a second place replaces the first
  EXPECT_EQ(plat::LiveObjectCount(), live);
  harness::RemoveTarget(2);
  EXPECT_EQ(T(2).active, 0);
  EXPECT_EQ(T(2).bodyFrame, nullptr);
  // Removing a row that is already empty must be harmless, as cleanup does it for the rows a test
  // left unused.
  harness::RemoveTarget(2);
  // Row 0 belongs to the player and cannot become a target. The next call asks for kind 20, one
  // past the last kind.
  EXPECT_FALSE(harness::PlaceTarget(0, 0, {0, 0, 0}));
  EXPECT_FALSE(harness::PlaceTarget(2, 20, {0, 0, 0}));
  // A target whose model cannot be loaded must give back the frames it had already made, so the
  // count has to come out the same.
  const int before = plat::LiveObjectCount();
  ASSERT_EQ(chdir(".."), 0);  // no models here
  EXPECT_FALSE(harness::PlaceTarget(3, 0, {0, 0, 0}));
  EXPECT_EQ(T(3).active, 0);
  EXPECT_EQ(plat::LiveObjectCount(), before);
}

// A set hook answers in place of the real test and receives the arguments unchanged, which is why
// a null attack point is acceptable here. Other tests can use it to see what an attack asks for
// without building targets.
TEST(HitHook, TestsCanObserveAndReplaceTheHitTest) {
  std::vector<AttackHitCall> calls;
  SetAttackHitHook([&](const AttackHitCall& c) {
    calls.push_back(c);
    return uint8_t{0};
  });
  EXPECT_EQ(ResolveAttackHit(nullptr, 2, 1.5f, 30.0f, 0.06f, 3, kHitStun), 0);
  // Removed before the checks, so that a failing assertion cannot leave it set for later tests.
  SetAttackHitHook({});
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].attacker, 2);
  EXPECT_EQ(calls[0].reach, 1.5f);
  EXPECT_EQ(calls[0].power, 30.0f);
  EXPECT_EQ(calls[0].reactionSpeed, 0.06f);
  EXPECT_EQ(calls[0].element, 3);
  EXPECT_EQ(calls[0].hitType, kHitStun);
  // Without the hook a call without a frame hits nothing.
  EXPECT_EQ(ResolveAttackHit(nullptr, 0, 1.5f, 30.0f, 0.06f, 0, kHitLight), 1);
}

// What a reaction leaves in the fighter: state, frame, view field, launch speed, stun ticks;
// relaunched = frame 36.5 with base height at its y, air time 0 and speed 0.5.
struct Outcome {
  int32_t state;  // -1: unchanged
  float frame;    // < 0: unchanged
  float view;     // < 0: unchanged
  float launchSpeed;
  int32_t stunTicks;
  bool relaunched;
};

constexpr float kSame = -1.0f;
constexpr int32_t kKeep = -1;

// Runs 3 permission sets, 9 hit types and 6 start states through ApplyHitReaction, 162 cases in
// all. A forbidden type is first mapped to the weaker type it acts as, and the outcome is then
// looked up in the one table for full permissions.
TEST(HitReaction, TypeStateAndPermissionMatrix) {
  // Start states and frames: Idle, KnockDown, KnockDownHeavy at 50, KnockBack, Launched, Stunned.
  const int32_t states[6] = {kStateIdle,      kStateKnockDown, kStateKnockDownHeavy,
                             kStateKnockBack, kStateLaunched,  kStateStunned};
  const float frames[6] = {1.0f, 33.0f, 50.0f, 33.0f, 36.0f, 7.0f};
  // A heavy knock-down at frame 50 is set back by 1.2 to 48.8, which keeps the fighter from
  // getting up.
  const float heavyBack = 50.0f - 1.2f;
  // A fighter hit in the air goes back up from where he is, whatever the blow, apart from a
  // knock-back or a crush, which take over.
  const Outcome relaunch{kKeep, 36.5f, 0.6f, 0.5f, 99, true};
  // Already falling: state and frame stay, and just the view field changes.
  const Outcome same07{kKeep, kSame, 0.7f, 9.0f, 99, false};
  const Outcome heavy07{kKeep, heavyBack, 0.7f, 9.0f, 99, false};
  auto enter = [](int32_t st, float fr, float view) { return Outcome{st, fr, view, 9.0f, 99, false}; };
  // [type][start state], all permissions given.
  // clang-format off
  const Outcome full[9][6] = {
      {enter(kStateHitLight, 30, 0.7f), same07, heavy07, same07, relaunch, enter(kStateHitLight, 30, 0.7f)},
      {enter(kStateHitMedium, 45, 0.7f), same07, heavy07, same07, relaunch, enter(kStateHitMedium, 45, 0.7f)},
      {enter(kStateKnockDown, 32, 0.7f), same07, heavy07, same07, relaunch, enter(kStateKnockDown, 32, 0.7f)},
      {enter(kStateKnockDownHeavy, 47, 0.7f), same07, heavy07, same07, relaunch,
       enter(kStateKnockDownHeavy, 47, 0.7f)},
      {enter(kStateKnockBack, 32, 0.3f), enter(kStateKnockBack, 32, 0.3f), enter(kStateKnockBack, 32, 0.3f),
       enter(kStateKnockBack, 32, 0.3f), enter(kStateKnockBack, 32, 0.3f), enter(kStateKnockBack, 32, 0.3f)},
      {{kStateLaunched, 32, 0.6f, 3.0f, 99, false}, {kStateLaunched, 32, 0.6f, 3.0f, 99, false},
       {kStateLaunched, 32, 0.6f, 3.0f, 99, false}, same07, relaunch, {kStateLaunched, 32, 0.6f, 3.0f, 99, false}},
      {{kStateLaunched, 32, 0.6f, 3.5f, 99, false}, {kStateLaunched, 32, 0.6f, 3.5f, 99, false},
       {kStateLaunched, 32, 0.6f, 3.5f, 99, false}, same07, relaunch, {kStateLaunched, 32, 0.6f, 3.5f, 99, false}},
      {{kStateStunned, 6, 0.5f, 9.0f, 400, false}, same07, same07, same07, relaunch,
       {kStateKnockDown, 32, 0.5f, 9.0f, 0, false}},
      {{kStateCrushed, kSame, kSame, 9.0f, 99, false}, {kStateCrushed, kSame, kSame, 9.0f, 99, false},
       {kStateCrushed, kSame, kSame, 9.0f, 99, false}, {kStateCrushed, kSame, kSame, 9.0f, 99, false},
       {kStateCrushed, kSame, kSame, 9.0f, 99, false}, {kStateCrushed, kSame, kSame, 9.0f, 99, false}},
  };
  // clang-format on
  struct Permissions {
    const char* name;
    int32_t allowed[4];
    // With all permissions a type stays itself. Without the first three, a heavy knock-down acts
    // as a medium hit, while knock-down, knock-back and both launches act as light ones. The
    // fourth governs the stun, which becomes a medium hit without it. Light, medium and crush stay
    // as they are in all three sets.
    int downgrade[9];  // the type each asked type acts as
  };
  const Permissions permissions[] = {
      {"1 1 1 1", {1, 1, 1, 1}, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
      {"0 0 0 1", {0, 0, 0, 1}, {0, 1, 0, 1, 0, 0, 0, 7, 8}},
      {"0 0 0 0", {0, 0, 0, 0}, {0, 1, 0, 1, 0, 0, 0, 1, 8}},
  };
  // The setback of a heavy knock-down depends on the player's motion; 3 is one that gives the
  // usual 1.2.
  gActors[0].motion = 3;
  for (const Permissions& perm : permissions) {
    for (int type = 0; type < 9; ++type) {
      for (int s = 0; s < 6; ++s) {
        SCOPED_TRACE(std::string(perm.name) + " type " + std::to_string(type) + " state " + std::to_string(states[s]));
        Actor a{};
        for (int k = 0; k < 4; ++k) a.reactionAllowed[k] = perm.allowed[k];
        a.state = states[s];
        a.frameTime = frames[s];
        // The values from here on match no result a reaction would write, so an untouched field
        // can be told from one that was set.
        a.position[1] = 2.0f;
        a.baseHeight = -1.0f;
        a.airTime = 0.3f;
        a.launchSpeed = 9.0f;
        a.stunTicks = 99;
        a.crushTicks = 77;
        gViewField = 0.11f;
        ApplyHitReaction(&a, 0.04f, type);
        const Outcome& o = full[perm.downgrade[type]][s];
        // Stored in all cases, even when state and frame stay as they were.
        EXPECT_EQ(a.reactionSpeed, 0.04f);
        EXPECT_EQ(a.state, o.state == kKeep ? states[s] : o.state);
        EXPECT_EQ(a.frameTime, o.frame < 0 ? frames[s] : o.frame);
        EXPECT_EQ(gViewField, o.view < 0 ? 0.11f : o.view);
        EXPECT_EQ(a.launchSpeed, o.launchSpeed);
        EXPECT_EQ(a.stunTicks, o.stunTicks);
        // The crush counter restarts only when the type acts as a crush.
        EXPECT_EQ(a.crushTicks, perm.downgrade[type] == 8 ? 0 : 77);
        // A relaunch takes the present height, 2, as the new base, so the next arc starts where
        // the fighter is hanging.
        EXPECT_EQ(a.baseHeight, o.relaunched ? 2.0f : -1.0f);
        EXPECT_EQ(a.airTime, o.relaunched ? 0.0f : 0.3f);
      }
    }
  }
}

// The setback is normally 1.2, but a medium hit in motion 21 takes just 0.1 and a knock-down in
// motion 19 takes 0.5. Both the type and the motion have to match: swapping the two motions gives
// 1.2 again. At frame 49 there is no setback at all.
TEST(HitReaction, HeavyKnockDownIsHeldBackByTheBlowsOfSomeMotions) {
  struct Case {
    int type;
    int32_t motion;
    float start, frame;
  };
  // clang-format off
  const Case cases[] = {
      {kHitLight, 3, 50, 50.0f - 1.2f},   {kHitMedium, 21, 50, 50.0f - 0.1f}, {kHitMedium, 19, 50, 50.0f - 1.2f},
      {kHitKnockDown, 19, 50, 50.0f - 0.5f}, {kHitKnockDown, 21, 50, 50.0f - 1.2f}, {kHitLight, 3, 49, 49.0f},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE("type " + std::to_string(c.type) + " motion " + std::to_string(c.motion));
    Actor a{};
    for (int32_t& r : a.reactionAllowed) r = 1;
    a.state = kStateKnockDownHeavy;
    a.frameTime = c.start;
    // The motion is read from the player's row, not from the fighter who is hit, so the test sets
    // it there.
    gActors[0].motion = c.motion;
    ApplyHitReaction(&a, 0.05f, c.type);
    EXPECT_EQ(a.state, kStateKnockDownHeavy);
    EXPECT_EQ(a.frameTime, c.frame);
  }
}

}  // namespace
