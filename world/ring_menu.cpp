/*
 * Runs the ring menu as a state machine in which RunRingMenu calls one handler each time. Opening
 * fills the holders with the owned swords, the owned books or the bag's items and lays them out in
 * a circle; the ring then grows, takes input, turns, and shrinks either to switch tabs, which
 * leads back to opening, or to close and return to play. The handlers share the shown ring, the
 * cursor, the entry count and one animation value. Choosing a sword goes through EquipSword, which
 * keeps hand fields, meshes and attack points in step.
 */
#include "world/ring_menu.h"

#include <cmath>

#include "combat/actor.h"
#include "combat/swords.h"
#include "engine/pad.h"
#include "engine/scene_root.h"
#include "engine/sound.h"
#include "platform/fixed_table.h"
#include "platform/rm_frame.h"
#include "platform/rm_mesh.h"
#include "scenes/save_records.h"
#include "world/game_records.h"
#include "world/game_scene.h"
#include "world/room_items.h"

plat::Frame* gRingRoot = nullptr;
plat::Frame* gRing = nullptr;
std::array<plat::Frame*, kRingHolderCount> gRingHolderFrames{};
std::array<plat::Frame*, kStarCount> gStarFrames{};
std::array<plat::MeshBuilder*, kStarCount> gStarMeshes{};
int32_t gRingIndex = 0;
int32_t gRingMenuState = 0;
int32_t gRingNextTab = 0;
int32_t gRingItemCount = 0;
int32_t gRingCursor = 0;
// Runs from 0 to 1 for both growing and turning. A finished turn leaves it at 1, the value from
// which the shrinking states count down.
float gRingAnim = 0.0f;
int32_t gRingMarkR = 0;
int32_t gRingMarkL = 0;

// Indexed by gRingMenuState, so the order must match the values of the state constants.
const std::array<RingMenuHandler, kRingMenuStateCount> gRingMenuHandlers =
    FixedTable<RingMenuHandler, kRingMenuStateCount>({
        RingMenuOpen,
        RingMenuInput,
        RingMenuGrow,
        RingMenuShrinkForTab,
        RingMenuRotateRight,
        RingMenuRotateLeft,
        RingMenuClose,
        RingMenuSwitchTab,
    });

