// Every enemy attack motion against a table of its moves written out here, one row per
// handler: the frame fixes, the base advance, the range additions, lunges, hit windows with
// their blows, re-arm ranges, sounds and spawns, and the end. A small stepper plays each row
// tick by tick and the real motion runs beside it through the Motion state; the first tick
// where they part names the move, the field and both values.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "combat/effects.h"
#include "combat/enemies.h"
#include "combat/enemy_motions.h"
#include "combat/hits.h"
#include "engine/sound.h"
#include "fighter_fixture.h"

namespace {

// The slot in gActors that the fixture equips, Run ticks and both hooks expect as attacker and
// owner.
constexpr int kSlot = 2;
constexpr int kAttack = 13;  // keeps products of attack apart from the constant damages
// Lies beyond any frame in the table. As the default of lateFrom it keeps the late lunge from
// firing, and as an upper bound it leaves a span open-ended.
constexpr float kInf = 1e9f;
// The one sound id that Run counts; other sounds played during a tick don't affect the comparison.
constexpr int kSwingSound = 2;

// A range of frames, closed at both ends unless a flag opens one. The open ends let neighbouring
// ranges share a border without both claiming it: with C(103, 103.5) beside O(103.5, 105), frame
// 103.5 belongs to the first alone.
struct Span {
  float lo, hi;
  bool loOpen = false, hiOpen = false;
  bool Has(float f) const { return (loOpen ? f > lo : f >= lo) && (hiOpen ? f < hi : f <= hi); }
};
Span C(float lo, float hi) { return {lo, hi}; }                // [lo, hi]
Span LO(float lo, float hi) { return {lo, hi, true, false}; }  // (lo, hi]
Span HO(float lo, float hi) { return {lo, hi, false, true}; }  // [lo, hi)
Span O(float lo, float hi) { return {lo, hi, true, true}; }    // (lo, hi)
const Span kAll = C(-kInf, kInf);

struct EnemyBlow {
  int point;
  float reach, factor, reactionSpeed;
  int hitType;
  int element = 0;
};

enum class Op { Add, Window, Clear, Sound, Every, Once };

// One instruction of a row, carried out by Play. Which fields count depends on op; the builders
// below fill in those that matter and leave the rest at their defaults.
struct Step {
  Op op;
  // Tested against the frame as the earlier steps of the same tick left it, not as it stood when
  // the tick began.
  std::vector<Span> spans = {};  // the step applies on a frame in any of them
  float add = 0;                 // Add; Window: the extra advance before its test
  float lunge = 0;               // Add: on entering the block; Window: in the window
  float late = 0;                // Add: a further lunge from lateFrom on (after the addition)
  float lateFrom = kInf;
  EnemyBlow blow{};
  // The last Add means the nearest one before this step in the list, even if that one did not
  // apply while an earlier one did.
  bool gated = false;  // Window, Clear: only on a tick the last Add applied
  bool sweep = false;  // Window: the point moves out to 4 in front at frame 110 before the test
  std::vector<SpawnArgs> spawns = {};

