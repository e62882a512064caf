// Practice mode: the combo menu over the running game (name entry among its pages), the
// practice overlay texts and the F1 chain of practice enemies.
#pragma once
#include <array>
#include <cstdint>

// Pages 0 and 1: the highlighted item; page 2: the kana row (0-9). Kept between openings.
extern int32_t gMenuCursor;
extern int32_t gKanaColumn;       // page 2: the kana column (0-9)
extern int32_t gComboNameLength;  // page 2: the write position (0-8); 0 elsewhere
extern int32_t gComboMenuCloseTicks;

using ComboMenuPage = void (*)();
// By gComboMenuState: 0 main list, 1 combo selection, 2 name entry, 3 closing.
extern const std::array<ComboMenuPage, 4> gComboMenuHandlers;

// Row (0-9) of the name-entry grid: ten two-byte CP932 characters and a zero.
const char* KanaGridRow(int row);
// Sub-state 4 of the game tick: the page of gComboMenuState.
void RunComboMenu();
void ComboMenuMain();
void ComboMenuSelect();
void ComboMenuNameEntry();
void ComboMenuClose();
int GetComboNameLength();
// F1: select the next practice enemy.
void CyclePracticeEnemy();
// The practice overlay texts, drawn by the in-game render after the HUD quads.
void DrawPracticeTexts();

// One tick of the combo menu (game sub-state 4).
void RunComboMenu();