namespace {

enum StarId { kStarBook = 0, kStarRight = 1, kStarLeft = 2 };

constexpr float kDegToRad = 3.14159265358979f / 180.0f;
constexpr float kRingRadius = 4.0f;
constexpr float kRingDistance = 1.75f;  // before the camera
constexpr float kRingScale = 0.15f;
constexpr float kGrowStep = 0.05f;
// Multiplied by the entry count, this makes every ring turn at the same speed: an entry spans 360
// / n degrees, so a step is 360 * 0.015 = 5.4 degrees. Eight entries need 9 steps per turn, two
// need 34.
constexpr float kTurnStepPerEntry = 0.015f;
constexpr float kStarOffset = 0.75f;
constexpr float kStarSpin = 0.1f;
constexpr float kParkY = 100.0f;
constexpr int kItemRingHolders = 8;
constexpr uint32_t kDirectionBits = kPadUp | kPadDown | kPadLeft | kPadRight;

int FirstRing() { return gSelectedCharacter == 1 ? kRingBooks : kRingSwords; }

bool ValidBagId(int32_t id) { return id >= 1 && id <= kBagItemCount; }

// The id at ring position n of the shown ring and, on the item ring, its bag slot; -1 when
// there is none.
int EntryId(int n, int* bagSlot = nullptr) {
  if (n < 0) return -1;
  // n counts down over the entries that pass the filter, which must be the filter and order of the
  // Fill functions for positions to agree. With swords 0, 3 and 5 owned, n = 1 skips 0 and returns
  // 3. The bag slot is reported separately because the same item id may lie in several slots.
  switch (gRingIndex) {
    case kRingSwords:
      for (int id = 0; id < kSwordMeshCount; ++id)
        if (gPlayerStatus.swordOwned[id] == 1 && n-- == 0) return id;
      return -1;
    case kRingBooks:
      for (int id = 0; id < kSkillMeshCount; ++id)
        if (gPlayerStatus.bookOwned[id] == 1 && n-- == 0) return id;
      return -1;
    default:
      for (int s = 0; s < kBagSlotCount; ++s) {
        if (!ValidBagId(gPlayerStatus.bagItems[s]) || n-- != 0) continue;
        if (bagSlot) *bagSlot = s;
        return gPlayerStatus.bagItems[s];
      }
      return -1;
  }
}

void ParkInRoot(plat::Frame* f) {
  if (f) f->SetPosition(gSceneRoot, 0.0f, kParkY, 0.0f);
}

void ParkMarkers() {
  for (plat::Frame* f : gStarFrames) ParkInRoot(f);
}

// Replace sets the scale outright, so calls in successive frames do not multiply up.
void ScaleRing(float s) { gRing->AddScale(plat::Combine::Replace, s, s, s); }

// The ring root 1.75 before the camera, facing away from it across the player, turned back by
// steps entries.
void PoseRingRoot(float steps) {
  gRingRoot->SetPosition(gCameraFrame, 0.0f, 0.0f, kRingDistance);
  plat::Frame* body = gActors[0].bodyFrame;
  plat::Vec3 c;
  if (body && gCameraFrame->GetPosition(body, &c)) gRingRoot->SetOrientation(body, -c.x, 0.0f, -c.z, 0.0f, 1.0f, 0.0f);
  // MENDED: an empty ring has no angle per entry; it is left unturned.
  if (gRingItemCount <= 0) return;
  // This turn is relative to the root's own facing, so it relies on the facing having been set
  // afresh just above; otherwise turns would add up from call to call. With four entries, steps =
  // 1 gives -90 degrees.
  const float b = -steps * 360.0f / static_cast<float>(gRingItemCount) * kDegToRad;
  gRingRoot->SetOrientation(gRingRoot, std::sin(b), 0.0f, std::cos(b), 0.0f, 1.0f, 0.0f);
}

void PlaceStar(int star, int mark, float y, float z) {
  plat::Frame* f = gStarFrames[star];
  if (!f) return;
  if (mark < 0 || mark >= kRingHolderCount) {
    ParkInRoot(f);
    return;
  }
  f->SetPosition(gRingHolderFrames[mark], 0.0f, y, z);
  f->SetRotation(f, 0.0f, 1.0f, 0.0f, kStarSpin);
}

// The rotate states: one step of the turn under way, dir +1 after left, -1 after right.
void StepTurn(float dir) {
  if (gRingItemCount <= 0) {
    gRingMenuState = kRingInput;
    return;
  }
  gRingAnim += kTurnStepPerEntry * static_cast<float>(gRingItemCount);
  if (gRingAnim >= 1.0f) {
    gRingAnim = 1.0f;
    gRingMenuState = kRingInput;
  }
  // The cursor already names the entry being turned to, so the pose starts one entry back and
  // closes in: moving from 2 to 3 with the animation at 0.25 poses at 2.25. Wrapping from the last
  // entry to 0 starts at -1, which is the same angle as the last entry, so it needs no special
  // case.
  PoseRingRoot(static_cast<float>(gRingCursor) - dir * (1.0f - gRingAnim));
  PlaceItemMarkers();
}

void ClearShownRing() {
  switch (gRingIndex) {
    case kRingSwords: ClearSwordRing(); break;
    case kRingBooks: ClearBookRing(); break;
    default: ClearItemRing(); break;
  }
}

void ClearAllRings() {
  ClearSwordRing();
  ClearBookRing();
  ClearItemRing();
}

void ChooseEntry(bool rightHand) {
  int bagSlot = -1;
  const int id = EntryId(gRingCursor, &bagSlot);
  // MENDED: an empty ring offers nothing to choose.
  if (id < 0) return;
  switch (gRingIndex) {
    case kRingSwords:
      PlaySound(kSoundSword);
      if (rightHand) {
        // Mirrors the swap in EquipSword and must read the old right mark before it is
        // overwritten: with right on 0 and left on 2, choosing 2 for the right hand leaves left on
        // 0.
        if (gRingMarkL == gRingCursor) gRingMarkL = gRingMarkR;
        gRingMarkR = gRingCursor;
        EquipSword(0, id);
      } else {
        if (gRingMarkR == gRingCursor) gRingMarkR = gRingMarkL;
        gRingMarkL = gRingCursor;
        EquipSword(1, id);
      }
      return;
    case kRingBooks:
      gRingMarkR = gRingCursor;
      PlaySound(kSoundCursor);
      gPlayerStatus.book = id;
      return;
    default:
      // MENDED: a request still waiting for the use animation is not overwritten; a herb
      // chosen meanwhile would spend itself and lose the save the player asked for.
      if (gPlayerStatus.itemUseRequest != 0) return;
      gPlayerStatus.itemUseRequest = id;
      if (kBagItems[id - 1].kept) return;
      // The model goes at once, so the ring shrinks without the item. Bag ids start at 1, hence
      // the index.
      gRingHolderFrames[gRingCursor]->DeleteVisual(gItemMeshes[id - 1]);
      gPlayerStatus.bagItems[bagSlot] = 0;
      gRingMenuState = kRingClose;
      return;
  }
}

// The handlers use these frames without checking them, so each one must exist before any handler
// runs.
bool RingFramesPresent() {
  if (!gRingRoot || !gRing || !gCameraFrame) return false;
  for (plat::Frame* h : gRingHolderFrames)
    if (!h) return false;
  return true;
}

}  // namespace

