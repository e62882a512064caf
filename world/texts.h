// The in-game texts drawn on the back buffer between the 3D render and the HUD quads.
#pragma once

// The name of the move the player performs (or of the combo played back), per character.
void DrawMoveBannerChar0();
void DrawMoveBannerChar1();
// The name of the enemy in slot (1 to 3) whose HP bar is shown.
void DrawTargetName(int slot);
// While the ring menu is open: the ring's title with the key help, and the entry in front.
void DrawRingTitle();
void DrawRingDescription();
