/*
 * Plays the 33 attack motions of a fighter, one fixed step a call, on a frame clock kept in the
 * actor. A typical step poses the animation, adds to frameTime, then compares the new frame with
 * fixed windows that decide the sound, the step forward, the blow and the effects; motions 21 and
 * 32 test first and advance last. A blow is tried on successive steps until it lands, and a flag
 * then blocks it until a later window clears that flag. Hit flags, repeat flags and rush counters
 * are globals, so two actors in the same motion would share them, while stepFlag in the actor
 * counts or guards effects. A motion ends through the combo or charge ending, or hands over to a
 * newly requested charge move.
 */
#include "combat/motions_char1.h"

#include "combat/actor_states.h"
#include "combat/attack_input.h"
#include "combat/effects.h"
#include "combat/hits.h"
#include "engine/sound.h"
#include "platform/fixed_table.h"
#include "platform/random.h"
#include "platform/rm_animation.h"
#include "platform/rm_frame.h"
#include "scenes/save_records.h"
#include "world/game_records.h"

// Indexed by motion number: 0 means the blow may still land, 1 that it has landed. Motions 10, 21,
// 22, 26, 30 and 32 strike without these flags or not at all, and motion 25 uses the rush flags
// below.
std::array<int32_t, kMotionCountChar1> gChar1HitFlags{};
std::array<int32_t, kRushPhaseCount> gRushHitFlags{};
// 1 once the triple kick of motion 24 has been rewound for its second pass; frames below 181 set
// it back to 0.
int32_t gRepeatFlag24 = 0;
int32_t gRepeatFlag28 = 0;
// Both counters outlive the motion, so a rush begins properly only when they are 0. Phase 5
// restores that when the rush runs to its end.
int32_t gRushPhase = 0;
int32_t gRushCycle = 0;

// The position in this table is the motion number, and the same number picks the entry in
// gChar1HitFlags. Reordering the handlers would separate a motion from its number, for example the
// 4 that motion 10 writes to reach the fifth punch.
std::array<MotionHandler, kMotionCountChar1> gMotionTableChar1 = FixedTable<MotionHandler, kMotionCountChar1>({
    Char1Motion00, Char1Motion01, Char1Motion02, Char1Motion03, Char1Motion04, Char1Motion05, Char1Motion06,
    Char1Motion07, Char1Motion08, Char1Motion09, Char1Motion10, Char1Motion11, Char1Motion12, Char1Motion13,
    Char1Motion14, Char1Motion15, Char1Motion16, Char1Motion17, Char1Motion18, Char1Motion19, Char1Motion20,
    Char1Motion21, Char1Motion22, Char1Motion23, Char1Motion24, Char1Motion25, Char1Motion26, Char1Motion27,
    Char1Motion28, Char1Motion29, Char1Motion30, Char1Motion31, Char1Motion32,
});

