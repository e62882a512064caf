// The effect kinds' trace: each kind spawned with fixed arguments on a fighter that walks
// sideways, stepped until every slot it took is free again; per tick what changed in each
// live slot and part, the hit calls and the sounds.
#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <vector>

#include "combat/actor.h"
#include "combat/effects.h"
#include "combat/hits.h"
#include "combat/motions.h"
#include "combat/swords.h"
#include "engine/options.h"
#include "engine/scene_root.h"
#include "engine/sound.h"
#include "harness/motion_probe.h"
#include "harness/trace_compare.h"
#include "platform/random.h"
#include "platform/rm_frame.h"
#include "platform/rm_mesh.h"
#include "scenes/save_records.h"
#include "world/game_records.h"

namespace harness {

namespace {

// Upper bound for a kind that does not free its slots by itself; a trace stopped here ends with
// the word limit.
constexpr int kTickLimit = 1500;
// Added to the fighter's body frame before each update, so after 100 ticks the body stands at x =
// 5.
constexpr float kWalkPerTick = 0.05f;

enum class Ref { kBody, kRightPoint, kLeftPoint, kRoot, kTargetBody };
// Selects what SetScene scripts on each tick. The sword trails also differ in how they start:
// TraceCase creates the persistent effects instead of spawning from the arguments.
enum class Scene { kPlain, kShadow, kAura, kSwordTrails };

// One traced effect. The arguments carry no frame, since the frames belong to the stage; TraceCase
// looks up ref and fills in refFrame just before the spawn. Cases with a scripted scene set a
// short limit that lets the trace run a little past the last change of the script: the shadow's
// enemy goes inactive after tick 8 and its limit is 12.
struct EffectCase {
  const char* name;
  SpawnArgs args;  // refFrame and owner set from ref
  Ref ref = Ref::kBody;
  bool damaging = false;  // traced once with every hit landing and once with none
  Scene scene = Scene::kPlain;
  int limit = kTickLimit;
};

// Fixed arguments, near those the game spawns each kind with, with few parts.
std::vector<EffectCase> Cases() {
  // clang-format off
  return {
      {"Shadow", {.kind = kEffectShadow, .builder = 0, .owner = 1, .partCount = 1, .rate = 1, .size = 10, .param = 10,
                  .r = 1, .g = 1, .b = 1, .texture = 9}, Ref::kRoot, false, Scene::kShadow, 12},
      {"Trail", {.kind = kEffectTrail, .builder = 2, .partCount = 12, .rate = 0.04f, .size = 10, .param = 4,
                 .z = -0.12f, .r = 1, .g = 0.9f, .b = 0.6f, .texture = 18}, Ref::kRightPoint},
      {"Trail (element, drifting)", {.kind = kEffectTrail, .builder = 3, .partCount = 8, .rate = 0.05f, .size = 4,
                                     .param = 4, .r = 1, .g = 1, .b = 1, .texture = 20, .damage = 0.1f, .element = 2},
       Ref::kLeftPoint},
      {"Flash", {.kind = kEffectFlash, .builder = 1, .partCount = 1, .rate = 0.005f, .size = 6, .param = 6, .y = 0.2f,
                 .z = -2, .r = 0.9f, .g = 0.9f, .b = 1, .texture = 10}},
      {"Flash (rings)", {.kind = kEffectFlash, .builder = 5, .partCount = 3, .rate = 0.01f, .size = 1, .param = 3,
                         .r = 0.7f, .g = 1, .b = 0.9f, .texture = 11}},
      {"Burst", {.kind = kEffectBurst, .builder = 3, .partCount = 6, .rate = 0.025f, .size = 6, .param = 4, .y = 1.5f,
                 .r = 1, .g = 1, .b = 1, .texture = 19}},
      {"BurstUp", {.kind = kEffectBurstUp, .builder = 3, .partCount = 6, .rate = 0.025f, .size = 6, .param = 3,
                   .y = 0.2f, .z = -2, .r = 0.9f, .g = 0.9f, .b = 1, .texture = 21}},
      {"BurstFront", {.kind = kEffectBurstFront, .builder = 2, .partCount = 6, .rate = 0.03f, .size = 4, .param = 4,
                      .y = 0.5f, .r = 1, .g = 0.9f, .b = 0.6f, .texture = 18}},
      {"BurstBack", {.kind = kEffectBurstBack, .builder = 2, .partCount = 6, .rate = 0.03f, .size = 4, .param = 4,
                     .y = 0.5f, .r = 1, .g = 0.9f, .b = 0.6f, .texture = 18}},
      {"Sparks", {.kind = kEffectSparks, .builder = 2, .partCount = 5, .rate = 0.025f, .size = 3, .param = 1.5f,
                  .y = 1, .r = 0.5f, .g = 1, .b = 1, .texture = 18}},
      {"SpinFlash", {.kind = kEffectSpinFlash, .builder = 2, .partCount = 2, .rate = 0.25f, .size = 2, .param = 4,
                     .y = 1, .r = 0.5f, .g = 0.6f, .b = 0.7f, .texture = 25}},
      {"ChargeAura", {.kind = kEffectChargeAura, .builder = 5, .partCount = 3, .rate = 1, .size = 2, .param = 2,
                      .r = 0.7f, .g = 1, .b = 0.9f, .texture = 11}, Ref::kRoot, false, Scene::kAura, 24},
      {"Missile", {.kind = kEffectMissile, .builder = 3, .partCount = 8, .rate = 0.04f, .size = 10, .param = 0.2f,
                   .y = 1.5f, .z = -1, .r = 1, .g = 1, .b = 1, .texture = 19, .damage = 20, .element = 1},
       Ref::kBody, true},
      {"SwordTrail", {.kind = kEffectSwordTrail}, Ref::kRoot, false, Scene::kSwordTrails, 40},
      {"Lightning", {.kind = kEffectLightning, .builder = 7, .partCount = 2, .rate = 0.02f, .size = 10, .param = 1,
                     .y = 0.2f, .z = -1.5f, .r = 0.7f, .g = 0.7f, .b = 1, .texture = 16, .damage = 12, .element = 2},
       Ref::kBody, true},
      {"LightningMoving", {.kind = kEffectLightningMoving, .builder = 7, .partCount = 2, .rate = 0.02f, .size = 10,
                           .param = 1, .y = 0.2f, .z = -1.5f, .r = 0.7f, .g = 0.7f, .b = 1, .texture = 16,
                           .damage = 12, .element = 2}, Ref::kBody, true},
      {"SparkleCloud", {.kind = kEffectSparkleCloud, .builder = 2, .partCount = 4, .rate = 0.02f, .size = 10,
                        .param = 1.5f, .y = 0.4f, .z = -1.5f, .r = 1, .g = 0.9f, .b = 0.7f, .texture = 18,
                        .damage = 0.07f}},
      {"ArcBomb", {.kind = kEffectArcBomb, .builder = 2, .partCount = 4, .rate = 0.06f, .size = 4, .param = 1, .y = 4,
                   .z = -2.5f, .r = 0.7f, .g = 1, .b = 0.9f, .texture = 18, .damage = 100, .element = 4},
       Ref::kBody, true},
      {"ArcBomb (no damage)", {.kind = kEffectArcBomb, .builder = 2, .partCount = 4, .rate = 0.04f, .size = 4,
                               .param = 1, .x = 2.6f, .y = 3.4f, .z = -4, .r = 0.7f, .g = 1, .b = 0.9f, .texture = 18}},
      {"Pillar", {.kind = kEffectPillar, .builder = 5, .partCount = 3, .rate = 0.01f, .size = 0.8f, .param = 3,
                  .z = -2, .r = 1, .g = 0.9f, .b = 0.6f, .texture = 11, .damage = 16, .element = 1},
       Ref::kBody, true},
      {"ArcBomb2", {.kind = kEffectArcBomb2, .builder = 2, .partCount = 4, .rate = 0.06f, .size = 6, .param = 2,
                    .x = 0.5f, .y = 5, .z = -2.5f, .r = 1, .g = 0.9f, .b = 0.7f, .texture = 18, .damage = 150,
                    .element = 1}, Ref::kBody, true},
      {"IceCrystal", {.kind = kEffectIceCrystal, .builder = 8, .partCount = 5, .rate = 0.07f, .size = 1.5f,
                      .param = 1.5f, .z = -2, .r = 0.8f, .g = 0.8f, .b = 1, .texture = 17, .damage = 15, .element = 3},
       Ref::kBody, true},
      {"Gather", {.kind = kEffectGather, .builder = 2, .partCount = 6, .rate = 0.03f, .size = 2, .param = 6, .y = 1,
                  .r = 0.7f, .g = 1, .b = 0.9f, .texture = 18}},
      {"Missile2", {.kind = kEffectMissile2, .builder = 1, .partCount = 8, .rate = 0.02f, .size = 10, .param = 0.1f,
                    .y = 1, .z = -1, .r = 1, .g = 1, .b = 1, .texture = 24, .damage = 25.5f}, Ref::kBody, true},
      {"SpiralRing", {.kind = kEffectSpiralRing, .builder = 2, .partCount = 6, .rate = 0.0111111f, .size = 2,
                      .param = 0.8f, .y = 0.4f, .r = 0.8f, .g = 0.8f, .b = 1, .texture = 18}},
      {"Pillar2", {.kind = kEffectPillar2, .builder = 9, .partCount = 2, .rate = 0.005f, .size = 3, .param = 1,
                   .z = -2, .r = 0.6f, .g = 0.7f, .b = 0.9f, .texture = 25, .damage = 20, .element = 3},
       Ref::kBody, true},
  };
  // clang-format on
}

// Owns the frames the effects need, held in the game's globals: a scene root with the world and
// camera under it, two fighter bodies in the world, and the attack points and body parts under the
// first fighter. It must exist before Reset or TraceCase runs, since both use these frames without
// checking them. Copying is disabled because two stages would release the same globals.
class EffectStage {
 public:
  EffectStage() {
    gSceneRoot = plat::Frame::Create(nullptr);
    gWorldFrame = plat::Frame::Create(gSceneRoot);
    gCameraFrame = plat::Frame::Create(gSceneRoot);
    gCameraFrame->SetPosition(gSceneRoot, 0, 5, -10);
    gActors = {};
    for (int s = 0; s < 2; ++s) {
      gActors[s].bodyFrame = plat::Frame::Create(gWorldFrame);
      gActors[s].slot = s;
    }
    Actor& p = gActors[0];
    p.attackPoint[0] = plat::Frame::Create(p.bodyFrame);
    p.attackPoint[1] = plat::Frame::Create(p.bodyFrame);
    for (int i = 0; i < kPlayerPartCount; ++i) gPlayerPartFrames[i] = plat::Frame::Create(p.bodyFrame);
  }
  // Undoes the stage in an order that matters. The hook and sound recording go first, then the
  // effect slots while the frames they were spawned on still exist, then child frames before their
  // parents.
  ~EffectStage() {
    SetAttackHitHook({});
    RecordPlayedSounds(false);
    for (int i = 0; i < kEffectSlotCount; ++i) ReleaseEffectSlot(i);
    for (plat::Frame*& f : gPlayerPartFrames) f->Release();
    gPlayerPartFrames = {};
    gActors[0].attackPoint[0]->Release();
    gActors[0].attackPoint[1]->Release();
    for (int s = 0; s < 2; ++s) gActors[s].bodyFrame->Release();
    // Cleared only after the releases above, because the actors hold the pointers to the body and
    // attack point frames.
    gActors = {};
    gCameraFrame->Release();
    gWorldFrame->Release();
    gSceneRoot->Release();
    gCameraFrame = gWorldFrame = gSceneRoot = nullptr;
  }
  EffectStage(const EffectStage&) = delete;
  EffectStage& operator=(const EffectStage&) = delete;
};

// Gives each case the same starting world, so its trace does not depend on the cases before it.
// Needs the stage's frames.
void Reset() {
  for (int i = 0; i < kEffectSlotCount; ++i) ReleaseEffectSlot(i);
  // Comes after the release loop; clearing the slots first would lose what ReleaseEffectSlot has
  // to free.
  gEffectSlots = {};
  for (int s = 0; s < 2; ++s) {
    Actor& a = gActors[s];
    a.active = 1;
    a.state = kStateIdle;
    a.position[0] = a.position[1] = a.position[2] = 0;
    a.groundPoint[1] = 0;
    // Takes back the walk of the previous case: the first fighter returns to the origin and the
    // second stands 2 units away along negative z. The walk moves only the frame, so the position
    // array above stays at 0 unless a scene changes it.
    a.bodyFrame->SetPosition(gWorldFrame, 0, 0, s == 0 ? 0.0f : -2.0f);
    a.bodyFrame->SetOrientation(gWorldFrame, 0, 0, 1, 0, 1, 0);
  }
  Actor& p = gActors[0];
  // Index 0 is the left attack point and index 1 the right one, as RefFrame maps them. The sword
  // trail scene moves both, so they are put back for every case.
  p.attackPoint[0]->SetPosition(p.bodyFrame, 0.3f, 1, -0.6f);
  p.attackPoint[1]->SetPosition(p.bodyFrame, -0.3f, 1, -0.6f);
  gPlayerPartFrames[1]->SetPosition(p.bodyFrame, -0.3f, 1, -0.2f);
  gPlayerPartFrames[2]->SetPosition(p.bodyFrame, 0.3f, 1, -0.2f);
  gOptions.shadowtype = 1;
  gHoldX = gHoldZ = 0;
  gSelectedCharacter = 0;
  gPlayerStatus = {};
  gPlayerStatus.rightSword = 0;
  gPlayerStatus.leftSword = 10;
}

// Must be called after the stage has been built, as it returns the current global frames. The null
// at the end is reached only by a value outside the enum.
plat::Frame* RefFrame(Ref r) {
  switch (r) {
    case Ref::kBody: return gActors[0].bodyFrame;
    case Ref::kRightPoint: return gActors[0].attackPoint[1];
    case Ref::kLeftPoint: return gActors[0].attackPoint[0];
    case Ref::kRoot: return gSceneRoot;
    case Ref::kTargetBody: return gActors[1].bodyFrame;
  }
  return nullptr;
}

// Names a frame by its role instead of its address, which would differ from run to run and spoil
// the comparison of traces. Slot frames are looked for first; any frame that is neither a slot's
// nor the first fighter's body becomes "other".
std::string PointName(const plat::Frame* f) {
  for (int i = 0; i < kEffectSlotCount; ++i)
    if (gEffectSlots[i].frame == f) return "s" + std::to_string(i);
  if (f == gActors[0].bodyFrame) return "body";
  return "other";
}

// These three matrix entries equal the scale only while the frame is unrotated. Rotation shows in
// them too: a quarter turn about y brings the first and third to about 0 even at scale 1.
std::string Diagonal(const plat::Frame* f) {
  const auto& m = f->GetLocalMatrix().m;
  return Exact(m[0][0]) + "," + Exact(m[1][1]) + "," + Exact(m[2][2]);
}

// The extent of a part's strip, or empty without one.
std::string Extent(const EffectPart& p) {
  if (!p.visual.vertices || p.visual.count <= 0) return {};
  // The bounds start inverted, so the first vertex replaces both and no special case is needed for
  // it.
  plat::Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
  for (int k = 0; k < p.visual.count; ++k) {
    const plat::Vertex& v = p.visual.vertices[k];
    lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
    hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
  }
  // The vertex count, the lowest corner and the highest corner. A strip is thus summed up in one
  // field, and a change that keeps all three does not show.
  return std::to_string(p.visual.count) + ":" + Exact(lo) + ":" + Exact(hi);
}

using Fields = std::vector<std::pair<const char*, std::string>>;

// The slot must have a frame. The names keep a fixed order because ChangeWriter compares the
// fields by index. The position is taken from the scene root, so an effect that follows the
// walking fighter shows a new one every tick.
Fields SlotFields(const EffectSlot& s) {
  plat::Vec3 at{};
  s.frame->GetPosition(gSceneRoot, &at);
  return {{"kind", std::to_string(s.kind)},
          {"owner", std::to_string(s.owner)},
          {"state", std::to_string(s.state)},
          {"timer", Exact(s.timer)},
          {"param", Exact(s.param)},
          {"damage", Exact(s.damage)},
          {"xyz", Exact(s.x) + "," + Exact(s.y) + "," + Exact(s.z)},
          {"pos", Exact(at)},
          {"scale", Diagonal(s.frame)}};
}

// The position is relative to the slot's frame, so a part carried along by its slot shows no
// movement of its own. A part without a frame or material leaves out the fields that come from it.
Fields PartFields(const EffectSlot& s, const EffectPart& p) {
  Fields f;
  if (p.frame) {
    plat::Vec3 at{};
    p.frame->GetPosition(s.frame, &at);
    f.emplace_back("pos", Exact(at));
    f.emplace_back("scale", Diagonal(p.frame));
  }
  if (p.material) {
    const plat::Color4& c = p.material->emissive;
    f.emplace_back("rgb", Exact(c.r) + "," + Exact(c.g) + "," + Exact(c.b));
  }
  f.emplace_back("life", Exact(p.life));
  f.emplace_back("strip", Extent(p));
  return f;
}

// What changed since the last row of the same key, written as one row.
class ChangeWriter {
 public:
  explicit ChangeWriter(std::string& out) : out_(out) {}
  // The first row of a key holds all its fields, because nothing is stored to compare with. Later
  // rows hold only the changed ones: if just the state of slot 0 becomes 2 at tick 7, the row
  // reads "7 s0: state=2". Without a change nothing is written.
  void Row(int tick, const std::string& key, const Fields& now) {
    Fields& was = last_[key];
    std::string row;
    for (size_t i = 0; i < now.size(); ++i)
      if (i >= was.size() || was[i].second != now[i].second)
        row += std::string(" ") + now[i].first + "=" + now[i].second;
    was = now;
    if (!row.empty()) out_ += std::to_string(tick) + " " + key + ":" + row + "\n";
  }
  bool Seen(const std::string& key) const { return last_.count(key) > 0; }
  // The slot's row and its parts' rows.
  void Forget(const std::string& key) {
    // The dot in the prefix keeps similar keys apart: forgetting s1 also drops s1.p0 but leaves
    // s10 alone. A later effect in the same slot then starts again with a complete row.
    for (auto it = last_.begin(); it != last_.end();)
      it = it->first == key || it->first.rfind(key + ".", 0) == 0 ? last_.erase(it) : std::next(it);
  }

