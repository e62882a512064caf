// Enemy slots 1-3.
#pragma once

// Releases the enemy in a row; nothing for an inactive row.
void ReleaseEnemy(int slot);
