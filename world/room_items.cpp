/*
 * Runs two pickup slots from placing to taking, and carries out the use of bag items.
 * PlaceRoomItem gives a slot its category, index and mesh; UpdateRoomItems then measures a lying
 * item against actor 0 and steps a taken one through its rise until EndRise parks it. Category and
 * index pick the mesh throughout, so they stay set after the rise, until ClearRoomItems empties
 * the slot. The state array is also read by UpdateRoomBoundsAndExits, which opens no exit while a
 * slot is rising. Item use is separate: ApplyItemUseRequest turns one request into healing,
 * effects or a save.
 */
#include "world/room_items.h"

#include <cmath>

#include "combat/actor.h"
#include "combat/actor_states.h"
#include "combat/effects.h"
#include "combat/swords.h"
#include "engine/scene_root.h"
#include "engine/sound.h"
#include "platform/fixed_table.h"
#include "platform/random.h"
#include "platform/rm_frame.h"
#include "platform/rm_mesh.h"
#include "scenes/combo.h"
#include "scenes/save_records.h"
#include "world/game_records.h"
#include "world/rooms.h"

std::array<plat::Frame*, kRoomItemSlots> gRoomItemFrames{};
std::array<int32_t, kRoomItemSlots> gRoomItemCategory{};
std::array<int32_t, kRoomItemSlots> gRoomItemIndex{};
std::array<int32_t, kRoomItemSlots> gRoomItemState{};
int32_t gItemRiseTicks = 0;

const std::array<BagItem, kBagItemCount> kBagItems = FixedTable<BagItem, kBagItemCount>({
    {"記憶の魔石", "obj/item/dia", true},
    {"グリーンハーブ", "obj/item/leaf", false},
    {"レッドハーブ", "obj/item/leaf2", false},
    {"命の魔石", "obj/item/crystal", false},
    {"MuMu人形", "obj/item/mumu", false},
    {"DuzaVezed？", "obj/item/se", false},
    {"アイスバイブル", "obj/item/book", false},
    {"サンダーバイブル", "obj/item/book2", false},
    {"クラブの鍵", "obj/item/key_crov", true},
    {"ハートの鍵", "obj/item/key_heart", true},
    {"ダイアの鍵", "obj/item/key_dia", true},
});

