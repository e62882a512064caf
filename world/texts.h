// The in-game texts: the move banner, the target's name and the ring menu's title, key help
// and descriptions, drawn on the back buffer after the 3D render.
#pragma once
#include <string>

// The names and descriptions as written (UTF-8); null or empty where there is none.
const char* MoveNameChar0(int motion, int rightSword, int leftSword, int book, int chargeRequest);
const char* MoveNameChar1(int motion, int book);
const char* EnemyName(int kind);
// The description of entry id on ring 0 (swords), 1 (skill books of character) or 2 (bag
// items 1-11): up to four lines split by "\n"; empty where there is none.
std::string RingDescription(int ring, int character, int id);

// The banner of the selected character: the recorded combo's name from its request until the
// player's state first changes after the playback, else the name of the move performed.
void DrawMoveBannerChar0();
void DrawMoveBannerChar1();
// The name of the enemy in slot (1-3), right-aligned left of its face.
void DrawTargetName(int slot);
void DrawRingTitle();
void DrawRingDescription();
