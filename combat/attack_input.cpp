#include "combat/attack_input.h"

#include <cstddef>

#include "combat/actor.h"
#include "combat/motion_tables.h"
#include "combat/motions_char1.h"
#include "combat/swords.h"
#include "engine/pad.h"
#include "engine/sound.h"
#include "platform/fixed_table.h"
#include "scenes/combo.h"
#include "scenes/save_records.h"

std::array<int32_t, 2> gComboLinkFlag{};

namespace {

constexpr int32_t kTapX = 1;
constexpr int32_t kTapZ = 2;
constexpr int32_t kTapConsumed = 4;
constexpr int kQueueSlots = 6;

constexpr int32_t kHoldShort = 20;  // below: a tap
constexpr int32_t kHoldLevel2 = 40;
constexpr int32_t kHoldLevel3 = 60;
constexpr int32_t kHoldWrap = 100;
constexpr int32_t kHoldChargeSound = 10;

// Removes X and Z (and everything above V) from the history.
constexpr uint32_t kAttackButtonsMask = 0x7CF;

struct MoveStart {
  int32_t motion;  // -1: none
  float frame;
};
constexpr MoveStart kNoMove{-1, 0.0f};

struct ComboLink {
  float linkFrame;
  int32_t slot;  // watched tap slot; -1 when the motion has no link taps
  MoveStart onX;
  MoveStart onZ;
};

constexpr auto kComboLinksChar0 = FixedTable<ComboLink, 10>({
    {85.0f, 1, kNoMove, {1, 91.0f}},
    {98.0f, 2, {7, 130.0f}, {2, 80.0f}},
    {90.0f, -1, kNoMove, kNoMove},
    {103.0f, 1, {4, 103.0f}, {8, 140.0f}},
    {106.0f, 2, {5, 106.0f}, kNoMove},
    {109.0f, 3, {6, 109.0f}, kNoMove},
    {113.0f, -1, kNoMove, kNoMove},
    {135.0f, -1, kNoMove, kNoMove},
    {144.0f, 2, {9, 144.0f}, kNoMove},
    {150.0f, -1, kNoMove, kNoMove},
});

constexpr auto kComboLinksChar1 = FixedTable<ComboLink, 9>({
    {83.0f, 1, kNoMove, {1, 83.0f}},
    {85.0f, 2, {9, 140.0f}, {2, 85.0f}},
    {88.0f, 3, kNoMove, {3, 88.0f}},
    {91.0f, 4, kNoMove, {4, 91.0f}},
    {99.0f, -1, kNoMove, kNoMove},
    {113.0f, 1, {6, 113.0f}, kNoMove},
    {117.0f, 2, {7, 117.0f}, kNoMove},
    {121.0f, 3, {8, 121.0f}, {10, 146.0f}},
    {126.0f, -1, kNoMove, kNoMove},
});

// First blows from Idle, Walk or Run, per character.
constexpr auto kOpeningX = FixedTable<MoveStart, 2>({{3, 100.0f}, {5, 110.0f}});
constexpr auto kOpeningZ = FixedTable<MoveStart, 2>({{0, 80.0f}, {0, 80.0f}});

// Character 0 by request 1-9: {book 0, any other book}; kFromSword rows take the sword's special.
constexpr MoveStart kFromSword{-2, 0.0f};
constexpr auto kChargeMovesChar0 = FixedTable<std::array<MoveStart, 2>, 9>({
    {{{12, 160.0f}, {12, 160.0f}}},
    {{{13, 170.0f}, {13, 170.0f}}},
    {{kFromSword, kFromSword}},
    {{{10, 80.0f}, {10, 80.0f}}},
    {{{11, 80.0f}, {11, 80.0f}}},
    {{kFromSword, kFromSword}},
    {{{18, 219.0f}, {25, 187.0f}}},
    {{{20, 200.0f}, {25, 187.0f}}},
    {{{19, 205.0f}, {26, 224.0f}}},
});

// Character 1 by request 1-9 and book column: book 0, books 1-5, book 6, book 7, book 8.
constexpr auto kChargeMovesChar1 = FixedTable<std::array<MoveStart, 5>, 9>({
    {{{14, 165.0f}, {14, 165.0f}, {14, 165.0f}, {14, 165.0f}, {14, 165.0f}}},
    {{{15, 179.0f}, {15, 179.0f}, {15, 179.0f}, {15, 179.0f}, {15, 179.0f}}},
    {{{16, 210.0f}, {16, 210.0f}, {16, 210.0f}, {16, 210.0f}, {16, 210.0f}}},
    {{{11, 150.0f}, {11, 150.0f}, {11, 150.0f}, {11, 150.0f}, {11, 150.0f}}},
    {{{12, 155.0f}, {12, 155.0f}, {12, 155.0f}, {12, 155.0f}, {12, 155.0f}}},
    {{{13, 223.0f}, {13, 223.0f}, {13, 223.0f}, {13, 223.0f}, {13, 223.0f}}},
    {{{17, 160.0f}, {20, 228.0f}, {23, 216.0f}, {27, 150.0f}, {30, 223.0f}}},
    {{{18, 195.0f}, {21, 205.0f}, {24, 180.0f}, {28, 180.0f}, {31, 228.0f}}},
    {{{19, 216.0f}, {22, 233.0f}, {25, 80.0f}, {29, 228.0f}, {32, 240.0f}}},
});

constexpr int kBookCount = 9;

void StartMotion(Actor* a, MoveStart m) {
  a->state = kStateMotion;
  a->motion = m.motion;
  a->frameTime = m.frame;
}

void CountHold(const uint32_t* in, uint32_t bit, int32_t& counter) {
  if ((in[2] & bit) && !(in[3] & bit)) counter += 1;
  if (counter > 0) {
    counter += 1;
    if (counter >= kHoldWrap) counter = 0;
  }
  if (!(in[2] & bit) && !(in[3] & bit)) counter = 0;
}

int32_t ChargeLevel(int32_t counter) {
  if (counter > kHoldLevel3) return 3;
  if (counter > kHoldLevel2) return 2;
  return 1;
}

void QueueTap(Actor* a, int32_t tap) {
  for (int32_t& slot : a->commandQueue) {
    if (slot == 0) {
      slot = tap;
      return;
    }
  }
}

// A single button let go (seen two ticks late): a tap or a charge request from firstRequest.
void DecodeRelease(Actor* a, uint32_t bit, int32_t& counter, int32_t tap, int32_t firstRequest) {
  if ((a->input[2] & bit) || !(a->input[3] & bit)) return;
  if (counter < kHoldShort) {
    QueueTap(a, tap);
  } else if (counter < kHoldWrap) {
    a->chargeRequest = firstRequest - 1 + ChargeLevel(counter);
  }
  counter = 0;
}

bool BothReleased(const uint32_t* in) {
  return !(in[0] & kPadX) && (in[3] & kPadX) && !(in[0] & kPadZ) && (in[3] & kPadZ);
}

bool InOpeningState(const Actor* a) {
  return a->state == kStateIdle || a->state == kStateWalk || a->state == kStateRun;
}

// The tap's move when slot k holds a tap this link accepts; none otherwise.
MoveStart LinkedMove(const Actor* a, const ComboLink& link) {
  if (link.slot < 0) return kNoMove;
  const int32_t tap = a->commandQueue[link.slot];
  if (tap == kTapX) return link.onX;
  if (tap == kTapZ) return link.onZ;
  return kNoMove;
}

template <std::size_t N>
void RunLinkStep(Actor* a, const std::array<ComboLink, N>& links, int32_t& flag, void (*startCharge)(Actor*)) {
  if (a->state != kStateMotion || a->motion < 0 || a->motion >= static_cast<int32_t>(N)) return;
  const ComboLink& link = links[a->motion];
  const MoveStart next = LinkedMove(a, link);
  if (a->frameTime < link.linkFrame) {
    if (next.motion >= 0 || a->chargeRequest > 0) flag = 1;
    return;
  }
  if (flag != 1) return;
  flag = 0;
  if (next.motion >= 0) {
    a->commandQueue[link.slot] = kTapConsumed;
    StartMotion(a, next);
  } else if (a->chargeRequest > 0) {
    startCharge(a);
  }
}

// Starts the opening blow of a tap in slot 0, then lets a charge override it; true when a
// motion was started.
bool RunOpening(Actor* a, int character, void (*startCharge)(Actor*)) {
  bool started = false;
  if (a->commandQueue[0] == kTapX) {
    StartMotion(a, kOpeningX[character]);
    a->commandQueue[0] = kTapConsumed;
    started = true;
  } else if (a->commandQueue[0] == kTapZ) {
    StartMotion(a, kOpeningZ[character]);
    a->commandQueue[0] = kTapConsumed;
    started = true;
  }
  if (a->chargeRequest > 0) {
    startCharge(a);
    started = started || a->state == kStateMotion;
  }
  return started;
}

void ClearTaps(Actor* a) {
  for (int32_t& slot : a->commandQueue) slot = 0;
}

bool ValidSword(int32_t sword) { return sword >= 0 && sword < kSwordCount; }

}  // namespace