void RunRingMenu() {
  // Without the ring's frames (no game resources) the menu closes at once.
  if (!RingFramesPresent()) {
    gRingMenuState = kRingOpen;
    gGameSubState = kSubStatePlay;
    return;
  }
  gRingMenuHandlers[gRingMenuState]();
}

// Relies on the holders having been cleared. The cursor starts on the right hand's sword, or on
// entry 0 if that sword is not on the ring.
void FillSwordRing() {
  gRingItemCount = gRingCursor = 0;
  for (int id = 0; id < kSwordMeshCount; ++id) {
    if (gPlayerStatus.swordOwned[id] != 1) continue;
    gRingHolderFrames[gRingItemCount]->AddVisual(gSwordMeshes[id]);
    if (id == gPlayerStatus.rightSword) {
      gRingMarkR = gRingCursor = gRingItemCount;
    } else if (id == gPlayerStatus.leftSword) {
      gRingMarkL = gRingItemCount;
    }
    ++gRingItemCount;
  }
  LayoutItemRing();
}

void FillBookRing() {
  gRingItemCount = gRingCursor = 0;
  for (int id = 0; id < kSkillMeshCount; ++id) {
    if (gPlayerStatus.bookOwned[id] != 1) continue;
    gRingHolderFrames[gRingItemCount]->AddVisual(gSkillMeshes[id]);
    if (id == gPlayerStatus.book) gRingMarkR = gRingCursor = gRingItemCount;
    ++gRingItemCount;
  }
  LayoutItemRing();
}

void FillItemRing() {
  gRingItemCount = gRingCursor = gRingMarkR = 0;
  for (int32_t id : gPlayerStatus.bagItems) {
    // An id without a model (a load leaves none) is left off the ring.
    if (!ValidBagId(id)) continue;
    gRingHolderFrames[gRingItemCount]->AddVisual(gItemMeshes[id - 1]);
    ++gRingItemCount;
  }
  LayoutItemRing();
}

// Nothing records which holder carries which model, so every pairing is tried.
void ClearSwordRing() {
  for (plat::Frame* h : gRingHolderFrames)
    for (plat::MeshBuilder* m : gSwordMeshes)
      if (h && m) h->DeleteVisual(m);
  gRingItemCount = gRingCursor = 0;
}

void ClearBookRing() {
  for (int i = 0; i < kSkillMeshCount; ++i)
    for (plat::MeshBuilder* m : gSkillMeshes)
      if (gRingHolderFrames[i] && m) gRingHolderFrames[i]->DeleteVisual(m);
  gRingItemCount = gRingCursor = 0;
}

void ClearItemRing() {
  for (int i = 0; i < kItemRingHolders; ++i)
    for (plat::MeshBuilder* m : gItemMeshes)
      if (gRingHolderFrames[i] && m) gRingHolderFrames[i]->DeleteVisual(m);
  gRingItemCount = gRingCursor = 0;
}

void LayoutItemRing() {
  for (int i = 0; i < gRingItemCount; ++i) {
    const float a = static_cast<float>(i) * 360.0f / static_cast<float>(gRingItemCount) * kDegToRad;
    plat::Frame* h = gRingHolderFrames[i];
    // Entry 0 lies at (0, 0, -4) and the rest follow at equal angles; with four entries, entry 1
    // lies at (-4, 0, 0).
    h->SetPosition(gRing, -kRingRadius * std::sin(a), 0.0f, -kRingRadius * std::cos(a));
    if (gRingIndex == kRingSwords) {
      h->SetOrientation(gRing, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f);
    } else {
      h->SetOrientation(gRing, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f);
    }
  }
  PoseRingRoot(static_cast<float>(gRingCursor));
  ScaleRing(0.0f);
  // Filling a ring thus also starts its growth, even when it has no entries.
  gRingMenuState = kRingGrow;
}

