// The one vocabulary of every motion handler: the pose and the advance, swing sounds,
// lunges, hit windows guarded by a hit flag, one-shot spawns guarded by stepFlag, charge
// chaining and the end; the effect groups several moves spawn; and the move rows with their
// steppers, for the moves that are all the same steps with their own numbers. Frames are
// float, and so is every frame constant they meet.
#pragma once
#include <array>
#include <cstdint>
#include <limits>

#include "combat/actor.h"
#include "combat/effect_pool.h"
#include "combat/swords.h"

// ---- frame ranges ------------------------------------------------------------------------

// [lo, hi] and (lo, hi).
inline bool InFrames(float f, float lo, float hi) { return f >= lo && f <= hi; }
inline bool InOpenFrames(float f, float lo, float hi) { return f > lo && f < hi; }

// A frame range of a move row: closed unless made with one of the makers below. The default
// range holds no frame.
struct Frames {
  enum Ends : uint8_t { kClosed, kOpen, kOpenLow, kOpenHigh };  // [ ], ( ), ( ], [ )
  float lo = 1.0f;
  float hi = 0.0f;
  Ends ends = kClosed;

  constexpr bool Holds(float f) const {
    switch (ends) {
      case kOpen: return f > lo && f < hi;
      case kOpenLow: return f > lo && f <= hi;
      case kOpenHigh: return f >= lo && f < hi;
      default: return f >= lo && f <= hi;
    }
  }
};
constexpr float kNoFrameBound = std::numeric_limits<float>::infinity();
constexpr Frames Closed(float lo, float hi) { return {lo, hi, Frames::kClosed}; }      // [lo, hi]
constexpr Frames Open(float lo, float hi) { return {lo, hi, Frames::kOpen}; }          // (lo, hi)
constexpr Frames OpenLow(float lo, float hi) { return {lo, hi, Frames::kOpenLow}; }    // (lo, hi]
constexpr Frames OpenHigh(float lo, float hi) { return {lo, hi, Frames::kOpenHigh}; }  // [lo, hi)
constexpr Frames UpTo(float hi) { return {-kNoFrameBound, hi}; }                       // f <= hi
constexpr Frames Below(float hi) { return OpenHigh(-kNoFrameBound, hi); }              // f < hi
constexpr Frames From(float lo) { return {lo, kNoFrameBound}; }                        // f >= lo
constexpr Frames After(float lo) { return OpenLow(lo, kNoFrameBound); }                // f > lo

template <std::size_t N>
bool AnyHolds(const std::array<Frames, N>& ranges, float f) {
  for (const Frames& r : ranges)
    if (r.Holds(f)) return true;
  return false;
}

// ---- the steps ---------------------------------------------------------------------------

// Poses the model at the current frame (so the pose lags a tick).
void Pose(Actor* a);
// Poses, then adds the base rate.
void PoseAndAdvance(Actor* a, float rate);
// Adds d while the frame lies in [lo, hi]; whether it did.
bool AddIn(Actor* a, float lo, float hi, float d);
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
// A tick inside a hit window: tests the blow while the flag is 0; a hit sets it. Without a
// flag, the fighter's hitLanded.
void HitWindow(int32_t& flag, const Actor* a, const Blow& b);
inline void HitWindow(Actor* a, const Blow& b) { HitWindow(a->hitLanded, a, b); }
// Both hands on the same tick; either hit sets hitLanded.
void HitWindowBoth(Actor* a, const Blow& first, const Blow& second);
// The second hand only when the first finds no target.
void HitWindowFallback(int32_t& flag, const Actor* a, const Blow& first, const Blow& second);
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

// Whether a charge request other than the motion's own waits.
bool WantsChain(const Actor* a, int ownRequest);
// Such a request starts its move at once (true: the handler returns).
bool ChainChargeChar0(Actor* a, int ownRequest);
bool ChainChargeChar1(Actor* a, int ownRequest);
// Idle at frame 1 with the tap slots emptied, and the charge request too when asked.
void EndMotion(Actor* a, bool clearCharge);

// The sword held in the right (0) or left (1) hand of the live record; an id outside the
// table reads as a sword without length, power or element.
int HeldSwordId(int hand);
const SwordSpec& HeldSword(int hand);

// ---- effect groups -----------------------------------------------------------------------

struct Colour {
  float r, g, b;
};
constexpr Colour kChargeColour{0.7f, 1.0f, 0.9f};
constexpr Colour kFireColour{1.0f, 0.9f, 0.6f};

struct Offset {
  float x, y, z;
};

