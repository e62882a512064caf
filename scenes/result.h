// The result scene: the clear turned into points, the unlocks they bring, and the screen
// that shows them.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/fixed_table.h"
#include "scenes/scene2d.h"

constexpr int kResultPictureCount = 2;
inline constexpr std::array<const char*, kResultPictureCount> kResultPictureNames =
    FixedTable<const char*, kResultPictureCount>({"pic/continue", "pic/continue"});
static_assert(NamesFit(kResultPictureNames, kPictureNameBytes));

constexpr uint32_t kClearTimeCapMs = 7200000;  // two hours
constexpr uint32_t kFastClearMs = 1800000;     // thirty minutes
constexpr int kPointUnlockCount = 24;
constexpr size_t kPointMessageBytes = 80;
constexpr int kTimeUnlockCount = 3;
constexpr size_t kTimeMessageBytes = 40;

struct PointUnlock {
  int32_t threshold;
  const char* message;  // UTF-8; shown in CP932
};
// Number n (1-24) is entry n - 1, thresholds ascending.
extern const std::array<PointUnlock, kPointUnlockCount> kPointUnlocks;
// Time unlock n (1-3) is entry n - 1.
extern const std::array<const char*, kTimeUnlockCount> kTimeUnlockMessages;

extern uint32_t gGameStartTime;  // clock time at the start of the current game
extern uint32_t gClearTime;      // 0 to two hours
extern int32_t gClearPoints;     // points of the last clear, bonus included
extern int32_t gPointUnlockId;   // highest threshold crossed by this clear, 0 none
extern int32_t gTimeUnlockId;    // 1-3 by difficulty for a fast clear, 0 none
// 0 load, 1 update.
extern int32_t gResultPhase;
// 0 fade-in, 1 wait, 2 fade-out.
extern int32_t gResultStep;
extern uint32_t gResultLastFrameTime;

bool ResultSceneFrame();
bool LoadResultScene();
bool UpdateResultScene();
// The points, the unlocks and the save of one clear.
void ComputeClearPoints();

// One text line of the result screen: CP932 bytes at a screen position.
struct ResultTextLine {
  int32_t x, y;
  std::string text;
};
// The lines DrawResultTexts draws, in order; the unlock messages only when there are any.
std::vector<ResultTextLine> ResultTextLines();
void DrawResultTexts();
