// The motions of player character 0: combos 0-9, charges 10-13, sword specials, the two-sword
// moves and the spell casts 14-28 and 36; 29-35 do nothing.
#pragma once
#include "combat/actor.h"

bool Char0Motion00(Actor* a);
bool Char0Motion01(Actor* a);
bool Char0Motion02(Actor* a);
bool Char0Motion03(Actor* a);
bool Char0Motion04(Actor* a);
bool Char0Motion05(Actor* a);
bool Char0Motion06(Actor* a);
bool Char0Motion07(Actor* a);
bool Char0Motion08(Actor* a);
bool Char0Motion09(Actor* a);
bool Char0Motion10(Actor* a);
bool Char0Motion11(Actor* a);
bool Char0Motion12(Actor* a);
bool Char0Motion13(Actor* a);
bool Char0Motion14(Actor* a);
bool Char0Motion15(Actor* a);
bool Char0Motion16(Actor* a);
bool Char0Motion17(Actor* a);
bool Char0Motion18(Actor* a);
bool Char0Motion19(Actor* a);
bool Char0Motion20(Actor* a);
bool Char0Motion21(Actor* a);
bool Char0Motion22(Actor* a);
bool Char0Motion23(Actor* a);
bool Char0Motion24(Actor* a);
bool Char0Motion25(Actor* a);
bool Char0Motion26(Actor* a);
bool Char0Motion27(Actor* a);
bool Char0Motion28(Actor* a);
// Ids 29-35: nothing starts them.
bool Char0MotionEmpty(Actor* a);
bool Char0Motion36(Actor* a);

// The power factor of sword 11's specials from a random number: (r mod 100) x 0.1, lowered by
// 3 when above 4 and below 8.
float SwordElevenFactor(int random);