void OrientItemRing() {
  gRingRoot->SetRotation(gRingRoot, 0.0f, 1.0f, 0.0f, 0.0f);
  PoseRingRoot(static_cast<float>(gRingCursor));
  if (gRingIndex != kRingBooks || gRingItemCount <= 0) return;
  // The books keep facing the camera.
  const float b = static_cast<float>(gRingCursor) * 360.0f / static_cast<float>(gRingItemCount) * kDegToRad;
  for (int i = 0; i < gRingItemCount; ++i)
    gRingHolderFrames[i]->SetOrientation(gRing, std::sin(b), 0.0f, std::cos(b), 0.0f, 1.0f, 0.0f);
}

void PlaceItemMarkers() {
  switch (gRingIndex) {
    case kRingSwords:
      // The sword holders are laid out with their z axis pointing up the ring's y, so an offset in
      // z raises the star here just as the offset in y does for books.
      PlaceStar(kStarRight, gRingMarkR, 0.0f, kStarOffset);
      PlaceStar(kStarLeft, gRingMarkL, 0.0f, kStarOffset);
      ParkInRoot(gStarFrames[kStarBook]);
      return;
    case kRingBooks:
      PlaceStar(kStarBook, gRingMarkR, kStarOffset, 0.0f);
      ParkInRoot(gStarFrames[kStarRight]);
      ParkInRoot(gStarFrames[kStarLeft]);
      return;
    default: ParkMarkers(); return;
  }
}

void RingMenuOpen() {
  gRingItemCount = gRingCursor = 0;
  gRingAnim = 0.0f;
  if (gSelectedCharacter == 1) {
    if (gRingIndex < kRingBooks) gRingIndex = kRingBooks;
    if (gRingNextTab < kRingBooks) gRingNextTab = kRingBooks;
  }
  // The layout places just the holders it fills, so the others stay up here out of the way.
  for (plat::Frame* h : gRingHolderFrames) h->SetPosition(gRing, 0.0f, kParkY, 0.0f);
  ClearAllRings();
  switch (gRingIndex) {
    case kRingSwords: FillSwordRing(); break;
    case kRingBooks: FillBookRing(); break;
    default: FillItemRing(); break;
  }
}

void RingMenuGrow() {
  ParkMarkers();
  gRingAnim += kGrowStep;
  if (gRingAnim > 1.0f) {
    gRingAnim = 1.0f;
    gRingMenuState = kRingInput;
  }
  ScaleRing(kRingScale * gRingAnim);
  OrientItemRing();
}

void RingMenuInput() {
  OrientItemRing();
  PlaceItemMarkers();
  const PadBits* in = gActors[0].input;
  // The match is exact, so two directions held together do nothing. Held directions repeat, since
  // no fresh press is asked for. Up and down return at once, so nothing is chosen from a ring
  // about to change.
  switch (in[0] & kDirectionBits) {
    case kPadUp:
      gRingNextTab -= 1;
      if (gRingNextTab < FirstRing()) gRingNextTab = kRingItems;
      gRingMenuState = kRingShrinkForTab;
      return;
    case kPadDown:
      gRingNextTab += 1;
      if (gRingNextTab > kRingItems) gRingNextTab = FirstRing();
      gRingMenuState = kRingShrinkForTab;
      return;
    case kPadLeft:
      // MENDED: an empty ring does not turn.
      if (gRingItemCount <= 0) break;
      gRingCursor = gRingCursor + 1 > gRingItemCount - 1 ? 0 : gRingCursor + 1;
      gRingAnim = 0.0f;
      gRingMenuState = kRingRotateRight;
      PlaySound(kSoundSwing);
      break;
    case kPadRight:
      if (gRingItemCount <= 0) break;
      gRingCursor = gRingCursor - 1 < 0 ? gRingItemCount - 1 : gRingCursor - 1;
      gRingAnim = 0.0f;
      gRingMenuState = kRingRotateLeft;
      PlaySound(kSoundSwing);
      break;
    default: break;
  }
  const auto newly = [in](PadBits bit) { return (in[0] & bit) && !(in[1] & bit); };
  // X chooses for the right hand and Z for the left; with both down, X wins.
  if (newly(kPadX) || newly(kPadZ)) ChooseEntry((in[0] & kPadX) != 0);
  // Tested last, so C overrides any state set above.
  if (in[0] & kPadC) gRingMenuState = kRingClose;
}

