#include "harness/targets.h"

#include <array>
#include <cstdint>

#include "combat/actor.h"
#include "engine/options.h"
#include "engine/scene_release.h"
#include "engine/scene_root.h"
#include "platform/fixed_table.h"
#include "platform/rm_animation.h"
#include "platform/rm_frame.h"
#include "platform/rm_mesh.h"
#include "tools/lists.h"
#include "world/game_records.h"

namespace harness {
namespace {

struct KindRow {
  float speed, sight;
  int32_t hp, attack, defence;
  float radius;
  std::array<int32_t, 4> reactions;
  int32_t aiType;
  float attackZ01, attackZ2;
  std::array<int32_t, 4> percents;  // fire, thunder, ice, holy
};

// The enemy kinds' parameter rows.
constexpr auto kKindRows = FixedTable<KindRow, 20>({
    {0.01f, 10, 110, 5, 3, 0.8f, {1, 1, 1, 1}, 0, -1.5f, -1.5f, {200, 150, 150, 200}},
    {0.02f, 10, 120, 5, 3, 0.8f, {1, 1, 1, 1}, 0, -1.5f, -1.5f, {200, 150, 150, 200}},
    {0.05f, 12, 160, 11, 6, 0.8f, {1, 1, 1, 1}, 0, -1.5f, -1.5f, {80, 150, 80, 80}},
    {0.09f, 12, 100, 10, 2, 0.8f, {1, 1, 1, 1}, 1, -1.5f, -1.5f, {150, 80, 60, 150}},
    {0.09f, 12, 100, 6, 9, 0.8f, {1, 1, 1, 1}, 1, -1.5f, -1.5f, {400, 80, 0, 130}},
    {0.09f, 12, 130, 7, 9, 0.8f, {1, 1, 1, 1}, 1, -1.5f, -1.5f, {0, 80, 400, 130}},
    {0.08f, 10, 180, 15, 8, 0.8f, {1, 1, 1, 1}, 0, -1.5f, -1.5f, {120, 120, 120, 200}},
    {0.05f, 8, 140, 8, 15, 0.8f, {1, 1, 1, 1}, 0, -1.5f, -1.5f, {300, 200, 150, 300}},
    {0.04f, 8, 500, 18, 0, 1.5f, {0, 0, 0, 1}, 2, -2.0f, -2.0f, {80, 80, 80, 150}},
    {0.04f, 8, 1000, 20, 0, 1.5f, {0, 0, 0, 1}, 2, -2.0f, -2.0f, {400, 50, 50, 400}},
    {0.05f, 12, 1000, 20, 0, 2.0f, {0, 0, 0, 1}, 2, -2.5f, -2.5f, {120, 120, 200, 200}},
    {0.06f, 12, 800, 15, 3, 0.8f, {1, 1, 1, 0}, 3, -2.0f, 0.0f, {120, 120, 120, 120}},
    {0.08f, 12, 900, 20, 6, 0.8f, {1, 1, 1, 0}, 4, -2.0f, 0.0f, {120, 120, 120, 120}},
    {0.07f, 12, 700, 12, 5, 0.8f, {1, 1, 1, 1}, 3, -1.5f, -1.5f, {130, 130, 130, 200}},
    {0.06f, 12, 800, 20, 7, 1.5f, {0, 0, 0, 0}, 4, -2.5f, -2.5f, {130, 130, 130, 200}},
    {0.07f, 12, 700, 12, 5, 0.8f, {1, 1, 1, 1}, 3, -1.5f, -1.5f, {130, 130, 130, 200}},
    {0.08f, 8, 700, 16, 5, 1.0f, {1, 1, 1, 1}, 0, -1.5f, -1.5f, {130, 130, 130, 200}},
    {0.06f, 12, 400, 15, 8, 1.0f, {1, 1, 1, 0}, 4, -2.0f, -2.0f, {80, 50, 80, 0}},
    {0.06f, 15, 1000, 30, 8, 0.8f, {1, 1, 1, 1}, 5, -1.5f, 0.0f, {120, 120, 120, 120}},
    {0.08f, 12, 1500, 10, 5, 0.8f, {1, 1, 1, 0}, 5, -1.5f, -1.5f, {130, 130, 130, 200}},
});
static_assert(kKindRows.size() == mk::kEnemyModelFiles.size());

void ReleaseDetached(plat::Frame*& frame) {
  if (!frame) return;
  if (plat::Frame* parent = frame->GetParent()) parent->DeleteChild(frame);
  ReleaseAndClear(frame);
}

void ReleaseRow(Actor& a) {
  for (plat::Frame*& f : a.attackPoint) ReleaseDetached(f);
  if (a.iconFrame && a.iconMesh) a.iconFrame->DeleteVisual(a.iconMesh);
  ReleaseAndClear(a.iconMesh);
  ReleaseDetached(a.iconFrame);
  ReleaseAndClear(a.animationSet);
  ReleaseDetached(a.bodyFrame);
}

bool Build(Actor& a, int kind, plat::Vec3 at) {
  a.bodyFrame = plat::Frame::Create(gWorldFrame);
  a.animationSet = plat::AnimationSet::Create();
  if (!a.bodyFrame || !a.animationSet || !a.animationSet->Load(mk::kEnemyModelFiles[kind], a.bodyFrame)) return false;
  for (plat::Frame*& f : a.attackPoint) {
    f = plat::Frame::Create(a.bodyFrame);
    if (!f) return false;
  }
  NameFrameTree(a.bodyFrame);
  a.airTime = 0.0f;
  a.launchSpeed = 0.0f;
  a.baseHeight = at.y;
  a.groundPoint[1] = at.y;
  a.bodyFrame->SetPosition(gSceneRoot, at.x, at.y, at.z);
  a.bodyFrame->SetOrientation(gSceneRoot, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f);
  plat::Vec3 p;
  a.bodyFrame->GetPosition(gSceneRoot, &p);
  a.position[0] = a.previousPosition[0] = p.x;
  a.position[1] = a.previousPosition[1] = p.y;
  a.position[2] = a.previousPosition[2] = p.z;
  a.iconFrame = plat::Frame::Create(gWorldFrame);
  plat::MeshBuilder* icon = plat::MeshBuilder::Create();
  a.iconMesh = icon;
  return a.iconFrame && icon && icon->Load("obj/chr/Icon_enemy") && a.iconFrame->AddVisual(icon);
}

void SetParameters(Actor& a, int kind) {
  const KindRow& row = kKindRows[kind];
  a.speed = row.speed;
  a.sight = row.sight;
  a.maxHp = a.hp = row.hp;
  a.attack = row.attack;
  a.defence = row.defence;
  a.radius = row.radius;
  for (int k = 0; k < 4; ++k) {
    a.reactionAllowed[k] = row.reactions[k];
    a.elementPercent[k] = row.percents[k];
  }
  a.kind = kind;
  a.aiType = row.aiType;
  a.attackPoint[0]->SetPosition(a.bodyFrame, 0.0f, 1.0f, row.attackZ01);
  a.attackPoint[1]->SetPosition(a.bodyFrame, 0.0f, 1.0f, row.attackZ01);
  a.attackPoint[2]->SetPosition(a.bodyFrame, 0.0f, 1.0f, row.attackZ2);
  if (gOptions.difficulty == 1) {
    a.attack += 2;
    a.maxHp = a.hp = static_cast<int32_t>(a.hp * 1.5);
  } else if (gOptions.difficulty == 2) {
    a.attack += 4;
    a.maxHp = a.hp = a.hp * 2;
  }
}

}  // namespace

bool PlaceTarget(int slot, int kind, plat::Vec3 position) {
  if (slot < 1 || slot >= kActorCount || kind < 0 || kind >= static_cast<int>(kKindRows.size()) || !gWorldFrame)
    return false;
  RemoveTarget(slot);
  Actor& a = gActors[slot];
  if (!Build(a, kind, position)) {
    ReleaseRow(a);
    return false;
  }
  SetParameters(a, kind);
  a.frameTime = 1.0f;
  a.state = kStateIdle;
  a.slot = slot;
  a.active = 1;
  return true;
}

void RemoveTarget(int slot) {
  if (slot < 1 || slot >= kActorCount) return;
  Actor& a = gActors[slot];
  if (!a.active) return;
  ReleaseRow(a);
  a.frameTime = 0.0f;
  a.state = kStateIdle;
  a.invulnerableTicks = 0;
  a.active = 0;
}

}  // namespace harness
