// The game's one text font.
#pragma once
#include "platform/text_dc.h"

extern plat::Font* gTextFont;  // null until created

// Creates the font from the screen size (cell height = width / 40) into gTextFont.
plat::Font* CreateTextFont();
// Deletes gTextFont if it exists.
void DeleteTextFont();