void RingMenuRotateRight() { StepTurn(1.0f); }

void RingMenuRotateLeft() { StepTurn(-1.0f); }

void RingMenuShrinkForTab() {
  ParkMarkers();
  gRingAnim -= kGrowStep;
  if (gRingAnim < 0.0f) {
    gRingAnim = 0.0f;
    gRingMenuState = kRingSwitchTab;
  }
  ScaleRing(kRingScale * gRingAnim);
  OrientItemRing();
}

void RingMenuSwitchTab() {
  // Must come before the index changes, since the index decides which models are removed.
  ClearShownRing();
  gRingMenuState = kRingOpen;
  gRingIndex = gRingNextTab;
}

void RingMenuClose() {
  ParkMarkers();
  gRingAnim -= kGrowStep;
  ScaleRing(kRingScale * gRingAnim);
  OrientItemRing();
  if (gRingAnim >= 0.0f) return;
  // The tab and index are left alone, so the menu reopens on the ring last shown, whereas
  // ResetRingMenu goes back to the first.
  gRingMenuState = kRingOpen;
  gRingAnim = 0.0f;
  gGameSubState = kSubStatePlay;
  ClearAllRings();
  ScaleRing(1.0f);
  ParkInRoot(gRingRoot);
  gRingRoot->SetRotation(gSceneRoot, 0.0f, 1.0f, 0.0f, 0.0f);
  gRingRoot->SetOrientation(gSceneRoot, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f);
}

void ResetRingMenu() {
  ClearAllRings();
  ParkMarkers();
  ParkInRoot(gRingRoot);
  for (int i = 0; i < kItemRingHolders; ++i) ParkInRoot(gRingHolderFrames[i]);
  gRingNextTab = gRingItemCount = gRingCursor = 0;
  gRingMarkR = gRingMarkL = 0;
  gRingIndex = gRingMenuState = 0;
  gRingAnim = 0.0f;
}

// 0 stands for no entry but is also a valid sword or book id, so a caller cannot tell the two
// apart on those rings.
int GetMenuSelection() {
  const int id = EntryId(gRingCursor);
  return id < 0 ? 0 : id;
}

namespace {

bool ValidSword(int sword) { return sword >= 0 && sword < kSwordCount; }

int32_t& HandSword(int hand) { return hand == 0 ? gPlayerStatus.rightSword : gPlayerStatus.leftSword; }
plat::Frame* HandFrame(int hand) { return gPlayerPartFrames[1 + hand]; }
// Hand 0 is the right and 1 the left, but the attack points are stored the other way round.
plat::Frame* HandPoint(int hand) { return gActors[0].attackPoint[hand == 0 ? 1 : 0]; }

void TakeOff(int hand, int sword) {
  plat::Frame* frame = HandFrame(hand);
  if (frame && ValidSword(sword) && gSwordMeshes[sword]) frame->DeleteVisual(gSwordMeshes[sword]);
}

// The hand's field takes the sword, its mesh goes on the sword frame and the attack point
// to the blade tip.
void PutOn(int hand, int sword) {
  // Stored before the check, so an invalid id handed over in a swap leaves the hand's field
  // without a valid sword and adds no mesh.
  HandSword(hand) = sword;
  if (!ValidSword(sword)) return;
  plat::Frame* frame = HandFrame(hand);
  // The first build runs before the sword meshes are loaded: the tips are placed all the same.
  if (frame && gSwordMeshes[sword]) frame->AddVisual(gSwordMeshes[sword]);
  if (plat::Frame* point = HandPoint(hand); point && frame)
    point->SetPosition(frame, 0.0f, 0.0f, -gSwordTable[sword].length);
}

}  // namespace

void EquipSword(int hand, int sword) {
  // MENDED: a hand or sword id outside the tables changes nothing rather than indexing past them.
  if ((hand != 0 && hand != 1) || !ValidSword(sword)) return;
  const int other = 1 - hand;
  const int current = HandSword(hand);
  // A sword already in the other hand is swapped, not doubled. With 2 on the right and 5 on the
  // left, EquipSword(0, 5) gives the left hand 2, then takes 2 off the right and puts 5 there.
  // current is read beforehand because it serves both steps.
  if (HandSword(other) == sword) {
    TakeOff(other, sword);
    PutOn(other, current);
  }
  TakeOff(hand, current);
  PutOn(hand, sword);
}