namespace {

// ---- frame ranges -------------------------------------------------------------------------

bool In(float f, float lo, float hi) { return f >= lo && f <= hi; }      // [lo, hi]
bool Inside(float f, float lo, float hi) { return f > lo && f < hi; }    // (lo, hi)
// The half-open forms let neighbouring windows share an edge without both claiming it. With a blow
// in [81, 82.5] and the clear in (82.5, 83], frame 82.5 belongs to the blow alone.
bool AfterTo(float f, float lo, float hi) { return f > lo && f <= hi; }  // (lo, hi]
bool FromTo(float f, float lo, float hi) { return f >= lo && f < hi; }   // [lo, hi)

// ---- the common step ----------------------------------------------------------------------

void Pose(Actor* a) {
  // Motions call this before they advance, so the pose shown is that of the frame left by the
  // previous step.
  if (a->animationSet) a->animationSet->SetTime(a->frameTime);
}

// frameTime += d while the frame lies in [lo, hi].
void AddIn(Actor* a, float lo, float hi, float d) {
  // Tests the frame as it stands now, so calls in a row see each other's result and their order
  // matters. In motion 0, frame 82.7 goes to 82.82, then 82.94, then back to 82.76: a gain of 0.06
  // instead of the 0.24 made earlier in the swing.
  if (In(a->frameTime, lo, hi)) a->frameTime += d;
}

// There is no once-flag here: each step inside the window calls PlaySound. The window's width
// divided by the step gives the number of calls, so a change of speed changes that too.
void SoundIn(const Actor* a, float lo, float hi) {
  if (In(a->frameTime, lo, hi)) PlaySound(kSoundSwing);
}

// A step of d forward: fighters face their own -z.
void Lunge(Actor* a, float d) {
  // The frame is its own reference, so the position is an offset along its own axes and the
  // fighter moves relative to where it stands and faces.
  if (a->bodyFrame) a->bodyFrame->SetPosition(a->bodyFrame, 0.0f, 0.0f, -d);
}

plat::Frame* LeftHand(const Actor* a) { return a->attackPoint[0]; }
plat::Frame* RightHand(const Actor* a) { return a->attackPoint[1]; }
// The shoes come from the player's global part frames, while the hands come from the actor. A kick
// therefore strikes with the player's feet whichever actor is passed in.
plat::Frame* LeftShoe() { return gPlayerPartFrames[4]; }
plat::Frame* RightShoe() { return gPlayerPartFrames[3]; }

// Every blow of this character passes element 0: a live element trail gives it its element.
bool Struck(const Actor* a, plat::Frame* point, float reach, float power, float speed, int type) {
  // A result of 0 from ResolveAttackHit counts as a landed blow.
  return ResolveAttackHit(point, a->slot, reach, power, speed, 0, type) == 0;
}

// A miss leaves the flag at 0, so the blow is tried again on the next step in the window; the
// first success blocks further tries. The motion must clear the flag after the window, and that
// clearing range has to be wider than one step, or the frame could jump over it and the next use
// would strike nothing.
void Hit(int32_t& flag, const Actor* a, plat::Frame* point, float reach, float power, float speed, int type) {
  if (flag == 0 && Struck(a, point, reach, power, speed, type)) flag = 1;
}

// The right hand is tried only when the left one found nothing.
void HitLeftThenRight(int32_t& flag, const Actor* a, float reach, float power, float speed, int type) {
  if (flag != 0) return;
  // The short-circuit means one blow at most from the pair, and one flag covers both hands.
  if (Struck(a, LeftHand(a), reach, power, speed, type) || Struck(a, RightHand(a), reach, power, speed, type)) flag = 1;
}

void ClearTaps(Actor* a) {
  for (int32_t& c : a->commandQueue) c = 0;
}

// Combo motions end keeping a late charge request.
bool EndCombo(Actor* a, float end) {
  if (a->frameTime < end) return false;
  // Only the taps are emptied by this function itself; chargeRequest is not touched here. The
  // motions ignore the result and return true in either case.
  EndActorState(a);
  ClearTaps(a);
  return true;
}

// Must come after Chain in a motion: it ends and clears the actor's state, which would wipe out a
// charge move that had just been started.
bool EndCharge(Actor* a, float end) {
  if (a->frameTime < end) return false;
  EndAndClearActorState(a);
  return true;
}

// Past the chain frame another charge request starts its move at once; true when it did.
bool Chain(Actor* a, float after, int32_t own) {
  // own is the request number of the running move, so a request still standing from its own start
  // does not restart it. The caller has to return at once on true, because frameTime and motion
  // may by then belong to the new move.
  if (a->frameTime > after && a->chargeRequest > 0 && a->chargeRequest != own) {
    StartChargeMoveChar1(a);
    return true;
  }
  return false;
}

// Jumps over frames that belong to other motions to this motion's recovery. The target lies at or
// above the upper bound, so the jump cannot fire again: motion 0 goes from 83 or later to 101,
// which is outside [83, 100).
void SkipIn(Actor* a, float lo, float below, float to) {
  if (FromTo(a->frameTime, lo, below)) a->frameTime = to;
}

// ---- effect groups ------------------------------------------------------------------------

struct Colour {
  float r, g, b;
};
constexpr Colour kFlashColour{0.7f, 1.0f, 0.9f};
constexpr Colour kFireColour{1.0f, 0.9f, 0.6f};

// Has no guard of its own against repeated calls. Motions that want a single flash set stepFlag
// around it; motions 20 and 22 do not, and flash on each step inside their window.
void ChargeFlash(const Actor* a) {
  // clang-format off
  SpawnEffect({.kind = kEffectGather, .builder = 2, .owner = a->slot, .refFrame = a->bodyFrame, .partCount = 15,
               .rate = 0.03f, .size = 2.0f, .param = 6.0f, .x = 0.0f, .y = 1.0f, .z = 0.0f, .r = kFlashColour.r,
               .g = kFlashColour.g, .b = kFlashColour.b, .texture = 18});
  SpawnEffect({.kind = kEffectFlash, .builder = 5, .owner = a->slot, .refFrame = a->bodyFrame, .partCount = 3,
               .rate = 0.01f, .size = 1.0f, .param = 3.0f, .r = kFlashColour.r, .g = kFlashColour.g,
               .b = kFlashColour.b, .texture = 11});
  // clang-format on
}

struct Point {
  float x, y, z;
};

// A pillar with a burst and a flash above its foot.
void Explosion(const Actor* a, Point o, float size, float param, float flash, Colour c, float damage, int element) {
  // clang-format off
  SpawnEffect({.kind = kEffectPillar, .builder = 5, .owner = a->slot, .refFrame = a->bodyFrame, .partCount = 3,
               .rate = 0.01f, .size = size, .param = param, .x = o.x, .y = o.y, .z = o.z, .r = c.r, .g = c.g,
               .b = c.b, .texture = 11, .damage = damage, .element = element});
  // Only the pillar carries damage and element. The burst and the flash are given neither and sit
  // half a unit above the pillar's foot.
  SpawnEffect({.kind = kEffectBurstUp, .builder = 2, .owner = a->slot, .refFrame = a->bodyFrame, .partCount = 30,
               .rate = 0.03f, .size = 4.0f, .param = 4.0f, .x = o.x, .y = o.y + 0.5f, .z = o.z, .r = c.r,
               .g = c.g, .b = c.b, .texture = 18});
  SpawnEffect({.kind = kEffectFlash, .builder = 1, .owner = a->slot, .refFrame = a->bodyFrame, .partCount = 1,
               .rate = 0.01f, .size = flash, .param = flash, .x = o.x, .y = o.y + 0.5f, .z = o.z, .r = c.r,
               .g = c.g, .b = c.b, .texture = 10});
  // clang-format on
}

// The element of the selected book: books 1-4 their own, book 5 fire.
int BookElement() {
  const int32_t book = gPlayerStatus.book;
  // Any value outside 1-4, not just 5, gives element 1.
  return book >= 1 && book <= 4 ? book : 1;
}

// The owner is fixed at slot 0 and the book is the player's, so these trails belong to the fighter
// in slot 0. The texture follows the element: elements 1-4 give textures 19-22, and book 5 shares
// 19 with book 1.
void ElementTrail(plat::Frame* limb, float rate) {
  const int e = BookElement();
  // clang-format off
  SpawnEffect({.kind = kEffectTrail, .builder = 3, .owner = 0, .refFrame = limb, .partCount = 20, .rate = rate,
               .size = 4.0f, .param = 4.0f, .r = 1.0f, .g = 1.0f, .b = 1.0f, .texture = 18 + e, .damage = 0.1f,
               .element = e});
  // clang-format on
}

// Every live trail of the fighter is told to go; the next effect update releases it.
void FinishTrails(const Actor* a) {
  // Picks trails by kind and owner alone and cannot tell old from new, so it has to run before a
  // motion spawns its new trails.
  for (EffectSlot& s : gEffectSlots)
    if (s.state > 0 && s.kind == kEffectTrail && s.owner == a->slot) s.state = kEffectFinished;
}

// -3.0 to 2.9 in steps of 0.1, from a fresh draw.
float RandomOffset() { return static_cast<float>(plat::Random() % 60) * 0.1f - 3.0f; }

// ---- shapes shared by several motions -----------------------------------------------------

// Three kicks of the right shoe in [182, 183], [186, 187] and [190, 191], each window with its
// own extra advance and lunge; the flag is cleared in the rest of [182, 191.5].
void TripleKick(Actor* a, int32_t& flag, float extra, float lunge, float power, float speed) {
  // The windows test the frame from before the extra advance, so a step cannot leave its window
  // halfway through. Clearing the flag between the windows lets each kick land once, up to three
  // blows a pass.
  const float w = a->frameTime;
  if (In(w, 182.0f, 183.0f) || In(w, 186.0f, 187.0f) || In(w, 190.0f, 191.0f)) {
    a->frameTime += extra;
    Lunge(a, lunge);
    Hit(flag, a, RightShoe(), 1.0f, power, speed, kHitKnockDownHeavy);
  } else if (In(w, 182.0f, 191.5f)) {
    flag = 0;
  }
}

void TripleKickSounds(const Actor* a) {
  SoundIn(a, 182.0f, 182.5f);
  SoundIn(a, 186.0f, 186.5f);
  SoundIn(a, 190.0f, 190.5f);
}

// Motions 19 and 23: both hands at once, the left one first.
bool DoubleStrike(Actor* a, int32_t& flag, int32_t own) {
  Pose(a);
  a->frameTime += 0.06f;
  // The fast stretch can run straight into the slow one within a single step: 219.7 goes to
  // 219.76, then 220.16, then 220.21. Within the fast stretch a step is 0.46, so the blow window
  // of 0.7 gets one or two tries.
  AddIn(a, 217.0f, 220.0f, 0.4f);
  AddIn(a, 220.0f, 223.0f, 0.05f);
  const float f = a->frameTime;
  SoundIn(a, 219.0f, 219.5f);
  if (In(f, 217.0f, 220.0f)) Lunge(a, 0.5f);
  if (In(f, 219.0f, 219.7f)) {
    HitLeftThenRight(flag, a, 1.5f, 97.0f, 0.06f, kHitKnockBack);
  } else if (AfterTo(f, 219.7f, 221.0f)) {
    flag = 0;
  }
  // The recovery from 220 to 223 can be cut short by another request; without one it plays out at
  // 0.11 a step.
  if (Chain(a, 220.0f, own)) return true;
  EndCharge(a, 223.0f);
  return true;
}

// Motions 29 and 31 share their frames and their blow.
void SweepStep(Actor* a, int32_t& flag, float lunge) {
  Pose(a);
  a->frameTime += 0.08f;
  // Makes 0.13 a step during the sweep. The clearing range of 0.3 after the blow is wider than
  // that, so it is always met.
  AddIn(a, 229.0f, 231.0f, 0.05f);
  const float f = a->frameTime;
  SoundIn(a, 229.0f, 229.5f);
  if (In(f, 229.0f, 231.0f)) Lunge(a, lunge);
  if (In(f, 229.0f, 230.7f)) {
    HitLeftThenRight(flag, a, 1.0f, 110.0f, 0.06f, kHitKnockDownHeavy);
  } else if (AfterTo(f, 230.7f, 231.0f)) {
    flag = 0;
  }
}

// The three effect ranges of motions 29 and 31; -1 outside them.
int SweepRange(float f) {
  // Each range is 0.3 wide and so holds two or three steps of 0.13. The gaps of 0.2 hold at least
  // one, which lets motion 31 reset its stepFlag between ranges. Both callers only ask whether the
  // result is negative.
  if (In(f, 229.5f, 229.8f)) return 0;
  if (In(f, 230.0f, 230.3f)) return 1;
  if (In(f, 230.5f, 230.8f)) return 2;
  return -1;
}

}  // namespace

