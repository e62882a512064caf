// Enemy slots 1-3.
#pragma once

// Releases the enemy in the slot; nothing for an inactive row.
void ReleaseEnemy(int slot);
