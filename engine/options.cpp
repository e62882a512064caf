/*
 * Fills gOptions from the "option" section of the options file, one key at a time, with 0 for a
 * key that gives no value, then turns the screen index into the pixel size used for layout.
 */
#include "engine/options.h"

#include <array>

#include "platform/ini.h"
#include "platform/fixed_table.h"

GameOptions gOptions{};
int32_t gScreenWidth = 0;
int32_t gScreenHeight = 0;

namespace {
constexpr const char* kOptionsPath = "dat/opt.dat";
constexpr auto kOptionKeys =
    FixedTable<const char*, 6>({"difficulty", "screen", "shadowtype", "texturetype", "lightmap", "sound"});
constexpr auto kScreenSizes = FixedTable<std::array<int32_t, 2>, 4>({{320, 240}, {480, 360}, {640, 480}, {800, 600}});
}  // namespace

bool LoadOptions() {
  int32_t* fields[] = {&gOptions.difficulty,  &gOptions.screen,   &gOptions.shadowtype,
                       &gOptions.texturetype, &gOptions.lightmap, &gOptions.sound};
  // This checks the counts only; the field order must also follow kOptionKeys.
  static_assert(std::size(fields) == kOptionKeys.size());
  for (size_t i = 0; i < kOptionKeys.size(); ++i)
    *fields[i] = plat::GetProfileInt("option", kOptionKeys[i], 0, kOptionsPath);
  // An index outside 0 to 3 leaves the size unchanged; 2 gives 640 by 480.
  if (gOptions.screen >= 0 && gOptions.screen < static_cast<int32_t>(kScreenSizes.size())) {
    gScreenWidth = kScreenSizes[gOptions.screen][0];
    gScreenHeight = kScreenSizes[gOptions.screen][1];
  }
  return true;
}