// ---- combo motions ------------------------------------------------------------------------

bool Char1Motion00(Actor* a) {
  int32_t& flag = gChar1HitFlags[0];
  Pose(a);
  a->frameTime += 0.12f;
  AddIn(a, 80.0f, 83.0f, 0.12f);
  // Slows the end of the swing to 0.06 a step. The frame still gets out: 82.82 goes to 82.94 and
  // then 83.06, past this range, and the skip below sends it to 101.
  AddIn(a, 82.8f, 83.0f, -0.18f);
  const float f = a->frameTime;
  SoundIn(a, 81.0f, 81.5f);
  if (In(f, 81.0f, 82.5f)) {
    Lunge(a, 0.04f);
    Hit(flag, a, LeftHand(a), 1.0f, 18.0f, 0.09f, kHitLight);
  } else if (FromTo(f, 80.0f, 81.0f) || AfterTo(f, 82.5f, 83.0f)) {
    flag = 0;
  }
  SkipIn(a, 83.0f, 100.0f, 101.0f);
  EndCombo(a, 102.0f);
  return true;
}

bool Char1Motion01(Actor* a) {
  int32_t& flag = gChar1HitFlags[1];
  Pose(a);
  a->frameTime += 0.12f;
  AddIn(a, 83.0f, 85.0f, 0.1f);
  // Nearly stops the punch at its end: 0.12 plus 0.1 less 0.21 leaves 0.01 a step. From 84.6 it
  // takes some twenty steps until 84.79 reaches 85.01 and the skip takes over.
  AddIn(a, 84.8f, 85.0f, -0.21f);
  const float f = a->frameTime;
  SoundIn(a, 83.0f, 83.5f);
  if (In(f, 83.0f, 84.5f)) {
    Lunge(a, 0.04f);
    Hit(flag, a, LeftHand(a), 1.0f, 20.0f, 0.09f, kHitLight);
  } else if (AfterTo(f, 84.5f, 85.0f)) {
    flag = 0;
  }
  SkipIn(a, 85.0f, 100.0f, 103.0f);
  EndCombo(a, 104.0f);
  return true;
}

bool Char1Motion02(Actor* a) {
  int32_t& flag = gChar1HitFlags[2];
  Pose(a);
  a->frameTime += 0.13f;
  AddIn(a, 87.8f, 88.2f, -0.085f);
  const float f = a->frameTime;
  SoundIn(a, 85.0f, 85.5f);
  if (In(f, 86.0f, 87.5f)) {
    // Added after f was read, so this step's tests are unaffected and the swing runs at 0.23 a
    // step while the blow is live.
    a->frameTime += 0.1f;
    Lunge(a, 0.12f);
    Hit(flag, a, LeftHand(a), 1.0f, 23.0f, 0.075f, kHitMedium);
  } else if (AfterTo(f, 87.5f, 88.0f)) {
    flag = 0;
  }
  SkipIn(a, 88.0f, 100.0f, 105.0f);
  EndCombo(a, 106.0f);
  return true;
}

bool Char1Motion03(Actor* a) {
  int32_t& flag = gChar1HitFlags[3];
  Pose(a);
  a->frameTime += 0.13f;
  // This also holds for the recovery, since 107-108 lies above 91 as well: those frames pass at
  // 0.09 a step. Around 91 the next line applies too, leaving 0.03, as in 90.95 to 91.08, 91.04
  // and 90.98.
  if (a->frameTime >= 91.0f) a->frameTime -= 0.04f;
  AddIn(a, 90.8f, 91.2f, -0.06f);
  const float f = a->frameTime;
  SoundIn(a, 88.0f, 88.5f);
  if (In(f, 88.0f, 90.5f)) Lunge(a, 0.1f);
  if (In(f, 89.5f, 90.5f)) {
    a->frameTime += 0.06f;
    Hit(flag, a, LeftHand(a), 1.0f, 28.0f, 0.06f, kHitKnockDownHeavy);
  } else if (AfterTo(f, 90.5f, 91.0f)) {
    flag = 0;
  }
  SkipIn(a, 91.0f, 100.0f, 107.0f);
  EndCombo(a, 108.0f);
  return true;
}

bool Char1Motion04(Actor* a) {
  int32_t& flag = gChar1HitFlags[4];
  Pose(a);
  a->frameTime += 0.18f;
  if (a->frameTime >= 96.0f) a->frameTime -= 0.05f;
  const float f = a->frameTime;
  SoundIn(a, 93.0f, 93.5f);
  if (In(f, 95.5f, 98.0f)) Lunge(a, 0.035f);
  if (In(f, 93.5f, 95.5f)) {
    // The blow runs at 0.30 a step. The last step out of the window reaches 95.8 at most, which is
    // inside the clearing range up to 96.
    a->frameTime += 0.12f;
    Lunge(a, 0.1f);
    Hit(flag, a, LeftHand(a), 1.0f, 34.0f, 0.06f, kHitLaunch);
  } else if (AfterTo(f, 95.5f, 96.0f)) {
    flag = 0;
  }
  // No skip is needed before this one, as the recovery simply follows the swing from 96 to 100.
  EndCombo(a, 100.0f);
  return true;
}

bool Char1Motion05(Actor* a) {
  int32_t& flag = gChar1HitFlags[5];
  Pose(a);
  a->frameTime += 0.16f;
  // Applies only while the advanced frame is still at or below 111.5, so the wind-up runs at 0.13
  // a step. Beyond that the next line takes over with 0.28: 111.4 becomes 111.56 and then 111.68.
  if (a->frameTime <= 111.5f) a->frameTime -= 0.03f;
  AddIn(a, 111.5f, 114.0f, 0.12f);
  const float f = a->frameTime;
  SoundIn(a, 111.0f, 111.5f);
  if (In(f, 111.5f, 112.5f)) {
    Lunge(a, 0.15f);
    Hit(flag, a, LeftShoe(), 1.0f, 29.0f, 0.06f, kHitLight);
  } else if (AfterTo(f, 112.5f, 113.0f)) {
    flag = 0;
  }
  SkipIn(a, 113.0f, 128.0f, 129.0f);
  EndCombo(a, 132.0f);
  return true;
}

bool Char1Motion06(Actor* a) {
  int32_t& flag = gChar1HitFlags[6];
  Pose(a);
  a->frameTime += 0.14f;
  // Speeds up the frames after the kick to 0.21 a step; the clearing range of 0.5 still catches at
  // least two of them.
  AddIn(a, 116.5f, 118.0f, 0.07f);
  const float f = a->frameTime;
  SoundIn(a, 115.0f, 115.5f);
  if (In(f, 115.5f, 116.5f)) {
    Lunge(a, 0.15f);
    Hit(flag, a, RightShoe(), 1.0f, 28.0f, 0.06f, kHitMedium);
  } else if (AfterTo(f, 116.5f, 117.0f)) {
    flag = 0;
  }
  SkipIn(a, 117.0f, 128.0f, 133.0f);
  EndCombo(a, 134.0f);
  return true;
}

bool Char1Motion07(Actor* a) {
  int32_t& flag = gChar1HitFlags[7];
  Pose(a);
  a->frameTime += 0.11f;
  // Holds the end of the kick at 0.03 a step before the skip to 135, against 0.18 while the blow
  // is live.
  AddIn(a, 120.9f, 121.2f, -0.08f);
  const float f = a->frameTime;
  SoundIn(a, 119.0f, 119.5f);
  if (In(f, 119.5f, 120.5f)) {
    a->frameTime += 0.07f;
    Lunge(a, 0.3f);
    Hit(flag, a, LeftShoe(), 1.5f, 36.0f, 0.06f, kHitKnockDownHeavy);
  } else if (AfterTo(f, 120.5f, 121.0f)) {
    flag = 0;
  }
  SkipIn(a, 121.0f, 128.0f, 135.0f);
  EndCombo(a, 136.0f);
  return true;
}

