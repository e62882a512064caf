/*
 * Holds the model names and numbers of the enemy kinds, and builds, tunes and tears down an
 * enemy's row in gActors. CreateEnemy empties the slot, then makes the body, animation, attack
 * points and icon in turn and has SetEnemyParameters copy in the kind's numbers. The row turns
 * active as the last step, so a build that stops halfway stays inactive and is undone at once.
 * Slot and kind are used directly as indexes, so callers must pass slots 1 to 3 and kinds 0 to 19.
 */
#include "combat/enemies.h"

#include "combat/actor.h"
#include "engine/options.h"
#include "engine/scene_release.h"
#include "engine/scene_root.h"
#include "platform/fixed_table.h"
#include "platform/rm_animation.h"
#include "platform/rm_frame.h"
#include "platform/rm_mesh.h"
#include "world/game_records.h"

namespace {
// clang-format off
constexpr auto kModelNames = FixedTable<const char*, kEnemyKindCount>({
    "obj/chr/zombie",   "obj/chr/zombie2",  "obj/chr/Dullahan",   "obj/chr/Death",  "obj/chr/Death2",
    "obj/chr/Death3",   "obj/chr/ogre",     "obj/chr/z_knight",   "obj/chr/minotaur", "obj/chr/z_minotaur",
    "obj/chr/beast",    "obj/chr/hunter",   "obj/chr/hunter2",    "obj/chr/dark",   "obj/chr/dark2",
    "obj/chr/mystery",  "obj/chr/mystery2", "obj/chr/holy",       "obj/chr/ruin",   "obj/chr/satan",
});
// clang-format on
static_assert(NamesFit(kModelNames, kEnemyModelNameBytes));
}  // namespace

// Indexed by EnemyKind, like kEnemyKindParams: a new kind needs its entry at the same position in
// the enum and in both tables.
const std::array<const char*, kEnemyKindCount> gEnemyModelNames = kModelNames;

// clang-format off
const std::array<EnemyKindParams, kEnemyKindCount> kEnemyKindParams = FixedTable<EnemyKindParams, kEnemyKindCount>({
    //  speed  sight    HP  att  def  radius  reactions     AI   AP0/1  AP2    fire thun ice holy
    {0.01f, 10.0f,  110,   5,   3, 0.8f, {1, 1, 1, 1}, 0, -1.5f, -1.5f, {200, 150, 150, 200}},  // Zombie
    {0.02f, 10.0f,  120,   5,   3, 0.8f, {1, 1, 1, 1}, 0, -1.5f, -1.5f, {200, 150, 150, 200}},  // Ghoul
    {0.05f, 12.0f,  160,  11,   6, 0.8f, {1, 1, 1, 1}, 0, -1.5f, -1.5f, { 80, 150,  80,  80}},  // Dullahan
    {0.09f, 12.0f,  100,  10,   2, 0.8f, {1, 1, 1, 1}, 1, -1.5f, -1.5f, {150,  80,  60, 150}},  // Death
    {0.09f, 12.0f,  100,   6,   9, 0.8f, {1, 1, 1, 1}, 1, -1.5f, -1.5f, {400,  80,   0, 130}},  // IcePhantom
    {0.09f, 12.0f,  130,   7,   9, 0.8f, {1, 1, 1, 1}, 1, -1.5f, -1.5f, {  0,  80, 400, 130}},  // RedPhantom
    {0.08f, 10.0f,  180,  15,   8, 0.8f, {1, 1, 1, 1}, 0, -1.5f, -1.5f, {120, 120, 120, 200}},  // Wendigo
    {0.05f,  8.0f,  140,   8,  15, 0.8f, {1, 1, 1, 1}, 0, -1.5f, -1.5f, {300, 200, 150, 300}},  // ZombieKnight
    {0.04f,  8.0f,  500,  18,   0, 1.5f, {0, 0, 0, 1}, 2, -2.0f, -2.0f, { 80,  80,  80, 150}},  // Minotaur
    {0.04f,  8.0f, 1000,  20,   0, 1.5f, {0, 0, 0, 1}, 2, -2.0f, -2.0f, {400,  50,  50, 400}},  // ZombieTaurus
    {0.05f, 12.0f, 1000,  20,   0, 2.0f, {0, 0, 0, 1}, 2, -2.5f, -2.5f, {120, 120, 200, 200}},  // EvilBeast
    {0.06f, 12.0f,  800,  15,   3, 0.8f, {1, 1, 1, 0}, 3, -2.0f,  0.0f, {120, 120, 120, 120}},  // Arvi
    {0.08f, 12.0f,  900,  20,   6, 0.8f, {1, 1, 1, 0}, 4, -2.0f,  0.0f, {120, 120, 120, 120}},  // Arvi2
    {0.07f, 12.0f,  700,  12,   5, 0.8f, {1, 1, 1, 1}, 3, -1.5f, -1.5f, {130, 130, 130, 200}},  // Grimoire
    {0.06f, 12.0f,  800,  20,   7, 1.5f, {0, 0, 0, 0}, 4, -2.5f, -2.5f, {130, 130, 130, 200}},  // Grimoire2
    {0.07f, 12.0f,  700,  12,   5, 0.8f, {1, 1, 1, 1}, 3, -1.5f, -1.5f, {130, 130, 130, 200}},  // Orpheus
    {0.08f,  8.0f,  700,  16,   5, 1.0f, {1, 1, 1, 1}, 0, -1.5f, -1.5f, {130, 130, 130, 200}},  // Orpheus2
    {0.06f, 12.0f,  400,  15,   8, 1.0f, {1, 1, 1, 0}, 4, -2.0f, -2.0f, { 80,  50,  80,   0}},  // Igis
    {0.06f, 15.0f, 1000,  30,   8, 0.8f, {1, 1, 1, 1}, 5, -1.5f,  0.0f, {120, 120, 120, 120}},  // Ruin
    {0.08f, 12.0f, 1500,  10,   5, 0.8f, {1, 1, 1, 0}, 5, -1.5f, -1.5f, {130, 130, 130, 200}},  // Georubatos
});
// clang-format on