namespace {

constexpr float kTakeDistance = 1.0f;
constexpr float kRiseStep = 0.03f;
constexpr float kRiseSpin = 0.0873f;  // 5 degrees per scene move
constexpr uint32_t kRisingColour = 0x7FFFFFFFu;
constexpr uint32_t kLyingColour = 0xFFFFFFFFu;
constexpr float kParkY = 100.0f;

// The item-use effects, positions in the player's frame.
// clang-format off
constexpr SpawnArgs kHealSparkle{.kind = kEffectSparks, .builder = 2, .partCount = 20, .rate = 0.025f,
                                 .size = 3.0f, .param = 1.5f, .y = 1.5f, .r = 0.6f, .g = 1.0f, .b = 1.0f,
                                 .texture = 18};
// clang-format on
struct IcePoint {
  float x, z, size;
};
// PlacePlayerAtEntry walks the player along its own -z, so these points form a half ring ahead and
// to both sides, the crystals shrinking from 1.5 straight ahead to 1.0 at the sides.
constexpr auto kIcePoints = FixedTable<IcePoint, 5>({
    {0.0f, -2.0f, 1.5f},
    {-1.6f, -1.6f, 1.25f},
    {1.6f, -1.6f, 1.25f},
    {-2.0f, 0.0f, 1.0f},
    {2.0f, 0.0f, 1.0f},
});
constexpr int kThunderStrikes = 20;

bool ValidSlot(int slot) { return slot >= 0 && slot < kRoomItemSlots; }

// The mesh an item of this category and index shows; null for none.
plat::MeshBuilder* ItemMesh(int category, int index) {
  switch (category) {
    case kItemSword: return index >= 0 && index < kSwordMeshCount ? gSwordMeshes[index] : nullptr;
    case kItemBook: return index >= 0 && index < kSkillMeshCount ? gSkillMeshes[index] : nullptr;
    case kItemBag: return index >= 0 && index < kItemMeshCount ? gItemMeshes[index] : nullptr;
    default: return nullptr;
  }
}

// How far above its placing point a sword's frame stands.
float SwordLift(int index) { return 2.0f * gSwordTable[index].length; }

// The meshes come from shared tables, so a change here shows wherever the same mesh is displayed.
// The getters hand out counted references, hence a Release for the array, the faces and their
// materials.
void SetFaceEmissive(plat::Mesh* mesh, float e) {
  if (!mesh) return;
  plat::FaceArray* faces = mesh->GetFaces();
  if (!faces) return;
  for (int i = 0; i < faces->GetSize(); ++i) {
    plat::Face* face = faces->GetElement(i);
    if (!face) continue;
    if (plat::Material* m = face->GetMaterial()) {
      m->SetEmissive(e, e, e);
      m->Release();
    }
    face->Release();
  }
  faces->Release();
}

// The zero angle stops the spin set by StepRise, which would otherwise go on at each scene move.
void Park(plat::Frame* f) {
  f->SetPosition(gSceneRoot, 0.0f, kParkY, 0.0f);
  f->SetRotation(gSceneRoot, 0.0f, 1.0f, 0.0f, 0.0f);
}

// The end of a rise: the slot lies again, out of reach, and its mesh looks as before.
void EndRise(int slot) {
  // The category stays set, so TestPickup still measures this slot; the parking height is what
  // keeps the item from being taken twice.
  gRoomItemState[slot] = kItemLying;
  gItemRiseTicks = 0;
  if (gRoomItemFrames[slot]) Park(gRoomItemFrames[slot]);
  plat::MeshBuilder* mesh = ItemMesh(gRoomItemCategory[slot], gRoomItemIndex[slot]);
  if (mesh) mesh->SetColor(kLyingColour);
  SetFaceEmissive(mesh, 1.0f);
}

// The room record is written when the rise starts, so clearing the room halfway through still
// leaves the item marked as taken.
void MarkTaken(int slot) {
  PlaySound(kSoundItem);
  gRoomItemState[slot] = kItemRising;
  const int room = CurrentRoom();
  if (room >= 0 && room < kRoomRecordCount) gRoomRecords[room].itemTaken[slot] = 1;
}

void TakeItem(int slot) {
  const int index = gRoomItemIndex[slot];
  switch (gRoomItemCategory[slot]) {
    case kItemSword:
      MarkTaken(slot);
      gPlayerStatus.swordOwned[index] = 1;
      return;
    case kItemBook:
      MarkTaken(slot);
      gPlayerStatus.bookOwned[index] = 1;
      return;
    case kItemBag:
      // The first empty place gets the id, 0 meaning empty: index 3 is stored as 4,
      // kItemLifeStone. MarkTaken waits until a place is found, so with a full bag the slot is
      // tried again next tick while the player is near.
      for (int32_t& bag : gPlayerStatus.bagItems) {
        if (bag != 0) continue;
        bag = index + 1;
        MarkTaken(slot);
        return;
      }
      return;  // a full bag leaves the item lying
    default: return;
  }
}

void TestPickup(int slot) {
  plat::Frame* f = gRoomItemFrames[slot];
  plat::Vec3 at;
  if (!f || !f->GetPosition(gSceneRoot, &at)) return;
  const Actor& p = gActors[0];
  const float dx = p.position[0] - at.x;
  float dy = p.position[1] - at.y;
  const float dz = p.position[2] - at.z;
  // The frame hangs SwordLift above the placing point; adding the lift back measures from that
  // point. Placed at y 0 with length 0.5, the frame is at 1.0, and a player at y 0 gets dy -1.0 +
  // 1.0 = 0.
  if (gRoomItemCategory[slot] == kItemSword) dy += SwordLift(gRoomItemIndex[slot]);
  if (std::sqrt(dx * dx + dy * dy + dz * dz) < kTakeDistance) TakeItem(slot);
}

// One tick of a rise; true when it ended this tick.
bool StepRise(int slot) {
  // Counts even when the slot has no frame, so the rise still ends and the room's exits open
  // again.
  ++gItemRiseTicks;
  plat::Frame* f = gRoomItemFrames[slot];
  const bool sword = gRoomItemCategory[slot] == kItemSword;
  if (f) {
    if (sword) {
      // Positions are relative to the frame itself, so each call is a step from where it stands.
      // PlaceRoomItem points a sword's z up and the other items' y up; both branches therefore
      // climb and spin about the vertical.
      f->SetPosition(f, 0.0f, 0.0f, kRiseStep);
      f->SetRotation(f, 0.0f, 0.0f, 1.0f, kRiseSpin);
    } else {
      f->SetPosition(f, 0.0f, kRiseStep, 0.0f);
      f->SetRotation(f, 0.0f, 1.0f, 0.0f, kRiseSpin);
    }
  }
  plat::MeshBuilder* mesh = ItemMesh(gRoomItemCategory[slot], gRoomItemIndex[slot]);
  if (mesh) mesh->SetColor(kRisingColour);
  // Tick 1 gives 0.99, tick 50 gives 0.5 and tick 100 gives 0, after which EndRise sets 1.0 in the
  // same call.
  SetFaceEmissive(mesh, 1.0f - 0.01f * static_cast<float>(gItemRiseTicks));
  if (gItemRiseTicks < kItemRiseLength) return false;
  EndRise(slot);
  return true;
}

void Spawn(SpawnArgs a) {
  a.owner = 0;
  a.refFrame = gActors[0].bodyFrame;
  SpawnEffect(a);
}

void Heal(int amount) {
  Actor& p = gActors[0];
  p.hp = p.hp + amount > p.maxHp ? p.maxHp : p.hp + amount;
}

void IceBurst() {
  for (const IcePoint& q : kIcePoints) {
    // clang-format off
    Spawn({.kind = kEffectIceCrystal, .builder = 8, .partCount = 20, .rate = 0.07f, .size = q.size,
           .param = q.size, .x = q.x, .z = q.z, .r = 0.8f, .g = 0.8f, .b = 1.0f, .texture = 17, .damage = 8.0f,
           .element = 3});
    Spawn({.kind = kEffectBurstUp, .builder = 3, .partCount = 30, .rate = 0.025f, .size = 6.0f, .param = 3.0f,
           .x = q.x, .y = 0.2f, .z = q.z, .r = 0.9f, .g = 0.9f, .b = 1.0f, .texture = 21});
    Spawn({.kind = kEffectFlash, .builder = 1, .partCount = 1, .rate = 0.005f, .size = 6.0f, .param = 6.0f,
           .x = q.x, .y = 0.2f, .z = q.z, .r = 0.9f, .g = 0.9f, .b = 1.0f, .texture = 10});
    // clang-format on
  }
}

// A remainder of 0 gives -3.0 and one of 59 gives 2.9, in steps of 0.1.
float ThunderOffset() { return static_cast<float>(plat::Random() % 60) * 0.1f - 3.0f; }

void ThunderStrikes() {
  for (int i = 0; i < kThunderStrikes; ++i) {
    // Drawn once per strike, so that the lightning and its cloud share one point.
    const float x = ThunderOffset();
    const float z = ThunderOffset();
    // clang-format off
    Spawn({.kind = kEffectLightning, .builder = 7, .partCount = 3, .rate = 0.02f, .size = 10.0f, .param = 1.0f,
           .x = x, .y = 0.2f, .z = z, .r = 0.7f, .g = 0.7f, .b = 1.0f, .texture = 16, .damage = 40.0f,
           .element = 2});
    Spawn({.kind = kEffectSparkleCloud, .builder = 2, .partCount = 3, .rate = 0.02f, .size = 10.0f,
           .param = 1.5f, .x = x, .y = 0.4f, .z = z, .r = 1.0f, .g = 0.9f, .b = 0.7f, .texture = 18});
    // clang-format on
  }
}

}  // namespace

