// The ending scene: fourteen pictures to the ending music, then the result scene.
#pragma once
#include <array>
#include <cstdint>

#include "platform/fixed_table.h"
#include "scenes/scene2d.h"

constexpr int kEndingPictureCount = 15;  // the working picture and ending00-ending13
// clang-format off
inline constexpr std::array<const char*, kEndingPictureCount> kEndingPictureNames =
    FixedTable<const char*, kEndingPictureCount>({
        "pic/ending00", "pic/ending00", "pic/ending01", "pic/ending02", "pic/ending03",
        "pic/ending04", "pic/ending05", "pic/ending06", "pic/ending07", "pic/ending08",
        "pic/ending09", "pic/ending10", "pic/ending11", "pic/ending12", "pic/ending13",
    });
// clang-format on
static_assert(NamesFit(kEndingPictureNames, kPictureNameBytes));

// 0 load, 1 update.
extern int32_t gEndingPhase;
// 0-16: the timetable's step, and the frames counted by a step that waits.
extern int32_t gEndingStep;
extern int32_t gEndingCounter;
extern uint32_t gEndingLastFrameTime;

bool EndingSceneFrame();
bool LoadEndingScene();
bool UpdateEndingScene();