// The effect spawned with the fighter as owner and its body as reference unless the arguments
// name another frame.
void SpawnFrom(const Actor* a, SpawnArgs s);
// Gather and Flash at the start of a special move.
void SpawnChargeFlash(const Actor* a, int gatherParts = 15);
// A pillar at o with its burst and flash 0.5 above it, all in one colour.
struct Explosion {
  Offset at;
  float size;
  float param;
  float flash;  // the flash's size and param
  Colour colour;
  float damage = 0;
  int element = 0;
};
void SpawnExplosion(const Actor* a, const Explosion& e);
// An ice crystal at (x, 0, z) with its burst and flash 0.2 above it.
struct IceCrystal {
  float x, z;
  float size;
  float param;
  float burstParam;
  float damage;
  int element;
};
void SpawnIceGroup(const Actor* a, const IceCrystal& c);
// A trail of 60 parts on a limb or attack point.
struct SwordTrail {
  plat::Frame* point;
  int builder;
  float rate;
  float size;
  float param;
  float z;
  Colour colour;
  int texture;
  float drift = 0;  // the trail's damage field, a speed
};
void SpawnTrail(const Actor* a, const SwordTrail& t);
// The thunder of the spells at (x, z): a lightning and its sparkle cloud.
void SpawnThunder(const Actor* a, float x, float z, float damage);
// Book 1's missile and the burst of the fire and holy spells around the caster.
void SpawnFireMissile(const Actor* a, float size, float damage);
void SpawnCastBurst(const Actor* a, int texture);
// A holy arc bomb.
void SpawnHolyBomb(const Actor* a, Offset o, float rate, float damage, int element);
// A meteor falling at (x, z).
void SpawnMeteor(const Actor* a, float x, float z);
// (random mod 60) x 0.1 - 3: a spot within 3 of the caster, from a fresh draw.
float RandomSpot();

// ---- move rows ---------------------------------------------------------------------------

// d added to the frame when it lies in the range.
struct FrameAdjust {
  Frames frames;
  float delta = 0;
};
// The effects of a move row, run at their place in its tick.
using MoveEffects = void (*)(Actor* a);
// The effects of a row whose one spawn is the charge flash, once in its window.
template <Frames kWindow>
void ChargeFlashOnce(Actor* a) {
  OneShots once(a);
  if (once.Fire(kWindow.Holds(a->frameTime))) SpawnChargeFlash(a);
  once.Close();
}
// A frame in the range jumps to the target.
struct FrameSkip {
  Frames frames;
  float to = 0;
};

// Character 0's sword moves, in the order of a tick: the base rate, the sounds (tested on the
// advanced frame), the effects, the adjustments, the segments one after the other (each tested
// on the frame the one before left: its extra rate, its lunge and its hit window, tested after
// the extra; outside the window the segment re-arms hitLanded), a late adjustment, the skip,
// the chain and the end.
enum class SwordHand : uint8_t { kLeft, kRight };  // attack points 0 and 1
enum class SwordPower : uint8_t { kSlash, kThrust };
struct SwordBlow {
  SwordHand hand = SwordHand::kLeft;
  float reach = 0;
  SwordPower power = SwordPower::kSlash;
  float factor = 1;  // of the sword's power
  int hitType = 0;
  float reactionSpeed = 0.06f;
};
struct SwordWindow {
  Frames frames;
  SwordBlow blow;
  bool bothHands = false;  // the other hand's blow on the same tick too
  SwordBlow other{};
};
struct SwordSegment {
  Frames range;
  float extra = 0;
  float lunge = 0;
  bool lungeInWindowOnly = false;
  std::array<SwordWindow, 3> windows{};  // the first that holds the frame strikes
};
struct SwordMove {
  float rate;
  std::array<Frames, 4> sounds{};
  MoveEffects effects = nullptr;  // the one-shot spawns
  std::array<FrameAdjust, 2> adjust{};
  std::array<SwordSegment, 4> segments{};
  FrameAdjust lateAdjust{};
  FrameSkip skip{};
  Frames chain{};  // none for the combos
  int ownRequest = 0;
  bool chainResetsPasses = false;
  float end = 0;
  bool clearsCharge = false;  // the charge moves empty the request too
};
bool RunSwordMove(Actor* a, const SwordMove& m);

// Character 1's moves, in the order of a tick: the base rate, the adjustments in order, the
// repeat flag's reset, the sounds, the lunges, the hit windows (the first that holds the frame
// applies its extra and its lunge and tries its blow while the flag is 0; a frame in no window
// but in a clear range clears the flag), the effects, the skip, the repeat, the chain and the
// end. Ranges are tested on the frame after the adjustments.
enum class StrikePoint : uint8_t { kLeftHand, kRightHand, kLeftShoe, kRightShoe, kHandsLeftFirst };
struct BodyBlow {
  StrikePoint point = StrikePoint::kLeftHand;
  float reach = 0;
  float power = 0;
  float reactionSpeed = 0;
  int hitType = 0;
};
struct BodyWindow {
  Frames frames;
  BodyBlow blow{};
  float extra = 0;
  float lunge = 0;
};
struct FrameLunge {
  Frames frames;
  float d = 0;
};
struct BodyMove {
  float rate;
  std::array<FrameAdjust, 3> adjust{};
  std::array<Frames, 3> sounds{};
  std::array<FrameLunge, 2> lunges{};
  std::array<BodyWindow, 3> windows{};
  std::array<Frames, 2> clear{};
  MoveEffects effects = nullptr;  // tested on the frame after the windows' extras
  FrameSkip skip{};
  // The kicks played twice: reset below the frame `again`, and past `repeatAfter` the first
  // pass goes back to `again`.
  int32_t* repeat = nullptr;
  float again = 0;
  float repeatAfter = 0;
  Frames chain{};
  int ownRequest = 0;
  float end = 0;
  bool clearsCharge = false;  // the charge moves empty the request too
};
// The strike of a tick: from the base rate to the clear ranges.
void StrikeStep(Actor* a, const BodyMove& m, int32_t& flag);
// The whole tick.
bool RunBodyMove(Actor* a, const BodyMove& m, int32_t& flag);
// The same move started by another request.
constexpr BodyMove WithRequest(BodyMove m, int request) {
  m.ownRequest = request;
  return m;
}
