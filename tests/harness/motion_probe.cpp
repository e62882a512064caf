/*
 * Plays attack motions tick by tick on a small stage and writes down, as text, what each tick did:
 * frame time, pose, sounds, hits, effects, movement and changed fields. TraceOf picks the cases
 * for a table; a fighter case resets the motion globals and the random seed, places the fighters,
 * starts the motion and passes it to RunAndWrite. The fighters and frames live in the game's
 * globals, which Stage fills and clears again, so only one Stage may exist at a time. Hooks catch
 * the hits and effects, which lets a case decide whether its hits land.
 */
#include "harness/motion_probe.h"

#include <array>
#include <vector>

#include "combat/actor.h"
#include "combat/actor_states.h"
#include "combat/attack_input.h"
#include "combat/effect_pool.h"
#include "combat/enemies.h"
#include "combat/hits.h"
#include "combat/motion_tables.h"
#include "combat/motions_char1.h"
#include "combat/swords.h"
#include "engine/options.h"
#include "engine/graph_root.h"
#include "engine/sound.h"
#include "harness/trace_compare.h"
#include "platform/random.h"
#include "platform/rm_animation.h"
#include "platform/rm_frame.h"
#include "scenes/save_records.h"
#include "world/game_records.h"

namespace harness {

std::string TraceEffectKinds();  // effect_probe.cpp

namespace {

// Stops a motion that does not end by itself; such a trace has " limit" in its end line.
constexpr int kTickLimit = 4000;
constexpr int kEnemySlot = 1;
// Forward is negative z here, as the lunge written by RunAndWrite also shows, so this puts the
// opponent two units ahead of a fighter at the origin.
constexpr float kInFront = -2.0f;

// One start of a motion: directly at its frame (request 0), or through the charge starter
// with the request (the motion and frame are then the starter's).
struct MotionCase {
  int motion = 0;
  float start = 0;
  int right = 0, left = 1, book = 0;
  int request = 0;
  int limit = kTickLimit;
  const char* name = "";
};

// Leaves request at 0, which makes TracePlayerCase set the motion itself and leave out the run
// with a waiting request.
MotionCase Direct(int motion, float start, const char* name, int limit = kTickLimit) {
  return {.motion = motion, .start = start, .limit = limit, .name = name};
}
MotionCase Charge(int request, const char* name, int right = 0, int left = 1, int book = 0) {
  return {.right = right, .left = left, .book = book, .request = request, .name = name};
}

// kChain also has its hits answered as misses; it differs from kMisses only in the request left
// waiting.
enum class Run { kHits, kMisses, kChain };
const char* RunName(Run r) {
  return r == Run::kHits ? "every hit lands" : r == Run::kMisses ? "no hit lands" : "another request waits";
}

// Scene root, world and camera, and four fighters whose bodies carry a one-key-per-frame
// animation: a pose frame under each body sits at x = the time last set.
class Stage {
 public:
  Stage() {
    gSceneRoot = plat::Frame::Create(nullptr);
    gWorldFrame = plat::Frame::Create(gSceneRoot);
    gCameraFrame = plat::Frame::Create(gSceneRoot);
    gCameraFrame->SetPosition(gSceneRoot, 0, 5, 10);
    gActors = {};
    for (int s = 0; s < kActorCount; ++s) {
      Actor& a = gActors[s];
      a.slot = s;
      a.bodyFrame = plat::Frame::Create(gWorldFrame);
      pose_[s] = plat::Frame::Create(a.bodyFrame);
      a.animationSet = plat::AnimationSet::Create();
      plat::AnimationSet::Animation anim;
      anim.frame = pose_[s];
      // Two keys are enough: x runs evenly from 0 to 1000 over the same span of time, so a body
      // posed at 85.5 has its pose frame at x = 85.5.
      anim.position = {{0.0f, {0, 0, 0}}, {1000.0f, {1000.0f, 0, 0}}};
      a.animationSet->AddAnimation(anim);
      for (int i = 0; i < 3; ++i) a.attackPoint[i] = Own(plat::Frame::Create(a.bodyFrame));
    }
    for (int i = 0; i < kPlayerPartCount; ++i) gPlayerPartFrames[i] = Own(plat::Frame::Create(gActors[0].bodyFrame));
  }
  // Takes the hooks out first, which matters when a run was left by an exception, since they refer
  // to that run's local lists. gActors is cleared only after its frames and animation sets have
  // been released through it.
  ~Stage() {
    SetAttackHitHook({});
    SetSpawnEffectSeam({});
    RecordPlayedSounds(false);
    for (plat::Frame* f : owned_) f->Release();
    gPlayerPartFrames = {};
    for (int s = 0; s < kActorCount; ++s) {
      gActors[s].animationSet->Release();
      pose_[s]->Release();
      gActors[s].bodyFrame->Release();
    }
    gActors = {};
    gCameraFrame->Release();
    gWorldFrame->Release();
    gSceneRoot->Release();
    gCameraFrame = gWorldFrame = gSceneRoot = nullptr;
    gEffectSlots = {};
  }
  Stage(const Stage&) = delete;
  Stage& operator=(const Stage&) = delete;