 private:
  std::string& out_;
  std::map<std::string, Fields> last_;
};

// The scripted world of the kinds that follow the fighters rather than their own clock.
void SetScene(Scene scene, int tick) {
  Actor& p = gActors[0];
  switch (scene) {
    case Scene::kPlain: break;
    case Scene::kShadow: {
      Actor& e = gActors[1];
      // The second fighter slides 0.1 per tick over ground at height 0.25 and turns inactive from
      // tick 9, so the trace shows the shadow both following and after its fighter is gone.
      e.position[0] = 0.1f * static_cast<float>(tick);
      e.position[2] = -2;
      e.groundPoint[1] = 0.25f;
      e.active = tick <= 8 ? 1 : 0;
      break;
    }
    case Scene::kAura:
      // Both values grow through tick 16, z at half the pace and rounded down, so tick 5 gives 5
      // and 2. From tick 17 both are 0, as on release.
      gHoldX = tick;
      gHoldZ = tick > 16 ? 0 : tick / 2;
      if (tick > 16) gHoldX = 0;
      break;
    case Scene::kSwordTrails: {
      // The fighter is in a motion from tick 4 through tick 15 and idle before and after, so the
      // trace covers the start and the end of the trails.
      p.state = tick >= 4 && tick < 16 ? kStateMotion : kStateIdle;
      const float t = static_cast<float>(tick);
      // The two points move towards each other, meet in x at tick 6 and go on past; the left one
      // also rises by 0.02 per tick.
      p.attackPoint[1]->SetPosition(p.bodyFrame, -0.3f + 0.05f * t, 1, -0.6f);
      p.attackPoint[0]->SetPosition(p.bodyFrame, 0.3f - 0.05f * t, 1 + 0.02f * t, -0.6f);
      break;
    }
  }
}

// Runs one case from reset to end and appends its text to out. On each tick the script and the
// walk come first, then the update, then one line for sounds and hits, then the changes of every
// live slot that is followed. The parameter hits decides what the hit hook answers.
void TraceCase(const EffectCase& c, bool hits, std::string& out) {
  Reset();
  // Seeding anew for each case keeps its random numbers independent of the cases before it, and
  // starts the hit and no-hit runs of one kind from the same numbers.
  plat::SeedRandom(kTraceSeed);
  std::vector<std::string> calls;
  SetAttackHitHook([&calls, hits](const AttackHitCall& h) {
    calls.push_back(PointName(h.attackPoint) + "," + Exact(h.reach) + "," + Exact(h.power) + "," +
                    Exact(h.reactionSpeed) + "," + std::to_string(h.element) + "," + std::to_string(h.hitType));
    // The answer 0 stands for a hit that lands and 1 for one that does not.
    return hits ? uint8_t{0} : uint8_t{1};
  });
  RecordPlayedSounds(true);
  Appendf(out, "== effect %s: %s\n", c.name, !c.damaging ? "spawned" : hits ? "every hit lands" : "no hit lands");
  std::vector<int> traced;  // the slots followed, or empty for all
  std::vector<int> own;     // the slots whose parts are written; effects they spawn show as slots only
  if (c.scene == Scene::kSwordTrails) {
    CreatePersistentEffects();
    // The persistent trails are followed in slots 5 and 6 only, and their parts are written as
    // well.
    traced = own = {5, 6};
  } else {
    SpawnArgs a = c.args;
    a.refFrame = RefFrame(c.ref);
    SpawnEffect(a);
    // Reset has freed every slot, so the first one in use now belongs to this spawn. If the spawn
    // took none, the list stays empty and no part rows are written.
    for (int i = 0; i < kEffectSlotCount && own.empty(); ++i)
      if (gEffectSlots[i].state != kEffectFree) own.push_back(i);
  }
  ChangeWriter rows(out);
  int tick = 0;
  // Starts true so that at least one tick runs; afterwards each tick decides it again from the
  // slots.
  bool live = true;
  while (live && tick < c.limit) {
    ++tick;
    calls.clear();
    // The sound list keeps growing, so its length before the update marks where this tick's sounds
    // begin: with 3 before and 5 after, the last two are written.
    const size_t heard = PlayedSounds().size();
    SetScene(c.scene, tick);
    // The fighter walks sideways, so a kind that follows its reference shows it.
    plat::Vec3 at{};
    gActors[0].bodyFrame->GetPosition(gWorldFrame, &at);
    // Done before UpdateEffects, so that the effects see the position of this same tick.
    gActors[0].bodyFrame->SetPosition(gWorldFrame, at.x + kWalkPerTick, at.y, at.z);
    UpdateEffects();
    std::string head;
    const std::vector<int> sounds = PlayedSounds();
    for (size_t i = heard; i < sounds.size(); ++i) head += " snd=" + std::to_string(sounds[i]);
    for (const std::string& h : calls) head += " hit=" + h;
    if (!head.empty()) out += std::to_string(tick) + ":" + head + "\n";
    live = false;
    for (int i = 0; i < kEffectSlotCount; ++i) {
      const EffectSlot& s = gEffectSlots[i];
      const bool watched = traced.empty() || std::find(traced.begin(), traced.end(), i) != traced.end();
      if (!watched) continue;
      const std::string key = "s" + std::to_string(i);
      // A slot without a frame counts as free, since SlotFields reads the frame. The freed line
      // appears once, because Forget makes Seen false for the following ticks.
      if (s.state == kEffectFree || !s.frame) {
        if (rows.Seen(key)) out += std::to_string(tick) + " " + key + ": freed\n";
        rows.Forget(key);
        continue;
      }
      live = true;
      rows.Row(tick, key, SlotFields(s));
      if (std::find(own.begin(), own.end(), i) == own.end()) continue;
      // Part keys extend the slot's key, as in s3.p0, which is what lets Forget drop them together
      // with the slot.
      for (int j = 0; j < s.partCount; ++j) rows.Row(tick, key + ".p" + std::to_string(j), PartFields(s, s.parts[j]));
    }
    // Followed persistent slots keep the loop going even while they are free, so this case always
    // runs to its limit.
    if (!traced.empty()) live = true;
  }
  // The word limit is added when the tick limit, and not the freeing of the slots, ended the loop.
  Appendf(out, "end: ticks=%d%s\n", tick, live ? " limit" : "");
  RecordPlayedSounds(false);
  // The hook refers to the local list of calls, so it has to be removed before this function
  // returns.
  SetAttackHitHook({});
}

}  // namespace

// Returns the traces of all cases as one text. Kinds that deal damage are traced twice, first with
// hits landing and then without, because the answer of the hit hook can change how such an effect
// goes on.
std::string TraceEffectKinds() {
  // Built before the first case, whose Reset already needs the frames, and taken down on return.
  EffectStage stage;
  std::string out;
  InitSwordTable();
  for (const EffectCase& c : Cases()) {
    TraceCase(c, true, out);
    if (c.damaging) TraceCase(c, false, out);
  }
  return out;
}

}  // namespace harness
