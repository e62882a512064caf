/*
 * Owns the shared models and runs the set-up, reset and release of the program-wide records.
 * ResetGameRecords nulls the pointers first, LoadGameResources then fills them step by step, and
 * ReleaseGameResources gives everything back. CreatePlayerCharacter can also run again later,
 * because it tears down the previous model before building the one for gSelectedCharacter.
 * ResetNewGame changes only play state and leaves the loaded models alone.
 */
#include "world/game_records.h"

#include <cstdio>

#include "combat/actor.h"
#include "combat/effects.h"
#include "combat/enemies.h"
#include "combat/enemy_ai.h"
#include "combat/hits.h"
#include "combat/swords.h"
#include "engine/graphics.h"
#include "engine/hud.h"
#include "engine/music.h"
#include "engine/pictures.h"
#include "engine/scene_release.h"
#include "engine/scene_root.h"
#include "engine/sound.h"
#include "engine/text_font.h"
#include "engine/textures.h"
#include "platform/fixed_table.h"
#include "platform/message_box.h"
#include "platform/rm_animation.h"
#include "platform/rm_mesh.h"
#include "scenes/combo.h"
#include "scenes/cut_scene.h"
#include "scenes/result.h"
#include "scenes/save_records.h"
#include "world/camera.h"
#include "world/face_sets.h"
#include "world/map_layers.h"
#include "world/population.h"
#include "world/ring_menu.h"
#include "world/room_items.h"
#include "world/rooms.h"

std::array<plat::MeshBuilder*, kSwordMeshCount> gSwordMeshes{};
std::array<plat::MeshBuilder*, kSkillMeshCount> gSkillMeshes{};
std::array<plat::MeshBuilder*, kItemMeshCount> gItemMeshes{};
std::array<plat::Frame*, kPlayerPartCount> gPlayerPartFrames{};
std::array<plat::Mesh*, 2> gPlayerSwordMeshes{};

