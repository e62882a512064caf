// What every motion handler does the same way: the pose and the advance, swing sounds,
// lunges, hit windows guarded by hitLanded, one-shot spawns guarded by stepFlag, charge
// chaining and the end. Frames are float, and so is every frame constant they meet.
#pragma once
#include "combat/actor.h"
#include "combat/effects.h"
#include "combat/swords.h"

// [lo, hi] and (lo, hi).
inline bool InFrames(float f, float lo, float hi) { return f >= lo && f <= hi; }
inline bool InOpenFrames(float f, float lo, float hi) { return f > lo && f < hi; }

// Poses the model at the current frame (so the pose lags a tick).
void Pose(Actor* a);
// Poses, then adds the base rate.
void PoseAndAdvance(Actor* a, float rate);
// The swing sound, played on every tick of a sound window.
void SwingIf(bool inWindow);
// A step of d along the fighter's facing (its own -z).
void Lunge(Actor* a, float d);

// One blow: where it starts and what it carries.
struct Blow {
  plat::Frame* point;
  float reach;
  float power;
  float reactionSpeed;
  int element;
  int hitType;
};
// Whether the hit test found a target (it returns 0 for a hit).
bool Strikes(const Actor* a, const Blow& b);
// A tick inside a hit window: tests the blow while hitLanded is 0; a hit sets hitLanded.
void HitWindow(Actor* a, const Blow& b);
// Both hands on the same tick; either hit sets hitLanded.
void HitWindowBoth(Actor* a, const Blow& first, const Blow& second);
// The second hand only when the first finds no target.
void HitWindowFallback(Actor* a, const Blow& first, const Blow& second);
// A tick of the motion's hit range outside its windows re-arms the next window.
inline void RearmHit(Actor* a) { a->hitLanded = 0; }

// One-shot spawn windows of one tick: each spawns once while stepFlag is 0, and the flag
// returns to 0 on a tick outside every one of them. Close() after the last window.
class OneShots {
 public:
  explicit OneShots(Actor* a) : a_(a) {}
  bool Fire(bool inWindow);
  void Close();

 private:
  Actor* a_;
  bool any_ = false;
};

// The effect spawned with the fighter as owner and its body as reference unless the arguments
// name another frame.
void SpawnFrom(const Actor* a, SpawnArgs s);
// Gather and Flash at the start of a special move.
void SpawnChargeFlash(const Actor* a, int gatherParts = 15);

// A charge request other than the motion's own starts its move at once (true: the handler
// returns).
bool ChainChargeChar0(Actor* a, int ownRequest);
// Idle at frame 1 with the tap slots emptied, and the charge request too when asked.
void EndMotion(Actor* a, bool clearCharge);

// The sword held in the right (0) or left (1) hand of the live record; an id outside the
// table reads as a sword without length, power or element.
int HeldSwordId(int hand);
const SwordSpec& HeldSword(int hand);