// All tests come before the first write, so a refused call leaves the slot as it was. The mesh is
// added beside visuals already on the frame and the state is left alone, so this expects a slot
// emptied by ClearRoomItems.
void PlaceRoomItem(int slot, int category, int index, float x, float y, float z) {
  plat::MeshBuilder* mesh = ItemMesh(category, index);
  if (!ValidSlot(slot) || !mesh || !gRoomItemFrames[slot]) return;
  gRoomItemCategory[slot] = category;
  gRoomItemIndex[slot] = index;
  plat::Frame* f = gRoomItemFrames[slot];
  f->AddVisual(mesh);
  if (category == kItemSword) {
    f->SetPosition(gSceneRoot, x, y + SwordLift(index), z);
    f->SetOrientation(gSceneRoot, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f);
  } else {
    f->SetPosition(gSceneRoot, x, y, z);
    f->SetOrientation(gSceneRoot, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f);
  }
}

void UpdateRoomItems() {
  for (int slot = 0; slot < kRoomItemSlots; ++slot) {
    if (gRoomItemCategory[slot] == kItemNone) continue;
    if (gRoomItemState[slot] == kItemLying) {
      TestPickup(slot);
    } else if (StepRise(slot)) {
      return;  // the other slot waits for the next tick
    }
  }
}

