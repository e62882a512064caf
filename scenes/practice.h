// Practice mode.
#pragma once

// F1: select the next practice enemy.
void CyclePracticeEnemy();
// The practice overlay texts, drawn by the in-game render after the HUD quads.
void DrawPracticeTexts();

// One tick of the combo menu (game sub-state 4).
void RunComboMenu();
