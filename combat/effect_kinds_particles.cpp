// Flashes and particle kinds: they decorate and never test hits.
#include <cmath>

#include "combat/effect_builders.h"
#include "combat/effect_kinds.h"
#include "engine/scene_root.h"
#include "platform/random.h"
#include "platform/rm_frame.h"

namespace {

constexpr float kSpinPerMove = 0.1745329f;  // 10 degrees

void PlacePart(const EffectSlot& s, EffectPart& p, float x, float y, float z) {
  if (p.frame) p.frame->SetPosition(s.frame, x, y, z);
}

// Placed at the offset from the reference frame and turned like it, once.
void PlaceLikeReference(EffectSlot& s) {
  s.frame->SetPosition(s.refFrame, s.x, s.y, s.z);
  s.frame->SetOrientation(s.refFrame, 0, 0, 1, 0, 1, 0);
}

void SetUniformScale(EffectSlot& s, float k) { s.frame->AddScale(plat::Combine::Replace, k, k, k); }

// A burst direction inside a cube of edge param, by kind.
void BurstDirection(int kind, float param, float v[3]) {
  const float half = param / 2;
  v[0] = RandomOffset(param) - half;
  v[1] = kind == kEffectBurstUp ? RandomOffset(param) : RandomOffset(param) - half;
  if (kind == kEffectBurstFront) v[2] = RandomOffset(param) - param;
  else if (kind == kEffectBurstBack) v[2] = RandomOffset(param);
  else v[2] = RandomOffset(param) - half;
}

// The first tick places the slot like its reference and the parts start on the next; true
// while the kind runs (state 2).
bool Running(EffectSlot& s) {
  if (s.state == kEffectSpawned) {
    s.state = 2;
    PlaceLikeReference(s);
    return false;
  }
  return s.state == 2;
}

// The burst family and Gather: every part flies from the centre (Gather: toward it).
void UpdateBurstKind(int slot) {
  EffectSlot& s = gEffectSlots[slot];
  if (!Running(s)) return;
  for (int i = 0; i < s.partCount; ++i) {
    EffectPart& p = s.parts[i];
    if (p.life != 0) continue;
    p.life = 0.01f;
    BurstDirection(s.kind, s.param, p.vec);
    PlacePart(s, p, p.vec[0] * p.life, p.vec[1] * p.life, p.vec[2] * p.life);
  }
  const bool gather = s.kind == kEffectGather;
  for (int i = 0; i < s.partCount; ++i) {
    EffectPart& p = s.parts[i];
    if (p.life > 1) s.state = kEffectFinished;
    if (p.life > 0) {
      p.life += s.rate;
      FadeEffectPart(s, p, p.life);
      const float k = gather ? 1 - p.life : p.life;
      PlacePart(s, p, p.vec[0] * k, p.vec[1] * k, p.vec[2] * k);
      FaceEffectCamera(p);
    }
  }
}

// A part of a trail or a rising spark: drawn at its age, drifting and facing the camera.
void AgeTrailPart(const EffectSlot& s, EffectPart& p) {
  p.life += 2.0f / static_cast<float>(s.partCount);
  FadeEffectPart(s, p, p.life);
  if (p.frame) p.frame->SetPosition(p.frame, 0, s.damage, 0);
  FaceEffectCamera(p);
}

void AgeRingPart(const EffectSlot& s, EffectPart& p) {
  FadeEffectPart(s, p, p.life);
  PlacePart(s, p, p.vec[0], p.vec[1] * p.life, p.vec[2]);
  FaceEffectCamera(p);
}

}  // namespace

