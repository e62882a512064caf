#include "world/ring_menu.h"

#include "combat/actor.h"
#include "combat/swords.h"
#include "platform/rm_frame.h"
#include "platform/rm_mesh.h"
#include "scenes/save_records.h"
#include "world/game_records.h"

plat::Frame* gRingRoot = nullptr;
plat::Frame* gRing = nullptr;
std::array<plat::Frame*, kRingHolderCount> gRingHolderFrames{};
std::array<plat::Frame*, kStarCount> gStarFrames{};
std::array<plat::MeshBuilder*, kStarCount> gStarMeshes{};
int32_t gRingIndex = 0;
int32_t gRingMenuState = 0;

namespace {

bool ValidSword(int sword) { return sword >= 0 && sword < kSwordCount; }

int32_t& HandSword(int hand) { return hand == 0 ? gPlayerStatus.rightSword : gPlayerStatus.leftSword; }
plat::Frame* HandFrame(int hand) { return gPlayerPartFrames[1 + hand]; }
plat::Frame* HandPoint(int hand) { return gActors[0].attackPoint[hand == 0 ? 1 : 0]; }

void TakeOff(int hand, int sword) {
  plat::Frame* frame = HandFrame(hand);
  if (frame && ValidSword(sword) && gSwordMeshes[sword]) frame->DeleteVisual(gSwordMeshes[sword]);
}

// The hand's field takes the sword, its mesh goes on the sword frame and the attack point
// to the blade tip.
void PutOn(int hand, int sword) {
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
  if (HandSword(other) == sword) {
    TakeOff(other, sword);
    PutOn(other, current);
  }
  TakeOff(hand, current);
  PutOn(hand, sword);
}
