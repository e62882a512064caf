// Character 1's motions: punches, kicks, charge moves, the book moves, the rush and the
// counter-attack, one handler per motion id of gMotionTableChar1.
#pragma once
#include <array>
#include <cstdint>

#include "combat/actor.h"
#include "combat/motion_tables.h"

// Hit flags, one per motion whose windows strike (a motion's windows share its flag).
// KEPT: never reset, not even at a new game; a motion cut short after its hit clears its flag
// only where its own ranges say, so motion 1 rerun that way lands nothing.
extern std::array<int32_t, kMotionCountChar1> gChar1HitFlags;
// The rush's hit flags, one per phase 0-5.
constexpr int kRushPhaseCount = 6;
extern std::array<int32_t, kRushPhaseCount> gRushHitFlags;
// Motions 24 and 28 play their kicks twice: 1 during the second pass.
extern int32_t gRepeatFlag24;
extern int32_t gRepeatFlag28;
// The rush (motion 25): phase 0-5 and completed cycles 0-2; both 0 when the rush starts.
extern int32_t gRushPhase;
extern int32_t gRushCycle;

bool Char1Motion00(Actor* a);
bool Char1Motion01(Actor* a);
bool Char1Motion02(Actor* a);
bool Char1Motion03(Actor* a);
bool Char1Motion04(Actor* a);
bool Char1Motion05(Actor* a);
bool Char1Motion06(Actor* a);
bool Char1Motion07(Actor* a);
bool Char1Motion08(Actor* a);
bool Char1Motion09(Actor* a);
bool Char1Motion10(Actor* a);
bool Char1Motion11(Actor* a);
bool Char1Motion12(Actor* a);
bool Char1Motion13(Actor* a);
bool Char1Motion14(Actor* a);
bool Char1Motion15(Actor* a);
bool Char1Motion16(Actor* a);
bool Char1Motion17(Actor* a);
bool Char1Motion18(Actor* a);
bool Char1Motion19(Actor* a);
bool Char1Motion20(Actor* a);
bool Char1Motion21(Actor* a);
bool Char1Motion22(Actor* a);
bool Char1Motion23(Actor* a);
bool Char1Motion24(Actor* a);
bool Char1Motion25(Actor* a);
bool Char1Motion26(Actor* a);
bool Char1Motion27(Actor* a);
bool Char1Motion28(Actor* a);
bool Char1Motion29(Actor* a);
bool Char1Motion30(Actor* a);
bool Char1Motion31(Actor* a);
bool Char1Motion32(Actor* a);
