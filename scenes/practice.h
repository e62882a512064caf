// Practice mode.
#pragma once

// F1: select the next practice enemy.
void CyclePracticeEnemy();
