// The game-over scene: one picture, a button, back to the title.
#pragma once
#include <array>
#include <cstdint>

#include "platform/fixed_table.h"
#include "scenes/scene2d.h"

constexpr int kGameOverPictureCount = 2;
inline constexpr std::array<const char*, kGameOverPictureCount> kGameOverPictureNames =
    FixedTable<const char*, kGameOverPictureCount>({"pic/gameover", "pic/gameover"});
static_assert(NamesFit(kGameOverPictureNames, kPictureNameBytes));

// 0 load, 1 update.
extern int32_t gGameOverPhase;
// 0 fade-in, 1 wait, 2 fade-out.
extern int32_t gGameOverStep;
extern uint32_t gGameOverLastFrameTime;

bool GameOverSceneFrame();
bool LoadGameOverScene();
bool UpdateGameOverScene();