void UpdateEffectFlash(int slot) {
  EffectSlot& s = gEffectSlots[slot];
  if (s.state == kEffectSpawned) {
    s.state = 2;
    s.frame->SetPosition(s.refFrame, s.x, s.y, s.z);
    StoreEffectWorldPosition(s);
    s.frame->SetOrientation(s.refFrame, 0, 0, 1, 0, 1, 0);
    for (int i = 0; i < s.partCount; ++i) {
      EffectPart& p = s.parts[i];
      p.life = 0;
      if (!p.frame) continue;
      p.frame->SetPosition(s.frame, 0, 0, 0);
      plat::Vec3 v;
      if (p.frame->GetPosition(gSceneRoot, &v)) {
        p.vec[0] = v.x;
        p.vec[1] = v.y;
        p.vec[2] = v.z;
      }
    }
  }
  if (s.state != 2) return;
  // The spawn's rate plays no part: a flash lasts 20 ticks.
  if (!FadeEffectStep(s, 0.05f)) return;
  // KEPT: the scale replaces the whole transform, so the first tick's turn is lost; the
  // frame is placed again right after.
  SetUniformScale(s, s.param * s.timer + 1);
  s.frame->SetPosition(gSceneRoot, s.x, s.y, s.z);
}

void UpdateEffectSpinFlash(int slot) {
  EffectSlot& s = gEffectSlots[slot];
  if (s.state == kEffectSpawned) {
    s.timer += s.rate;
    if (s.timer > 1) {
      s.state = 2;
      s.timer = 0;
      return;
    }
    ShowEffectColour(s);
    s.frame->SetRotation(s.frame, 0, 1, 0, kSpinPerMove);
    s.frame->SetPosition(s.refFrame, s.x, s.y, s.z);
  } else if (s.state == 2) {
    if (!FadeEffectStep(s, 0.01f)) return;
    SetUniformScale(s, s.param * s.timer + 1);
    s.frame->SetPosition(s.refFrame, s.x, s.y, s.z);
  }
}

void UpdateEffectBurst(int slot) { UpdateBurstKind(slot); }
void UpdateEffectBurstUp(int slot) { UpdateBurstKind(slot); }
void UpdateEffectBurstFront(int slot) { UpdateBurstKind(slot); }
void UpdateEffectBurstBack(int slot) { UpdateBurstKind(slot); }
void UpdateEffectGather(int slot) { UpdateBurstKind(slot); }

void UpdateEffectSparks(int slot) {
  EffectSlot& s = gEffectSlots[slot];
  if (!Running(s)) return;
  for (int i = 0; i < s.partCount; ++i) {
    EffectPart& p = s.parts[i];
    if (p.life != 0) continue;
    p.life = 0.01f;
    p.vec[0] = RandomOffset(s.param) - s.param / 2;
    p.vec[2] = RandomOffset(s.param) - s.param / 2;
    const int c = static_cast<int>(s.param * 100.0f);
    p.vec[1] = c > 0 ? static_cast<float>(plat::Random() % c) * 0.02f : 0;
    PlacePart(s, p, p.vec[0], p.vec[1] * p.life, p.vec[2]);
    break;
  }
  for (int i = 0; i < s.partCount; ++i) {
    EffectPart& p = s.parts[i];
    if (p.life > 1) {
      p.life = 1;
      ParkEffectPart(s, p);
      if (i == s.partCount - 1) s.state = kEffectFinished;
    }
    // KEPT: a finished spark goes on being placed, drawn at a colour at or below zero, which
    // additive blending does not show.
    if (p.life > 0) {
      p.life += s.rate;
      FadeEffectPart(s, p, p.life);
      PlacePart(s, p, p.vec[0], p.vec[1] * p.life, p.vec[2]);
      FaceEffectCamera(p);
    }
  }
}

void UpdateEffectSparkleCloud(int slot) {
  EffectSlot& s = gEffectSlots[slot];
  if (s.state == kEffectSpawned) {
    s.state = 2;
    s.timer = 0;
    PlaceLikeReference(s);
    return;
  }
  if (s.state != 2) return;
  s.timer += s.rate;
  s.frame->SetPosition(s.frame, 0, 0, -s.damage);
  const float half = s.param / 2;
  for (int i = 0; i < s.partCount; ++i) {
    EffectPart& p = s.parts[i];
    FadeEffectPart(s, p, s.timer);
    const float x = RandomOffset(s.param) - half;
    const float y = RandomOffset(s.param) - half;
    const float z = RandomOffset(s.param) - half;
    PlacePart(s, p, x * s.timer, y * s.timer, z * s.timer);
    FaceEffectCamera(p);
  }
  if (s.timer > 1) s.state = kEffectFinished;
}