namespace {

// Mesh files are fixed 21-byte entries.
using NameRow = const char*;
// clang-format off
constexpr auto kSwordMeshFiles = FixedTable<NameRow, kSwordMeshCount>({
    "obj/sword/sword_0",  "obj/sword/sword_1",  "obj/sword/sword_2",  "obj/sword/sword_3",
    "obj/sword/sword_4",  "obj/sword/sword_5",  "obj/sword/sword_6",  "obj/sword/sword_7",
    "obj/sword/sword_8",  "obj/sword/sword_9",  "obj/sword/sword_10", "obj/sword/sword_11",
    "obj/sword/sword_12", "obj/sword/sword_13", "obj/sword/sword_14", "obj/sword/sword_15",
});
// clang-format on
using SkillRow = std::array<NameRow, kSkillMeshCount>;
// The row is the character, the column the index in gSkillMeshes. Row 0 repeats skill01 in columns
// 6 to 8, so LoadSkillMeshes has a file for every column.
constexpr auto kSkillMeshFiles = FixedTable<SkillRow, 2>({
    FixedTable<NameRow, kSkillMeshCount>({"obj/skill/skill01", "obj/skill/skill02", "obj/skill/skill03",
                                          "obj/skill/skill04", "obj/skill/skill05", "obj/skill/skill08",
                                          "obj/skill/skill01", "obj/skill/skill01", "obj/skill/skill01"}),
    FixedTable<NameRow, kSkillMeshCount>({"obj/skill/skill06", "obj/skill/skill02", "obj/skill/skill03",
                                          "obj/skill/skill04", "obj/skill/skill05", "obj/skill/skill08",
                                          "obj/skill/skill07", "obj/skill/skill09", "obj/skill/skill10"}),
});
// clang-format off
constexpr auto kItemMeshFiles = FixedTable<NameRow, kItemMeshCount>({
    "obj/item/dia",  "obj/item/leaf",  "obj/item/leaf2",    "obj/item/crystal",   "obj/item/mumu",    "obj/item/se",
    "obj/item/book", "obj/item/book2", "obj/item/key_crov", "obj/item/key_heart", "obj/item/key_dia",
});
// clang-format on
static_assert(NamesFit(kSwordMeshFiles, 21) && NamesFit(kSkillMeshFiles[0], 21) && NamesFit(kSkillMeshFiles[1], 21) &&
              NamesFit(kItemMeshFiles, 21));
constexpr auto kPlayerModels = FixedTable<NameRow, 2>({"obj/chr/IL", "obj/chr/tear"});
using PartRow = std::array<NameRow, kPlayerPartCount>;
// Rows follow kPlayerModels and columns follow gPlayerPartFrames. Columns 1 and 2 must stay the
// two hand or sword frames, because the attack points and the built-in swords are tied to those
// indices.
constexpr auto kPartFrameNames = FixedTable<PartRow, 2>({
    FixedTable<NameRow, kPlayerPartCount>(
        {"Frame0_IL_pants", "Frame13_IL_sword_0", "Frame14_IL_sword_1", "Frame11_IL_R_shoes", "Frame12_IL_L_shoes"}),
    FixedTable<NameRow, kPlayerPartCount>({"Frame0_tear_pants", "Frame5_tear_R_hand", "Frame6_tear_L_hand",
                                           "Frame11_tear_R_shoes", "Frame12_tear_L_shoes"}),
});
// Entry i hangs on gPlayerPartFrames[1 + i].
constexpr auto kBuiltInSwordMeshes = FixedTable<NameRow, 2>({"Mesh13_IL_sword_0", "Mesh14_IL_sword_1"});
constexpr auto kStarFiles = FixedTable<NameRow, kStarCount>({"obj/etc/Star", "obj/etc/star_R", "obj/etc/star_L"});

int gFrameNameCounter = 0;

// Takes the mesh off the frame (when both exist) and releases it.
void ReleaseVisual(plat::Frame* frame, plat::Mesh*& mesh) {
  // The frame needs the mesh pointer to find the visual, so the mesh comes off before its
  // reference is given up.
  if (frame && mesh) frame->DeleteVisual(mesh);
  ReleaseAndClear(mesh);
}

// Releasing the old builder first lets a table be loaded again, for example with the other
// character's skills. When Load fails, the new builder stays in the row and goes with the later
// release.
bool LoadMeshRow(plat::MeshBuilder*& row, const char* file) {
  ReleaseAndClear(row);
  row = plat::MeshBuilder::Create();
  if (!row || !row->Load(file)) return false;
  row->SetPerspective(true);
  return true;
}

// A frame parked out of sight at y 100 above its parent, with the world's orientation.
plat::Frame* CreateParkedFrame(plat::Frame* parent) {
  plat::Frame* f = plat::Frame::Create(parent);
  if (!f) return nullptr;
  // The offset is measured in the parent but the orientation in gWorldFrame. A frame that cannot
  // be placed is released here, so the caller gets either a finished frame or null.
  if (!f->SetPosition(parent, 0.0f, 100.0f, 0.0f) || !f->SetOrientation(gWorldFrame, 0, 0, 1, 0, 1, 0)) {
    f->Release();
    return nullptr;
  }
  return f;
}

// A new attack-point frame moved from the scene root onto the part frame, at pos relative to it.
bool AttachAttackPoint(plat::Frame*& point, plat::Frame* part, float x, float y, float z) {
  // The position is set last because it is relative to the new parent. part must not be null,
  // which FindPartFrames has ensured by then. After a failure the frame stays in point, where the
  // normal release finds it.
  point = plat::Frame::Create(gSceneRoot);
  if (!point) return false;
  gSceneRoot->DeleteChild(point);
  if (!part->AddChild(point)) return false;
  return point->SetPosition(part, x, y, z);
}

// Works only after the model file is loaded, since the parts are looked up by name. It stops at
// the first missing name and keeps the ones already found for the caller's clean-up.
bool FindPartFrames(int character) {
  for (int i = 0; i < kPlayerPartCount; ++i) {
    ReleaseAndClear(gPlayerPartFrames[i]);
    gPlayerPartFrames[i] = plat::FindNamed<plat::Frame>(kPartFrameNames[character][i]);
    if (!gPlayerPartFrames[i]) return false;
  }
  return true;
}

// ok is the result of a step that has already run. The graphics are released before the box opens,
// so nothing loaded may be used after a false return.
bool Step(bool ok, const char* text) {
  if (ok) return true;
  ReleaseGraphics();
  plat::MessageBox(text, "警告", plat::kBoxTopmost);
  return false;
}

// Pointers are nulled without a release, so this is for start-up only. ResetNewGame later gives
// the player other values, such as attack 2 instead of 1 and radius 0.4 instead of 0.8.
void ResetActorDefaults(Actor& a) {
  a.bodyFrame = nullptr;
  a.animationSet = nullptr;
  for (plat::Frame*& p : a.attackPoint) p = nullptr;
  a.iconFrame = nullptr;
  a.iconMesh = nullptr;
  a.maxHp = a.hp = 100;
  a.speed = 0.06f;
  a.attack = a.defence = 1;
  for (int32_t& e : a.elementPercent) e = 100;
  a.gravity = 2.5f;
  a.radius = 0.8f;
  a.active = 0;
}

// Goes from the leaves to the root: sword meshes come off while their part frames are still held,
// and the body frame, which carries the whole model, goes last.
void ReleasePlayerModel() {
  Actor& p = gActors[0];
  for (int i = 0; i < 2; ++i) ReleaseVisual(gPlayerPartFrames[1 + i], gPlayerSwordMeshes[i]);
  for (plat::Frame*& f : gPlayerPartFrames) ReleaseAndClear(f);
  for (plat::Frame*& f : p.attackPoint) ReleaseDetachedFrame(f);
  ReleaseVisual(p.iconFrame, p.iconMesh);
  ReleaseDetachedFrame(p.iconFrame);
  ReleaseAndClear(p.animationSet);
  ReleaseDetachedFrame(p.bodyFrame);
}

}  // namespace