void DecodeAttackInput(Actor* player) {
  uint32_t* in = player->input;
  CountHold(in, kPadX, gHoldX);
  CountHold(in, kPadZ, gHoldZ);

  if (BothReleased(in)) {
    for (int i = 0; i < 5; ++i) in[i] &= kAttackButtonsMask;
    if (gHoldX < kHoldShort || gHoldZ < kHoldShort) {
      if (gComboPlayRequest == 0) gComboPlayRequest = 1;
    } else if (gHoldX < kHoldWrap && gHoldZ < kHoldWrap) {
      player->chargeRequest = 7;
      if (gHoldX > kHoldLevel2 && gHoldZ > kHoldLevel2) player->chargeRequest = 8;
      if (gHoldX > kHoldLevel3 && gHoldZ > kHoldLevel3) player->chargeRequest = 9;
    }
    gHoldX = 0;
    gHoldZ = 0;
  } else {
    DecodeRelease(player, kPadX, gHoldX, kTapX, 1);
    DecodeRelease(player, kPadZ, gHoldZ, kTapZ, 4);
    // Restarts the sound from its start on every such tick.
    if (gHoldX > kHoldChargeSound || gHoldZ > kHoldChargeSound) PlaySound(kSoundCharge);
  }

  if (player->state != kStateMotion) gMotionLoopCounter = 0;

  if (gSelectedCharacter == 0) {
    UpdateComboChar0(player);
  } else {
    UpdateComboChar1(player);
  }
}

