/*
 * Creates and deletes the one shared text font, sized from the screen width, so LoadOptions must
 * have run first.
 */
#include "engine/text_font.h"

#include "engine/options.h"

plat::Font* gTextFont = nullptr;

plat::Font* CreateTextFont() {
  plat::FontSpec spec;
  // Integer division: a width of 640 gives 16, and 500 would give 12.
  spec.height = gScreenWidth / 40;
  spec.width = 0;
  spec.weight = 400;
  spec.charset = 128;              // Shift-JIS
  spec.quality = 2;                // proof quality
  spec.pitchAndFamily = 1 | 0x30;  // fixed pitch, modern
  spec.face = "ＭＳ ゴシック";
  gTextFont = plat::CreateFont(spec);
  return gTextFont;
}

void DeleteTextFont() {
  if (gTextFont) plat::DeleteFont(gTextFont);
  gTextFont = nullptr;
}