// Overwrites pointers without releasing them, so it must run before anything is loaded or after
// everything has been released.
bool ResetGameRecords() {
  for (GamePicture& g : gGamePictures) g.surface = nullptr;
  gActorFaceSet = {};
  gCameraFaceSet = {};
  gCutSceneFrame = nullptr;
  gCutSceneAnimSet = nullptr;
  for (Actor& a : gActors) ResetActorDefaults(a);
  gRingHolderFrames.fill(nullptr);
  gSwordMeshes.fill(nullptr);
  gSkillMeshes.fill(nullptr);
  gItemMeshes.fill(nullptr);
  for (EffectSlot& s : gEffectSlots) {
    s.frame = nullptr;
    s.refFrame = nullptr;
    s.parts = nullptr;
    s.state = 0;
    s.kind = 0;
    s.partCount = 0;
    s.owner = 0;
    s.timer = 0;
    s.rate = 0;
    s.param = 0;
  }
  gRing = nullptr;
  gRingRoot = nullptr;
  gPlayerSwordMeshes.fill(nullptr);
  gStarFrames.fill(nullptr);
  gStarMeshes.fill(nullptr);
  gCompassMesh = nullptr;
  return InitSwordTable();
}

// Each step runs only if the one before it succeeded. On failure Step has already released
// everything, so the caller has only to stop.
bool LoadGameResources() {
  if (!Step(LoadTextures(), "テクスチャーの読みこみに失敗しました。")) return false;
  if (!Step(LoadGamePictures(), "ＢＭＰの読みこみに失敗しました。")) return false;
  if (!Step(CreatePersistentEffects(), "エフェクトの作成に失敗しました。")) return false;
  if (!Step(CreatePlayerCharacter(), "キャラの作成に失敗しました。")) return false;
  if (!Step(CreateItemRingFrames(), "リングの作成に失敗しました。")) return false;
  if (!Step(LoadSwordMeshes(), "剣の作成に失敗しました。")) return false;
  if (!Step(LoadSkillMeshes(), "魔法の作成に失敗しました。")) return false;
  if (!Step(LoadItemMeshes(), "アイテムの作成に失敗しました。")) return false;
  SetupHudQuads();
  if (!Step(CreateMapFrames(), "マップの作成に失敗しました。")) return false;
  for (plat::Frame*& f : gRoomItemFrames) {
    // The room item frames fail without a box and without a release.
    f = plat::Frame::Create(gWorldFrame);
    if (!f) return false;
  }
  return true;
}

bool CreatePlayerCharacter() {
  Actor& p = gActors[0];
  // The body frame is built first, so its presence also marks a model that failed halfway; the
  // next call clears those remains before it starts again.
  if (p.bodyFrame) ReleasePlayerModel();
  // Any value other than 1 counts as character 0, which keeps the index inside the two-row tables.
  const int character = gSelectedCharacter == 1 ? 1 : 0;

  p.bodyFrame = plat::Frame::Create(gWorldFrame);
  if (!p.bodyFrame) return false;
  p.animationSet = plat::AnimationSet::Create();
  if (!p.animationSet || !p.animationSet->Load(kPlayerModels[character], p.bodyFrame)) return false;

  p.iconFrame = plat::Frame::Create(gWorldFrame);
  if (!p.iconFrame) return false;
  plat::MeshBuilder* icon = plat::MeshBuilder::Create();
  // Stored before the checks, so a builder whose file fails to load is still reachable for
  // release.
  p.iconMesh = icon;
  if (!icon || !icon->Load("obj/chr/Icon_hero") || !p.iconFrame->AddVisual(icon)) return false;

  for (int32_t& r : p.reactionAllowed) r = 1;
  p.slot = 0;
  // UpdateCompass skips the player until this is 1; by now the body and icon frames exist.
  p.active = 1;
  return character == 0 ? BindCharacter0Parts() : BindCharacter1Parts();
}

