// Pillars, bombs and the ice crystal: damaging kinds that strike an area once or a few times.
#include <algorithm>

#include "combat/effect_builders.h"
#include "combat/effect_kinds.h"
#include "combat/hits.h"
#include "engine/scene_root.h"
#include "engine/sound.h"
#include "platform/rm_frame.h"

namespace {

constexpr float kReactionSpeed = 0.06f;

// A third of the width scale a pillar ends with: param 3 gives (3 + 1) / 3, about 1.33.
float AreaReach(const EffectSlot& s) { return (s.param + 1) * 0.33333334f; }

// Strikes once, on the first tick, and goes straight on to the first step of the fade. The sound
// belongs to the strike, so a pillar without damage is silent.
void UpdatePillarKind(int slot, bool sound, int hitType) {
  EffectSlot& s = gEffectSlots[slot];
  if (s.state == kEffectSpawned) {
    s.state = 2;
    s.frame->SetPosition(s.refFrame, s.x, s.y, s.z);
    // From here the pillar stands at a fixed scene position and no longer follows refFrame.
    StoreEffectWorldPosition(s);
    if (s.damage > 0) {
      if (sound) PlaySound(kSoundBomb);
      ResolveAttackHit(s.frame, s.owner, AreaReach(s), s.damage, kReactionSpeed, s.element, hitType);
    }
  }
  if (s.state != 2) return;
  // The fixed step ignores the slot's rate and gives a life of about 20 ticks.
  if (!FadeEffectStep(s, 0.05f)) return;
  // Stretches upward four times faster than it widens.
  const float k = s.param * s.timer + 1;
  // With param 3 and timer 0.5, k is 2.5 and the height scale 4 * 2.5 - 3 = 7; at k = 1 both are
  // 1.
  s.frame->AddScale(plat::Combine::Replace, k, 4 * k - 3, k);
  // Replacing the transform also drops the position, so it is set again after each scaling.
  s.frame->SetPosition(gSceneRoot, s.x, s.y, s.z);
}

// The trail of dropped points dying out after the flight; finished once none is left.
void DrainBombTrail(EffectSlot& s) {
  // Life 0 (never started) and life 1 (done) both count as not live. No new parts are started
  // here, so the trail can only shrink.
  bool live = false;
  const float step = 1.2f / static_cast<float>(s.partCount);
  for (int i = 0; i < s.partCount; ++i) {
    EffectPart& p = s.parts[i];
    if (p.life > 1) {
      // Exactly 1 marks the part as done: later ticks neither park nor age it again.
      p.life = 1;
      ParkEffectPart(s, p);
    }
    if (p.life > 0 && p.life < 1) {
      live = true;
      p.life += step;
      FadeEffectPart(s, p, p.life);
      FaceEffectCamera(p);
    }
  }
  if (!live) s.state = kEffectFinished;
}

// ArcBomb flies on an arc toward its landing point; ArcBomb2 falls straight down onto it.
void UpdateBombKind(int slot, bool falling) {
  // The slot frame waits at the landing point while the parts are dropped along the path, with
  // timer as the position on it from 0 to 1. State 2 is the flight and state 3 the dying trail.
  EffectSlot& s = gEffectSlots[slot];
  if (s.state == kEffectSpawned) {
    if (falling) {
      // The height s.y is left out here because the flight uses it as the drop height above the
      // landing point.
      s.frame->SetPosition(s.refFrame, s.x, 0, s.z);
    } else {
      s.frame->SetPosition(s.refFrame, 0, s.param, s.z);  // the landing point, raised by param
    }
    s.frame->SetOrientation(s.refFrame, 0, 0, 1, 0, 1, 0);
    if (falling) PlaySound(kSoundMeteor);
    s.state = 2;
    return;
  }
  if (s.state == 3) return DrainBombTrail(s);
  if (s.state != 2) return;
  const float t = s.timer + s.rate;
  s.timer = t;
  if (t > 1) {
    s.state = 3;
    // Without damage there is no explosion and no hit; the trail still dies out in state 3.
    if (!(s.damage > 0)) return;
    // This has to wait for the end of the flight, because the path is computed from the spawn
    // offsets it overwrites.
    StoreEffectWorldPosition(s);
    // y is now the slot frame's scene height. The arcing bomb's frame was raised by param, which
    // is taken off again: at height 2 with param 2 the ground is 0 and the flash 0.05.
    const float ground = falling ? s.y : s.y - s.param;
    const float flash = falling ? s.y + 0.2f : s.y - s.param + 0.05f;
    // clang-format off
    SpawnEffect({.kind = kEffectPillar, .builder = 5, .owner = 0, .refFrame = gSceneRoot, .partCount = 3,
                 .rate = 0.01f, .size = 0.75f, .param = 3, .x = s.x, .y = ground, .z = s.z, .r = s.r, .g = s.g,
                 .b = s.b, .texture = 11});
    SpawnEffect({.kind = kEffectBurstUp, .builder = 2, .owner = 0, .refFrame = gSceneRoot, .partCount = 30,
                 .rate = 0.03f, .size = 4, .param = 4, .x = s.x, .y = ground, .z = s.z, .r = s.r, .g = s.g,
                 .b = s.b, .texture = 18});
    SpawnEffect({.kind = kEffectFlash, .builder = 1, .owner = 0, .refFrame = gSceneRoot, .partCount = 1,
                 .rate = 0.01f, .size = 8, .param = 8, .x = s.x, .y = flash, .z = s.z, .r = s.r, .g = s.g,
                 .b = s.b, .texture = 10});
    // clang-format on
    if (falling) PlaySound(kSoundBomb);
    ResolveAttackHit(s.frame, s.owner, AreaReach(s), s.damage, kReactionSpeed, s.element, kHitLaunchHigh);
    return;
  }
  // The arc is a cubic curve that starts at -z, level with the reference frame, and ends at the
  // slot frame. At t = 0.5 the part is dropped at 0.75 x, 0.75 y and -0.875 z. A falling bomb with
  // y = 6 is then (6 - 0.5) * 0.5 = 2.75 above its landing point.
  const float h = 1 - t;
  for (int i = 0; i < s.partCount; ++i) {
    EffectPart& p = s.parts[i];
    if (p.life != 0) continue;
    p.life = 0.01f;
    if (p.frame) {
      if (falling) p.frame->SetPosition(s.frame, 0, (s.y - 0.5f) * (1 - t), 0);
      else p.frame->SetPosition(s.frame, 3 * t * h * s.x, 3 * t * h * s.y, -(h * h * h + 6 * t * h * h) * s.z);
    }
    // One part starts per tick, so the parts lie spread along the path.
    break;
  }
  const float step = 1.2f / static_cast<float>(s.partCount);
  for (int i = 0; i < s.partCount; ++i) {
    EffectPart& p = s.parts[i];
    if (p.life > 1) {
      // Life 0, not 1 as in DrainBombTrail, frees the part for another start. With ten parts life
      // grows by 0.12 a tick: the first part passes 1 on its ninth tick, is reset on the tenth and
      // starts again on the eleventh, just after the last of the ten.
      p.life = 0;
      ParkEffectPart(s, p);
    }
    if (p.life > 0) {
      p.life += step;
      FadeEffectPart(s, p, p.life);
      FaceEffectCamera(p);
    }
  }
}

// One spike: five triangles with a common apex over a pentagon, in part order.
struct Base {
  float x, z;
};
// The corners of the pentagon around the origin at height 0; GrowSpike scales and shifts them.
constexpr auto kSpikeBase =
    std::to_array<Base>({{-0.57f, 0.19f}, {0, 0.6f}, {0.57f, 0.19f}, {-0.35f, -0.49f}, {0.35f, -0.49f}});
static_assert(kSpikeBase.size() == 5);
// The two base points of each triangle (indices into kSpikeBase).
constexpr auto kSpikeTriangles = std::to_array<std::array<int, 2>>({{0, 1}, {2, 1}, {0, 3}, {2, 4}, {3, 4}});
static_assert(kSpikeTriangles.size() == 5);
constexpr int kSpikeParts = 5;
// The four spikes grow in states 2 to 5, so the fade takes the next number. A full crystal needs 4
// * 5 = 20 parts.
constexpr int kCrystalFade = 6;

void SetCorner(plat::Vertex& v, float x, float y, float z) {
  v.x = x;
  v.y = y;
  v.z = z;
}

// Grows the spike of phase 2-5 to age t.
void GrowSpike(EffectSlot& s, int phase, float t) {
  const float p = s.param;
  // The base opens from half to full width while the apex climbs from the ground. With param 2 and
  // t = 0.5, g is 0.75 and the base point (0, 0.6) lands at z = 0.9.
  const float g = (t + 1) / 2;
  // Phase 3 writes parts 5 to 9; spikes finished earlier keep their last shape.
  const int first = (phase - 2) * kSpikeParts;
  // MENDED: a crystal spawned with fewer parts or shorter strips has only those written.
  for (int j = 0; j < kSpikeParts && first + j < s.partCount; ++j) {
    EffectVisual& vis = s.parts[first + j].visual;
    if (!vis.vertices || vis.count < 3) continue;
    float ax = 0, ay = 0, az = 0, bx = 0, bz = 0;  // apex, and the base offset
    // The first spike rises upright from the centre. The others start with the apex directly over
    // their shifted base and lean outward as t grows.
    switch (phase) {
      case 2: ay = 2.5f * p * t; break;
      case 3:
        ay = 1.75f * p * t;
        az = 1.5f * p * t + 0.375f;
        bz = 0.375f;
        break;
      case 4:
        ax = -0.25f - p * t;
        ay = 1.25f * p * t;
        az = -0.15f - 0.6f * p * t;
        bx = -0.25f;
        bz = -0.15f;
        break;
      default:
        ax = 1.2f * p * t + 0.3f;
        ay = 1.5f * p * t;
        az = -0.15f - 0.6f * p * t;
        bx = 0.3f;
        bz = -0.15f;
        break;
    }
    SetCorner(vis.vertices[0], ax, ay, az);
    for (int c = 0; c < 2; ++c) {
      const Base& q = kSpikeBase[static_cast<size_t>(kSpikeTriangles[static_cast<size_t>(j)][static_cast<size_t>(c)])];
      SetCorner(vis.vertices[1 + c], g * p * q.x + bx, 0, g * p * q.z + bz);
    }
  }
}

}  // namespace