void UpdateEffectSpiralRing(int slot) {
  EffectSlot& s = gEffectSlots[slot];
  const float step = 1.0f / static_cast<float>(s.partCount);
  if (s.state == kEffectSpawned) {
    s.state = 2;
    for (int i = 0; i < s.partCount; ++i) {
      EffectPart& p = s.parts[i];
      p.life = 0;
      p.vec[0] = 0;
      p.vec[1] = kEffectParkHeight;
      p.vec[2] = 0;
      PlacePart(s, p, 0, kEffectParkHeight, 0);
    }
    return;
  }
  if (s.state == 2) {
    s.timer += s.rate;
    if (s.timer > 1) {
      s.state = 3;
      return;
    }
    for (int i = 0; i < s.partCount; ++i) {
      EffectPart& p = s.parts[i];
      if (p.life != 0) continue;
      p.life = 0.01f;
      const float a = static_cast<float>(i) * 0.3488889f;  // 20 degrees with 3.14 for the half turn
      p.vec[0] = std::cos(a) * s.param;
      p.vec[1] = 2;
      p.vec[2] = std::sin(a) * s.param;
      PlacePart(s, p, p.vec[0], p.vec[1] * p.life, p.vec[2]);
      break;
    }
    for (int i = 0; i < s.partCount; ++i) {
      EffectPart& p = s.parts[i];
      if (!(p.life > 0)) continue;
      p.life += step;
      if (p.life > 1) {
        p.life = 0;
        ParkEffectPart(s, p);
      }
      // KEPT: a part just retired is placed back at the ring for this tick, at full colour.
      AgeRingPart(s, p);
    }
    s.frame->SetPosition(s.refFrame, s.x, s.y, s.z);
  } else if (s.state == 3) {
    bool live = false;
    for (int i = 0; i < s.partCount; ++i) {
      EffectPart& p = s.parts[i];
      if (p.life > 1 || p.life == 0) {
        p.life = 1;
        ParkEffectPart(s, p);
        return;
      }
      if (p.life > 0 && p.life < 1) {
        live = true;
        p.life += step;
        AgeRingPart(s, p);
      }
    }
    if (!live) s.state = kEffectFinished;
  }
}

void UpdateEffectTrail(int slot) {
  EffectSlot& s = gEffectSlots[slot];
  const int n = s.partCount;
  const int h = n / 2;
  if (s.state == kEffectSpawned) {
    s.timer += s.rate;
    if (s.timer > 1) s.state = 2;
    for (int i = 0; i < h; ++i) {
      EffectPart& p = s.parts[i];
      if (p.life != 0) continue;
      p.life = 0.01f;
      if (p.frame) {
        p.frame->SetPosition(s.refFrame, s.x, s.y, s.z);
        plat::Vec3 v;
        if (p.frame->GetPosition(gSceneRoot, &v)) {
          p.vec[0] = v.x;
          p.vec[1] = v.y;
          p.vec[2] = v.z;
        }
      }
      break;
    }
    // KEPT: the last part is never started.
    for (int i = h; i <= n - 2; ++i) {
      EffectPart& a = s.parts[i - h];
      EffectPart& b = s.parts[i - h + 1];
      EffectPart& m = s.parts[i];
      if (a.life > 0 && b.life > 0 && m.life == 0) {
        m.life = 0.01f;
        if (m.frame)
          m.frame->SetPosition(gSceneRoot, (a.vec[0] + b.vec[0]) * 0.5f, (a.vec[1] + b.vec[1]) * 0.5f,
                               (a.vec[2] + b.vec[2]) * 0.5f);
      }
    }
    for (int i = 0; i < n; ++i) {
      EffectPart& p = s.parts[i];
      if (p.life >= 1) {
        p.life = 0;
        ParkEffectPart(s, p);
      }
      if (p.life > 0) AgeTrailPart(s, p);
    }
  } else if (s.state == 2) {
    bool live = false;
    for (int i = 0; i < n; ++i) {
      EffectPart& p = s.parts[i];
      if (p.life >= 1) {
        p.life = 1;
        ParkEffectPart(s, p);
      }
      if (p.life > 0 && p.life < 1) {
        live = true;
        AgeTrailPart(s, p);
      }
    }
    if (!live) s.state = kEffectFinished;
  }
}
