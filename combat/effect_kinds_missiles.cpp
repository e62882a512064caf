// Missiles and lightning: damaging kinds that test hits while they live.
#include <algorithm>

#include "combat/effect_builders.h"
#include "combat/effect_kinds.h"
#include "combat/hits.h"
#include "engine/scene_root.h"
#include "engine/shapes.h"
#include "engine/sound.h"
#include "platform/random.h"
#include "platform/rm_frame.h"

namespace {

constexpr float kReactionSpeed = 0.06f;
constexpr int kThunder = 2;

// The hit windows: age in [0, 0.1), [0.4, 0.5), [0.8, 0.9) ...
bool InHitWindow(float timer) { return static_cast<int>(timer * 10.0f) % 4 == 0; }

bool Hit(EffectSlot& s, float reach, int element) {
  return ResolveAttackHit(s.frame, s.owner, reach, s.damage, kReactionSpeed, element, kHitKnockDown) == 0;
}

// Missile parts: each dropped at the slot frame and pushed back as far as the slot moves, so
// it stays where it was dropped. Missile2 parts live 1 / 1.2 as long and lie flat.
struct MissileStyle {
  float lifeSpan;  // life step = lifeSpan / n
  bool faceCamera;
};

void AgeMissilePart(const EffectSlot& s, EffectPart& p, const MissileStyle& m) {
  const float n = static_cast<float>(s.partCount);
  p.life += m.lifeSpan / n;
  FadeEffectPart(s, p, p.life);
  if (p.frame) p.frame->SetPosition(s.frame, 0, 0, p.life * n / m.lifeSpan * s.param);
  if (m.faceCamera) FaceEffectCamera(p);
}

void UpdateMissileKind(int slot, const MissileStyle& m, bool startSound) {
  EffectSlot& s = gEffectSlots[slot];
  if (s.state == kEffectSpawned) {
    if (startSound) {
      if (s.element == 1) PlaySound(kSoundFire);
      else if (s.element == 2) PlaySound(kSoundThunder);
    }
    s.frame->SetPosition(s.refFrame, s.x, s.y, s.z);
    s.frame->SetOrientation(s.refFrame, 0, 0, 1, 0, 1, 0);
    s.state = 2;
    return;
  }
  if (s.state == 2) {
    s.timer += s.rate;
    if (s.timer > 1) {
      s.state = 3;
      return;
    }
    if (s.damage > 0 && InHitWindow(s.timer) && Hit(s, 1.0f, s.element)) s.timer += 0.1f;
    for (int i = 0; i < s.partCount; ++i) {
      EffectPart& p = s.parts[i];
      if (p.life != 0) continue;
      p.life = 0.01f;
      if (p.frame) p.frame->SetPosition(s.frame, 0, 0, 0);
      break;
    }
    for (int i = 0; i < s.partCount; ++i) {
      EffectPart& p = s.parts[i];
      // KEPT: a spent part waits parked for a later tick's start, a gap in the trail.
      if (p.life > 1) {
        p.life = 0;
        ParkEffectPart(s, p);
      }
      if (p.life > 0) AgeMissilePart(s, p, m);
    }
    s.frame->SetPosition(s.frame, 0, 0, -s.param);
  } else if (s.state == 3) {
    bool live = false;
    for (int i = 0; i < s.partCount; ++i) {
      EffectPart& p = s.parts[i];
      if (p.life > 1) {
        p.life = 1;
        ParkEffectPart(s, p);
      }
      if (p.life > 0 && p.life < 1) {
        live = true;
        AgeMissilePart(s, p, m);
      }
    }
    s.frame->SetPosition(s.frame, 0, 0, -s.param);
    if (!live) s.state = kEffectFinished;
  }
}

// The bolts stand upright and turn their faces toward the camera, seen from the slot frame.
void FaceBoltsToCamera(EffectSlot& s) {
  plat::Vec3 c{};
  if (!gCameraFrame || !gCameraFrame->GetPosition(s.frame, &c)) return;
  for (int i = 0; i < s.partCount; ++i)
    if (plat::Frame* f = s.parts[i].frame) f->SetOrientation(s.frame, -c.x, 0, -c.z, 0, 1, 0);
}

void UpdateLightningKind(int slot, bool moving) {
  EffectSlot& s = gEffectSlots[slot];
  if (s.state == kEffectSpawned) {
    PlaySound(kSoundThunder);
    s.timer = 0;
    s.frame->SetPosition(s.refFrame, s.x, s.y, s.z);
    s.frame->SetOrientation(s.refFrame, 0, 0, 1, 0, 1, 0);
    const float half = s.param / 2;
    for (int i = 0; i < s.partCount; ++i) {
      EffectPart& p = s.parts[i];
      // Every bolt starts from the plain ribbon, unscaled, whatever size it was spawned with.
      // MENDED: only the vertices a part has are written (none without a strip).
      if (p.visual.vertices) {
        const int n = std::min(p.visual.count, kShapeRibbon.count);
        for (int k = 0; k < n; ++k) {
          p.visual.vertices[k].x = kShapeRibbon.positions[k].x;
          p.visual.vertices[k].y = kShapeRibbon.positions[k].y;
          p.visual.vertices[k].z = kShapeRibbon.positions[k].z;
        }
      }
      p.vec[0] = RandomOffset(s.param) - half;
      p.vec[1] = RandomOffset(s.param) - half;
      p.vec[2] = RandomOffset(s.param) - half;
      if (p.frame) p.frame->SetPosition(s.frame, p.vec[0], p.vec[1], p.vec[2]);
    }
    FaceBoltsToCamera(s);
    s.state = 2;
  }
  if (s.state != 2) return;
  if (moving) s.frame->SetPosition(s.frame, 0, 0, -0.07f);
  s.timer += s.rate;
  for (int i = 0; i < s.partCount; ++i) {
    EffectPart& p = s.parts[i];
    FadeEffectPart(s, p, s.timer);
    // The jitter adds up from tick to tick, most toward the top; the two lowest and the two
    // highest vertices stay.
    if (!p.visual.vertices) continue;
    const int last = std::min(p.visual.count - 2, 20);
    for (int k = 0; k + 2 < last; ++k) {
      plat::Vertex& v = p.visual.vertices[k + 2];
      const float lean = static_cast<float>(k + 2);
      v.x += static_cast<float>(plat::Random() % (40 + 20 * k)) * 0.001f - lean * 0.01f;
      v.y += static_cast<float>(plat::Random() % (10 + 5 * k)) * 0.001f - lean * 0.0025f;
      v.z += static_cast<float>(plat::Random() % (40 + 20 * k)) * 0.001f - lean * 0.01f;
    }
  }
  FaceBoltsToCamera(s);
  // KEPT: every hit is thunder, whatever the slot's element, and is tested whatever its damage.
  if (s.timer < 0.9f && InHitWindow(s.timer) && Hit(s, s.param, kThunder)) s.timer += 0.2f;
  if (s.timer > 1) s.state = kEffectFinished;
}

}  // namespace

void UpdateEffectMissile(int slot) { UpdateMissileKind(slot, {1.0f, true}, true); }
void UpdateEffectMissile2(int slot) { UpdateMissileKind(slot, {1.2f, false}, false); }
void UpdateEffectLightning(int slot) { UpdateLightningKind(slot, false); }
void UpdateEffectLightningMoving(int slot) { UpdateLightningKind(slot, true); }