// The two pillars differ only in sound and hit type, the two bombs only in their path, sounds and
// flash height.
void UpdateEffectPillar(int slot) { UpdatePillarKind(slot, true, kHitLaunchHigh); }
void UpdateEffectPillar2(int slot) { UpdatePillarKind(slot, false, kHitKnockDown); }
void UpdateEffectArcBomb(int slot) { UpdateBombKind(slot, false); }
void UpdateEffectArcBomb2(int slot) { UpdateBombKind(slot, true); }

void UpdateEffectIceCrystal(int slot) {
  EffectSlot& s = gEffectSlots[slot];
  if (s.state == kEffectSpawned) {
    s.timer = 0;
    s.frame->SetPosition(s.refFrame, s.x, s.y, s.z);
    StoreEffectWorldPosition(s);
    s.state = 2;
    // The colour is written once at full strength, since growing does not touch the materials and
    // fading starts only after the last spike.
    ShowEffectColour(s);
    for (int i = 0; i < s.partCount; ++i) {
      EffectVisual& vis = s.parts[i].visual;
      if (!vis.vertices) continue;
      // Putting a triangle's corners on one point leaves it no area, so a spike stays unseen until
      // GrowSpike writes it.
      for (int k = 0; k < std::min(vis.count, 3); ++k) SetCorner(vis.vertices[k], 0, kEffectParkHeight, 0);
    }
    return;
  }
  if (s.state >= 2 && s.state < kCrystalFade) {
    s.timer += s.rate;
    // With a rate of 0.25 a spike is drawn at 0.25, 0.5, 0.75 and 1, and strikes on the fifth
    // tick.
    if (s.timer > 1) {
      // The spike is complete: it strikes, and nothing else happens this tick.
      const int phase = s.state;
      // The timer serves the next spike and, after the last one, the fade, so both need it back at
      // 0.
      s.timer = 0;
      s.state = phase + 1;
      float reach = s.param;
      if (phase == kCrystalFade - 1) {
        // The last spike strikes half as far again, 3 instead of 2 for param 2, and throws its
        // burst even without damage.
        reach = 1.5f * s.param;
        // clang-format off
        SpawnEffect({.kind = kEffectBurstUp, .builder = 3, .owner = 0, .refFrame = gSceneRoot, .partCount = 15,
                     .rate = 0.025f, .size = 6, .param = 3, .x = s.x, .y = s.y, .z = s.z, .r = 0.9f, .g = 0.9f,
                     .b = 1, .texture = 21});
        // clang-format on
      }
      if (s.damage > 0) ResolveAttackHit(s.frame, s.owner, reach, s.damage, 0.1f, s.element, kHitKnockDown);
      return;
    }
    GrowSpike(s, s.state, s.timer);
    if (s.state == 2) s.frame->SetPosition(gSceneRoot, s.x, s.y, s.z);
  } else if (s.state == kCrystalFade) {
    if (!FadeEffectStep(s, s.rate)) return;
  }
}