void ClearRoomItems() {
  for (int slot = 0; slot < kRoomItemSlots; ++slot) {
    // MENDED: a clear during a rise ends the rise; a rise left running on an emptied slot
    // would keep every exit of the room closed for good.
    if (gRoomItemState[slot] == kItemRising) EndRise(slot);
    // Category and index may go only after EndRise, which finds the mesh by them to restore its
    // colour.
    gRoomItemCategory[slot] = kItemNone;
    gRoomItemIndex[slot] = 0;
    plat::Frame* f = gRoomItemFrames[slot];
    if (!f) continue;
    // MENDED: every visual goes, not only the present meshes: a book from before the skill
    // meshes were reloaded could not be found by its mesh and would stay in the room.
    while (!f->GetVisuals().empty()) f->DeleteVisual(f->GetVisuals().back());
    Park(f);
  }
}

bool ApplyItemUseRequest() {
  Actor& p = gActors[0];
  int32_t& request = gPlayerStatus.itemUseRequest;
  if (request == kItemMemoryStone) {
    PlaySound(kSoundCursor);
    // Request and combo are settled before SavePlayerFiles, so gPlayerStatus is up to date when
    // the save runs. No id is 0, so the tests below then do nothing.
    request = 0;
    gPlayerStatus.selectedCombo = gSelectedCombo;
    SavePlayerFiles();
  }
  if (request == kItemGreenHerb) {
    Heal(30);
    Spawn(kHealSparkle);
    PlaySound(kSoundHeal);
  }
  if (request == kItemRedHerb) {
    Heal(50);
    Spawn(kHealSparkle);
    SpawnArgs larger = kHealSparkle;
    larger.size = 6.0f;
    Spawn(larger);
    PlaySound(kSoundHeal);
  }
  if (request == kItemLifeStone) {
    p.hp = p.maxHp;
    SpawnFullHealSparks();
    PlaySound(kSoundHeal);
  }
  if (request == kItemIceBible) IceBurst();
  if (request == kItemThunderBible) ThunderStrikes();
  // KEPT: the doll and DuzaVezed leave the bag for nothing, as the keys stay for nothing.
  request = 0;
  return true;
}
