// The select scene: the choice between the two player characters.
#pragma once
#include <array>
#include <cstdint>

#include "platform/fixed_table.h"
#include "scenes/scene2d.h"

constexpr int kSelectPictureCount = 3;  // working picture, character 0, character 1
inline constexpr std::array<const char*, kSelectPictureCount> kSelectPictureNames =
    FixedTable<const char*, kSelectPictureCount>({"pic/select01", "pic/select01", "pic/select02"});
static_assert(NamesFit(kSelectPictureNames, kPictureNameBytes));

// 0 load, 1 update.
extern int32_t gSelectPhase;
// 0 fade-in, 1 choose, 2 cross-fade after a change, 3 fade-out.
extern int32_t gSelectStep;
extern uint32_t gSelectLastFrameTime;

bool SelectSceneFrame();
bool LoadSelectScene();
bool UpdateSelectScene();
// Back to the game scene with the chosen character built; false (after the release and the
// box) when the character or its skills cannot be built.
bool LeaveSelectScene();