// The numbering crosses over: part 1 carries sword 0 but attackPoint[1], and part 2 carries sword
// 1 but attackPoint[0]. Keep both pairings when changing either.
bool BindCharacter0Parts() {
  if (!FindPartFrames(0)) return false;
  Actor& p = gActors[0];
  if (!AttachAttackPoint(p.attackPoint[1], gPlayerPartFrames[1], 0, 0, 0)) return false;
  if (!AttachAttackPoint(p.attackPoint[0], gPlayerPartFrames[2], 0, 0, 0)) return false;
  for (int i = 0; i < 2; ++i) {
    ReleaseAndClear(gPlayerSwordMeshes[i]);
    // The reference is kept after the mesh leaves the frame, and ReleasePlayerModel or
    // ReleaseGameResources gives it back.
    gPlayerSwordMeshes[i] = plat::FindNamed<plat::Mesh>(kBuiltInSwordMeshes[i]);
    if (!gPlayerSwordMeshes[i]) return false;
    // The model's own swords are not shown.
    gPlayerPartFrames[1 + i]->DeleteVisual(gPlayerSwordMeshes[i]);
  }
  // Runs after the built-in swords are taken off, so that the equipped ones take their place on
  // the same parts.
  EquipSword(0, gPlayerStatus.rightSword);
  EquipSword(1, gPlayerStatus.leftSword);
  return true;
}

bool BindCharacter1Parts() {
  if (!FindPartFrames(1)) return false;
  Actor& p = gActors[0];
  if (!AttachAttackPoint(p.attackPoint[1], gPlayerPartFrames[1], 0, -0.45f, 0)) return false;
  return AttachAttackPoint(p.attackPoint[0], gPlayerPartFrames[2], 0, -0.45f, 0);
}

bool CreateItemRingFrames() {
  gRingRoot = CreateParkedFrame(gWorldFrame);
  if (!gRingRoot) return false;
  // Parked relative to gRingRoot, which is itself at y 100, so the ring starts at y 200 in the
  // world. The holders are its children and move with it.
  gRing = CreateParkedFrame(gRingRoot);
  if (!gRing) return false;
  for (plat::Frame*& h : gRingHolderFrames) {
    h = plat::Frame::Create(gRing);
    if (!h) return false;
  }
  for (int i = 0; i < kStarCount; ++i) {
    gStarFrames[i] = CreateParkedFrame(gWorldFrame);
    if (!gStarFrames[i]) return false;
    gStarMeshes[i] = plat::MeshBuilder::Create();
    if (!gStarMeshes[i] || !gStarMeshes[i]->Load(kStarFiles[i]) || !gStarFrames[i]->AddVisual(gStarMeshes[i]))
      return false;
  }
  return true;
}

bool LoadSwordMeshes() {
  for (int i = 0; i < kSwordMeshCount; ++i)
    if (!LoadMeshRow(gSwordMeshes[i], kSwordMeshFiles[i])) return false;
  return true;
}

bool LoadSkillMeshes() {
  // The choice is read at load time, so a change of gSelectedCharacter shows in gSkillMeshes only
  // after another call.
  const int character = gSelectedCharacter == 1 ? 1 : 0;
  for (int i = 0; i < kSkillMeshCount; ++i)
    if (!LoadMeshRow(gSkillMeshes[i], kSkillMeshFiles[character][i])) return false;
  return true;
}

bool LoadItemMeshes() {
  for (int i = 0; i < kItemMeshCount; ++i)
    if (!LoadMeshRow(gItemMeshes[i], kItemMeshFiles[i])) return false;
  return true;
}

// frame must not be null. On a fresh counter, a frame with two childless children names them 0 and
// 1 and itself 2. The longest name, with an 11-character number, takes 27 bytes with its
// terminator and fits the buffer.
void NameFrameTree(plat::Frame* frame) {
  for (size_t i = 0; i < frame->GetChildren().size(); ++i) NameFrameTree(frame->GetChildren()[i]);
  char name[32];
  std::snprintf(name, sizeof name, "AnimationFrame %d", gFrameNameCounter++);
  frame->SetName(name);
}

