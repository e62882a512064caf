// The 3D ring item menu: the player's swords, skill books or bag items on a ring in front of
// the camera, turned with left and right, switched with up and down, chosen with X or Z.
#pragma once
#include <array>
#include <cstdint>

#include "platform/rm_fwd.h"

constexpr int kRingHolderCount = 16;
constexpr int kStarCount = 3;  // book star, right-hand star, left-hand star
constexpr int kRingMenuStateCount = 8;

extern plat::Frame* gRingRoot;
extern plat::Frame* gRing;
extern std::array<plat::Frame*, kRingHolderCount> gRingHolderFrames;
extern std::array<plat::Frame*, kStarCount> gStarFrames;
extern std::array<plat::MeshBuilder*, kStarCount> gStarMeshes;
// The ring shown: 0 swords, 1 skill books, 2 bag items.
extern int32_t gRingIndex;
extern int32_t gRingMenuState;
// The ring chosen with up or down, shown after the switch.
extern int32_t gRingNextTab;
extern int32_t gRingItemCount;
// Ring position of the entry in front (0 to count - 1).
extern int32_t gRingCursor;
// Progress 0 to 1 of the grow, shrink or turn under way.
extern float gRingAnim;
// Ring positions of the right-hand star (the book star on the skill ring) and the left-hand star.
extern int32_t gRingMarkR;
extern int32_t gRingMarkL;

enum RingId : int32_t { kRingSwords = 0, kRingBooks = 1, kRingItems = 2 };

enum RingMenuStateId : int32_t {
  kRingOpen = 0,
  kRingInput = 1,
  kRingGrow = 2,
  kRingShrinkForTab = 3,
  kRingRotateRight = 4,
  kRingRotateLeft = 5,
  kRingClose = 6,
  kRingSwitchTab = 7,
};

using RingMenuHandler = void (*)();
// Index = RingMenuStateId.
extern const std::array<RingMenuHandler, kRingMenuStateCount> gRingMenuHandlers;

// One tick of the ring menu (game sub-state 1): the handler of gRingMenuState.
void RunRingMenu();
void RingMenuOpen();
void RingMenuInput();
void RingMenuGrow();
void RingMenuShrinkForTab();
void RingMenuRotateRight();
void RingMenuRotateLeft();
void RingMenuClose();
void RingMenuSwitchTab();

// Fill the holders with the owned swords, owned books or the bag's items, then lay out.
void FillSwordRing();
void FillBookRing();
void FillItemRing();
// Take those meshes off the holders; count and cursor 0.
void ClearSwordRing();
void ClearBookRing();
void ClearItemRing();
// Places the holders round the ring and the ring before the camera, collapsed; state Grow.
void LayoutItemRing();
// Keeps the ring before the camera, turned to the cursor.
void OrientItemRing();
// Puts the stars on the marked holders of the shown ring.
void PlaceItemMarkers();

// The ring menu closed, for a new game.
void ResetRingMenu();
// The id under the cursor: sword 0-15, book 0-8 or item 1-11; 0 when nothing matches.
int GetMenuSelection();
// Puts the sword in a hand (0 right, 1 left), swapping hands when the other one holds it.
void EquipSword(int hand, int sword);