  // Measured relative to the body, so moving the body does not change the answer.
  float PosedAt(int slot) const {
    plat::Vec3 p{};
    pose_[slot]->GetPosition(gActors[slot].bodyFrame, &p);
    return p.x;
  }

 private:
  // Registers a frame for release in the destructor; the body and pose frames are released there
  // separately.
  plat::Frame* Own(plat::Frame* f) {
    owned_.push_back(f);
    return f;
  }
  std::array<plat::Frame*, kActorCount> pose_{};
  std::vector<plat::Frame*> owned_;
};

// Names frames by their role, since pointer values would differ from run to run. The sword names
// apply to slot 0 alone, because the part frames hang under the player's body.
std::string FrameName(const plat::Frame* f, int slot) {
  const Actor& a = gActors[slot];
  if (!f) return "none";
  if (f == a.bodyFrame) return "body";
  for (int i = 0; i < 3; ++i)
    if (f == a.attackPoint[i]) return "AP" + std::to_string(i);
  if (slot == 0 && f == gPlayerPartFrames[4]) return "LS";
  if (slot == 0 && f == gPlayerPartFrames[3]) return "RS";
  if (f == gSceneRoot) return "root";
  return "other";
}

std::string HitText(const AttackHitCall& c, int slot) {
  std::string s = FrameName(c.attackPoint, slot);
  // The attacker is written only when it is not the traced slot, which keeps the usual row short.
  if (c.attacker != slot) s += "@" + std::to_string(c.attacker);
  return s + "," + Exact(c.reach) + "," + Exact(c.power) + "," + Exact(c.reactionSpeed) + "," +
         std::to_string(c.element) + "," + std::to_string(c.hitType);
}

// The order of the values is part of the trace format, so a change here changes the text of every
// trace with a spawn in it.
std::string SpawnText(const SpawnArgs& a, int slot) {
  std::string s;
  Appendf(s, "%d,%d,%d,", a.kind, a.builder, a.owner);
  s += FrameName(a.refFrame, slot) + "," + std::to_string(a.partCount);
  for (float v : {a.rate, a.size, a.param, a.x, a.y, a.z, a.r, a.g, a.b}) s += "," + Exact(v);
  s += "," + std::to_string(a.texture) + "," + Exact(a.damage) + "," + std::to_string(a.element);
  return s;
}

// What a tick may change besides the frame, written only when it did.
struct Snapshot {
  // The keys are bare pointers, so they must be string literals or otherwise outlive the snapshot.
  std::vector<std::pair<const char*, std::string>> fields;
};

std::string Joined(const int32_t* v, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += (i ? "," : "") + std::to_string(v[i]);
  return s;
}

// Two snapshots are compared by index, so for one slot and character this must give the same
// fields in the same order on each call. A field that was added only when set would shift the ones
// after it.
Snapshot Take(int slot) {
  const Actor& a = gActors[slot];
  Snapshot s;
  auto add = [&s](const char* k, std::string v) { s.fields.emplace_back(k, std::move(v)); };
  add("state", std::to_string(a.state));
  add("motion", std::to_string(a.motion));
  add("req", std::to_string(a.chargeRequest));
  add("queue", Joined(a.commandQueue, 6));
  add("landed", std::to_string(a.hitLanded));
  add("step", std::to_string(a.stepFlag));
  if (slot == 0 && gSelectedCharacter == 0) add("loop", std::to_string(gMotionLoopCounter));
  if (slot == 0 && gSelectedCharacter == 1) {
    add("flags", Joined(gChar1HitFlags.data(), kMotionCountChar1));
    add("rushflags", Joined(gRushHitFlags.data(), kRushPhaseCount));
    add("repeat24", std::to_string(gRepeatFlag24));
    add("repeat28", std::to_string(gRepeatFlag28));
    add("rush", std::to_string(gRushPhase) + "," + std::to_string(gRushCycle));
  }
  static const char* const kPointKeys[] = {"ap0", "ap1", "ap2"};
  for (int i = 0; i < 3; ++i) {
    plat::Vec3 p{};
    a.attackPoint[i]->GetPosition(a.bodyFrame, &p);
    add(kPointKeys[i], Exact(p));
  }
  return s;
}

// Puts back what an earlier case may have changed, since the same actors serve a whole list of
// cases. It also sets health and attack points, so numbers of a specific enemy must be applied
// after it.
void PlaceFighter(int slot, float z, bool active) {
  Actor& a = gActors[slot];
  a.state = kStateIdle;
  a.motion = 0;
  a.frameTime = 1.0f;
  a.stepFlag = a.hitLanded = a.chargeRequest = 0;
  for (int32_t& t : a.commandQueue) t = 0;
  a.active = active ? 1 : 0;
  a.hp = a.maxHp = 100;
  a.bodyFrame->SetPosition(gWorldFrame, 0, 0, z);
  a.bodyFrame->SetOrientation(gWorldFrame, 0, 0, 1, 0, 1, 0);
  for (int i = 0; i < 3; ++i) a.attackPoint[i]->SetPosition(a.bodyFrame, 0, 1, -1);
}

// Runs the started motion of row slot until it leaves that motion (or the limit) and writes
// one row per tick.
void RunAndWrite(Stage& stage, int slot, Run run, int limit, std::string& out, const std::string& startExtra = {}) {
  // The caller must already have set state, motion and frameTime; if the actor is not in
  // kStateMotion, the trace has a start and an end line with no ticks between.
  Actor& a = gActors[slot];
  std::vector<AttackHitCall> calls;
  std::vector<SpawnArgs> spawns;
  // The answer 0 stands for a hit that landed and 1 for one that did not.
  SetAttackHitHook([&calls, run](const AttackHitCall& c) {
    calls.push_back(c);
    return run == Run::kHits ? uint8_t{0} : uint8_t{1};
  });
  SetSpawnEffectSeam([&spawns](const SpawnArgs& s) {
    spawns.push_back(s);
    return false;
  });
  RecordPlayedSounds(true);
  const int motion = a.motion;
  // Taken before the first tick, so that the first row shows only what that tick changed.
  Snapshot before = Take(slot);
  Appendf(out, "start: motion=%d f=%s req=%d%s\n", a.motion, Exact(a.frameTime).c_str(), a.chargeRequest,
          startExtra.c_str());
  int tick = 0;
  // The tick in which the actor leaves the motion still gets its row, because the test comes
  // before the tick.
  while (tick < limit && a.state == kStateMotion && a.motion == motion) {
    ++tick;
    calls.clear();
    spawns.clear();
    // The list of sounds grows over the whole run, so its length before the tick marks where this
    // tick's own sounds begin.
    const size_t heard = PlayedSounds().size();
    // Each tick starts from the same spot, so the body's move is the tick's lunge alone.
    a.bodyFrame->SetPosition(gWorldFrame, 0, 0, 0);
    const float from = a.frameTime;
    RunActorState(&a);
    std::string row = std::to_string(tick) + ": f=" + Exact(a.frameTime);
    // Written only if the body was posed at another time than the one the tick began with. A tick
    // from 80 to 81 that poses at 80 adds nothing, while a pose at 81 is shown.
    if (const float posed = stage.PosedAt(slot); posed != from) row += " pose=" + Exact(posed);
    const std::vector<int> sounds = PlayedSounds();
    for (size_t i = heard; i < sounds.size(); ++i) row += " snd=" + std::to_string(sounds[i]);
    for (const AttackHitCall& c : calls) row += " hit=" + HitText(c, slot);
    for (const SpawnArgs& s : spawns) row += " spawn=" + SpawnText(s, slot);
    plat::Vec3 p{};
    a.bodyFrame->GetPosition(gWorldFrame, &p);
    // The sign is turned so that a forward move is positive: a body that ends at z = -0.5 has a
    // lunge of 0.5.
    if (p.z != 0) row += " lunge=" + Exact(-p.z);
    if (p.x != 0 || p.y != 0) row += " drift=" + Exact(p.x) + "," + Exact(p.y);
    const Snapshot after = Take(slot);
    for (size_t i = 0; i < after.fields.size(); ++i)
      if (after.fields[i].second != before.fields[i].second)
        row += std::string(" ") + after.fields[i].first + "=" + after.fields[i].second;
    before = after;
    out += row + "\n";
  }
  // The state is tested again because the loop can stop for two reasons; only a motion still
  // running is marked.
  std::string end =
      "end: ticks=" + std::to_string(tick) + (a.state == kStateMotion && a.motion == motion ? " limit" : "");
  end += " f=" + Exact(a.frameTime);
  // Holds the snapshot of the last tick, or the starting one if there was none, and is written in
  // full, changed or not.
  for (const auto& [k, v] : before.fields) end += std::string(" ") + k + "=" + v;
  out += end + "\n";
  RecordPlayedSounds(false);
  // The hooks hold references to the local lists above, so they must be removed before this
  // function returns.
  SetAttackHitHook({});
  SetSpawnEffectSeam({});
}

void TracePlayerCase(Stage& stage, int character, const MotionCase& c, Run run, std::string& out) {
  // The same reset and seed before each case keep a trace from depending on the cases that ran
  // before it.
  ResetMotionState();
  plat::SeedRandom(kTraceSeed);
  gSelectedCharacter = character;
  gPlayerStatus = {};
  gPlayerStatus.rightSword = c.right;
  gPlayerStatus.leftSword = c.left;
  gPlayerStatus.book = c.book;
  PlaceFighter(0, 0, true);
  PlaceFighter(kEnemySlot, kInFront, true);
  Actor& p = gActors[0];
  if (c.request > 0) {
    p.chargeRequest = c.request;
    if (character == 0) StartChargeMoveChar0(&p);
    else StartChargeMoveChar1(&p);
  } else {
    p.state = kStateMotion;
    p.motion = c.motion;
    p.frameTime = c.start;
  }
  // Written after the start, because for a charge the motion number is known only once the starter
  // has chosen it.
  out += "== char" + std::to_string(character) + " motion " + std::to_string(p.motion) + " " + c.name;
  if (character == 0) out += " right=" + std::to_string(c.right) + " left=" + std::to_string(c.left);
  Appendf(out, " book=%d request=%d: %s\n", c.book, c.request, RunName(run));
  // Set after the starter has run, so that it waits during the motion instead of choosing it. It
  // always differs from the case's own request: 1 is followed by 2, and any other by 1.
  if (run == Run::kChain) p.chargeRequest = c.request == 1 ? 2 : 1;
  RunAndWrite(stage, 0, run, c.limit, out);
}

void TracePlayerCases(int character, const std::vector<MotionCase>& cases, std::string& out) {
  Stage stage;
  // All cases share one stage. A charge is traced three times and a direct start twice.
  for (const MotionCase& c : cases) {
    TracePlayerCase(stage, character, c, Run::kHits, out);
    TracePlayerCase(stage, character, c, Run::kMisses, out);
    if (c.request > 0) TracePlayerCase(stage, character, c, Run::kChain, out);
  }
}

std::vector<MotionCase> Char0Cases() {
  // clang-format off
  std::vector<MotionCase> cases = {
      Direct(0, 80, "Z attack 1"),  Direct(1, 91, "Z attack 2"),  Direct(2, 80, "Z attack 3"),
      Direct(3, 100, "X attack 1"), Direct(4, 103, "X attack 2"), Direct(5, 106, "X attack 3"),
      Direct(6, 109, "X attack 4"), Direct(7, 130, "Z Z X"),      Direct(8, 140, "X Z"),
      Direct(9, 144, "X Z X"),
      Charge(4, "Z charge 1"),      Charge(5, "Z charge 2"),      Charge(1, "X charge 1"),
      Charge(2, "X charge 2"),      Charge(7, "two swords 1"),    Charge(8, "two swords 2"),
      Charge(9, "two swords 3"),
  };
  // clang-format on
  // Every sword's two specials, the other hand holding a sword of other powers.
  for (int sword = 0; sword < kSwordCount; ++sword) {
    // The other hand gets sword 1 for a right special and sword 0 for a left one, or the other of
    // the two if that is the sword under test. Sword 1 is thus traced as right 1 with left 0, and
    // as left 1 with right 0.
    cases.push_back(Charge(3, "right special", sword, sword == 1 ? 0 : 1));
    cases.push_back(Charge(6, "left special", sword == 0 ? 1 : 0, sword));
  }
  // The same requests 7 to 9 without a book are the "two swords" cases in the list above; these
  // add 5 x 3 = 15 cases.
  for (int book = 1; book <= 5; ++book)
    for (int request : {7, 8, 9}) cases.push_back(Charge(request, "magic", 0, 1, book));
  // Nothing starts these; their handler does nothing, so they run a few ticks.
  for (int m = 29; m <= 35; ++m) cases.push_back(Direct(m, 80, "empty", 3));
  return cases;
}

std::vector<MotionCase> Char1Cases() {
  // clang-format off
  std::vector<MotionCase> cases = {
      Direct(0, 80, "punch 1"), Direct(1, 83, "punch 2"), Direct(2, 85, "punch 3"),
      Direct(3, 88, "punch 4"), Direct(4, 91, "punch 5"), Direct(5, 110, "kick 1"),
      Direct(6, 113, "kick 2"), Direct(7, 117, "kick 3"), Direct(8, 121, "kick 4"),
      Direct(9, 140, "Z Z X"),  Direct(10, 146, "X X X Z dash"),
      Direct(26, 60, "counter-attack"),
  };
  // clang-format on
  for (int request = 1; request <= 6; ++request) cases.push_back(Charge(request, "charge"));
  // Starts at 0, unlike the loop for the first character, so the requests without a book are
  // covered here: 9 x 3 = 27 cases.
  for (int book = 0; book <= 8; ++book)
    for (int request : {7, 8, 9}) cases.push_back(Charge(request, "book move", 0, 1, book));
  return cases;
}

std::string TraceEnemies() {
  Stage stage;
  std::string out;
  for (int kind = 0; kind < kEnemyKindCount; ++kind) {
    for (int motion = 0; motion < kMotionsPerEnemyKind; ++motion) {
      for (Run run : {Run::kHits, Run::kMisses}) {
        ResetMotionState();
        plat::SeedRandom(kTraceSeed);
        gSelectedCharacter = 0;
        // The roles are swapped from the player traces: the enemy under test stands at the origin
        // and the player is ahead of it.
        PlaceFighter(0, kInFront, true);
        PlaceFighter(kEnemySlot, 0, true);
        Actor& e = gActors[kEnemySlot];
        // The kind's numbers and attack point spots, as an enemy is built.
        gOptions.difficulty = 0;
        // Must follow PlaceFighter, whose plain health and attack points would otherwise replace
        // the values of this kind.
        SetEnemyParameters(kEnemySlot, kind);
        // As the enemy AI starts an attack.
        e.state = kStateMotion;
        e.motion = motion;
        // Each motion has its own stretch of the animation, ten frames apart: motion 0 starts at
        // 80 and motion 2 at 100.
        e.frameTime = 80.0f + 10.0f * static_cast<float>(motion);
        Appendf(out, "== enemy kind %d motion %d: %s\n", kind, motion, RunName(run));
        // Read before the run, so the start line shows the kind's numbers as set and not as the
        // motion may leave them.
        std::string numbers = " speed=" + Exact(e.speed) + " sight=" + Exact(e.sight) + " hp=" + std::to_string(e.hp) +
                              " attack=" + std::to_string(e.attack) + " defence=" + std::to_string(e.defence) +
                              " radius=" + Exact(e.radius) + " reactions=" + Joined(e.reactionAllowed, 4) +
                              " ai=" + std::to_string(e.aiType) + " elements=" + Joined(e.elementPercent, 4);
        RunAndWrite(stage, kEnemySlot, run, kTickLimit, out, numbers);
      }
    }
  }
  return out;
}

}  // namespace

// Clears the globals that carry over from one motion to the next. A new one of that sort belongs
// here too, or a trace would depend on which case ran before.
void ResetMotionState() {
  gMotionLoopCounter = 0;
  gChar1HitFlags = {};
  gRushHitFlags = {};
  gRepeatFlag24 = gRepeatFlag28 = 0;
  gRushPhase = gRushCycle = 0;
  gComboLinkFlag = {0, 0};
  gHoldX = gHoldZ = 0;
  gEffectSlots = {};
}

// Built on the first call and kept, so the returned reference stays valid for the rest of the
// program.
const std::vector<TraceFile>& TraceFiles() {
  static const std::vector<TraceFile> files = {
      {TraceTable::kChar0, "char0_motions.txt"},
      {TraceTable::kChar1, "char1_motions.txt"},
      {TraceTable::kEnemies, "enemy_motions.txt"},
      {TraceTable::kEffects, "effect_kinds.txt"},
  };
  return files;
}

// Points into the source tree and not the build folder.
std::string TracePath(const TraceFile& f) { return std::string(RZ_SOURCE_DIR) + "/tests/combat/traces/" + f.name; }

std::string TraceOf(TraceTable table) {
  std::string out;
  switch (table) {
    case TraceTable::kChar0:
      // The sword table must be filled before the first character's cases, which set swords in
      // both hands.
      InitSwordTable();
      TracePlayerCases(0, Char0Cases(), out);
      break;
    case TraceTable::kChar1: TracePlayerCases(1, Char1Cases(), out); break;
    case TraceTable::kEnemies: out = TraceEnemies(); break;
    case TraceTable::kEffects: out = TraceEffectKinds(); break;
  }
  return out;
}

}  // namespace harness