bool Char1Motion08(Actor* a) {
  int32_t& flag = gChar1HitFlags[8];
  Pose(a);
  a->frameTime += 0.15f;
  // The two adds overlap: [123, 124] gains 0.20 a step and the rest up to 125 gains 0.30. At the
  // lower edge the first can push the frame back below 123, where the second no longer applies:
  // 122.9 becomes 123.05, then 122.95.
  AddIn(a, 123.0f, 124.0f, -0.1f);
  AddIn(a, 123.0f, 125.0f, 0.15f);
  AddIn(a, 125.9f, 126.2f, -0.12f);
  const float f = a->frameTime;
  SoundIn(a, 125.0f, 125.5f);
  if (In(f, 124.5f, 125.5f)) {
    Lunge(a, 0.3f);
    Hit(flag, a, RightShoe(), 1.0f, 45.0f, 0.06f, kHitKnockBack);
  } else if (AfterTo(f, 125.5f, 126.0f)) {
    flag = 0;
  }
  EndCombo(a, 128.0f);
  return true;
}

bool Char1Motion09(Actor* a) {
  int32_t& flag = gChar1HitFlags[9];
  Pose(a);
  a->frameTime += 0.1f;
  AddIn(a, 141.0f, 142.0f, 0.14f);
  // Comes after the 0.14 and can act in the same step: 141.7 goes to 141.8, 141.94 and 141.89,
  // which falls in the clearing range.
  AddIn(a, 141.8f, 142.2f, -0.05f);
  const float f = a->frameTime;
  SoundIn(a, 141.0f, 141.5f);
  if (In(f, 141.0f, 141.7f)) {
    Lunge(a, 0.2f);
    Hit(flag, a, LeftShoe(), 1.0f, 32.0f, 0.06f, kHitKnockDownHeavy);
  } else if (AfterTo(f, 141.7f, 142.0f)) {
    flag = 0;
  }
  EndCombo(a, 145.0f);
  return true;
}

// The dash never ends by itself: it glides into the fifth punch.
bool Char1Motion10(Actor* a) {
  Pose(a);
  a->frameTime += 0.15f;
  Lunge(a, 0.02f);
  if (a->frameTime >= 149.0f) {
    // Nothing ends here and no flag is touched. The next step belongs to motion 4, whose sound
    // window opens at 93 and blow at 93.5, so 92 leaves it a short wind-up.
    a->motion = 4;
    a->frameTime = 92.0f;
  }
  return true;
}

// ---- single-button charge moves -----------------------------------------------------------

bool Char1Motion11(Actor* a) {
  int32_t& flag = gChar1HitFlags[11];
  Pose(a);
  a->frameTime += 0.12f;
  // The wind-up gains 0.08 a step and the strike 0.24. The test is made after the first add, so a
  // step that crosses 151 loses nothing: 150.9 goes to 151.02 and then 151.14.
  if (a->frameTime <= 151.0f) a->frameTime -= 0.04f;
  AddIn(a, 151.0f, 152.0f, 0.12f);
  AddIn(a, 152.8f, 153.2f, -0.05f);
  const float f = a->frameTime;
  SoundIn(a, 151.5f, 152.0f);
  if (In(f, 151.5f, 152.7f)) {
    Lunge(a, 0.3f);
    Hit(flag, a, LeftHand(a), 1.0f, 31.0f, 0.06f, kHitMedium);
  } else if (AfterTo(f, 152.7f, 153.0f)) {
    flag = 0;
  }
  // The last argument is this move's own request number, 4. Any other pending request starts its
  // move from just past 153; otherwise the recovery runs on to 155.
  if (Chain(a, 153.0f, 4)) return true;
  EndCharge(a, 155.0f);
  return true;
}

bool Char1Motion12(Actor* a) {
  int32_t& flag = gChar1HitFlags[12];
  Pose(a);
  a->frameTime += 0.12f;
  // The strike gains 0.27 a step, so the window of 0.7 gets two or three tries.
  AddIn(a, 157.0f, 159.0f, 0.15f);
  AddIn(a, 158.8f, 159.2f, -0.05f);
  const float f = a->frameTime;
  SoundIn(a, 157.0f, 157.5f);
  if (In(f, 157.0f, 157.7f)) {
    Lunge(a, 0.3f);
    Hit(flag, a, LeftHand(a), 1.0f, 39.0f, 0.08f, kHitKnockDownHeavy);
  } else if (AfterTo(f, 157.7f, 159.0f)) {
    flag = 0;
  }
  if (Chain(a, 159.0f, 5)) return true;
  EndCharge(a, 160.0f);
  return true;
}

bool Char1Motion13(Actor* a) {
  int32_t& flag = gChar1HitFlags[13];
  Pose(a);
  a->frameTime += 0.06f;
  AddIn(a, 224.0f, 227.0f, 0.06f);
  const float f = a->frameTime;
  SoundIn(a, 224.0f, 224.5f);
  SoundIn(a, 226.0f, 226.5f);
  if (Inside(f, 224.0f, 225.0f) || Inside(f, 226.0f, 227.0f)) Lunge(a, 0.1f);
  if (In(f, 224.0f, 225.0f)) {
    Hit(flag, a, LeftHand(a), 1.0f, 32.0f, 0.1f, kHitMedium);
  } else if (In(f, 226.0f, 226.8f)) {
    Hit(flag, a, LeftHand(a), 1.0f, 37.0f, 0.1f, kHitLaunch);
  } else if (Inside(f, 225.0f, 226.0f) || AfterTo(f, 226.8f, 227.0f)) {
    flag = 0;
  }
  if (Chain(a, 227.0f, 6)) return true;
  EndCharge(a, 228.0f);
  return true;
}

bool Char1Motion14(Actor* a) {
  int32_t& flag = gChar1HitFlags[14];
  Pose(a);
  a->frameTime += 0.1f;
  // Gives 0.46 a step, just under the 0.5 of the sound and clearing ranges: from 170.5 the next
  // frame is 170.96, still within 171. A faster kick needs wider ranges, or the flag could stay at
  // 1 and silence the next one.
  AddIn(a, 166.5f, 175.0f, 0.36f);
  const float f = a->frameTime;
  SoundIn(a, 167.0f, 167.5f);
  if (In(f, 166.5f, 173.0f)) Lunge(a, 0.12f);
  if (In(f, 167.0f, 170.5f)) {
    Hit(flag, a, LeftShoe(), 1.0f, 39.0f, 0.06f, kHitLaunch);
  } else if (AfterTo(f, 170.5f, 171.0f)) {
    flag = 0;
  }
  if (Chain(a, 176.0f, 1)) return true;
  EndCharge(a, 177.0f);
  return true;
}

bool Char1Motion15(Actor* a) {
  Pose(a);
  a->frameTime += 0.25f;
  TripleKickSounds(a);
  // With 0.25 and the extra 0.15 a step, the third kick leaves from 191 at most to 191.4, within
  // the 191.5 where the flag is cleared.
  TripleKick(a, gChar1HitFlags[15], 0.15f, 0.2f, 23.0f, 0.1f);
  if (Chain(a, 193.0f, 2)) return true;
  EndCharge(a, 195.0f);
  return true;
}

bool Char1Motion16(Actor* a) {
  int32_t& flag = gChar1HitFlags[16];
  Pose(a);
  a->frameTime += 0.12f;
  AddIn(a, 212.0f, 213.5f, 0.12f);
  AddIn(a, 214.0f, 216.0f, 0.05f);
  const float f = a->frameTime;
  SoundIn(a, 212.5f, 213.0f);
  // The step forward begins a full frame before the blow and stops at 213.7, while the blow stays
  // live until 214.
  if (In(f, 212.0f, 213.7f)) Lunge(a, 0.3f);
  if (In(f, 213.0f, 214.0f)) {
    Hit(flag, a, RightShoe(), 1.0f, 65.0f, 0.06f, kHitKnockBack);
  } else if (AfterTo(f, 214.0f, 214.5f)) {
    flag = 0;
  }
  if (Chain(a, 215.0f, 3)) return true;
  EndCharge(a, 216.0f);
  return true;
}

