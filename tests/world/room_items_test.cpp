// Room pickups, the rise of a taken item and the use of bag items.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <vector>

#include "combat/actor_states.h"
#include "combat/swords.h"
#include "engine/sound.h"
#include "harness/sound_probe.h"
#include "platform/random.h"
#include "world/item_fixture.h"

namespace {

using Items = fixture::Items;

// Takes an index counted from zero, while a bag slot stores that index plus one. Bag items use the
// default branch. The index is not checked here, so callers must stay within the table.
plat::MeshBuilder* SlotMesh(int category, int index) {
  switch (category) {
    case kItemSword: return gSwordMeshes[index];
    case kItemBook: return gSkillMeshes[index];
    default: return gItemMeshes[index];
  }
}

// The emissive of every face of the mesh, when they all agree; -1 otherwise.
float Emissive(plat::Mesh* m) {
  // -2 marks "no face seen yet" and cannot be mistaken for the values the tests expect, 1 and
  // 0.01. Only the red part is compared. A mesh without faces returns -2.
  float e = -2.0f;
  for (plat::Face* f : m->Faces()) {
    const float v = f->PeekMaterial()->emissive.r;
    if (e == -2.0f) e = v;
    if (v != e) return -1.0f;
  }
  return e;
}

// The colour has its alpha in the top byte, so a fade shows up here as well as a change of tint. A
// mesh without faces counts as matching.
bool AllColoured(plat::Mesh* m, uint32_t argb) {
  for (plat::Face* f : m->Faces())
    if (f->GetColor() != argb) return false;
  return true;
}

// Pins the reach at strictly less than 1.0 from the point given to PlaceRoomItem, in any of the
// three axes, and shows that a sword or book already owned is still picked up.
TEST_F(Items, PickupDistanceIsMeasuredToThePlacingPoint) {
  harness::SoundProbe sounds({kSoundItem});
  struct Case {
    const char* what;
    int category, index;
    float dx, dy, dz;
    bool owned;  // the sword or book is owned already
    bool taken;
  };
  const Case cases[] = {
      {"sword 0.99 away", kItemSword, 5, 0.99f, 0, 0, false, true},
      {"sword 1.0 away", kItemSword, 5, 0, 0, 1.0f, false, false},
      {"sword 0.99 below its model's lift", kItemSword, 7, 0, 0.99f, 0, false, true},
      {"sword already owned", kItemSword, 0, 0, 0, 0.5f, true, true},
      {"book 0.99 away", kItemBook, 3, 0, 0, -0.99f, false, true},
      {"book 1.0 away", kItemBook, 3, -1.0f, 0, 0, false, false},
      {"book already owned", kItemBook, 0, 0.3f, 0.3f, 0.3f, true, true},
      {"bag item on it", kItemBag, 6, 0, 0, 0, false, true},
      {"bag item 1.0 above", kItemBag, 6, 0, 1.0f, 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Empties the slots and then replaces the whole status and the records, so that neither
    // ownership nor a taken flag carries over from the case before.
    ClearRoomItems();
    gPlayerStatus = PlayerStatus{};
    gRoomRecords = {};
    // Chooses the array first and then the entry. Anything but a sword lands in bookOwned, so
    // owned should stay false for bag items.
    if (c.owned) (c.category == kItemSword ? gPlayerStatus.swordOwned : gPlayerStatus.bookOwned)[c.index] = 1;
    // Reading the probe also empties it: a later call reports just the sounds started since this
    // one.
    sounds.Started();
    PlaceRoomItem(1, c.category, c.index, 2.0f, 0.5f, -3.0f);
    const plat::Vec3 at = WorldOf(gRoomItemFrames[1]);
    // A sword's frame is raised by twice its length, while books and bag items stay at the placing
    // height. The pickup distance leaves this lift out: the player 0.99 above the placing point
    // still takes sword 7.
    const float lift = c.category == kItemSword ? 2.0f * gSwordTable[c.index].length : 0.0f;
    EXPECT_FLOAT_EQ(at.y, 0.5f + lift);
    EXPECT_TRUE(Shows(gRoomItemFrames[1], SlotMesh(c.category, c.index)));
    PlayerAt(2.0f + c.dx, 0.5f + c.dy, -3.0f + c.dz);
    UpdateRoomItems();
    EXPECT_EQ(gRoomItemState[1], c.taken ? kItemRising : kItemLying);
    EXPECT_EQ(gRoomRecords[CurrentRoom()].itemTaken[1], c.taken ? 1 : 0);
    // The item lies in slot 1, so a flag written to the wrong slot would show up here.
    EXPECT_EQ(gRoomRecords[CurrentRoom()].itemTaken[0], 0);
    EXPECT_EQ(sounds.Started(), c.taken ? std::set<int>{kSoundItem} : std::set<int>{});
    // A bag slot holds index + 1, because 0 means an empty slot. Item 6 must therefore appear as
    // 7, and in the first slot, since the bag was empty.
    const bool owns = c.category == kItemSword  ? gPlayerStatus.swordOwned[c.index] == 1
                      : c.category == kItemBook ? gPlayerStatus.bookOwned[c.index] == 1
                                                : gPlayerStatus.bagItems[0] == c.index + 1;
    EXPECT_EQ(owns, c.taken || c.owned);
    // A taken item is still rising at this point. The shared counter and both states are put back
    // so the next case starts with nothing in motion.
    gItemRiseTicks = 0;
    gRoomItemState.fill(0);
  }
}

TEST_F(Items, AFullBagRefusesSilentlyAndTakesTheItemOnceAHerbIsUsed) {
  harness::SoundProbe sounds({kSoundItem, kSoundHeal});
  for (int32_t& b : gPlayerStatus.bagItems) b = kItemGreenHerb;
  // PlaceRoomItem wants the index, one less than the id that ends up in the bag.
  PlaceRoomItem(0, kItemBag, kItemLifeStone - 1, 0.0f, 0.0f, 0.0f);
  PlayerAt(0.0f, 0.0f, 0.0f);
  // Several ticks on the same spot show that the refusal repeats without a sound, a taken flag or
  // a change of state.
  for (int t = 0; t < 3; ++t) UpdateRoomItems();
  EXPECT_EQ(gRoomItemState[0], kItemLying);
  EXPECT_EQ(gRoomRecords[CurrentRoom()].itemTaken[0], 0);
  EXPECT_TRUE(sounds.Started().empty());
  // The herb in bag slot 3 is chosen from the ring and used.
  gPlayerStatus.bagItems[3] = 0;
  // Slot 3 is emptied by hand above because applying the request heals but does not remove the
  // herb; the ring menu does that when the herb is chosen.
  gPlayerStatus.itemUseRequest = kItemGreenHerb;
  ApplyItemUseRequest();
  EXPECT_EQ(sounds.Started(), std::set<int>{kSoundHeal});
  // The player has not moved, so the next tick tries again and fills the one free slot, number 3.
  UpdateRoomItems();
  EXPECT_EQ(gPlayerStatus.bagItems[3], kItemLifeStone);
  EXPECT_EQ(gRoomItemState[0], kItemRising);
  EXPECT_EQ(sounds.Started(), std::set<int>{kSoundItem});
}

TEST_F(Items, ATakenItemRisesSpinsAndFadesForAHundredTicksThenLiesParked) {
  struct Case {
    int category, index;
  };
  // A sword and a bag item are both needed because their models stand differently, which changes
  // the axis the spin is read from.
  for (const Case c : {Case{kItemSword, 6}, Case{kItemBag, 1}}) {
    SCOPED_TRACE(c.category);
    ClearRoomItems();
    plat::Frame* f = gRoomItemFrames[0];
    plat::MeshBuilder* mesh = SlotMesh(c.category, c.index);
    PlaceRoomItem(0, c.category, c.index, 1.0f, 0.0f, 1.0f);
    // Measured after placing, so a sword's lift is already part of the starting height.
    const float y0 = WorldOf(f).y;
    PlayerAt(1.0f, 0.0f, 1.0f);
    UpdateRoomItems();  // taken
    ASSERT_EQ(gRoomItemState[0], kItemRising);
    // With the player far away the rise must go on by itself, and nothing else can be picked up
    // meanwhile.
    PlayerAt(20.0f, 0.0f, 20.0f);
    plat::Vec3 d0, u0;
    f->GetOrientation(gSceneRoot, &d0, &u0);
    for (int t = 1; t <= 99; ++t) {
      UpdateRoomItems();
      gSceneRoot->Move(1.0f);
      // The tick that takes the item does not count: the counter reads 1 after the first update
      // that follows it.
      ASSERT_EQ(gItemRiseTicks, t);
      ASSERT_EQ(gRoomItemState[0], kItemRising) << "tick " << t;
    }
    EXPECT_NEAR(WorldOf(f).y, y0 + 99 * 0.03f, 1e-3f);
    EXPECT_NEAR(WorldOf(f).x, 1.0f, 1e-4f);
    EXPECT_TRUE(AllColoured(mesh, 0x7FFFFFFFu));
    // 0.01 is what remains of 1.0 after 99 steps of 0.01, one tick before the rise ends.
    EXPECT_NEAR(Emissive(mesh), 0.01f, 1e-5f);
    // The model turned 99 times 5 degrees about the world's up axis, which it keeps.
    plat::Vec3 d, u;
    f->GetOrientation(gSceneRoot, &d, &u);
    // The angle about the vertical axis. A sword's direction vector lies along that axis and would
    // not show the turn, so its up vector is used instead.
    const float turned = std::atan2(c.category == kItemSword ? u.x : d.x, c.category == kItemSword ? u.z : d.z);
    // 99 steps of 0.0873 make about 8.64 radians, more than a full turn, while atan2 stays within
    // half a turn either way. The remainder removes whole turns before comparing.
    EXPECT_NEAR(std::remainder(turned - 99 * 0.0873f, 2 * 3.14159265f), 0.0f, 1e-3f);
    UpdateRoomItems();  // tick 100 ends the rise
    EXPECT_EQ(gRoomItemState[0], kItemLying);
    EXPECT_EQ(gItemRiseTicks, 0);
    // The end of a rise parks the frame and restores the mesh but keeps the category, unlike
    // ClearRoomItems, which sets it to kItemNone.
    EXPECT_EQ(gRoomItemCategory[0], c.category);
    EXPECT_FLOAT_EQ(WorldOf(f).y, 100.0f);
    EXPECT_TRUE(AllColoured(mesh, 0xFFFFFFFFu));
    EXPECT_EQ(Emissive(mesh), 1.0f);
    // The orientation is taken before and after one more Move, so a rotation still set on the
    // frame would show as a difference.
    f->GetOrientation(gSceneRoot, &d0, &u0);
    gSceneRoot->Move(1.0f);
    f->GetOrientation(gSceneRoot, &d, &u);
    EXPECT_NEAR(d.x, d0.x, 1e-6f) << "the spin stopped";
    EXPECT_NEAR(d.z, d0.z, 1e-6f);
  }
}

TEST_F(Items, TwoRisesShareOneCounter) {
  PlaceRoomItem(0, kItemBook, 2, 0.0f, 0.0f, 0.0f);
  PlaceRoomItem(1, kItemBag, 8, 0.0f, 0.0f, 0.5f);
  // The items lie 0.5 apart and the player stands midway, 0.25 from both, so a single update takes
  // the two of them.
  PlayerAt(0.0f, 0.0f, 0.25f);
  UpdateRoomItems();  // both taken on one tick
  ASSERT_EQ(gRoomItemState[0], kItemRising);
  ASSERT_EQ(gRoomItemState[1], kItemRising);
  PlayerAt(20.0f, 0.0f, 20.0f);
  std::map<int, int> endedOnTick;
  for (int t = 1; t <= 200 && endedOnTick.size() < 2; ++t) {
    UpdateRoomItems();
    // Keeps the first tick on which a slot is found lying again; later ticks must not overwrite
    // it.
    for (int s = 0; s < 2; ++s)
      if (gRoomItemState[s] == kItemLying && !endedOnTick.count(s)) endedOnTick[s] = t;
  }
  // Two steps a tick: slot 1 takes the counter to 100 on tick 50; slot 0 starts again from 0.
  EXPECT_EQ(endedOnTick[1], 50);
  // On tick 50 slot 0 brings the counter to 99 and slot 1 to 100, which ends slot 1 and resets the
  // counter. Slot 0 then needs another 100 ticks alone, hence 150.
  EXPECT_EQ(endedOnTick[0], 150);
  EXPECT_EQ(gItemRiseTicks, 0);
}

TEST_F(Items, AClearDuringARiseEndsItAndEmptiesBothSlots) {
  PlaceRoomItem(0, kItemSword, 3, 0.0f, 0.0f, 0.0f);
  PlaceRoomItem(1, kItemBag, 0, 5.0f, 0.0f, 0.0f);
  PlayerAt(0.0f, 0.0f, 0.0f);
  // The first update takes the sword and the other 29 raise it. The item in slot 1 lies 5 units
  // away and is not taken, so the clear meets one rising and one lying item.
  for (int t = 0; t < 30; ++t) UpdateRoomItems();
  ASSERT_EQ(gRoomItemState[0], kItemRising);
  ClearRoomItems();
  for (int s = 0; s < 2; ++s) {
    EXPECT_EQ(gRoomItemState[s], kItemLying);
    EXPECT_EQ(gRoomItemCategory[s], kItemNone);
    EXPECT_EQ(gRoomItemIndex[s], 0);
    EXPECT_TRUE(gRoomItemFrames[s]->GetVisuals().empty());
    EXPECT_FLOAT_EQ(WorldOf(gRoomItemFrames[s]).y, 100.0f);
  }
  EXPECT_EQ(gItemRiseTicks, 0);
  // The mesh belongs to the sword table and not to the slot, so a clear in mid-rise has to undo
  // the fade, or the sword would stay faint wherever it is shown next.
  EXPECT_TRUE(AllColoured(gSwordMeshes[3], 0xFFFFFFFFu));
  EXPECT_EQ(Emissive(gSwordMeshes[3]), 1.0f);
  for (int t = 0; t < 5; ++t) UpdateRoomItems();
  EXPECT_EQ(gItemRiseTicks, 0) << "nothing rises any more";
}

// One bad value per call: a sword index past the end, a negative book index, an unknown category
// and a third slot. Slot 1 is checked too, in case the call for slot 2 spilled over.
TEST_F(Items, PlacingOutOfRangeShowsNothing) {
  PlaceRoomItem(0, kItemSword, 16, 0, 0, 0);
  PlaceRoomItem(0, kItemBook, -1, 0, 0, 0);
  PlaceRoomItem(0, 4, 0, 0, 0, 0);
  PlaceRoomItem(2, kItemBag, 0, 0, 0, 0);
  EXPECT_TRUE(gRoomItemFrames[0]->GetVisuals().empty());
  EXPECT_EQ(gRoomItemCategory[0], kItemNone);
  EXPECT_EQ(gRoomItemCategory[1], kItemNone);
}

// The slot keeps the item's category and index even when its mesh is missing; only the
// model is not shown.
TEST_F(Items, AnItemWithoutItsMeshIsStillRecordedInItsSlot) {
  struct Case {
    int slot, category, index;
  } cases[] = {{0, kItemSword, 5}, {1, kItemBook, 2}, {0, kItemBag, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "category " << c.category);
    ClearRoomItems();
    // A reference to the table's own pointer, so that ReleaseAndClear changes the entry
    // PlaceRoomItem will look up; a copy would leave the table as it was.
    plat::MeshBuilder*& mesh = c.category == kItemSword  ? gSwordMeshes[c.index]
                               : c.category == kItemBook ? gSkillMeshes[c.index]
                                                         : gItemMeshes[c.index];
    ReleaseAndClear(mesh);
    PlaceRoomItem(c.slot, c.category, c.index, 1.0f, 0.0f, 2.0f);
    EXPECT_EQ(gRoomItemCategory[c.slot], c.category);
    EXPECT_EQ(gRoomItemIndex[c.slot], c.index);
    EXPECT_TRUE(gRoomItemFrames[c.slot]->GetVisuals().empty());
  }
}

// A spawn as the item use asked for it.
struct Seen {
  int kind;
  float size, x, y, z, damage;
};

TEST_F(Items, EveryRequestIsCarriedOutAndCleared) {
  harness::SoundProbe sounds({kSoundCursor, kSoundHeal});
  std::vector<Seen> spawns;
  // The two checks run inside the seam and so cover each spawn. The effects hang on the player's
  // body frame, which makes their x, y and z offsets from the player.
  SetSpawnEffectSeam([&](const SpawnArgs& a) {
    EXPECT_EQ(a.owner, 0);
    EXPECT_EQ(a.refFrame, gActors[0].bodyFrame);
    spawns.push_back({a.kind, a.size, a.x, a.y, a.z, a.damage});
    return false;
  });
  struct Case {
    int request;
    int hpBefore, hpAfter;
    std::set<int> sounds;
    std::map<int, int> kinds;  // kind -> count
  };
  // Healing stops at 100: the green herb adds 30 (50 to 80, but 90 to 100) and the red herb 50 (40
  // to 90, but 60 to 100). Requests without an effect, such as -1, 0, 12 and the keys, must still
  // return true and be cleared.
  const Case cases[] = {
      {-1, 50, 50, {}, {}},
      {0, 50, 50, {}, {}},
      {kItemMemoryStone, 50, 50, {kSoundCursor}, {}},
      {kItemGreenHerb, 50, 80, {kSoundHeal}, {{kEffectSparks, 1}}},
      {kItemGreenHerb, 90, 100, {kSoundHeal}, {{kEffectSparks, 1}}},
      {kItemRedHerb, 40, 90, {kSoundHeal}, {{kEffectSparks, 2}}},
      {kItemRedHerb, 60, 100, {kSoundHeal}, {{kEffectSparks, 2}}},
      {kItemLifeStone, 1, 100, {kSoundHeal}, {{kEffectSparks, 6}}},
      {kItemMumuDoll, 50, 50, {}, {}},
      {kItemDuzaVezed, 50, 50, {}, {}},
      {kItemIceBible, 50, 50, {}, {{kEffectIceCrystal, 5}, {kEffectBurstUp, 5}, {kEffectFlash, 5}}},
      {kItemThunderBible, 50, 50, {}, {{kEffectLightning, 20}, {kEffectSparkleCloud, 20}}},
      {kItemClubKey, 50, 50, {}, {}},
      {kItemHeartKey, 50, 50, {}, {}},
      {kItemDiamondKey, 50, 50, {}, {}},
      {12, 50, 50, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.request);
    spawns.clear();
    sounds.Started();
    gActors[0].hp = c.hpBefore;
    gPlayerStatus.itemUseRequest = c.request;
    EXPECT_TRUE(ApplyItemUseRequest());
    EXPECT_EQ(gPlayerStatus.itemUseRequest, 0);
    EXPECT_EQ(gActors[0].hp, c.hpAfter);
    EXPECT_EQ(sounds.Started(), c.sounds);
    std::map<int, int> kinds;
    for (const Seen& s : spawns) ++kinds[s.kind];
    EXPECT_EQ(kinds, c.kinds);
    if (c.request == kItemRedHerb) {
      ASSERT_EQ(spawns.size(), 2u);
      EXPECT_EQ(spawns[0].size, 3.0f);
      EXPECT_EQ(spawns[1].size, 6.0f);
    }
    if (c.request == kItemIceBible) {
      EXPECT_EQ(spawns[0].damage, 8.0f);
      EXPECT_EQ(spawns[0].size, 1.5f);
      // Five spawns of three kinds make 15, so index 14 is the last. The fixed indexes tie the
      // test to the order in which the spawns are asked for.
      EXPECT_EQ(spawns[14].size, 6.0f);
      EXPECT_EQ(spawns[12].z, 0.0f);
      EXPECT_EQ(spawns[12].x, 2.0f);
    }
    if (c.request == kItemThunderBible) {
      // Spawns come in pairs: lightning at the even index and its cloud right after it, at the
      // same x and z.
      for (size_t i = 0; i < spawns.size(); i += 2) {
        EXPECT_EQ(spawns[i].kind, kEffectLightning);
        EXPECT_EQ(spawns[i].damage, 40.0f);
        EXPECT_GE(spawns[i].x, -3.0f);
        // The offset is a remainder of 60 times 0.1, minus 3, so the largest is 59 * 0.1 - 3 =
        // 2.9. The small margin allows for float rounding.
        EXPECT_LE(spawns[i].x, 2.9f + 1e-5f);
        EXPECT_GE(spawns[i].z, -3.0f);
        EXPECT_LE(spawns[i].z, 2.9f + 1e-5f);
        EXPECT_EQ(spawns[i + 1].x, spawns[i].x);
        EXPECT_EQ(spawns[i + 1].z, spawns[i].z);
      }
    }
  }
}

TEST_F(Items, TheStrikesTakeTheirPlacesFromTheGameRandomNumbers) {
  std::vector<Seen> spawns;
  SetSpawnEffectSeam([&](const SpawnArgs& a) {
    if (a.kind == kEffectLightning) spawns.push_back({a.kind, a.size, a.x, a.y, a.z, a.damage});
    return false;
  });
  plat::SeedRandom(7);
  std::vector<int> draws;
  // Records the 40 numbers that 20 strikes will use, two for each. Seeding again with the same
  // value below makes the item use draw the same ones, so an extra draw anywhere in between would
  // shift the places and fail the test.
  for (int i = 0; i < 40; ++i) draws.push_back(plat::Random());
  plat::SeedRandom(7);
  gPlayerStatus.itemUseRequest = kItemThunderBible;
  ApplyItemUseRequest();
  ASSERT_EQ(spawns.size(), 20u);
  for (int i = 0; i < 20; ++i) {
    // The x is drawn before the z. A draw with remainder 45, for example, gives 4.5 - 3 = 1.5.
    EXPECT_FLOAT_EQ(spawns[i].x, static_cast<float>(draws[2 * i] % 60) * 0.1f - 3.0f);
    EXPECT_FLOAT_EQ(spawns[i].z, static_cast<float>(draws[2 * i + 1] % 60) * 0.1f - 3.0f);
  }
}

// Reads the record as 32-bit fields counted from zero. memcpy avoids alignment trouble in the
// string's bytes. There is no bounds check, so the size must be verified first: 160 bytes hold
// fields 0 to 39.
int32_t FieldOfFile(const std::string& bytes, int field) {
  int32_t v = 0;
  std::memcpy(&v, bytes.data() + 4 * field, 4);
  return v;
}

TEST_F(Items, TheMemoryStoneSavesWithTheRequestAlreadyCleared) {
  gSelectedCombo = 2;
  gPlayerStatus.formatMarker = 5;
  gPlayerStatus.itemUseRequest = kItemMemoryStone;
  ApplyItemUseRequest();
  const std::string bytes = harness::ReadFile("dat/itm05_0.dat");
  ASSERT_EQ(bytes.size(), 160u);
  // The request must be cleared before the save is written; otherwise the file would hold a
  // pending memory stone in this field.
  EXPECT_EQ(FieldOfFile(bytes, 37), 0) << "the request";
  EXPECT_EQ(FieldOfFile(bytes, 38), 2) << "the selected combo";
  // Saving also copies the selected combo into the status, which is how it reaches the record.
  EXPECT_EQ(gPlayerStatus.selectedCombo, 2);
  gSelectedCombo = 0;
}

TEST_F(Items, TheUseAnimationAppliesTheRequestOnce) {
  harness::SoundProbe sounds({kSoundHeal});
  Actor& p = gActors[0];
  p.hp = 10;
  gPlayerStatus.itemUseRequest = kItemGreenHerb;
  p.state = kStateIdle;
  p.frameTime = 1.0f;
  // One tick is enough for the idle player to notice the waiting request and enter the use state.
  RunActorState(&p);
  ASSERT_EQ(p.state, kStateUseItem);
  int heals = 0;
  // The limit of 100 ticks keeps the test from hanging if the animation does not end.
  for (int t = 0; t < 100 && p.state == kStateUseItem; ++t) {
    RunActorState(&p);
    heals += sounds.Started().count(kSoundHeal);
  }
  EXPECT_EQ(heals, 1);
  // 10 plus a single 30; a second application would give 70.
  EXPECT_EQ(p.hp, 40);
  EXPECT_EQ(gPlayerStatus.itemUseRequest, 0);
}

}  // namespace