void UpdateComboChar0(Actor* player) {
  if (InOpeningState(player)) {
    RunOpening(player, 0, StartChargeMoveChar0);
    return;
  }
  RunLinkStep(player, kComboLinksChar0, gComboLinkFlag[0], StartChargeMoveChar0);
}

void UpdateComboChar1(Actor* player) {
  if (InOpeningState(player) && !RunOpening(player, 1, StartChargeMoveChar1)) return;
  RunLinkStep(player, kComboLinksChar1, gComboLinkFlag[1], StartChargeMoveChar1);
}

void StartChargeMoveChar0(Actor* player) {
  ClearTaps(player);
  const int32_t request = player->chargeRequest;
  if (request < 1 || request > 9) return;
  const int32_t book = gPlayerStatus.book;
  MoveStart move = kChargeMovesChar0[request - 1][book == 0 ? 0 : 1];
  if (move.motion == kFromSword.motion) {
    const bool right = request == 3;
    const int32_t sword = right ? gPlayerStatus.rightSword : gPlayerStatus.leftSword;
    // MENDED: a sword id from a save record outside the table starts nothing (and drops the
    // request) rather than reading past the sword table into the motion table.
    if (!ValidSword(sword)) {
      player->chargeRequest = 0;
      return;
    }
    const SwordSpec& s = gSwordTable[sword];
    move = right ? MoveStart{s.rightSpecialMotion, s.rightSpecialFrame}
                 : MoveStart{s.leftSpecialMotion, s.leftSpecialFrame};
  } else if (request >= 7 && book < 0) {
    // A negative book is neither book 0 nor a book above it: the request is dropped. A book
    // above 8 starts the cast of the books above 0, which spawns nothing for it.
    player->chargeRequest = 0;
    return;
  }
  StartMotion(player, move);
}

void StartChargeMoveChar1(Actor* player) {
  ClearTaps(player);
  const int32_t request = player->chargeRequest;
  if (request < 1 || request > 9) return;
  const int32_t book = gPlayerStatus.book;
  if (book < 0 || book >= kBookCount) {
    // MENDED: a book outside 0-8 has no column; the single-button moves do not depend on
    // it, the two-button request is dropped.
    if (request >= 7) {
      player->chargeRequest = 0;
      return;
    }
  }
  int column = 0;
  if (book >= 1 && book <= 5) column = 1;
  if (book == 6) column = 2;
  if (book == 7) column = 3;
  if (book == 8) column = 4;
  const MoveStart move = kChargeMovesChar1[request - 1][column];
  StartMotion(player, move);
  // The rush keeps its phase in program-wide counters; every start, a chain included,
  // begins at phase 0 of cycle 0, so an interrupted rush does not resume its old phase.
  if (move.motion == 25) {
    gRushPhase = 0;
    gRushCycle = 0;
  }
}