// ---- two-button moves that strike directly ------------------------------------------------

bool Char1Motion17(Actor* a) {
  int32_t& flag = gChar1HitFlags[17];
  Pose(a);
  a->frameTime += 0.06f;
  AddIn(a, 161.0f, 163.0f, 0.12f);
  const float f = a->frameTime;
  SoundIn(a, 161.0f, 161.5f);
  if (In(f, 162.0f, 162.5f)) {
    Lunge(a, 0.2f);
    Hit(flag, a, LeftHand(a), 1.0f, 57.0f, 0.06f, kHitLaunchHigh);
  } else if (AfterTo(f, 162.5f, 163.0f)) {
    flag = 0;
  }
  // Leaves only half a frame, about eight steps of 0.06, in which another request can cut in.
  if (Chain(a, 163.5f, 7)) return true;
  EndCharge(a, 164.0f);
  return true;
}

bool Char1Motion18(Actor* a) {
  int32_t& flag = gChar1HitFlags[18];
  Pose(a);
  a->frameTime += 0.13f;
  AddIn(a, 196.0f, 198.0f, 0.08f);
  AddIn(a, 199.0f, 201.0f, 0.1f);
  AddIn(a, 200.8f, 201.2f, -0.05f);
  const float f = a->frameTime;
  SoundIn(a, 199.0f, 199.5f);
  if (In(f, 196.0f, 198.0f)) Lunge(a, 0.025f);
  if (In(f, 196.0f, 198.5f)) {
    Hit(flag, a, LeftShoe(), 1.0f, 41.0f, 0.06f, kHitMedium);
  } else if (In(f, 199.0f, 200.5f)) {
    Lunge(a, 0.3f);
    Hit(flag, a, LeftShoe(), 1.0f, 37.0f, 0.06f, kHitKnockDownHeavy);
  } else if (Inside(f, 198.5f, 199.0f) || AfterTo(f, 200.5f, 201.0f)) {
    flag = 0;
  }
  if (Chain(a, 201.0f, 8)) return true;
  EndCharge(a, 204.0f);
  return true;
}

bool Char1Motion19(Actor* a) { return DoubleStrike(a, gChar1HitFlags[19], 9); }

// ---- book moves through effects -----------------------------------------------------------

// Enchants both hands with the book's element, then strikes with them.
bool Char1Motion20(Actor* a) {
  int32_t& flag = gChar1HitFlags[20];
  Pose(a);
  a->frameTime += 0.08f;
  AddIn(a, 229.0f, 231.0f, 0.05f);
  const float f = a->frameTime;
  SoundIn(a, 229.0f, 229.5f);
  if (In(f, 229.0f, 231.0f)) Lunge(a, 0.2f);
  if (In(f, 229.0f, 230.7f)) {
    HitLeftThenRight(flag, a, 1.0f, 57.0f, 0.06f, kHitKnockDownHeavy);
  } else if (AfterTo(f, 230.7f, 231.0f)) {
    flag = 0;
  }
  // The window is 0.1 wide and a step 0.08, so at least one step falls in it and at times two.
  if (In(f, 228.0f, 228.1f)) ChargeFlash(a);
  if (In(f, 228.5f, 228.6f)) {
    // The trails go on before the first possible blow at 229, so the blow can already carry the
    // book's element. Old trails are finished first; a second step in this window then replaces
    // the trails instead of adding to them.
    FinishTrails(a);
    ElementTrail(LeftHand(a), 0.05f);
    ElementTrail(RightHand(a), 0.05f);
  }
  if (Chain(a, 231.2f, 7)) return true;
  EndCharge(a, 232.0f);
  return true;
}

namespace {

// One step of the spell of the selected book; n is the step count kept in stepFlag.
void CastStep(Actor* a, int32_t n) {
  // Called only for counts below 20 while request 8 stands. Each book moves stepFlag on: 21 ends
  // the cast at the next step, while adding 1 keeps it going until the count reaches 20.
  const int slot = a->slot;
  plat::Frame* body = a->bodyFrame;
  switch (gPlayerStatus.book) {
    case 1:
      // MENDED: a stale count from an earlier cast would never reach this book's one step and
      // held the frame for good; any count of 1-19 casts it.
      if (n < 1) return;
      // clang-format off
      SpawnEffect({.kind = kEffectMissile, .builder = 3, .owner = slot, .refFrame = body, .partCount = 20,
                   .rate = 0.04f, .size = 12.0f, .param = 0.2f, .x = 0.0f, .y = 1.5f, .z = -1.0f, .r = 1.0f,
                   .g = 1.0f, .b = 1.0f, .texture = 19, .damage = 30.0f, .element = 1});
      SpawnEffect({.kind = kEffectBurst, .builder = 3, .owner = slot, .refFrame = body, .partCount = 40,
                   .rate = 0.025f, .size = 6.0f, .param = 4.0f, .x = 0.0f, .y = 1.5f, .z = 0.0f, .r = 1.0f,
                   .g = 1.0f, .b = 1.0f, .texture = 19});
      // clang-format on
      a->stepFlag = 21;
      return;
    case 2:
      // Counting from 1, the even counts 2 to 18 give nine strikes. The two offsets are drawn once
      // and shared, so the cloud appears at the foot of its own lightning.
      if (n % 2 == 0) {
        const float x = RandomOffset();
        const float z = RandomOffset();
        // clang-format off
        SpawnEffect({.kind = kEffectLightning, .builder = 7, .owner = slot, .refFrame = body, .partCount = 3,
                     .rate = 0.02f, .size = 10.0f, .param = 1.0f, .x = x, .y = 0.2f, .z = z, .r = 0.7f, .g = 0.7f,
                     .b = 1.0f, .texture = 16, .damage = 40.0f, .element = 2});
        SpawnEffect({.kind = kEffectSparkleCloud, .builder = 2, .owner = slot, .refFrame = body, .partCount = 3,
                     .rate = 0.02f, .size = 10.0f, .param = 1.5f, .x = x, .y = 0.4f, .z = z, .r = 1.0f, .g = 0.9f,
                     .b = 0.7f, .texture = 18});
        // clang-format on
      }
      a->stepFlag += 1;
      return;
    case 3: {
      if (n < 1) return;  // MENDED: as book 1
      struct Crystal {
        float x, z, size;
      };
      constexpr auto kCrystals =
          std::to_array<Crystal>({{0.0f, -2.0f, 1.5f}, {-1.6f, -1.6f, 1.0f}, {1.6f, -1.6f, 1.0f}});
      // Each of the three crystals can deal its own 15 damage; the bursts and flashes at the same
      // spots carry none.
      for (const Crystal& c : kCrystals) {
        // clang-format off
        SpawnEffect({.kind = kEffectIceCrystal, .builder = 8, .owner = slot, .refFrame = body, .partCount = 20,
                     .rate = 0.07f, .size = c.size, .param = c.size, .x = c.x, .y = 0.0f, .z = c.z, .r = 0.8f,
                     .g = 0.8f, .b = 1.0f, .texture = 17, .damage = 15.0f, .element = 3});
        SpawnEffect({.kind = kEffectBurstUp, .builder = 3, .owner = slot, .refFrame = body, .partCount = 30,
                     .rate = 0.025f, .size = 6.0f, .param = 3.0f, .x = c.x, .y = 0.2f, .z = c.z, .r = 0.9f,
                     .g = 0.9f, .b = 1.0f, .texture = 21});
        SpawnEffect({.kind = kEffectFlash, .builder = 1, .owner = slot, .refFrame = body, .partCount = 1,
                     .rate = 0.005f, .size = 6.0f, .param = 6.0f, .x = c.x, .y = 0.2f, .z = c.z, .r = 0.9f,
                     .g = 0.9f, .b = 1.0f, .texture = 10});
        // clang-format on
      }
      a->stepFlag = 21;
      return;
    }
    case 4: {
      if (n < 1) return;  // MENDED: as book 1
      constexpr auto kBombs = std::to_array<Point>(
          {{3.0f, 1.0f, -5.0f}, {-3.0f, 1.0f, -5.0f}, {2.6f, 3.4f, -5.0f}, {-2.6f, 3.4f, -5.0f}, {0.0f, 4.0f, -5.0f}});
      for (size_t i = 0; i < kBombs.size(); ++i) {
        const bool centre = i + 1 == kBombs.size();  // only the highest one deals damage
        // clang-format off
        SpawnEffect({.kind = kEffectArcBomb, .builder = 2, .owner = slot, .refFrame = body, .partCount = 20,
                     .rate = 0.03f, .size = 4.0f, .param = 1.0f, .x = kBombs[i].x, .y = kBombs[i].y,
                     .z = kBombs[i].z, .r = 0.7f, .g = 1.0f, .b = 0.9f, .texture = 18,
                     .damage = centre ? 300.0f : 0.0f, .element = centre ? 4 : 0});
      }
      SpawnEffect({.kind = kEffectBurst, .builder = 3, .owner = slot, .refFrame = body, .partCount = 40,
                   .rate = 0.025f, .size = 6.0f, .param = 4.0f, .x = 0.0f, .y = 1.5f, .z = 0.0f, .r = 1.0f,
                   .g = 1.0f, .b = 1.0f, .texture = 22});
      // clang-format on
      a->stepFlag = 21;
      return;
    }
    case 5:
      // Counts 4, 8, 12 and 16 give four bombs, each at a fresh spot 5 units up.
      if (n % 4 == 0) {
        const float x = RandomOffset();
        const float z = RandomOffset();
        // clang-format off
        SpawnEffect({.kind = kEffectArcBomb2, .builder = 2, .owner = slot, .refFrame = body, .partCount = 20,
                     .rate = 0.06f, .size = 6.0f, .param = 2.0f, .x = x, .y = 5.0f, .z = z, .r = 1.0f, .g = 0.9f,
                     .b = 0.7f, .texture = 18, .damage = 150.0f, .element = 1});
        // clang-format on
      }
      a->stepFlag += 1;
      return;
    default:
      // Only books 1-5 start this motion; another book casts nothing and the cast ends.
      a->stepFlag = 21;
      return;
  }
}

}  // namespace

