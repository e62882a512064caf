// Practice mode.
#pragma once

// F1: select the next practice enemy.
void CyclePracticeEnemy();

// One tick of the combo menu (game sub-state 4).
void RunComboMenu();