  bool Has(float f) const {
    for (const Span& s : spans)
      if (s.Has(f)) return true;
    return false;
  }
};

Step Add(Span s, float add, float lunge = 0, float late = 0, float lateFrom = kInf) {
  return {.op = Op::Add, .spans = {s}, .add = add, .lunge = lunge, .late = late, .lateFrom = lateFrom};
}
// The extra advance comes after the span test but before the blow is recorded, so the blow carries
// the moved frame.
Step Win(std::vector<Span> s, EnemyBlow b, float lunge = 0, float extra = 0) {
  return {.op = Op::Window, .spans = std::move(s), .add = extra, .lunge = lunge, .blow = b};
}
Step GatedWin(std::vector<Span> s, EnemyBlow b) {
  return {.op = Op::Window, .spans = std::move(s), .blow = b, .gated = true};
}
Step Clear(std::vector<Span> s, bool gated = false) { return {.op = Op::Clear, .spans = std::move(s), .gated = gated}; }
Step Sound(std::vector<Span> s) { return {.op = Op::Sound, .spans = std::move(s)}; }
// Fires on each tick inside the span, unlike Once. It still sets the step flag that Once reads, so
// a Once whose range followed without a gap would stay silent.
Step Every(Span s, std::vector<SpawnArgs> g) { return {.op = Op::Every, .spans = {s}, .spawns = std::move(g)}; }
Step Once(Span s, std::vector<SpawnArgs> g) { return {.op = Op::Once, .spans = {s}, .spawns = std::move(g)}; }

// A correction of the frame before the base advance: if the frame compares with fixAt in the named
// way, it becomes fixTo.
enum class Fix { None, AtMost, AtLeast, Below };

// One row of the table. A tick applies the fix, then the base advance, then the steps in list
// order, and last the test against end. Steps move the frame as they go, so reordering them
// changes the result.
struct Move {
  const char* name;
  // Must equal 80 + 10 * motion for each entry that uses the row; the test checks this. A row that
  // plays in another frame range gets there through its fix.
  float start;
  Fix fix;
  float fixAt, fixTo;
  float base;
  std::vector<Step> steps;
  // Reached when the frame is at or above this value after all steps, in the same tick.
  float end;
};

// Power scaled by the enemy's attack: a factor of 0.5 gives 6.5 and a factor of 4 gives 52.
// Damages written as plain numbers, such as 20 or 60, do not depend on attack.
float Attack(float factor) { return static_cast<float>(kAttack) * factor; }

// Owner and reference frame are left unset here, because the spawn hook checks those two itself
// and FirstDifference does not compare them.
SpawnArgs Spawn(int kind, int builder, int parts, float rate, float size, float param, float x, float y, float z,
                float r, float g, float b, int texture, float damage = 0, int element = 0) {
  // clang-format off
  return {.kind = kind, .builder = builder, .partCount = parts, .rate = rate, .size = size, .param = param,
          .x = x, .y = y, .z = z, .r = r, .g = g, .b = b, .texture = texture, .damage = damage, .element = element};
  // clang-format on
}
// The order of the spawns in a list matters, here and in the builders below: FirstDifference pairs
// expected and actual spawns by index.
std::vector<SpawnArgs> ChargeFlash() {
  return {Spawn(20, 2, 15, 0.03f, 2, 6, 0, 1, 0, 0.7f, 1.0f, 0.9f, 18),
          Spawn(3, 5, 3, 0.01f, 1, 3, 0, 0, 0, 0.7f, 1.0f, 0.9f, 11)};
}
std::vector<SpawnArgs> BlueGather(int n) { return {Spawn(20, 2, n, 0.03f, 2, 6, 0, 1, 0, 0.7f, 0.7f, 1.0f, 18)}; }
// Three spawns at the same x and z. Only the first carries damage and an element. s and q are its
// size and param, while u is the param of the second.
std::vector<SpawnArgs> Ice(float x, float z, float s, float q, float u) {
  return {Spawn(19, 8, 20, 0.07f, s, q, x, 0, z, 0.8f, 0.8f, 1.0f, 17, Attack(1), 3),
          Spawn(5, 3, 30, 0.025f, 6, u, x, 0.2f, z, 0.9f, 0.9f, 1.0f, 21),
          Spawn(3, 1, 1, 0.005f, 6, 6, x, 0.2f, z, 0.9f, 0.9f, 1.0f, 10)};
}
SpawnArgs HolyBurst() { return Spawn(4, 3, 40, 0.025f, 6, 4, 0, 1.5f, 0, 1, 1, 1, 22); }
// Here r is the rate, not the red channel that the same letter means in Spawn. The colour is
// fixed, and a bomb does no damage unless the caller passes some.
SpawnArgs Bomb(float x, float y, float z, float r, float damage = 0, int element = 0) {
  return Spawn(16, 2, 20, r, 4, 1, x, y, z, 0.7f, 1.0f, 0.9f, 18, damage, element);
}
// Takes a by value, so the caller's list stays as it is. The spawns of a come first, then those of
// b.
std::vector<SpawnArgs> Join(std::vector<SpawnArgs> a, const std::vector<SpawnArgs>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
// Only the first of the three spawns carries damage, Attack(4) = 52, with element 1; the other two
// have zero damage.
std::vector<SpawnArgs> Pillars(float z) {
  return {Spawn(17, 5, 3, 0.01f, 0.8f, 3, 0, 0, z, 1.0f, 0.9f, 0.6f, 11, Attack(4), 1),
          Spawn(5, 2, 30, 0.03f, 4, 4, 0, 0.5f, z, 1.0f, 0.9f, 0.6f, 18),
          Spawn(3, 1, 1, 0.01f, 8, 8, 0, 0.5f, z, 1.0f, 0.9f, 0.6f, 10)};
}
// A missile with its burst of the same builder, height and colour.
std::vector<SpawnArgs> Missile(int builder, float rate, float size, float param, float y, float r, float g, float b,
                               int texture, float damage, int element) {
  // Damage and element go to the first spawn, which starts at z -1. The burst sits at z 0 and
  // carries neither.
  return {Spawn(11, builder, 20, rate, size, param, 0, y, -1, r, g, b, texture, damage, element),
          Spawn(4, builder, 40, 0.025f, 6, 4, 0, y, 0, r, g, b, texture)};
}

// The first-attack pattern: [83, 87] adds, the window [85, 86.5].
Move FirstStrike(const char* name, float base, Span block, float add, float lunge, EnemyBlow b, bool clearBefore,
                 bool flash = false) {
  Move m{name, 80, Fix::None, 0, 0, base, {Add(block, add)}, 90};
  // Pushed before the window, so the flash records the frame before any advance the window might
  // add.
  if (flash) m.steps.push_back(Once(C(80, 81), ChargeFlash()));
  m.steps.push_back(Win({C(85, 86.5f)}, b, lunge));
  // Half open, so frame 85 stays with the window. This clears a hit flag left set before the
  // strike.
  if (clearBefore) m.steps.push_back(Clear({HO(83, 85)}));
  // Open at 86.5 for the same reason. While the frame is in the window the flag stays set after a
  // landed blow, so the strike lands once.
  m.steps.push_back(Clear({LO(86.5f, 87)}));
  return m;
}
// From 95.5 in [93, 97] the lunge; the window [95.5, 96.5]; (96.5, 97] re-arms.
Move LateThrust(const char* name, float base, float lunge, float late, EnemyBlow b) {
  // clang-format off
  return {name, 90, Fix::None, 0, 0, base,
          {Add(C(93, 97), 0.1f, lunge, late, 95.5f), Win({C(95.5f, 96.5f)}, b), Clear({LO(96.5f, 97)})}, 100};
}
// The window [104.5, 106.5] with its lunge in [103, 107].
Move LowSweep(const char* name, float base, float add, EnemyBlow b) {
  return {name, 100, Fix::None, 0, 0, base,
          {Add(C(103, 107), add), Win({C(104.5f, 106.5f)}, b, 0.1f), Clear({LO(106.5f, 107)})}, 110};
  // clang-format on
}
// [93, 97] adds and lunges; its window; the rest of the block re-arms.
Move BlockWindow(const char* name, float start, Fix fix, float fixAt, float fixTo, float base, float add, float lunge,
                 float flashAt, Span window, EnemyBlow b) {
  // A flashAt of 0 means no flash. The last step clears over the whole block, window included;
  // that works because Play skips a Clear on a tick whose window applied, so in effect only the
  // rest of the block re-arms.
  Move m{name, start, fix, fixAt, fixTo, base, {Add(C(93, 97), add, lunge)}, 100};
  if (flashAt > 0) m.steps.push_back(Once(C(flashAt, flashAt + 1), ChargeFlash()));
  m.steps.push_back(Win({window}, b));
  m.steps.push_back(Clear({C(93, 97)}));
  return m;
}
// Seven windows half a frame wide, with re-arming gaps between them, so a landed blow is followed
// by another in the next window. Inside the block a tick advances 0.1 + 0.15 = 0.25, which is less
// than the 1.5 of a gap, so no gap can be jumped over.
Move Spin(const char* name, float lunge, float reach, bool flash) {
  Move m{name, 100, Fix::None, 0, 0, 0.1f, {Add(C(103, 117), 0.15f, lunge)}, 120};
  if (flash) m.steps.push_back(Once(C(100, 101), ChargeFlash()));
  // clang-format off
  m.steps.push_back(Win({C(103, 103.5f), C(105, 105.5f), C(107, 107.5f), C(109, 109.5f), C(111, 111.5f),
                         C(113, 113.5f), C(115, 115.5f)},
                        {2, reach, 0.5f, 0.08f, 0}));
  // There is no gap after the last window: once a blow lands in [115, 115.5] the flag stays set
  // until the move ends.
  m.steps.push_back(Clear({O(103.5f, 105), O(105.5f, 107), O(107.5f, 109), O(109.5f, 111), O(111.5f, 113),
                           O(113.5f, 115)}));
  // clang-format on
  return m;
}
Move TripleSlash(const char* name, float factor) {
  // The spans serve both as advance blocks and as hit windows. At most one Add applies per tick:
  // from the end of the first span, 105.7 + 0.12 = 105.82 is still short of 106, and from the
  // second, 109.7 + 0.15 = 109.85 is short of 110.
  const std::vector<Span> slashes = {C(104, 105.7f), C(106, 109.7f), C(110, 111.7f)};
  // clang-format off
  return {name, 100, Fix::None, 0, 0, 0.1f,
          {Add(slashes[0], 0.12f, 0.1f), Add(slashes[1], 0.15f, 0.1f), Add(slashes[2], 0.12f, 0.1f),
           Once(C(100, 101), ChargeFlash()), Win(slashes, {2, 1.0f, factor, 0.08f, 0}), Clear({C(104, 112)})},
          114};
  // clang-format on
}
Move Spit(const char* name, std::vector<SpawnArgs> missile, bool blow) {
  // With a base of 0.06 from frame 90, the gather runs at about 90.84, 90.90 and 90.96. The flag
  // it sets drops again on the next tick, at 91.02, so the missile can fire once near 92.94.
  Move m{name,
         90,
         Fix::None,
         0,
         0,
         0.06f,
         {Add(C(93, 97), 0.1f, 0, 0.05f, 95.5f), Every(C(90.8f, 91), BlueGather(15)), Once(C(92.9f, 93), missile)},
         100};
  if (blow) {
    // The span has no upper limit; the gate bounds it instead. The Add tests the frame before its
    // own advance, so a tick arriving at 96.95 still applies, moves to 97.05 and tests the hit
    // there. A closed bound of 97 would lose that blow.
    m.steps.push_back(GatedWin({C(95.5f, kInf)}, {1, 0.5f, 1.0f, 0.08f, 3}));
    m.steps.push_back(Clear({HO(93, 95.5f)}));
  }
  return m;
}
// The spell's range [105.8, 106] lies inside the strike window, so a tick that casts it can also
// test a hit. The Clear over the whole block relies on being skipped on window ticks.
Move PhantomCast(const char* name, int gather, std::vector<SpawnArgs> spell) {
  // clang-format off
  return {name, 100, Fix::None, 0, 0, 0.1f,
          {Add(C(103, 107), 0.1f), Every(C(100.8f, 101), BlueGather(gather)), Once(C(105.8f, 106), spell),
           Win({C(104, 106.5f)}, {2, 0.5f, 1.5f, 0.06f, 0}), Clear({C(103, 107)})},
          110};
}
// The ranges are offsets from start, so one shape serves rows that start at 90 and at 100. The
// missile's damage is a constant 20, not scaled by attack.
Move FireMissile(const char* name, float start, float size) {
  return {name, start, Fix::None, 0, 0, 0.1f,
          {Add(C(start + 3, start + 7), 0.14f), Once(C(start, start + 1), ChargeFlash()),
           Once(C(start + 3, start + 3.5f), Missile(3, 0.04f, size, 0.2f, 1.5f, 1, 1, 1, 19, 20, 1))},
          start + 10};
  // clang-format on
}

// Built on first use and not changed afterwards, so the pointers FindMove returns stay valid.
const std::vector<Move>& Moves() {
  static const std::vector<Move> moves = [] {
    std::vector<Move> v;
    // The strikes.
    v.push_back(FirstStrike("EnemyMotionZombie0", 0.08f, C(83, 87), 0.1f, 0, {0, 1.0f, 1, 0.06f, 0}, false));
    v.push_back(FirstStrike("EnemyMotionGhoul0", 0.08f, C(83, 87), 0.1f, 0, {0, 0.5f, 1, 0.06f, 0}, false));
    v.push_back(FirstStrike("EnemyMotionDullahan0", 0.12f, C(83, 87), 0.1f, 0.1f, {0, 0.5f, 1, 0.06f, 0}, true));
    // The advance block stops short of 86.5 here, while the window still includes it. From 86.5
    // on, only the base moves the frame.
    v.push_back(FirstStrike("EnemyMotionDeath0", 0.1f, HO(83, 86.5f), 0.1f, 0.1f, {0, 0.5f, 1, 0.06f, 0}, true));
    v.push_back(FirstStrike("EnemyMotionWendigo0", 0.1f, C(83, 87), 0.12f, 0.1f, {0, 0.5f, 1, 0.08f, 0}, false));
    v.push_back(FirstStrike("EnemyMotionMinotaur0", 0.1f, C(83, 87), 0.1f, 0.1f, {0, 1.0f, 1, 0.08f, 4}, false));
    // clang-format off
    v.push_back({"EnemyMotionEvilBeast0", 80, Fix::None, 0, 0, 0.1f,
                 {Win({C(83.5f, 84.5f)}, {0, 1.0f, 0.8f, 0.08f, 0}, 0.1f, 0.1f),
                  Win({C(85.5f, 86.5f)}, {0, 1.0f, 0.8f, 0.08f, 0}, 0.1f, 0.1f), Clear({C(83, 87)})},
                 90});
    // clang-format on
    for (bool strong : {false, true}) {
      Move m = FirstStrike(strong ? "EnemyMotionArvi21" : "EnemyMotionArvi1", 0.1f, C(83, 87), 0.15f,
                           strong ? 0.5f : 0.4f, {0, 1.0f, 1.5f, 0.08f, 4}, true, strong);
      // These two are second motions and so enter at 90, yet they play the [80, 90] strike. The
      // fix sends 90 back to 80 on the first tick. It cannot fire again, because a tick that
      // reaches 90 ends the move at once.
      m.start = 90;
      m.fix = Fix::AtLeast;
      m.fixAt = 90;
      m.fixTo = 80;
      v.push_back(m);
    }
    // clang-format off
    v.push_back(FirstStrike("EnemyMotionGrimoire0", 0.1f, C(83, 87), 0.15f, 0.3f, {0, 1.0f, 1.5f, 0.08f, 3}, true,
                            true));
    v.push_back(FirstStrike("EnemyMotionOrpheus0", 0.1f, C(83, 87), 0.15f, 0.2f, {0, 1.0f, 1.3f, 0.08f, 3}, true,
                            true));
    // No Add here: each window brings its own advance, so a tick in the first moves 0.12 + 0.12 =
    // 0.24. The Clear over all frames re-arms on any tick outside both windows, which lets the
    // second blow land after the first.
    v.push_back({"EnemyMotionIgis0", 80, Fix::None, 0, 0, 0.12f,
                 {Once(C(80, 80.2f), ChargeFlash()), Win({C(82, 83.8f)}, {0, 1.0f, 1, 0.08f, 0}, 0.1f, 0.12f),
                  Win({C(85, 86.8f)}, {0, 1.0f, 1, 0.08f, 3}, 0.15f, 0.16f), Clear({kAll})},
                 90});
    v.push_back({"EnemyMotionRuin0", 80, Fix::None, 0, 0, 0.15f,
                 {Once(C(80, 80.2f), ChargeFlash()), Win({C(83, 84)}, {0, 1.0f, 1.5f, 0.08f, 5}, 0.1f, 0.15f),
                  Clear({kAll})},
                 90});
    // clang-format on
    v.push_back(LateThrust("EnemyMotionDeath1", 0.08f, 0, 0.4f, {1, 0.5f, 1.2f, 0.08f, 3}));
    v.push_back(LateThrust("EnemyMotionIcePhantom1", 0.08f, 0, 0.4f, {2, 0.5f, 1.2f, 0.08f, 3}));
    v.push_back(LateThrust("EnemyMotionMinotaur1", 0.08f, 0, 0.4f, {1, 0.5f, 1.2f, 0.08f, 5}));
    v.push_back(LateThrust("EnemyMotionZombieKnight1", 0.1f, 0, 0.5f, {1, 0.8f, 1.2f, 0.08f, 2}));
    v.push_back(LateThrust("EnemyMotionWendigo1", 0.1f, 0.2f, 0.2f, {1, 0.8f, 1.2f, 0.08f, 2}));
    v.push_back(BlockWindow("EnemyMotionEvilBeast1", 90, Fix::None, 0, 0, 0.1f, 0.05f, 0.2f, 0, C(95, 96.5f),
                            {1, 0.5f, 1.2f, 0.08f, 3}));
    // A first motion that plays in [90, 100]: entered at 80, it jumps to 90 and the first tick
    // ends at 90.08. That is above 90, so the fix does not apply again.
    v.push_back(BlockWindow("EnemyMotionArvi0", 80, Fix::AtMost, 90, 90, 0.08f, 0.2f, 0.1f, 0, C(95, 96.5f),
                            {1, 1.0f, 1.2f, 0.08f, 7}));
    v.push_back(BlockWindow("EnemyMotionArvi20", 80, Fix::AtMost, 90, 90, 0.08f, 0.2f, 0.1f, 90, C(95, 96.5f),
                            {1, 1.0f, 1.2f, 0.08f, 7}));
    v.push_back(BlockWindow("EnemyMotionGrimoire21", 90, Fix::None, 0, 0, 0.1f, 0.1f, 0.3f, 90, C(95, 96.5f),
                            {1, 1.0f, 1.5f, 0.08f, 3}));
    // clang-format off
    v.push_back({"EnemyMotionIgis1", 90, Fix::None, 0, 0, 0.08f,
                 {Once(C(90, 90.2f), ChargeFlash()), Win({C(93, 97)}, {1, 1.0f, 1.2f, 0.08f, 7}, 0.2f, 0.1f),
                  Clear({kAll})},
                 100});
    v.push_back(LowSweep("EnemyMotionZombie2", 0.08f, 0.1f, {2, 0.5f, 1.5f, 0.08f, 3}));
    v.push_back(LowSweep("EnemyMotionWendigo2", 0.1f, 0.12f, {2, 0.5f, 1.5f, 0.08f, 3}));
    v.push_back(LowSweep("EnemyMotionMinotaur2", 0.1f, 0.1f, {2, 1.0f, 1.5f, 0.08f, 7}));
    v.push_back({"EnemyMotionEvilBeast2", 100, Fix::None, 0, 0, 0.1f,
                 {Add(C(103, 107), 0.2f), Win({C(105, 107)}, {2, 1.0f, 1.5f, 0.08f, 7}, 0.1f), Clear({C(103, 107)})},
                 110});
    // Two blows with different factors and hit types. The second can land after the first because
    // (106.5, 107] clears the flag; a tick there advances 0.1 + 0.12 = 0.22, so the half-frame
    // range cannot be skipped.
    v.push_back({"EnemyMotionDullahan2", 100, Fix::None, 0, 0, 0.1f,
                 {Add(C(103, 107), 0.12f), Add(C(109, 112), 0.12f),
                  Win({C(105, 106.5f)}, {2, 0.5f, 0.8f, 0.08f, 0}, 0.05f),
                  Win({C(109, 111.5f)}, {2, 0.5f, 1.3f, 0.08f, 2}, 0.05f),
                  Clear({HO(103, 105), LO(106.5f, 107), LO(111.5f, 112)})},
                 115});
    v.push_back({"EnemyMotionOrpheus22", 100, Fix::None, 0, 0, 0.1f,
                 {Add(C(103, 107), 0.1f, 0.3f), Once(C(100, 101), ChargeFlash()),
                  Win({C(106.5f, 107.5f)}, {2, 1.0f, 0.5f, 0.08f, 0}), Clear({kAll})},
                 110});
    // clang-format on
    v.push_back(TripleSlash("EnemyMotionGrimoire2", 0.5f));
    v.push_back(TripleSlash("EnemyMotionOrpheus2", 1.5f));
    v.push_back(Spin("EnemyMotionArvi2", 0.1f, 3.0f, false));
    v.push_back(Spin("EnemyMotionArvi22", 0.15f, 4.0f, true));
    // clang-format off
    {
      Move m{"EnemyMotionDeath2", 100, Fix::None, 0, 0, 0.1f,
             {Add(C(103, 117), 0.1f),
              Win({C(103, 104), C(105, 106), C(107, 108), C(109, 110), C(111, 112), C(113, 114), C(115, 116)},
                  {2, 1.5f, 0.3f, 0.08f, 0}),
              Clear({O(104, 105), O(106, 107), O(108, 109), O(110, 111), O(112, 113), O(114, 115)})},
             120};
      // Win has no parameter for the sweep, so it is set by index: the window must stay the second
      // step of this row.
      m.steps[1].sweep = true;
      v.push_back(m);
    }
    // clang-format on
    // The projectiles and the strikes through effects.
    v.push_back(Spit("EnemyMotionZombie1", Missile(2, 0.04f, 6, 0.1f, 1, 0.8f, 1.0f, 0.8f, 14, Attack(1), 0), false));
    v.push_back(Spit("EnemyMotionGhoul1", Missile(2, 0.02f, 8, 0.15f, 1, 1.0f, 0.8f, 0.9f, 14, Attack(1), 0), true));
    // clang-format off
    v.push_back({"EnemyMotionDullahan1", 90, Fix::None, 0, 0, 0.06f,
                 {Add(C(93, 97), 0.1f, 0, 0.05f, 95.5f), Every(C(90.8f, 91), BlueGather(15)),
                  Once(C(92.9f, 93), {Spawn(14, 7, 20, 0.02f, 10, 1, 0, 0.2f, -1.5f, 0.7f, 0.7f, 1.0f, 16, Attack(1), 2),
                                      Spawn(15, 2, 10, 0.02f, 10, 1.5f, 0, 0.4f, -1.5f, 1.0f, 0.9f, 0.7f, 18, 0.07f)}),
                  Win({C(95.5f, 96.5f)}, {1, 0.5f, 1, 0.08f, 3}), Clear({LO(96.5f, 97)})},
                 100});
    // clang-format on
    v.push_back(PhantomCast("EnemyMotionIcePhantom2", 30, Ice(0, -2, 1.5f, 1.5f, 3)));
    v.push_back(PhantomCast("EnemyMotionRedPhantom2", 15, Missile(3, 0.02f, 8, 0.15f, 1, 1, 1, 1, 19, Attack(1), 1)));
    v.push_back(FireMissile("EnemyMotionGrimoire1", 90, 8));
    v.push_back(FireMissile("EnemyMotionOrpheus1", 90, 15));
    v.push_back(FireMissile("EnemyMotionGrimoire22", 100, 15));
    // clang-format off
    v.push_back({"EnemyMotionIgis2", 100, Fix::None, 0, 0, 0.12f,
                 {Add(C(103, 107), 0.12f), Once(C(100.2f, 100.5f), ChargeFlash()),
                  Once(C(105.2f, 105.5f), {Bomb(3, 1, -3.5f, 0.03f), Bomb(-3, 1, -3.5f, 0.03f), Bomb(2.6f, 3.4f, -3.5f, 0.03f),
                                           Bomb(-2.6f, 3.4f, -3.5f, 0.03f), Bomb(0, 4, -3.5f, 0.03f, Attack(3), 4),
                                           HolyBurst()})},
                 110});
    // clang-format on
    {
      // One cut of the four-cut move: when its sound plays, where it advances and lunges, where it
      // tests hits, and with what blow.
      struct Cut {
        Span sound, block, window;
        float factor;
        int type;
      };
      const Cut cuts[] = {{C(91, 91.13f), C(91, 93), C(92, 92.5f), 1.0f, 0},
                          {C(94, 94.13f), C(94, 96), C(94.5f, 95.8f), 0.8f, 0},
                          {C(97, 97.2f), C(97, 99), C(97.8f, 98.8f), 1.2f, 0},
                          {C(100.5f, 100.7f), C(100.5f, 103), C(100.5f, 102.5f), 1.5f, 2}};
      Move m{"EnemyMotionRuin1", 90, Fix::None, 0, 0, 0.07f, {}, 105};
      // Each cut adds its sound, advance, window and clear in that order, so the gated steps look
      // at their own cut's Add. The sound is tested before the advance: in the first cut the 15th
      // tick arrives at 91.05 and sounds, the Add moves it to 91.15, and the next tick arrives at
      // 91.22, past 91.13.
      for (int i = 0; i < 4; ++i) {
        m.steps.push_back(Sound({cuts[i].sound}));
        // Comes before the cut's own Add, so that the gate depends on the cut's block and not on
        // this wider one. From 100.5 on both apply, and a tick advances 0.07 + 0.05 + 0.1 = 0.22.
        if (i == 3) m.steps.push_back(Add(C(99.5f, 103), 0.05f));
        m.steps.push_back(Add(cuts[i].block, 0.1f, 0.1f));
        m.steps.push_back(GatedWin({cuts[i].window}, {0, 1.0f, cuts[i].factor, 0.06f, cuts[i].type, 4}));
        m.steps.push_back(Clear({cuts[i].block}, true));
      }
      v.push_back(m);
    }
    // clang-format off
    v.push_back({"EnemyMotionRuin2", 100, Fix::Below, 110, 110, 0.075f,
                 {Sound({C(113, 113.2f), C(115, 115.3f), C(117, 117.3f), C(119, 119.3f), C(121, 121.3f),
                         C(123, 123.3f)}),
                  Add(C(113, 123.5f), 0.125f, 0.1f), Once(C(110, 111), ChargeFlash()),
                  GatedWin({C(113, 113.5f), C(115, 115.5f), C(117, 117.5f), C(119, 119.5f), C(121, 121.5f),
                            C(123, 123.5f)},
                           {2, 3.5f, 0.5f, 0.08f, 0}),
                  Clear({O(113.5f, 115), O(115.5f, 117), O(117.5f, 119), O(119.5f, 121), O(121.5f, 123)}, true)},
                 125});
    // The three pillar ranges share one step flag. Each fires because the frame spends at least
    // one tick between them: the narrowest gap, 88.5 to 89, is wider than the 0.12 step. Touching
    // ranges would leave the later one silent.
    v.push_back({"EnemyMotionGeorubatos0", 80, Fix::None, 0, 0, 0.12f,
                 {Add(C(83, 87), 0.14f), Once(C(80, 81), ChargeFlash()), Once(C(85, 85.5f), Pillars(-2)),
                  Once(C(88, 88.5f), Pillars(-4)), Once(C(89, 89.5f), Pillars(-6))},
                 90});
    v.push_back({"EnemyMotionGeorubatos1", 90, Fix::None, 0, 0, 0.12f,
                 {Add(C(93, 97), 0.14f), Once(C(90, 91), ChargeFlash()),
                  Once(C(95, 95.5f), {Bomb(0, 5, -2, 0.02f, 60, 4), Bomb(3.5f, 3.5f, -2, 0.02f),
                                      Bomb(-3.5f, 3.5f, -2, 0.02f), HolyBurst()}),
                  Once(C(98, 98.5f), {Bomb(1.3f, 4.8f, -5, 0.03f, 60, 4), Bomb(-1.3f, 4.8f, -5, 0.03f),
                                      Bomb(4.3f, 2.5f, -5, 0.03f), Bomb(-4.3f, 2.5f, -5, 0.03f), HolyBurst()}),
                  Once(C(99, 99.5f), {Bomb(2.5f, 4.3f, -8, 0.03f, 60, 4), Bomb(-2.5f, 4.3f, -8, 0.03f),
                                      Bomb(4.8f, 1.3f, -8, 0.03f), Bomb(-4.8f, 1.3f, -8, 0.03f), HolyBurst()})},
                 100});
    // The two later casts join a right and a left group into one list, so six spawns are expected
    // on a single tick, the right side first.
    v.push_back({"EnemyMotionGeorubatos2", 100, Fix::None, 0, 0, 0.12f,
                 {Add(C(103, 107), 0.14f), Once(C(100, 101), ChargeFlash()), Once(C(105, 105.5f), Ice(0, -2.5f, 3, 2, 4.5f)),
                  Once(C(108, 108.5f), Join(Ice(2, -2, 2.5f, 2, 4.5f), Ice(-2, -2, 2.5f, 2, 4.5f))),
                  Once(C(109, 109.5f), Join(Ice(2.5f, 0, 2, 2, 4.5f), Ice(-2.5f, 0, 2, 2, 4.5f)))},
                 110});
    // clang-format on
    return v;
  }();
  return moves;
}

// The handler of each kind's three motions.
const char* const kAssignment[kEnemyKindCount][3] = {
    {"EnemyMotionZombie0", "EnemyMotionZombie1", "EnemyMotionZombie2"},
    {"EnemyMotionGhoul0", "EnemyMotionGhoul1", "EnemyMotionZombie2"},
    {"EnemyMotionDullahan0", "EnemyMotionDullahan1", "EnemyMotionDullahan2"},
    {"EnemyMotionDeath0", "EnemyMotionDeath1", "EnemyMotionDeath2"},
    {"EnemyMotionDeath0", "EnemyMotionIcePhantom1", "EnemyMotionIcePhantom2"},
    {"EnemyMotionDeath0", "EnemyMotionIcePhantom1", "EnemyMotionRedPhantom2"},
    {"EnemyMotionWendigo0", "EnemyMotionWendigo1", "EnemyMotionWendigo2"},
    {"EnemyMotionWendigo0", "EnemyMotionZombieKnight1", "EnemyMotionWendigo2"},
    {"EnemyMotionMinotaur0", "EnemyMotionMinotaur1", "EnemyMotionMinotaur2"},
    {"EnemyMotionMinotaur0", "EnemyMotionMinotaur1", "EnemyMotionMinotaur2"},
    {"EnemyMotionEvilBeast0", "EnemyMotionEvilBeast1", "EnemyMotionEvilBeast2"},
    {"EnemyMotionArvi0", "EnemyMotionArvi1", "EnemyMotionArvi2"},
    {"EnemyMotionArvi20", "EnemyMotionArvi21", "EnemyMotionArvi22"},
    {"EnemyMotionGrimoire0", "EnemyMotionGrimoire1", "EnemyMotionGrimoire2"},
    {"EnemyMotionGrimoire0", "EnemyMotionGrimoire21", "EnemyMotionGrimoire22"},
    {"EnemyMotionOrpheus0", "EnemyMotionOrpheus1", "EnemyMotionOrpheus2"},
    {"EnemyMotionGrimoire0", "EnemyMotionOrpheus1", "EnemyMotionOrpheus22"},
    {"EnemyMotionIgis0", "EnemyMotionIgis1", "EnemyMotionIgis2"},
    {"EnemyMotionRuin0", "EnemyMotionRuin1", "EnemyMotionRuin2"},
    {"EnemyMotionGeorubatos0", "EnemyMotionGeorubatos1", "EnemyMotionGeorubatos2"},
};

// Compares text rather than pointers. Returns null for an unknown name, which the test rules out
// for every assigned name before it dereferences a result.
const Move* FindMove(const std::string& name) {
  for (const Move& m : Moves())
    if (name == m.name) return &m;
  return nullptr;
}

// One call of the hit test. pointZ is NAN in the expected record when the row says nothing about
// the point's position, and FirstDifference then skips it.
struct HitRec {
  float frame;
  int point;
  float reach, power, reactionSpeed;
  int element, hitType;
  float pointZ;  // where the point stood on the body at the call
};
struct SpawnRec {
  float frame;
  SpawnArgs args;
};
// What one tick did, filled by Play for the expected side and by Run with the hooks for the real
// one. The posed frame is the one after the fix and before any advance.
struct TickRec {
  float posed = 0;
  float after = 0;  // the frame after the tick (1 once the motion has ended)
  bool ended = false;
  float lunge = 0;
  int sounds = 0;
  std::vector<HitRec> hits;
  std::vector<SpawnRec> spawns;
};

// The row played by itself: every call of the hit test hits when `landing`.
std::vector<TickRec> Play(const Move& m, float start, bool landing, float* lastPointZ) {
  std::vector<TickRec> ticks;
  float f = start;
  // These two carry over from tick to tick, as the actor's own fields of the same names do, and
  // start at 0 just as Run sets them.
  int hitLanded = 0, stepFlag = 0;
  // The cap ends a row that would not reach its end frame; Run has the same limit.
  for (int t = 0; t < 1000; ++t) {
    TickRec r;
    if ((m.fix == Fix::AtMost && f <= m.fixAt) || (m.fix == Fix::AtLeast && f >= m.fixAt) ||
        (m.fix == Fix::Below && f < m.fixAt))
      f = m.fixTo;
    // Taken here because the pose uses the frame before this tick's advance.
    r.posed = f;
    f += m.base;
    // All four describe a single tick and start afresh with each one.
    bool added = false, windowed = false, onceRange = false, hasOnce = false;
    for (const Step& s : m.steps) {
      switch (s.op) {
        case Op::Add:
          // Overwritten by each Add, also with false, so a gated step sees the nearest Add before
          // it.
          added = s.Has(f);
          if (added) {
            f += s.add;
            r.lunge += s.lunge;
            // Tested after the addition: a tick that enters at 95.42 and adds 0.1 stands at 95.52
            // and already gets the late lunge from 95.5.
            if (f >= s.lateFrom) r.lunge += s.late;
          }
          break;
        case Op::Window:
          if ((s.gated && !added) || !s.Has(f)) break;
          // Set even when the blow has already landed. Otherwise a Clear spanning the window would
          // drop the flag in the middle of it and the same strike would land again.
          windowed = true;
          f += s.add;
          r.lunge += s.lunge;
          // At frame 103 the point is at 3.5 - 4 = -0.5, at 110 it is furthest out at -4, and at
          // 116 it is back at -1. It moves on window ticks whether or not a hit is tested, and the
          // last value is compared once the run is over.
          if (s.sweep) *lastPointZ = std::fabs(110.0f - f) * 0.5f - 4.0f;
          // When nothing lands, the flag stays 0 and each window tick records a call. When hits
          // land, the first call blocks the others until a Clear.
          if (hitLanded == 0) {
            r.hits.push_back({f, s.blow.point, s.blow.reach, Attack(s.blow.factor), s.blow.reactionSpeed,
                              s.blow.element, s.blow.hitType, s.sweep ? *lastPointZ : NAN});
            if (landing) hitLanded = 1;
          }
          break;
        case Op::Clear:
          // Not reached in effect on a tick whose window applied, even if the window's advance has
          // carried the frame into this span.
          if ((!s.gated || added) && !windowed && s.Has(f)) hitLanded = 0;
          break;
        case Op::Sound:
          if (s.Has(f)) ++r.sounds;
          break;
        case Op::Every:
        case Op::Once:
          hasOnce = true;
          if (!s.Has(f)) break;
          // Set before the flag check, so staying inside a Once range holds the flag even on ticks
          // that spawn nothing.
          onceRange = true;
          if (s.op == Op::Once && stepFlag != 0) break;
          stepFlag = 1;
          for (const SpawnArgs& a : s.spawns) r.spawns.push_back({f, a});
          break;
      }
    }
    // One flag serves all timed spawns of a row. It drops only on a tick outside every one of
    // their ranges, and rows without such steps leave it alone.
    if (hasOnce && !onceRange) stepFlag = 0;
    r.ended = f >= m.end;
    // A finished motion leaves the frame at 1, not at the value that passed the end.
    r.after = r.ended ? 1.0f : f;
    ticks.push_back(r);
    if (r.ended) break;
  }
  return ticks;
}

// The tolerance is absolute up to 1 and relative above: 0.00001 for a small lunge, about 0.001 for
// a frame near 100. A NAN on either side compares as different.
bool Near(float a, float b) { return std::fabs(a - b) <= 1e-5f * std::max(1.0f, std::fabs(b)); }

// Runs the real motion on one actor and records it in the same form as Play. The hooks write into
// current_ while Tick runs, and Run stores it after each tick.
class EnemyMoveTable : public fixture::Fighters {
 protected:
  void SetUp() override {
    Fighters::SetUp();
    Actor& e = gActors[kSlot];
    // The three points hang from the body frame, so their positions are read and set relative to
    // it. The fixture holds these references and releases them in TearDown.
    for (auto*& p : e.attackPoint) p = plat::Frame::Create(e.bodyFrame);
    e.active = 1;
    e.attack = kAttack;
    // Records the call instead of judging it and reports the outcome the run asks for: 0 for a
    // landed hit, 1 for a miss. The lambda keeps a pointer to the fixture, so TearDown has to
    // remove it.
    SetAttackHitHook([this](const AttackHitCall& c) {
      const Actor& a = gActors[kSlot];
      // Stays -1 when the frame passed is none of the actor's three points, which then shows up as
      // an attack point difference.
      int point = -1;
      for (int i = 0; i < 3; ++i)
        if (c.attackPoint == a.attackPoint[i]) point = i;
      plat::Vec3 p{};
      if (c.attackPoint) c.attackPoint->GetPosition(a.bodyFrame, &p);
      hitAttackerOk_ = hitAttackerOk_ && c.attacker == kSlot;
      current_.hits.push_back({a.frameTime, point, c.reach, c.power, c.reactionSpeed, c.element, c.hitType, p.z});
      return static_cast<uint8_t>(landing_ ? 0 : 1);
    });
    SetSpawnEffectSeam([this](const SpawnArgs& s) {
      // Once false, stays false: a single wrong owner or frame in any run fails the check at the
      // end of the test.
      spawnOwnerOk_ = spawnOwnerOk_ && s.owner == kSlot && s.refFrame == gActors[kSlot].bodyFrame;
      current_.spawns.push_back({gActors[kSlot].frameTime, s});
      return false;
    });
  }
  void TearDown() override {
    RecordPlayedSounds(false);
    SetAttackHitHook({});
    SetSpawnEffectSeam({});
    // Released before the base class tears down the fighters, while the actor still holds its
    // pointers.
    for (auto*& p : gActors[kSlot].attackPoint) {
      p->Release();
      p = nullptr;
    }
    Fighters::TearDown();
  }

  // The entry started as the enemy AI starts it, run through the Motion state.
  std::vector<TickRec> Run(int kind, int motion, bool landing, float* lastPointZ) {
    Actor& e = gActors[kSlot];
    // Position and points are reset for each run, so a lunge or a sweep from the run before does
    // not carry over.
    e.bodyFrame->SetPosition(gWorldFrame, 0, 0, 0);
    e.bodyFrame->SetOrientation(gWorldFrame, 0, 0, 1, 0, 1, 0);
    // The z of -1.5 matches the starting value the test gives Play; a move that does not sweep
    // must leave point 2 there.
    for (auto* p : e.attackPoint) p->SetPosition(e.bodyFrame, 0, 1, -1.5f);
    e.kind = kind;
    e.motion = motion;
    e.state = kStateMotion;
    e.frameTime = 80.0f + 10.0f * static_cast<float>(motion);
    e.hitLanded = 0;
    e.stepFlag = 0;
    landing_ = landing;
    std::vector<TickRec> ticks;
    while (e.state == kStateMotion && ticks.size() < 1000) {
      // Must come before Tick, since the hooks append to this record during it.
      current_ = {};
      const plat::Vec3 before = fixture::WorldPosition(kSlot);
      // Recording is on around Tick alone, so the sounds counted belong to this tick.
      RecordPlayedSounds(true);
      Tick(kSlot);
      for (int id : PlayedSounds()) current_.sounds += id == kSwingSound;
      RecordPlayedSounds(false);
      const plat::Vec3 after = fixture::WorldPosition(kSlot);
      current_.lunge = before.z - after.z;  // the body faces -z
      // Keeps the largest sideways step over all runs; the test checks it once at the end.
      lunge_x_ = std::max(lunge_x_, std::fabs(after.x - before.x));
      current_.posed = PosedAt(kSlot);
      current_.ended = e.state != kStateMotion;
      current_.after = e.frameTime;
      ticks.push_back(current_);
    }
    plat::Vec3 p{};
    e.attackPoint[2]->GetPosition(e.bodyFrame, &p);
    *lastPointZ = p.z;
    return ticks;
  }

  bool landing_ = false;
  bool hitAttackerOk_ = true;
  bool spawnOwnerOk_ = true;
  float lunge_x_ = 0;
  TickRec current_;
};

// The first field where the played row and the run part, or an empty string.
std::string FirstDifference(const std::vector<TickRec>& want, const std::vector<TickRec>& got) {
  std::ostringstream o;
  // Ticks are numbered from 1 in the message. The generic parameters let one lambda print floats,
  // ints, bools and sizes, and each call is returned at once, so the stream holds a single
  // message.
  auto diff = [&](size_t t, const std::string& field, auto expected, auto actual) {
    o << "tick " << t + 1 << " (posed at " << (t < want.size() ? want[t].posed : 0) << "): " << field << ": expected "
      << expected << ", actual " << actual;
    return o.str();
  };
  for (size_t t = 0; t < std::min(want.size(), got.size()); ++t) {
    const TickRec& w = want[t];
    const TickRec& g = got[t];
    // Uses a fixed tolerance of 0.001, unlike the other frame comparisons.
    if (std::fabs(w.posed - g.posed) > 1e-3f) return diff(t, "posed frame", w.posed, g.posed);
    if (!Near(w.after, g.after)) return diff(t, "frame after the tick", w.after, g.after);
    if (w.ended != g.ended) return diff(t, "ended", w.ended, g.ended);
    if (!Near(w.lunge, g.lunge)) return diff(t, "lunge", w.lunge, g.lunge);
    if (w.sounds != g.sounds) return diff(t, "swing sounds", w.sounds, g.sounds);
    // Counts are compared first, so the loop below can index both lists safely. The spawns are
    // handled the same way.
    if (w.hits.size() != g.hits.size()) return diff(t, "hit calls", w.hits.size(), g.hits.size());
    for (size_t i = 0; i < w.hits.size(); ++i) {
      const HitRec& a = w.hits[i];
      const HitRec& b = g.hits[i];
      const std::string h = "hit " + std::to_string(i) + " ";
      if (!Near(a.frame, b.frame)) return diff(t, h + "frame", a.frame, b.frame);
      if (a.point != b.point) return diff(t, h + "attack point", a.point, b.point);
      if (!Near(a.reach, b.reach)) return diff(t, h + "reach", a.reach, b.reach);
      if (!Near(a.power, b.power)) return diff(t, h + "power", a.power, b.power);
      if (!Near(a.reactionSpeed, b.reactionSpeed))
        return diff(t, h + "reaction speed", a.reactionSpeed, b.reactionSpeed);
      if (a.element != b.element) return diff(t, h + "element", a.element, b.element);
      if (a.hitType != b.hitType) return diff(t, h + "hit type", a.hitType, b.hitType);
      if (!std::isnan(a.pointZ) && !Near(a.pointZ, b.pointZ)) return diff(t, h + "point z", a.pointZ, b.pointZ);
    }
    if (w.spawns.size() != g.spawns.size()) return diff(t, "spawns", w.spawns.size(), g.spawns.size());
    for (size_t i = 0; i < w.spawns.size(); ++i) {
      const SpawnArgs& a = w.spawns[i].args;
      const SpawnArgs& b = g.spawns[i].args;
      const std::string s = "spawn " + std::to_string(i) + " (kind " + std::to_string(a.kind) + ") ";
      if (!Near(w.spawns[i].frame, g.spawns[i].frame))
        return diff(t, s + "frame", w.spawns[i].frame, g.spawns[i].frame);
      // The value arrays and their name arrays are matched by index, and the loop bounds are
      // written out, so a new field has to be added to all three and to the bound.
      const int wi[] = {a.kind, a.builder, a.partCount, a.texture, a.element};
      const int gi[] = {b.kind, b.builder, b.partCount, b.texture, b.element};
      const char* ni[] = {"kind", "builder", "part count", "texture", "element"};
      for (int k = 0; k < 5; ++k)
        if (wi[k] != gi[k]) return diff(t, s + ni[k], wi[k], gi[k]);
      const float wf[] = {a.rate, a.size, a.param, a.x, a.y, a.z, a.r, a.g, a.b, a.damage};
      const float gf[] = {b.rate, b.size, b.param, b.x, b.y, b.z, b.r, b.g, b.b, b.damage};
      const char* nf[] = {"rate", "size", "param", "x", "y", "z", "red", "green", "blue", "damage"};
      for (int k = 0; k < 10; ++k)
        if (!Near(wf[k], gf[k])) return diff(t, s + nf[k], wf[k], gf[k]);
    }
  }
  if (want.size() != got.size()) {
    // Both lists hold at least one tick, since Play and Run each store one before they can stop,
    // so t - 1 is a valid index: the last tick they share.
    const size_t t = std::min(want.size(), got.size());
    return diff(t - 1, "ticks to the end", want.size(), got.size());
  }
  return "";
}

TEST_F(EnemyMoveTable, EveryEntryRunsItsRowTickByTick) {
  // An assert rather than an expect: the loops below dereference FindMove without a check, so a
  // missing row must stop the test here.
  for (const auto& row : kAssignment)
    for (const char* name : row) ASSERT_NE(FindMove(name), nullptr) << name;
  // The opposite direction: a row that no entry names would otherwise never be played, and a
  // mistake in it would go unnoticed.
  for (const Move& m : Moves()) {
    bool used = false;
    for (const auto& row : kAssignment)
      for (const char* name : row) used = used || m.name == std::string(name);
    EXPECT_TRUE(used) << m.name << " has no entry";
  }

  for (int kind = 0; kind < kEnemyKindCount; ++kind) {
    for (int motion = 0; motion < 3; ++motion) {
      const Move& m = *FindMove(kAssignment[kind][motion]);
      const float start = 80.0f + 10.0f * static_cast<float>(motion);
      EXPECT_EQ(m.start, start) << m.name << " is started from motion " << motion;
      // Both outcomes are needed. Misses show the full extent of each window, as every tick in it
      // calls the hit test; landed hits show the blocking after a blow and where it re-arms.
      for (bool landing : {false, true}) {
        const std::string at = std::string(m.name) + " (kind " + std::to_string(kind) + " motion " +
                               std::to_string(motion) + (landing ? ", every hit lands" : ", no hit lands") + ")";
        // Play changes wantZ only for a sweeping row, while Run overwrites gotZ in any case.
        float wantZ = -1.5f, gotZ = 0;
        const std::vector<TickRec> want = Play(m, start, landing, &wantZ);
        const std::vector<TickRec> got = Run(kind, motion, landing, &gotZ);
        const std::string d = FirstDifference(want, got);
        // Expect lets the remaining entries run after a failure, so one run can name several
        // broken moves.
        EXPECT_EQ(d, "") << at << " " << d;
        EXPECT_TRUE(Near(wantZ, gotZ)) << at << " attack point 2 left at z " << gotZ << ", expected " << wantZ;
        EXPECT_EQ(gActors[kSlot].frameTime, 1.0f) << at;
        EXPECT_EQ(gActors[kSlot].state, kStateIdle) << at;
      }
    }
  }
  // These three were gathered over all entries and both outcomes, so they are checked once, after
  // the loops.
  EXPECT_TRUE(hitAttackerOk_) << "every hit call names the enemy's slot";
  EXPECT_TRUE(spawnOwnerOk_) << "every spawn is owned by the enemy and placed on its body";
  EXPECT_LT(lunge_x_, 1e-4f) << "lunges go straight ahead";
}

}  // namespace