// The spell: tests its windows before it advances and holds the frame while it casts.
bool Char1Motion21(Actor* a) {
  Pose(a);
  const float f = a->frameTime;
  SoundIn(a, 206.0f, 206.5f);
  // A step into this range from below lands at 206.15 at most, so the first casting step is sure
  // to pass here and stepFlag is 1 before the count is read.
  if (In(f, 206.0f, 206.2f)) {
    FinishTrails(a);
    if (a->stepFlag == 0) {
      ChargeFlash(a);
      a->stepFlag = 1;
    }
  }
  if (In(f, 206.0f, 207.0f)) {
    const int32_t n = a->stepFlag;
    // The cast lasts only while request 8 stands. A different request or a full count zeroes
    // stepFlag and puts the frame at 207; the advance below then carries it to 207.15, out of the
    // casting window.
    if (n < 20 && a->chargeRequest == 8) {
      CastStep(a, n);
    } else {
      a->stepFlag = 0;
      a->frameTime = 207.0f;
    }
  }
  a->frameTime += 0.05f;
  AddIn(a, 206.0f, 208.0f, 0.1f);
  // While the count runs, the frame stays at exactly 207, which the closed range [206, 207] still
  // accepts, so casting goes on. Once stepFlag is 0 the hold lets go.
  if (a->frameTime >= 207.0f && a->stepFlag > 0) a->frameTime = 207.0f;
  if (Chain(a, 208.0f, 8)) return true;
  EndCharge(a, 210.0f);
  return true;
}

// Enchants both hands and both feet for a long while.
bool Char1Motion22(Actor* a) {
  Pose(a);
  a->frameTime += 0.08f;
  const float f = a->frameTime;
  if (In(f, 234.0f, 234.2f)) ChargeFlash(a);
  if (In(f, 236.0f, 236.2f)) {
    FinishTrails(a);
    // This rate is a twenty-fifth of the one in motion 20. The range of 0.2 holds two or three
    // steps of 0.08, and each of them finishes the earlier trails before spawning four more.
    ElementTrail(LeftHand(a), 0.002f);
    ElementTrail(RightHand(a), 0.002f);
    ElementTrail(LeftShoe(), 0.002f);
    ElementTrail(RightShoe(), 0.002f);
  }
  // Chain and end share frame 237, so the order decides: past it a different request starts its
  // move, and otherwise the motion ends.
  if (Chain(a, 237.0f, 9)) return true;
  EndCharge(a, 237.0f);
  return true;
}

bool Char1Motion23(Actor* a) { return DoubleStrike(a, gChar1HitFlags[23], 7); }

bool Char1Motion24(Actor* a) {
  Pose(a);
  a->frameTime += 0.25f;
  // Rearms the repeat during the wind-up. The rewind below goes to exactly 181, and the next step
  // reads 181.25, so the second pass does not rearm it and the kicks cannot loop for ever.
  if (a->frameTime < 181.0f) gRepeatFlag24 = 0;
  TripleKickSounds(a);
  TripleKick(a, gChar1HitFlags[24], 0.22f, 0.2f, 19.0f, 0.06f);
  if (a->frameTime > 193.0f && gRepeatFlag24 == 0) {
    a->frameTime = 181.0f;
    gRepeatFlag24 = 1;
    // Returns before Chain, so another request cannot cut in between the two passes. With both
    // passes up to six kicks can land.
    return true;
  }
  if (Chain(a, 193.0f, 8)) return true;
  EndCharge(a, 195.0f);
  return true;
}

// ---- the rush -----------------------------------------------------------------------------