namespace {

// Everything an enemy row holds in the scene, whatever its active byte says.
void ReleaseEnemyObjects(Actor& a) {
  // The attack points were created under bodyFrame, so they go before it, and the body goes last.
  // This also runs on half-built rows, where the later members were not reached.
  for (plat::Frame*& p : a.attackPoint) ReleaseDetachedFrame(p);
  // The icon frame is made before its mesh, so a failed build can leave the frame alone; the
  // visual is detached only when both exist.
  if (a.iconFrame && a.iconMesh) a.iconFrame->DeleteVisual(a.iconMesh);
  ReleaseAndClear(a.iconMesh);
  ReleaseDetachedFrame(a.iconFrame);
  ReleaseAndClear(a.animationSet);
  ReleaseDetachedFrame(a.bodyFrame);
}

// Stores each object in the row as soon as it is made, before testing whether it works. On a false
// return the caller can therefore find and release everything through the row; nothing is cleaned
// up here.
bool BuildEnemy(Actor& a, int slot, int kind, float x, float y, float z) {
  a.bodyFrame = plat::Frame::Create(gWorldFrame);
  if (!a.bodyFrame) return false;
  a.animationSet = plat::AnimationSet::Create();
  if (!a.animationSet || !a.animationSet->Load(gEnemyModelNames[kind], a.bodyFrame)) return false;

  for (plat::Frame*& p : a.attackPoint) {
    p = plat::Frame::Create(a.bodyFrame);
    if (!p) return false;
  }
  // Comes after the model load and the attack points, so that the tree under the body already
  // holds them.
  NameFrameTree(a.bodyFrame);

  a.airTime = 0.0f;
  a.launchSpeed = 0.0f;
  // Only the height of the ground point is set here. UpdateEffectShadow draws the shadow 0.01
  // above it, so an enemy created at y = 2 has its shadow at 2.01.
  a.baseHeight = y;
  a.groundPoint[1] = y;

  plat::Vec3 at;
  // The body hangs under gWorldFrame, but it is placed, turned and read back relative to
  // gSceneRoot, the space that the row's positions use.
  if (!a.bodyFrame->SetPosition(gSceneRoot, x, y, z) || !a.bodyFrame->SetOrientation(gSceneRoot, 0, 0, 1, 0, 1, 0) ||
      !a.bodyFrame->GetPosition(gSceneRoot, &at))
    return false;
  // Both positions start equal, so the new enemy shows no movement from wherever the slot's last
  // occupant stood.
  a.position[0] = a.previousPosition[0] = at.x;
  a.position[1] = a.previousPosition[1] = at.y;
  a.position[2] = a.previousPosition[2] = at.z;

  a.iconFrame = plat::Frame::Create(gWorldFrame);
  if (!a.iconFrame) return false;
  plat::MeshBuilder* icon = plat::MeshBuilder::Create();
  // Kept in the row before the load is tried, so a failed load still leaves the mesh where
  // ReleaseEnemyObjects finds it.
  a.iconMesh = icon;
  if (!icon || !icon->Load("obj/chr/Icon_enemy") || !a.iconFrame->AddVisual(icon)) return false;

  // Needs the body and attack points to exist already, because it also moves the points to the
  // kind's reach.
  SetEnemyParameters(slot, kind);
  a.frameTime = 1.0f;
  a.state = kStateIdle;
  a.slot = slot;
  a.active = 1;
  return true;
}

}  // namespace

