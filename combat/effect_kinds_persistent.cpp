// The kinds that never end by themselves: shadows, the charge aura and the sword trails.
#include <array>

#include "combat/actor.h"
#include "combat/motions.h"
#include "combat/effect_builders.h"
#include "combat/effect_kinds.h"
#include "combat/swords.h"
#include "engine/options.h"
#include "engine/scene_root.h"
#include "platform/rm_frame.h"
#include "platform/rm_mesh.h"
#include "scenes/save_records.h"
#include "world/game_records.h"

namespace {

constexpr float kAuraSpinPerMove = 0.1745329f;  // 10 degrees
constexpr int kRightTrailSlot = 5;
constexpr int kTrailVertices = 22;
constexpr int kChargeShowHold = 10;

// Trail colour by the element of the sword in that hand.
// clang-format off
constexpr auto kElementColours = std::to_array<plat::Vec3>({
    {1, 1, 1},           // none
    {1, 0.6f, 0.6f},     // fire
    {1, 0.9f, 0.6f},     // thunder
    {0.6f, 0.6f, 1},     // ice
    {0.6f, 1, 0.8f},     // holy
});
// clang-format on
static_assert(kElementColours.size() == 5);

plat::Vec3 TrailColour(bool right) {
  const int sword = right ? gPlayerStatus.rightSword : gPlayerStatus.leftSword;
  const int element = sword >= 0 && sword < kSwordCount ? gSwordTable[static_cast<size_t>(sword)].element : 0;
  return element >= 0 && element < static_cast<int>(kElementColours.size())
             ? kElementColours[static_cast<size_t>(element)]
             : kElementColours[0];
}

// The blade's tip (0.4 beyond the attack point along its own -z) and hilt, relative to the
// scene root; false while the hand's frames do not exist.
bool BladePoints(bool right, plat::Vec3* tip, plat::Vec3* hilt) {
  const plat::Frame* point = gActors[0].attackPoint[right ? 1 : 0];
  const plat::Frame* sword = gPlayerPartFrames[right ? 1 : 2];
  if (!point || !sword) return false;
  plat::Vec3 world;
  if (!point->Transform({0, 0, -0.4f}, &world)) return false;
  if (gSceneRoot && !gSceneRoot->InverseTransform(world, tip)) return false;
  if (!gSceneRoot) *tip = world;
  return sword->GetPosition(gSceneRoot, hilt);
}

void SetVertexPosition(plat::Vertex& v, const plat::Vec3& p) {
  v.x = p.x;
  v.y = p.y;
  v.z = p.z;
}

plat::Vec3 VertexPosition(const plat::Vertex& v) { return {v.x, v.y, v.z}; }

// (1-t)^3 P0 + 3t(1-t) P1 + t^3 P2
plat::Vec3 SmoothPoint(const plat::Vec3& p0, const plat::Vec3& p1, const plat::Vec3& p2, float t) {
  const float u = 1 - t;
  const float a = u * u * u;
  const float b = 3 * t * u;
  const float c = t * t * t;
  return {a * p0.x + b * p1.x + c * p2.x, a * p0.y + b * p1.y + c * p2.y, a * p0.z + b * p1.z + c * p2.z};
}

}  // namespace

void UpdateEffectShadow(int slot) {
  EffectSlot& s = gEffectSlots[slot];
  if (gOptions.shadowtype != 1) return;
  const Actor& a = gActors[static_cast<size_t>(s.owner)];
  if (!a.active) {
    s.frame->SetPosition(gSceneRoot, 0, kEffectParkHeight, 0);
    return;
  }
  if (a.bodyFrame) s.frame->SetOrientation(a.bodyFrame, 0, 0, 1, 0, 1, 0);
  s.frame->SetPosition(gSceneRoot, a.position[0], a.groundPoint[1] + 0.01f, a.position[2]);
}

void UpdateEffectChargeAura(int slot) {
  EffectSlot& s = gEffectSlots[slot];
  ShowEffectColour(s);
  s.frame->SetRotation(s.frame, 0, 1, 0, kAuraSpinPerMove);
  plat::Frame* body = gActors[static_cast<size_t>(s.owner)].bodyFrame;
  s.frame->SetPosition(body, s.x, s.y, s.z);
  if (s.owner != 0) return;
  // The player's aura shows only while a charge is being held.
  if (gHoldX > kChargeShowHold || gHoldZ > kChargeShowHold) s.frame->SetPosition(body, s.x, s.y, s.z);
  else s.frame->SetPosition(body, s.x, kEffectParkHeight, s.z);
}

void UpdateEffectSwordTrail(int slot) {
  EffectSlot& s = gEffectSlots[slot];
  if (gSelectedCharacter != 0) return;  // the second character has no sword trails
  if (s.partCount < 1) return;
  EffectPart& part = s.parts[0];
  const bool right = slot == kRightTrailSlot;
  const int playerState = gActors[0].state;
  // MENDED: the ribbon is rewritten only when the part has its 22 vertices.
  plat::Vertex* v = part.visual.vertices && part.visual.count >= kTrailVertices ? part.visual.vertices : nullptr;
  plat::Vec3 tip{}, hilt{};
  switch (s.state) {
    case 1:
      if (playerState >= kStateMotion) {
        s.state = 2;
        part.life = 0;
      }
      return;
    case 2: {
      s.state = 3;
      const plat::Vec3 c = TrailColour(right);
      if (part.material) part.material->SetEmissive(c.x, c.y, c.z);
      // The ribbon collapses onto the blade.
      if (v && BladePoints(right, &tip, &hilt))
        for (int k = 0; k < kTrailVertices; ++k) SetVertexPosition(v[k], k % 2 ? hilt : tip);
      return;
    }
    case 3:
    case 4: break;
    default: return;
  }
  s.frame->SetPosition(gSceneRoot, 0, 0, 0);
  if (s.state == 3 && playerState < kStateMotion) {
    s.state = 4;
    part.life = 0;
    return;
  }
  if (v) {
    for (int k = kTrailVertices - 3; k >= 0; --k) SetVertexPosition(v[k + 2], VertexPosition(v[k]));
    if (BladePoints(right, &tip, &hilt)) {
      SetVertexPosition(v[0], tip);
      SetVertexPosition(v[1], hilt);
    }
    const plat::Vec3 p0 = VertexPosition(v[0]), p1 = VertexPosition(v[4]), p2 = VertexPosition(v[8]);
    SetVertexPosition(v[2], SmoothPoint(p0, p1, p2, 0.25f));
    SetVertexPosition(v[6], SmoothPoint(p0, p1, p2, 0.75f));
    SetVertexPosition(v[4], SmoothPoint(p0, p1, p2, 0.5f));
  }
  if (s.state == 4) {
    part.life += 0.05f;
    if (part.life > 1) {
      // KEPT: back to idle without a colour write; the ribbon keeps its last, nearly black one.
      s.state = 1;
      part.life = 0;
    } else if (part.material) {
      // No slot field holds the element colour: it comes from the sword in that hand now.
      const plat::Vec3 c = TrailColour(right);
      part.material->SetEmissive(c.x - part.life, c.y - part.life, c.z - part.life);
    }
  }
}