namespace {

void RushPhase0(Actor* a, int32_t& flag) {
  a->frameTime += 0.17f;
  AddIn(a, 80.0f, 83.0f, 0.12f);
  AddIn(a, 82.8f, 83.0f, -0.18f);
  const float f = a->frameTime;
  SoundIn(a, 81.0f, 81.5f);
  if (In(f, 81.0f, 82.5f)) {
    Lunge(a, 0.04f);
    Hit(flag, a, LeftHand(a), 1.0f, 7.0f, 0.09f, kHitLight);
  } else if (FromTo(f, 80.0f, 81.0f) || AfterTo(f, 82.5f, 83.0f)) {
    flag = 0;
  }
  // Each phase ends by setting the first frame of the next along with its number; the two must
  // change together, since a phase only looks at its own windows.
  if (FromTo(a->frameTime, 83.0f, 100.0f)) {
    a->frameTime = 110.0f;
    gRushPhase = 1;
  }
}

void RushPhase1(Actor* a, int32_t& flag) {
  a->frameTime += 0.21f;
  AddIn(a, 111.5f, 114.0f, 0.12f);
  const float f = a->frameTime;
  SoundIn(a, 111.0f, 111.5f);
  if (In(f, 111.5f, 112.5f)) {
    Lunge(a, 0.15f);
    Hit(flag, a, LeftShoe(), 1.0f, 9.0f, 0.06f, kHitLight);
  } else if (AfterTo(f, 112.5f, 113.0f)) {
    flag = 0;
  }
  // The frames of the kick in motion 5, played faster and weaker; 155 is just before the punch at
  // 157.
  if (FromTo(a->frameTime, 113.0f, 128.0f)) {
    a->frameTime = 155.0f;
    gRushPhase = 2;
  }
}

void RushPhase2(Actor* a, int32_t& flag) {
  a->frameTime += 0.17f;
  AddIn(a, 157.0f, 159.0f, 0.15f);
  AddIn(a, 158.8f, 159.2f, -0.05f);
  const float f = a->frameTime;
  SoundIn(a, 157.0f, 157.5f);
  if (In(f, 157.0f, 157.7f)) {
    Lunge(a, 0.3f);
    Hit(flag, a, LeftHand(a), 1.0f, 13.0f, 0.08f, kHitMedium);
  } else if (AfterTo(f, 157.7f, 159.0f)) {
    flag = 0;
  }
  if (a->frameTime > 159.0f) {
    a->frameTime = 195.0f;
    gRushPhase = 3;
  }
}

void RushPhase3(Actor* a, int32_t& flag) {
  a->frameTime += 0.18f;
  AddIn(a, 196.0f, 198.0f, 0.08f);
  AddIn(a, 199.0f, 201.0f, 0.1f);
  AddIn(a, 200.8f, 201.2f, -0.05f);
  const float f = a->frameTime;
  SoundIn(a, 199.0f, 199.5f);
  if (In(f, 196.0f, 198.0f)) Lunge(a, 0.025f);
  // One power and type serve both kicks, but the gap between the windows still clears the flag, so
  // two blows can land.
  if (In(f, 196.0f, 198.5f) || In(f, 199.0f, 200.5f)) {
    Hit(flag, a, LeftShoe(), 1.0f, 15.0f, 0.06f, kHitMedium);
  } else if (Inside(f, 198.5f, 199.0f) || AfterTo(f, 200.5f, 201.0f)) {
    flag = 0;
  }
  if (a->frameTime > 201.0f) {
    a->frameTime = 223.0f;
    gRushPhase = 4;
  }
}

void RushPhase4(Actor* a, int32_t& flag) {
  a->frameTime += 0.11f;
  // Gives 0.19 a step, just under the 0.2 of the last clearing range: 226.8 goes to 226.99, still
  // within 227.
  AddIn(a, 224.0f, 227.0f, 0.08f);
  const float f = a->frameTime;
  SoundIn(a, 224.0f, 224.5f);
  SoundIn(a, 226.0f, 226.5f);
  if (Inside(f, 224.0f, 225.0f) || Inside(f, 226.0f, 227.0f)) Lunge(a, 0.1f);
  if (In(f, 224.0f, 225.0f)) {
    Hit(flag, a, LeftHand(a), 1.0f, 15.0f, 0.06f, kHitMedium);
  } else if (In(f, 226.0f, 226.8f)) {
    Hit(flag, a, LeftHand(a), 1.0f, 13.0f, 0.1f, kHitLight);
  } else if (Inside(f, 225.0f, 226.0f) || AfterTo(f, 226.8f, 227.0f)) {
    flag = 0;
  }
  if (a->frameTime > 227.0f) {
    // gRushCycle counts completed rounds: 0 and 1 go back to frame 80, and 2 goes on to the
    // finisher, making three rounds. With every blow landing, a round passes a power of 87, so
    // three rounds and the finisher's 39 make 300.
    if (gRushCycle < 2) {
      gRushCycle += 1;
      a->frameTime = 80.0f;
      gRushPhase = 0;
    } else {
      a->frameTime = 165.0f;
      gRushPhase = 5;
    }
  }
}

void RushPhase5(Actor* a, int32_t& flag) {
  a->frameTime += 0.15f;
  AddIn(a, 166.5f, 175.0f, 0.36f);
  const float f = a->frameTime;
  SoundIn(a, 167.0f, 167.5f);
  if (In(f, 166.5f, 173.0f)) Lunge(a, 0.12f);
  if (In(f, 167.0f, 170.5f)) {
    Hit(flag, a, LeftShoe(), 1.0f, 39.0f, 0.06f, kHitLaunch);
  } else if (AfterTo(f, 170.5f, 171.0f)) {
    flag = 0;
  }
  if (a->frameTime >= 177.0f) {
    // Phase and round go back to 0 before the state ends, so the next rush starts with the first
    // punch.
    gRushPhase = 0;
    gRushCycle = 0;
    EndAndClearActorState(a);
  }
}

using RushPhaseStep = void (*)(Actor*, int32_t&);
// The order must match the phase numbers written by the steps, which also index gRushHitFlags.
constexpr auto kRushPhases = FixedTable<RushPhaseStep, kRushPhaseCount>(
    {RushPhase0, RushPhase1, RushPhase2, RushPhase3, RushPhase4, RushPhase5});

}  // namespace

// Five phases three times over, then the finisher; it never chains.
bool Char1Motion25(Actor* a) {
  Pose(a);
  // Read once, so the handler and its hit flag come from the same phase even though the handler
  // may change gRushPhase.
  const int32_t phase = gRushPhase;
  kRushPhases[phase](a, gRushHitFlags[phase]);
  return true;
}

// ---- the counter-attack -------------------------------------------------------------------

// Started by combo playback; strikes with the whole body and empties nothing at its end.
bool Char1Motion26(Actor* a) {
  Pose(a);
  a->frameTime += 0.08f;
  // Halves the pace to 0.04 a step around the blow, which gives the body about ten tries to land
  // it.
  AddIn(a, 61.8f, 62.2f, -0.04f);
  const float f = a->frameTime;
  if (In(f, 61.8f, 62.2f)) {
    // Uses hitLanded in the actor instead of the global flags; all frames outside the blow's
    // window set it back to 0.
    if (a->hitLanded == 0 && Struck(a, a->bodyFrame, 3.0f, 30.0f, 0.06f, kHitKnockBack)) a->hitLanded = 1;
  } else {
    a->hitLanded = 0;
  }
  if (In(f, 61.0f, 61.5f)) {
    if (a->stepFlag == 0) {
      ChargeFlash(a);
      a->stepFlag = 1;
    }
  } else if (In(f, 61.8f, 62.2f)) {
    // stepFlag guards two effects in turn. The frames between 61.5 and 61.8 reset it, and that gap
    // is wider than the 0.08 step, so the explosion follows the charge flash. Its damage is 0: the
    // blow above does the harm.
    if (a->stepFlag == 0) {
      Explosion(a, {0.0f, 0.0f, 0.0f}, 0.8f, 3.0f, 4.0f, kFlashColour, 0.0f, 0);
      // clang-format off
      SpawnEffect({.kind = kEffectFlash, .builder = 1, .owner = a->slot, .refFrame = a->bodyFrame, .partCount = 1,
                   .rate = 0.01f, .size = 8.0f, .param = 8.0f, .x = 0.0f, .y = 1.5f, .z = 0.0f, .r = kFlashColour.r,
                   .g = kFlashColour.g, .b = kFlashColour.b, .texture = 10});
      // clang-format on
      a->stepFlag = 1;
    }
  } else {
    a->stepFlag = 0;
  }
  if (f >= 63.0f) EndActorState(a);
  return true;
}

// ---- book 7 and book 8 moves --------------------------------------------------------------