bool ResetNewGame() {
  ResetRoomState();
  ResetRingMenu();
  Actor& p = gActors[0];
  p.maxHp = p.hp = 100;
  gCharacterHp = {100, 100};
  gHitCounterState = 100;
  gCurrentCell = gPreviousCell = 78;
  gPointUnlockId = 0;
  gClearTime = 0;
  gGameStartTime = 0;
  gDefeatedCount = 0;
  gPracticeEnemiesAttack = 0;
  gPracticeEnemyKind = 0;
  gTimeUnlockId = 0;
  gSelectedCharacter = 0;
  p.speed = 0.06f;
  p.radius = 0.4f;
  p.attack = 2;
  p.defence = 2;
  // UpdateCamera backs away when nearer than 8 and holds the camera at least 3 above the player's
  // position.
  gCamera.followDistance = 8.0f;
  gCamera.minHeight = 3.0f;
  gRoomItemCategory.fill(0);
  gRoomItemIndex.fill(0);
  gRoomItemState.fill(0);
  gFirstPersonView = 0;
  gComboRecordState = 0;
  gComboMenuState = 0;
  gSelectedCombo = 0;
  gComboPlayRequest = 0;
  gHitCount = 0;
  gComboDamage = 0;
  gRingIndex = 0;
  gRingMenuState = 0;
  gRoomRecords = {};
  for (HudQuad& q : gHudQuads) q.visible = 0;
  // The files are read after the defaults are set, so loaded values are not overwritten by them.
  // gSelectedCombo was zeroed above and now takes the choice held in gPlayerStatus. The result
  // returned is that of LoadComboFiles alone.
  LoadPlayerFiles();
  gSelectedCombo = gPlayerStatus.selectedCombo;
  return LoadComboFiles();
}

// Also runs when a load step has failed, so entries that were never filled are still null here.
// The nulls set by ResetGameRecords are what make such a partial release possible.
void ReleaseGameResources() {
  ShutdownDirectMusic();
  ReleaseSounds();
  FreeFaceSet(&gActorFaceSet);
  FreeFaceSet(&gCameraFaceSet);
  DeleteTextFont();
  for (PictureSlot& s : gPictureSlots) {
    ReleaseAndClear(s.surface);
    s.savedCopy.clear();
    // clear keeps the vector's capacity; shrink_to_fit asks for that memory back as well.
    s.savedCopy.shrink_to_fit();
  }
  for (GamePicture& g : gGamePictures) ReleaseAndClear(g.surface);
  ReleaseTextures();
  ReleaseHudMaterials();
  ReleaseAndClear(gCutSceneAnimSet);
  ReleaseDetachedFrame(gCutSceneFrame);
  static_assert(kRingHolderCount == kSwordMeshCount, "one loop releases both rows");
  for (int i = 0; i < kSwordMeshCount; ++i) {
    ReleaseAndClear(gSwordMeshes[i]);
    ReleaseDetachedFrame(gRingHolderFrames[i]);
  }
  for (plat::MeshBuilder*& m : gSkillMeshes) ReleaseAndClear(m);
  for (plat::MeshBuilder*& m : gItemMeshes) ReleaseAndClear(m);
  for (plat::Mesh*& m : gPlayerSwordMeshes) ReleaseAndClear(m);
  for (plat::Frame*& f : gPlayerPartFrames) ReleaseAndClear(f);
  for (plat::Frame*& f : gRoomItemFrames) ReleaseDetachedFrame(f);
  for (plat::MeshBuilder*& m : gStarMeshes) ReleaseAndClear(m);
  for (plat::Frame*& f : gStarFrames) ReleaseDetachedFrame(f);
  ReleaseAndClear(gCompassMesh);
  // The holders went in the loop above, then the ring, then its root, so children are released
  // before their parents.
  ReleaseDetachedFrame(gRing);
  ReleaseDetachedFrame(gRingRoot);
  for (int slot = kFirstEnemySlot; slot <= kLastEnemySlot; ++slot) ReleaseEnemy(slot);
  // The player's model is released here piece by piece, its parts and sword meshes above and the
  // body frame last. A new resource added to the model needs a line both here and in
  // ReleasePlayerModel.
  Actor& p = gActors[0];
  for (plat::Frame*& f : p.attackPoint) ReleaseDetachedFrame(f);
  ReleaseAndClear(p.iconMesh);
  ReleaseDetachedFrame(p.iconFrame);
  ReleaseAndClear(p.animationSet);
  ReleaseDetachedFrame(p.bodyFrame);
  // MENDED: every slot goes as the pool releases one, its fields cleared with it, so no slot
  // is left looking live without its frame.
  for (int slot = 0; slot < kEffectSlotCount; ++slot) ReleaseEffectSlot(slot);
}