// The old occupant goes first, so after a failure the slot is empty rather than holding the
// previous enemy.
bool CreateEnemy(int slot, int kind, float x, float y, float z) {
  ReleaseEnemy(slot);
  Actor& a = gActors[slot];
  if (BuildEnemy(a, slot, kind, x, y, z)) return true;
  // MENDED: a failed build takes back what it made, though the row never became active.
  ReleaseEnemyObjects(a);
  return false;
}

// Does nothing for an inactive row, which is why CreateEnemy calls ReleaseEnemyObjects itself
// after a failed build.
void ReleaseEnemy(int slot) {
  Actor& a = gActors[slot];
  if (!a.active) return;
  ReleaseEnemyObjects(a);
  a.frameTime = 0.0f;
  a.state = kStateIdle;
  a.invulnerableTicks = 0;
  // From here UpdateEffectShadow parks this row's shadow, and UpdateEffects releases the effects
  // it owns in slots 7 and up.
  a.active = 0;
}

// Starts again from the table on each call, so the difficulty scaling never piles up. It also
// refills hp, so calling it on a wounded enemy heals it fully.
void SetEnemyParameters(int slot, int kind) {
  Actor& a = gActors[slot];
  const EnemyKindParams& k = kEnemyKindParams[kind];
  a.speed = k.speed;
  a.sight = k.sight;
  a.maxHp = a.hp = k.hp;
  a.attack = k.attack;
  a.defence = k.defence;
  a.radius = k.radius;
  for (int i = 0; i < 4; ++i) a.reactionAllowed[i] = k.reactionAllowed[i];
  a.kind = kind;
  a.aiType = k.aiType;
  for (int i = 0; i < 4; ++i) a.elementPercent[i] = k.elementPercent[i];
  if (a.bodyFrame) {
    // A negative z lies in front of the body. Arvi, for example, has points 0 and 1 two units
    // ahead and point 2 at its centre line.
    for (int i = 0; i < 3; ++i)
      if (a.attackPoint[i]) a.attackPoint[i]->SetPosition(a.bodyFrame, 0.0f, 1.0f, i < 2 ? k.attackZ01 : k.attackZ2);
  }
  // A Zombie with 110 HP and attack 5 becomes 165 and 7 at difficulty 1, and 220 and 9 at 2.
  // Defence and speed stay as they are; sight is widened later, in EnemyThink.
  switch (gOptions.difficulty) {
    case 1:
      a.attack += 2;
      a.maxHp = static_cast<int32_t>(static_cast<float>(a.maxHp) * 1.5f);
      a.hp = static_cast<int32_t>(static_cast<float>(a.hp) * 1.5f);
      break;
    case 2:
      a.attack += 4;
      a.maxHp *= 2;
      a.hp *= 2;
      break;
    default:  // other values leave the table as it is
      break;
  }
}