bool Char1Motion27(Actor* a) {
  int32_t& flag = gChar1HitFlags[27];
  Pose(a);
  a->frameTime += 0.12f;
  if (a->frameTime <= 151.0f) a->frameTime -= 0.04f;
  AddIn(a, 151.0f, 152.0f, 0.1f);
  AddIn(a, 152.8f, 153.2f, -0.03f);
  const float f = a->frameTime;
  SoundIn(a, 151.5f, 152.0f);
  if (In(f, 151.5f, 152.7f)) {
    Lunge(a, 0.3f);
    Hit(flag, a, LeftHand(a), 1.0f, 52.0f, 0.06f, kHitMedium);
  } else if (AfterTo(f, 152.7f, 153.0f)) {
    flag = 0;
  }
  const float g = a->frameTime;
  const bool charge = In(g, 150.5f, 150.7f);
  // The gaps of 0.3 between these ranges are wider than the largest step of 0.22, so stepFlag
  // drops to 0 in between and each range can flash anew, but only once.
  const bool flash = In(g, 151.5f, 151.7f) || In(g, 152.0f, 152.2f) || In(g, 152.5f, 152.7f);
  if (charge || flash) {
    if (a->stepFlag == 0) {
      if (charge) {
        ChargeFlash(a);
      } else {
        // clang-format off
        SpawnEffect({.kind = kEffectFlash, .builder = 2, .owner = a->slot, .refFrame = a->bodyFrame,
                     .partCount = 1, .rate = 0.01f, .size = 6.0f, .param = 6.0f, .x = 0.0f, .y = 1.0f, .z = 0.0f,
                     .r = 0.9f, .g = 0.9f, .b = 1.0f, .texture = 10});
        // clang-format on
      }
      a->stepFlag = 1;
    }
  } else {
    a->stepFlag = 0;
  }
  if (Chain(a, 153.0f, 7)) return true;
  EndCharge(a, 155.0f);
  return true;
}

bool Char1Motion28(Actor* a) {
  Pose(a);
  a->frameTime += 0.4f;
  if (a->frameTime < 181.0f) gRepeatFlag28 = 0;
  TripleKickSounds(a);
  TripleKick(a, gChar1HitFlags[28], 0.22f, 0.3f, 19.0f, 0.12f);
  // The rewind goes to 181, above this range, so the flash belongs to the first pass only.
  if (In(a->frameTime, 180.5f, 180.9f)) {
    if (a->stepFlag == 0) {
      ChargeFlash(a);
      a->stepFlag = 1;
    }
  } else {
    a->stepFlag = 0;
  }
  if (a->frameTime > 193.0f && gRepeatFlag28 == 0) {
    a->frameTime = 181.0f;
    gRepeatFlag28 = 1;
    return true;
  }
  if (Chain(a, 193.0f, 8)) return true;
  EndCharge(a, 195.0f);
  return true;
}

bool Char1Motion29(Actor* a) {
  SweepStep(a, gChar1HitFlags[29], 0.4f);
  const float f = a->frameTime;
  // stepFlag guards only the charge flash; the sparks further down run without it.
  if (In(f, 228.0f, 228.1f)) {
    if (a->stepFlag == 0) {
      ChargeFlash(a);
      a->stepFlag = 1;
    }
  } else {
    a->stepFlag = 0;
  }
  if (SweepRange(f) >= 0) {
    // Six sparks stacked from the chest down, no once-flag: two or three bursts a range.
    struct Spark {
      float h;
      Colour c;
    };
    constexpr auto kSparks = std::to_array<Spark>({{1.0f, {0.5f, 1.0f, 1.0f}},
                                                   {0.9f, {1.0f, 0.5f, 1.0f}},
                                                   {0.8f, {1.0f, 1.0f, 0.5f}},
                                                   {0.7f, {0.5f, 1.0f, 0.5f}},
                                                   {0.6f, {0.5f, 0.5f, 1.0f}},
                                                   {0.5f, {1.0f, 0.5f, 0.5f}}});
    // clang-format off
    for (const Spark& s : kSparks)
      SpawnEffect({.kind = kEffectSparks, .builder = 2, .owner = a->slot, .refFrame = a->bodyFrame, .partCount = 3,
                   .rate = 0.025f, .size = 3.0f, .param = 1.5f, .x = 0.0f, .y = s.h, .z = 0.0f, .r = s.c.r,
                   .g = s.c.g, .b = s.c.b, .texture = 18});
    // clang-format on
  }
  if (Chain(a, 231.2f, 9)) return true;
  EndCharge(a, 232.0f);
  return true;
}

bool Char1Motion30(Actor* a) {
  Pose(a);
  a->frameTime += 0.06f;
  AddIn(a, 224.0f, 227.0f, 0.08f);
  const float f = a->frameTime;
  SoundIn(a, 224.0f, 224.5f);
  SoundIn(a, 226.0f, 226.5f);
  if (Inside(f, 224.0f, 225.0f) || Inside(f, 226.0f, 227.0f)) Lunge(a, 0.1f);
  if (In(f, 224.5f, 225.0f) || In(f, 226.5f, 227.0f)) {
    // The damage comes from the explosion's pillar, not from a hand, so there is no hit flag. The
    // frames from 225 to 226.5 reset stepFlag, which gives two explosions of 40, each 1.5 units
    // ahead.
    if (a->stepFlag == 0) {
      Explosion(a, {0.0f, 0.0f, -1.5f}, 0.8f, 2.0f, 6.0f, kFireColour, 40.0f, 1);
      a->stepFlag = 1;
    }
  } else {
    a->stepFlag = 0;
  }
  if (Chain(a, 227.0f, 7)) return true;
  EndCharge(a, 228.0f);
  return true;
}

bool Char1Motion31(Actor* a) {
  SweepStep(a, gChar1HitFlags[31], 0.3f);
  const float f = a->frameTime;
  const bool charge = In(f, 228.0f, 228.1f);
  // The charge flash and the three explosions share one guard. Frames between the ranges clear it,
  // so each range sets off a single explosion of 30.
  if (charge || SweepRange(f) >= 0) {
    if (a->stepFlag == 0) {
      if (charge) {
        ChargeFlash(a);
      } else {
        Explosion(a, {0.0f, 0.0f, 0.0f}, 0.6f, 2.0f, 6.0f, kFireColour, 30.0f, 1);
      }
      a->stepFlag = 1;
    }
  } else {
    a->stepFlag = 0;
  }
  if (Chain(a, 231.2f, 8)) return true;
  EndCharge(a, 232.0f);
  return true;
}

// The shock wave: tests before it advances; five pillars 10 ticks apart, 1 to 9 units ahead.
bool Char1Motion32(Actor* a) {
  Pose(a);
  const float f = a->frameTime;
  SoundIn(a, 243.0f, 243.2f);
  if (In(f, 240.0f, 240.1f) && a->stepFlag == 0) {
    ChargeFlash(a);
    a->stepFlag = 1;
  } else if (In(f, 243.5f, 244.0f)) {
    const int32_t b = a->stepFlag;
    // Counts 0 to 49 keep the wave going. At 50 the frame is set to 244 and the count to 0, so the
    // hold below no longer applies and the step ends at 244.08, outside the window.
    if (b > 49) {
      a->frameTime = 244.0f;
      a->stepFlag = 0;
    } else {
      // Fires at counts 0, 10, 20, 30 and 40. The distance is 0.2 times the count plus 1, so count
      // 20 puts its pillar 5 units ahead.
      if (b % 10 == 0)
        Explosion(a, {0.0f, 0.0f, -0.2f * static_cast<float>(b) - 1.0f}, 1.0f, 3.0f, 6.0f, kFireColour, 60.0f, 1);
      a->stepFlag += 1;
    }
  } else {
    // Also clears the 1 left by the charge flash, well before 243.5, so the wave starts counting
    // at 0 and its first pillar is not missed.
    a->stepFlag = 0;
  }
  a->frameTime += 0.1f;
  AddIn(a, 242.0f, 244.0f, 0.05f);
  // KEPT: the hold comes before the -0.02, so a held frame reads 243.98 and stays in the wave's
  // window until the count is through.
  if (a->frameTime >= 244.0f && a->stepFlag > 0) a->frameTime = 244.0f;
  AddIn(a, 244.0f, 245.0f, -0.02f);
  if (Chain(a, 244.5f, 9)) return true;
  EndCharge(a, 245.0f);
  return true;
}
