// The title scene: two logos, the menu (new game or practice) and the start of a play.
#pragma once
#include <array>
#include <cstdint>

#include "platform/fixed_table.h"
#include "scenes/scene2d.h"

constexpr int kTitlePictureCount = 6;  // slots 0-5 from kTitlePictureNames
constexpr int kTitleSlotCount = 8;     // with the menu words in slots 6 and 7
constexpr int kTitleWordSlot = 6;      // the menu words
constexpr int kTitleDarkWordSlot = 7;  // the same words darkened to half
constexpr int kTitleWordWidth = 96;
constexpr int kTitleWordHeight = 42;  // two strips of 21 rows: new game, practice

// clang-format off
inline constexpr std::array<const char*, kTitlePictureCount> kTitlePictureNames = FixedTable<const char*, kTitlePictureCount>({
    "pic/title", "pic/logo_win", "pic/logo_qhlw", "pic/title", "pic/load", "pic/load_p",
});
// clang-format on
static_assert(NamesFit(kTitlePictureNames, kPictureNameBytes));

// 0 load, 1 logos, 2 menu, 3 start.
extern int32_t gTitlePhase;
extern int32_t gTitleLogoStep;
extern int32_t gTitleLogoCounter;
extern int32_t gTitleMenuStep;
extern int32_t gTitleMenuCursor;  // 0 new game, 1 practice
// 0 new game, 1 practice mode: the item last confirmed.
extern int32_t gTitleMenuChoice;
// 1 once the game resources were loaded (the first start from the title).
extern int32_t gGameResourcesLoaded;
extern uint32_t gTitleLastFrameTime;

bool TitleSceneFrame();
bool LoadTitleScene();
bool UpdateTitleLogos();
bool UpdateTitleMenu();
bool StartFromTitle();
// Halves every colour channel of a pixel in the display format.
uint16_t DarkenPixel(uint16_t pixel);
