/*
 * Plays the sixteen story events from tables of cuts and hands each one over to the room or scene
 * that follows. StartEvent loads the cut scene and sets gCutSceneId; each tick then reaches
 * RunScript through gEventScriptTable, which moves the event's entry in gEventStep from fade-in
 * through the cuts to the final fade. Ending writes the room record, clears the shared counters
 * and selects the next scene. The scripts advance gEventAnimTime, and EventSceneTick applies it to
 * the animation at the start of the following tick. CheckRoomClearEvent starts the events that
 * follow a cleared room, chosen by the eventState an earlier event left.
 */
#include "scenes/story_events.h"

#include "combat/actor.h"
#include "combat/effects.h"
#include "engine/entry.h"
#include "engine/hud.h"
#include "engine/map_frames.h"
#include "engine/music.h"
#include "engine/options.h"
#include "engine/pad.h"
#include "engine/scene_root.h"
#include "platform/clock.h"
#include "platform/fixed_table.h"
#include "platform/rm_animation.h"
#include "platform/rm_frame.h"
#include "platform/rm_viewport.h"
#include "scenes/cut_scene.h"
#include "scenes/dialogue.h"
#include "scenes/scene_frames.h"
#include "world/camera.h"
#include "world/face_sets.h"
#include "world/game_scene.h"
#include "world/rooms.h"

// One step per event id. StartEvent does not set it; Ending puts it back to 0 so that the event
// can run again from its fade-in.
std::array<int32_t, kEventCount> gEventStep{};
// Number of the current play of the running cut, counted from 1; 0 means that the next
// PlayEventCut call begins a new cut.
int32_t gCutPlays = 0;
// Ticks since the cut began, counted on across its repeated plays; it times both the line and the
// shortest length of the cut.
int32_t gCutTick = 0;
// The line for the current tick, 0 for none. EventSceneTick clears it before each script call, so
// a script must set it again on every tick it is to show.
int32_t gEventMessageId = 0;

namespace {

enum CutKind : int32_t {
  kCut = 0,
  kShotChange = 1,  // a change of shot through black around a still cut
};

// One cut step: a stretch of the animation with its line.
struct EventCut {
  // Animation times, and the advance per tick. {13, 14, 0.04} with 140 text ticks moves for about
  // 25 ticks, then holds at 14 until the cut ends on tick 181. Equal start and end give a still
  // picture.
  float start, end, speed;
  // The line shows from tick 21 to tick textTicks + 19, and the cut lasts at least textTicks + 41
  // ticks, with or without a line.
  int32_t textTicks;
  int32_t line;  // 0: no line
  // Plays after the first: 2 runs the stretch three times before it holds at the end.
  int32_t extraPlays;
  CutKind kind;
};

// Event 0: steps 2-60.
// clang-format off
constexpr auto kEvent00Cuts = FixedTable<EventCut, 59>({
    {13.0f, 14.0f, 0.04f, 140, 2, 0, kCut},
    {14.0f, 15.0f, 0.04f, 140, 3, 0, kCut},
    {15.0f, 17.0f, 0.01f, 140, 4, 0, kCut},
    {20.0f, 20.0f, 0.01f, 0, 0, 0, kShotChange},
    {21.0f, 23.0f, 0.04f, 140, 5, 0, kCut},
    {21.0f, 23.0f, 0.04f, 140, 6, 0, kCut},
    {31.0f, 33.0f, 0.04f, 140, 7, 0, kCut},
    {21.0f, 23.0f, 0.04f, 140, 8, 0, kCut},
    {21.0f, 23.0f, 0.04f, 140, 9, 0, kCut},
    {21.0f, 23.0f, 0.04f, 140, 10, 0, kCut},
    {41.0f, 43.0f, 0.02f, 140, 11, 0, kCut},
    {51.0f, 53.0f, 0.04f, 140, 12, 0, kCut},
    {25.0f, 26.0f, 0.04f, 140, 13, 0, kCut},
    {26.0f, 27.0f, 0.04f, 140, 14, 0, kCut},
    {33.0f, 34.0f, 0.04f, 140, 15, 0, kCut},
    {34.0f, 35.0f, 0.04f, 140, 16, 0, kCut},
    {35.0f, 36.0f, 0.04f, 140, 17, 0, kCut},
    {36.0f, 37.0f, 0.04f, 140, 18, 0, kCut},
    {23.0f, 25.0f, 0.04f, 140, 19, 0, kCut},
    {60.0f, 62.0f, 0.01f, 140, 20, 0, kCut},
    {68.0f, 68.0f, 0.01f, 0, 0, 0, kShotChange},
    {66.0f, 68.0f, 0.04f, 140, 21, 0, kCut},
    {66.0f, 68.0f, 0.04f, 140, 22, 0, kCut},
    {68.0f, 68.0f, 0.04f, 140, 23, 0, kCut},
    {68.0f, 70.0f, 0.04f, 140, 24, 0, kCut},
    {70.0f, 72.0f, 0.04f, 140, 25, 0, kCut},
    {68.0f, 68.0f, 0.04f, 140, 26, 0, kCut},
    {66.0f, 67.0f, 0.04f, 140, 27, 0, kCut},
    {67.0f, 68.0f, 0.04f, 140, 28, 0, kCut},
    {68.0f, 69.0f, 0.04f, 140, 29, 0, kCut},
    {69.0f, 70.0f, 0.04f, 140, 30, 0, kCut},
    {88.0f, 90.0f, 0.04f, 140, 31, 0, kCut},
    {68.0f, 69.0f, 0.04f, 140, 32, 0, kCut},
    {69.0f, 70.0f, 0.04f, 140, 33, 0, kCut},
    {66.0f, 68.0f, 0.04f, 140, 34, 0, kCut},
    {78.0f, 79.0f, 0.04f, 140, 35, 0, kCut},
    {79.0f, 80.0f, 0.04f, 140, 36, 0, kCut},
    {80.0f, 81.0f, 0.04f, 140, 37, 0, kCut},
    {81.0f, 82.0f, 0.04f, 140, 38, 0, kCut},
    {68.0f, 69.0f, 0.04f, 140, 39, 0, kCut},
    {69.0f, 70.0f, 0.04f, 140, 40, 0, kCut},
    {66.0f, 68.0f, 0.04f, 140, 41, 0, kCut},
    {68.0f, 68.0f, 0.04f, 140, 42, 0, kCut},
    {98.0f, 105.0f, 0.04f, 140, 43, 0, kCut},
    {106.0f, 108.0f, 0.04f, 140, 44, 0, kCut},
    {116.0f, 118.0f, 0.04f, 140, 45, 0, kCut},
    {118.0f, 120.0f, 0.04f, 140, 46, 0, kCut},
    {120.0f, 122.0f, 0.04f, 140, 47, 0, kCut},
    {106.0f, 108.0f, 0.04f, 140, 48, 0, kCut},
    {108.0f, 110.0f, 0.04f, 140, 49, 0, kCut},
    {126.0f, 132.0f, 0.06f, 0, 0, 0, kCut},
    {132.0f, 135.0f, 0.04f, 140, 50, 0, kCut},
    {135.0f, 135.0f, 0.04f, 140, 51, 0, kCut},
    {135.0f, 135.0f, 0.04f, 140, 52, 0, kCut},
    {136.0f, 137.0f, 0.04f, 140, 53, 0, kCut},
    {137.0f, 138.0f, 0.04f, 140, 54, 0, kCut},
    {138.0f, 140.0f, 0.04f, 140, 55, 0, kCut},
    {161.0f, 161.0f, 0.05f, 140, 52, 0, kCut},
    {161.0f, 171.0f, 0.05f, 140, 56, 0, kCut},
});
// clang-format on
// Event 1: steps 2-15.
constexpr auto kEvent01Cuts = FixedTable<EventCut, 14>({
    {5.0f, 7.0f, 0.06f, 140, 57, 0, kCut},
    {11.0f, 13.0f, 0.06f, 140, 58, 0, kCut},
    {5.0f, 7.0f, 0.06f, 140, 59, 0, kCut},
    {7.0f, 9.0f, 0.06f, 140, 60, 0, kCut},
    {5.0f, 7.0f, 0.06f, 140, 61, 0, kCut},
    {15.0f, 16.0f, 0.06f, 140, 62, 0, kCut},
    {16.0f, 18.0f, 0.02f, 140, 63, 0, kCut},
    {18.0f, 20.0f, 0.02f, 140, 64, 0, kCut},
    {21.0f, 23.0f, 0.06f, 140, 65, 0, kCut},
    {23.0f, 29.0f, 0.04f, 140, 66, 0, kCut},
    {31.0f, 33.0f, 0.06f, 140, 67, 0, kCut},
    {36.0f, 38.0f, 0.06f, 140, 68, 2, kCut},
    {36.0f, 38.0f, 0.06f, 140, 69, 2, kCut},
    {38.0f, 40.0f, 0.06f, 140, 70, 0, kCut},
});
// Event 2: steps 2-11.
constexpr auto kEvent02Cuts = FixedTable<EventCut, 10>({
    {7.0f, 8.0f, 0.04f, 140, 71, 0, kCut},
    {8.0f, 9.0f, 0.04f, 140, 72, 0, kCut},
    {9.0f, 20.0f, 0.06f, 0, 0, 0, kCut},
    {21.0f, 25.0f, 0.06f, 0, 0, 2, kCut},
    {26.0f, 36.0f, 0.06f, 0, 0, 0, kCut},
    {34.0f, 36.0f, 0.06f, 0, 0, 3, kCut},
    {58.0f, 65.0f, 0.06f, 140, 0, 0, kCut},
    {65.0f, 65.0f, 0.06f, 140, 73, 0, kCut},
    {38.0f, 45.0f, 0.06f, 140, 0, 0, kCut},
    {45.0f, 45.0f, 0.06f, 140, 73, 0, kCut},
});
// Event 3: steps 2-3.
constexpr auto kEvent03Cuts = FixedTable<EventCut, 2>({
    {5.0f, 7.0f, 0.04f, 140, 74, 0, kCut},
    {9.0f, 15.0f, 0.04f, 140, 75, 0, kCut},
});
// Event 4: steps 2-7.
constexpr auto kEvent04Cuts = FixedTable<EventCut, 6>({
    {5.0f, 7.0f, 0.06f, 140, 76, 0, kCut},
    {7.0f, 9.0f, 0.06f, 140, 77, 0, kCut},
    {12.0f, 13.0f, 0.06f, 140, 78, 0, kCut},
    {13.0f, 14.0f, 0.06f, 140, 79, 0, kCut},
    {14.0f, 15.0f, 0.06f, 140, 80, 0, kCut},
    {15.0f, 17.0f, 0.06f, 140, 81, 0, kCut},
});
// Event 5: steps 2-9.
constexpr auto kEvent05Cuts = FixedTable<EventCut, 8>({
    {5.0f, 7.0f, 0.04f, 140, 82, 0, kCut},
    {5.0f, 7.0f, 0.04f, 140, 83, 0, kCut},
    {7.0f, 13.0f, 0.04f, 0, 0, 0, kCut},
    {13.0f, 15.0f, 0.04f, 0, 84, 2, kCut},
    {15.0f, 20.0f, 0.06f, 0, 0, 0, kCut},
    {21.0f, 25.0f, 0.06f, 0, 0, 0, kCut},
    {26.0f, 34.0f, 0.06f, 0, 0, 0, kCut},
    {35.0f, 37.0f, 0.06f, 140, 85, 0, kCut},
});
// Event 6: steps 2-3.
constexpr auto kEvent06Cuts = FixedTable<EventCut, 2>({
    {5.0f, 7.0f, 0.04f, 140, 86, 0, kCut},
    {9.0f, 12.0f, 0.04f, 140, 87, 0, kCut},
});
// Event 7: steps 2-11.
constexpr auto kEvent07Cuts = FixedTable<EventCut, 10>({
    {5.0f, 7.0f, 0.04f, 140, 88, 0, kCut},
    {10.0f, 12.0f, 0.04f, 140, 89, 0, kCut},
    {5.0f, 7.0f, 0.04f, 140, 90, 0, kCut},
    {7.0f, 9.0f, 0.04f, 140, 91, 0, kCut},
    {13.0f, 14.0f, 0.04f, 140, 92, 0, kCut},
    {14.0f, 15.0f, 0.04f, 140, 93, 0, kCut},
    {13.0f, 14.0f, 0.04f, 140, 94, 0, kCut},
    {14.0f, 15.0f, 0.04f, 140, 95, 0, kCut},
    {15.0f, 17.0f, 0.04f, 140, 96, 0, kCut},
    {17.0f, 18.0f, 0.04f, 140, 97, 0, kCut},
});
// Event 8: steps 2-10.
constexpr auto kEvent08Cuts = FixedTable<EventCut, 9>({
    {7.0f, 9.0f, 0.06f, 140, 98, 4, kCut},
    {9.0f, 11.0f, 0.06f, 140, 99, 0, kCut},
    {11.0f, 18.0f, 0.06f, 0, 0, 0, kCut},
    {19.0f, 23.0f, 0.06f, 0, 0, 0, kCut},
    {24.0f, 28.0f, 0.06f, 0, 0, 0, kCut},
    {35.0f, 40.0f, 0.06f, 0, 0, 0, kCut},
    {40.0f, 44.0f, 0.04f, 100, 100, 0, kCut},
    {44.0f, 46.0f, 0.06f, 140, 101, 0, kCut},
    {46.0f, 46.0f, 0.06f, 140, 102, 0, kCut},
});
// Event 9: steps 2-4.
constexpr auto kEvent09Cuts = FixedTable<EventCut, 3>({
    {5.0f, 7.0f, 0.04f, 140, 103, 0, kCut},
    {5.0f, 7.0f, 0.04f, 140, 104, 0, kCut},
    {9.0f, 21.0f, 0.06f, 140, 105, 0, kCut},
});
// Event 10: steps 2-34.
// clang-format off
constexpr auto kEvent10Cuts = FixedTable<EventCut, 33>({
    {5.0f, 6.0f, 0.04f, 140, 106, 0, kCut},
    {6.0f, 7.0f, 0.04f, 140, 107, 0, kCut},
    {20.0f, 22.0f, 0.04f, 140, 108, 0, kCut},
    {5.0f, 7.0f, 0.04f, 140, 109, 0, kCut},
    {7.0f, 10.0f, 0.04f, 140, 110, 0, kCut},
    {20.0f, 22.0f, 0.04f, 140, 111, 0, kCut},
    {5.0f, 7.0f, 0.04f, 140, 112, 0, kCut},
    {5.0f, 7.0f, 0.04f, 140, 113, 0, kCut},
    {10.0f, 11.0f, 0.04f, 140, 114, 0, kCut},
    {11.0f, 12.0f, 0.04f, 140, 115, 0, kCut},
    {12.0f, 14.0f, 0.02f, 140, 116, 0, kCut},
    {25.0f, 27.0f, 0.04f, 140, 117, 0, kCut},
    {27.0f, 30.0f, 0.04f, 140, 118, 0, kCut},
    {31.0f, 32.0f, 0.04f, 140, 119, 0, kCut},
    {32.0f, 33.0f, 0.04f, 140, 120, 0, kCut},
    {10.0f, 11.0f, 0.04f, 140, 121, 0, kCut},
    {11.0f, 12.0f, 0.04f, 140, 122, 0, kCut},
    {5.0f, 7.0f, 0.04f, 140, 123, 0, kCut},
    {5.0f, 7.0f, 0.04f, 140, 124, 0, kCut},
    {14.0f, 16.0f, 0.02f, 140, 125, 0, kCut},
    {17.0f, 18.0f, 0.04f, 140, 126, 0, kCut},
    {12.0f, 14.0f, 0.04f, 140, 127, 0, kCut},
    {5.0f, 7.0f, 0.04f, 140, 128, 0, kCut},
    {5.0f, 7.0f, 0.04f, 140, 129, 0, kCut},
    {5.0f, 7.0f, 0.04f, 140, 130, 0, kCut},
    {33.0f, 35.0f, 0.04f, 140, 131, 0, kCut},
    {5.0f, 7.0f, 0.04f, 140, 132, 0, kCut},
    {12.0f, 14.0f, 0.02f, 140, 133, 0, kCut},
    {33.0f, 34.0f, 0.04f, 140, 134, 0, kCut},
    {34.0f, 35.0f, 0.04f, 140, 135, 0, kCut},
    {7.0f, 10.0f, 0.04f, 140, 136, 0, kCut},
    {5.0f, 7.0f, 0.04f, 140, 137, 0, kCut},
    {40.0f, 41.0f, 0.04f, 140, 138, 0, kCut},
});
// clang-format on
// Event 11: steps 2-6.
constexpr auto kEvent11Cuts = FixedTable<EventCut, 5>({
    {5.0f, 7.0f, 0.04f, 140, 139, 0, kCut},
    {5.0f, 7.0f, 0.04f, 140, 140, 0, kCut},
    {7.0f, 8.0f, 0.04f, 140, 141, 0, kCut},
    {8.0f, 15.0f, 0.04f, 0, 0, 0, kCut},
    {15.0f, 17.0f, 0.06f, 140, 142, 0, kCut},
});
// Event 12: steps 2-10.
constexpr auto kEvent12Cuts = FixedTable<EventCut, 9>({
    {10.0f, 12.0f, 0.04f, 140, 143, 0, kCut},
    {5.0f, 6.0f, 0.04f, 140, 144, 0, kCut},
    {6.0f, 7.0f, 0.04f, 140, 145, 0, kCut},
    {7.0f, 9.0f, 0.04f, 140, 146, 0, kCut},
    {10.0f, 12.0f, 0.04f, 140, 147, 0, kCut},
    {12.0f, 14.0f, 0.04f, 140, 148, 0, kCut},
    {7.0f, 8.0f, 0.04f, 140, 149, 0, kCut},
    {8.0f, 9.0f, 0.04f, 140, 150, 0, kCut},
    {16.0f, 18.0f, 0.04f, 140, 151, 0, kCut},
});
// Event 13: steps 2-3.
constexpr auto kEvent13Cuts = FixedTable<EventCut, 2>({
    {5.0f, 7.0f, 0.04f, 140, 152, 0, kCut},
    {7.0f, 15.0f, 0.04f, 140, 153, 0, kCut},
});
// Event 14: steps 2-22.
// clang-format off
constexpr auto kEvent14Cuts = FixedTable<EventCut, 21>({
    {5.0f, 6.0f, 0.04f, 140, 154, 0, kCut},
    {6.0f, 7.0f, 0.04f, 140, 155, 0, kCut},
    {11.0f, 13.0f, 0.04f, 140, 156, 0, kCut},
    {13.0f, 14.0f, 0.04f, 140, 157, 0, kCut},
    {14.0f, 15.0f, 0.04f, 140, 158, 0, kCut},
    {11.0f, 13.0f, 0.04f, 140, 159, 0, kCut},
    {11.0f, 13.0f, 0.04f, 140, 160, 0, kCut},
    {15.0f, 31.0f, 0.04f, 0, 0, 0, kCut},
    {31.0f, 33.0f, 0.06f, 140, 161, 3, kCut},
    {33.0f, 34.0f, 0.04f, 140, 162, 0, kCut},
    {36.0f, 38.0f, 0.04f, 140, 163, 0, kCut},
    {34.0f, 36.0f, 0.02f, 140, 164, 0, kCut},
    {41.0f, 51.0f, 0.08f, 0, 0, 0, kCut},
    {51.0f, 53.0f, 0.04f, 140, 165, 0, kCut},
    {61.0f, 62.0f, 0.04f, 140, 166, 0, kCut},
    {62.0f, 63.0f, 0.04f, 140, 167, 0, kCut},
    {63.0f, 65.0f, 0.04f, 140, 168, 2, kCut},
    {51.0f, 53.0f, 0.04f, 140, 169, 0, kCut},
    {61.0f, 62.0f, 0.04f, 140, 170, 0, kCut},
    {62.0f, 63.0f, 0.04f, 140, 171, 0, kCut},
    {65.0f, 66.0f, 0.04f, 140, 172, 0, kCut},
});
// Event 15: steps 2-31.
constexpr auto kEvent15Cuts = FixedTable<EventCut, 30>({
    {5.0f, 7.0f, 0.04f, 140, 173, 0, kCut},
    {7.0f, 9.0f, 0.04f, 140, 174, 0, kCut},
    {10.0f, 14.0f, 0.04f, 140, 175, 0, kCut},
    {16.0f, 17.0f, 0.04f, 140, 176, 0, kCut},
    {21.0f, 23.0f, 0.04f, 140, 177, 0, kCut},
    {25.0f, 28.0f, 0.04f, 140, 178, 0, kCut},
    {28.0f, 30.0f, 0.04f, 140, 179, 0, kCut},
    {30.0f, 30.0f, 0.04f, 140, 180, 0, kCut},
    {30.0f, 33.0f, 0.04f, 140, 181, 0, kCut},
    {31.0f, 33.0f, 0.04f, 140, 182, 0, kCut},
    {36.0f, 38.0f, 0.02f, 140, 183, 0, kCut},
    {40.0f, 43.0f, 0.04f, 140, 184, 0, kCut},
    {43.0f, 45.0f, 0.04f, 140, 185, 0, kCut},
    {23.0f, 25.0f, 0.04f, 140, 186, 0, kCut},
    {41.0f, 43.0f, 0.04f, 140, 187, 0, kCut},
    {43.0f, 45.0f, 0.04f, 140, 188, 0, kCut},
    {43.0f, 45.0f, 0.04f, 140, 189, 0, kCut},
    {46.0f, 48.0f, 0.04f, 140, 190, 0, kCut},
    {51.0f, 55.0f, 0.04f, 140, 191, 0, kCut},
    {56.0f, 61.0f, 0.02f, 140, 192, 0, kCut},
    {61.0f, 65.0f, 0.04f, 140, 193, 0, kCut},
    {66.0f, 69.0f, 0.04f, 140, 194, 0, kCut},
    {69.0f, 73.0f, 0.04f, 140, 195, 0, kCut},
    {73.0f, 92.0f, 0.04f, 140, 196, 0, kCut},
    {92.0f, 94.0f, 0.04f, 140, 197, 2, kCut},
    {94.0f, 95.0f, 0.04f, 140, 198, 0, kCut},
    {95.0f, 96.0f, 0.04f, 140, 199, 0, kCut},
    {92.0f, 94.0f, 0.04f, 140, 200, 2, kCut},
    {94.0f, 96.0f, 0.04f, 140, 201, 0, kCut},
    {96.0f, 97.0f, 0.04f, 140, 202, 0, kCut},
});
// clang-format on

enum EndingForm : int32_t {
  kEndRoomEntry = 0,  // the room is entered anew
  kEndDrop = 1,       // the room stays; the player is placed
  kEndEnding = 2,     // on to the ending
};

// One event from start to hand-over. The row number is the event id, which also indexes gEventStep
// and gEventScriptTable, so the three must keep the same order.
struct EventSpec {
  const char* file;
  const char* cameraFrame;
  int32_t music;  // at the start; -1: silence
  bool skippable;
  // The step of the final fade and the target of a skip. The cuts take steps 2 to lastStep - 1,
  // except in event 15, where steps 32 to 34 run without cuts.
  int32_t lastStep;
  float finalTimeStep;  // the animation's advance during the final fade; 0: it stands
  // Upper limit for the time during the final fade; read only when finalTimeStep is above 0.
  float finalTimeHold;
  int32_t finalFadeStep;
  int32_t room;        // the room record written at the end; 0: none
  int32_t leaveCount;  // -1: unchanged
  int32_t eventState;  // -1: unchanged
  EndingForm form;
  int32_t scene;
  // The -1 is tested only in the room-entry form; the drop form writes the value as it is, so its
  // rows must name a real sub-state.
  int32_t subState;  // -1: unchanged
  int32_t cell;
  float point[3];  // drop form: where the player lands
  bool turn;       // drop form: the player faces dir and the camera settles behind
  float dir[3];
  int32_t musicAfter;
  // Carries no length: RunScript reads entry step - 2 and relies on lastStep to stay inside the
  // array.
  const EventCut* cuts;  // steps 2 on
};

// Also used in the music column, where it means that nothing is played once the old music has
// stopped.
constexpr int kNoChange = -1;
// clang-format off
constexpr auto kEventSpecs = FixedTable<EventSpec, kEventCount>({
    {"obj/event/05/event5_01", "Frame0_camera", kMusicEvent1, true, 61, 0.06f, 180.0f, 2, 0, kNoChange, kNoChange,
     kEndRoomEntry, kSceneSelect, kNoChange, 105, {}, false, {}, kMusicCastle, kEvent00Cuts.data()},
    {"obj/event/05/event5_02", "Frame0_camera", kMusicEvent2, true, 16, 0, 0, 2, 25, kNoChange, 1, kEndRoomEntry,
     kSceneGame, kSubStateFadeIn, 49, {}, false, {}, kMusicBoss1, kEvent01Cuts.data()},
    {"obj/event/05/event5_03", "Frame28_camera", kMusicEvent3, true, 12, 0, 0, 4, 25, 1, 2, kEndRoomEntry,
     kSceneGame, kSubStateFadeIn, 49, {}, false, {}, kMusicBoss2, kEvent02Cuts.data()},
    {"obj/event/05/event5_04", "Frame0_camera", kNoChange, false, 4, 0, 0, 4, 25, kNoChange, 3, kEndDrop, kSceneGame,
     kSubStateFadeIn, 49, {0, 16, 0}, true, {1, 0, 0}, kMusicHell, kEvent03Cuts.data()},
    {"obj/event/05/event5_05", "Frame28_camera", kMusicEvent4, true, 8, 0, 0, 2, 31, kNoChange, 1, kEndRoomEntry,
     kSceneGame, kSubStateFadeIn, 55, {}, false, {}, kMusicBoss1, kEvent04Cuts.data()},
    {"obj/event/05/event5_06", "Frame35_camera", kMusicEvent3, true, 10, 0, 0, 4, 31, 1, 2, kEndRoomEntry,
     kSceneGame, kSubStateFadeIn, 55, {}, false, {}, kMusicBoss3, kEvent05Cuts.data()},
    {"obj/event/05/event5_07", "Frame21_camera", kNoChange, false, 4, 0, 0, 4, 31, kNoChange, 3, kEndDrop,
     kSceneGame, kSubStateFadeIn, 55, {0, 16, 0}, true, {-1, 0, 0}, kMusicHell, kEvent06Cuts.data()},
    {"obj/event/05/event5_08", "Frame0_camera", kMusicEvent5, true, 12, 0, 0, 2, 34, kNoChange, 1, kEndRoomEntry,
     kSceneSelect, kSubStateFadeIn, 38, {}, false, {}, kMusicBoss4, kEvent07Cuts.data()},
    {"obj/event/05/event5_09", "Frame32_camera", kMusicEvent3, true, 11, 0, 0, 4, 34, 1, 2, kEndRoomEntry,
     kSceneGame, kSubStateFadeIn, 38, {}, false, {}, kMusicBoss5, kEvent08Cuts.data()},
    {"obj/event/05/event5_10", "Frame15_camera", kNoChange, false, 5, 0.06f, 30.0f, 4, 34, kNoChange, 3, kEndDrop,
     kSceneSelect, kSubStateFadeIn, 38, {0, 16, 0}, true, {0, 0, -1}, kMusicHell, kEvent09Cuts.data()},
    {"obj/event/05/event5_11", "Frame0_camera", kMusicEvent6, true, 35, 0, 0, 2, 46, kNoChange, 1, kEndRoomEntry,
     kSceneSelect, kSubStateFadeIn, 10, {}, false, {}, kMusicBoss6, kEvent10Cuts.data()},
    {"obj/event/05/event5_12", "Frame0_camera", kNoChange, false, 7, 0.06f, 30.0f, 4, 46, kNoChange, 2, kEndDrop,
     kSceneSelect, kSubStateFadeIn, 10, {0, 16, -3}, true, {0, 0, -1}, kMusicHellCastle, kEvent11Cuts.data()},
    {"obj/event/05/event5_13", "Frame0_camera", kMusicEvent7, true, 11, 0, 0, 2, 15, kNoChange, 1, kEndRoomEntry,
     kSceneGame, kSubStateFadeIn, 101, {}, false, {}, kMusicBoss7, kEvent12Cuts.data()},
    {"obj/event/05/event5_14", "Frame0_camera", kNoChange, false, 4, 0.06f, 30.0f, 4, 15, kNoChange, 2, kEndDrop,
     kSceneGame, kSubStateFadeIn, 101, {0, 16, 0}, false, {}, kMusicHell, kEvent13Cuts.data()},
    {"obj/event/05/event5_15", "Frame0_camera", kMusicEvent8, true, 23, 0, 0, 2, 47, kNoChange, 1, kEndRoomEntry,
     kSceneSelect, kSubStateFadeIn, 3, {}, false, {}, kMusicBoss8, kEvent14Cuts.data()},
    {"obj/event/05/event5_16", "Frame0_camera", kMusicEvent9, false, 35, 0, 0, 0, 47, kNoChange, 2, kEndEnding,
     kSceneEnding, kNoChange, 0, {}, false, {}, kNoChange, kEvent15Cuts.data()},
});
// clang-format on
// Files fit their 24-byte entries; every script's cuts fill the steps before its last.
constexpr bool EventTablesFit() {
  for (const EventSpec& e : kEventSpecs) {
    std::size_t n = 0;
    while (e.file[n] != '\0') ++n;
    // The terminating zero counts too: "obj/event/05/event5_01" has 22 characters and takes 23
    // bytes.
    if (n + 1 > 24) return false;
  }
  return true;
}
static_assert(EventTablesFit());
// A table must hold lastStep - 2 cuts, as steps 0 and 1 are the run-up: event 0 ends at step 61
// and has 59. Event 15 is measured against 32 instead of its last step 35, because RunScript
// handles steps 32 to 34 itself.
static_assert(kEvent00Cuts.size() == 61 - 2 && kEvent02Cuts.size() == 12 - 2 && kEvent10Cuts.size() == 35 - 2 &&
              kEvent14Cuts.size() == 23 - 2 && kEvent15Cuts.size() == 32 - 2);

// Rooms whose clearing starts an event: room, cell and the event at each state (-1 none).
struct ClearEvent {
  int32_t cell;
  int32_t room;
  int32_t atState1;
  int32_t atState2;
};
// The states chain the events. In cell 49, event 1 leaves room 25 at state 1, so clearing it
// starts event 2; that leaves state 2, so the next clear starts event 3, which leaves state 3 and
// ends the chain.
constexpr auto kClearEvents = FixedTable<ClearEvent, 6>({
    {49, 25, 2, 3},
    {55, 31, 5, 6},
    {38, 34, 8, 9},
    {10, 46, 11, -1},
    {101, 15, 13, -1},
    {3, 47, 15, -1},
});

// The wait counters of event 0 (steps 0, 5 and 22) and of event 15 (steps 33 and 34).
int32_t gOpeningWait = 0;
int32_t gClosingWait = 0;

double Now() { return static_cast<double>(plat::TimeGetTime()); }

// Closes the event: clears the step, time and cut counters, writes the room record, then follows
// the form. Room entry and drop set the cell and start the music; the ending form changes just the
// scene and returns early.
void Ending(int id) {
  const EventSpec& e = kEventSpecs[id];
  gEventAnimTime = 0.0f;
  gEventStep[id] = 0;
  gCutPlays = 0;
  gCutTick = 0;
  // MENDED: a skip can leave a wait counter mid-count; the next run of the event starts from 0.
  gOpeningWait = 0;
  gClosingWait = 0;
  // Event 0 has room 0 and so leaves the records alone; elsewhere -1 keeps the single field as it
  // was.
  if (e.room > 0) {
    if (e.leaveCount != kNoChange) gRoomRecords[e.room].leaveCount = e.leaveCount;
    if (e.eventState != kNoChange) gRoomRecords[e.room].eventState = e.eventState;
  }
  EndEvent();
  if (e.form == kEndEnding) {
    gSceneId = e.scene;
    return;
  }
  // The ending form has returned by now, so the cell 0 in its row is never written.
  gCurrentCell = gPreviousCell = e.cell;
  if (e.form == kEndRoomEntry) {
    gSceneId = e.scene;
    if (e.subState != kNoChange) gGameSubState = e.subState;
    EnterRoom();
  } else {
    Actor& p = gActors[0];
    // Both positions get the landing point, so the jump leaves no distance between the previous
    // place and the new one.
    for (int k = 0; k < 3; ++k) p.position[k] = p.previousPosition[k] = e.point[k];
    if (p.bodyFrame && gSceneRoot) {
      p.bodyFrame->SetPosition(gSceneRoot, e.point[0], e.point[1], e.point[2]);
      if (e.turn) {
        // Faces along dir with y up. The camera is settled after this, since its place behind the
        // player depends on the new facing.
        p.bodyFrame->SetOrientation(gSceneRoot, e.dir[0], e.dir[1], e.dir[2], 0.0f, 1.0f, 0.0f);
        SettleCameraBehindPlayer();
      }
    }
    gSceneId = e.scene;
    gGameSubState = e.subState;
  }
  PlayMusic(e.musicAfter, 60000);
  // Ticks are counted from here, after the room has been entered or the player placed, and not
  // from a time before that work.
  gNextTickTime = Now();
}

// Step 0: the fade-in while the animation reaches 5.
void FadeInStep(int32_t& step) {
  // From 0 the time needs about 100 ticks to reach 5 and is then held there. The finished fade,
  // not the time, ends the step; if the fade is first, step 1 runs the rest of the way.
  gEventAnimTime += 0.05f;
  if (gEventAnimTime > 5.0f) gEventAnimTime = 5.0f;
  if (StepScreenFade(0, 4) == 100) step = 1;
}

// Event 0's change of shot through black: hold, fade out, a still cut on black, fade in.
bool ShotChange(const EventCut& c) {
  // gOpeningWait is the state here: 0 to 99 hold the last picture, 100 fades out, 101 plays the
  // still cut, 102 fades in. The cut first sets the animation time when the screen is already
  // black, so the jump to the new shot is not seen. It must be 0 on entry.
  if (gOpeningWait < 100) {
    ++gOpeningWait;
  } else if (gOpeningWait == 100) {
    if (StepScreenFade(1, 8) == 100) gOpeningWait = 101;
  } else if (gOpeningWait == 101) {
    // The shot-change rows have no text ticks, so this still cut ends on its 41st tick.
    if (!PlayEventCut(c.start, c.end, c.speed, c.textTicks, c.line, c.extraPlays)) gOpeningWait = 102;
  } else if (StepScreenFade(0, 8) == 100) {
    gOpeningWait = 0;
    return false;
  }
  return true;
}

int32_t StepAfterCut(int id, int32_t step) {
  if (id == 2) {
    // Event 2 has two alternative endings: difficulty 0 or 1 plays steps 8 and 9, a higher one
    // steps 10 and 11. Both pairs go on to 12, the last step, so step 9 must not run on into 10.
    if (step == 7) return gOptions.difficulty <= 1 ? 8 : 10;
    if (step == 9 || step == 11) return 12;
  }
  return step + 1;
}

void RunScript(int id) {
  const EventSpec& e = kEventSpecs[id];
  // A reference, so that assignments to step below are kept in gEventStep for the next tick.
  int32_t& step = gEventStep[id];
  // A skip works from step 1 on, never during the opening fade-in. The last step then runs in this
  // same tick, and a button still held merely sets the same step again. A cut broken off here
  // leaves its counters standing until Ending clears them.
  if (e.skippable && (gActors[0].input[0] & (kPadX | kPadZ)) && step > 0) step = e.lastStep;
  if (step > e.lastStep) return;
  if (step == 0) {
    if (id == 0) {
      gEventMessageId = 1;
      if (++gOpeningWait <= 100) return;
      FadeInStep(step);
      // ShotChange uses the same counter at steps 5 and 22 and must find it at 0.
      if (step == 1) gOpeningWait = 0;
      return;
    }
    FadeInStep(step);
    return;
  }
  if (step == 1) {
    gEventAnimTime += 0.05f;
    // The time may pass 5 slightly; the first cut sets its own start time anyway.
    if (gEventAnimTime > 5.0f) step = 2;
    return;
  }
  if (step == e.lastStep) {
    // Event 15 has already faded out at step 32, and its finalFadeStep is 0, so it ends at once
    // instead of waiting for a fade.
    if (id == 15) {
      Ending(id);
      return;
    }
    // Keeps the picture moving under the fade. Event 0 goes on from 171 at 0.06 a tick and would
    // reach its limit of 180 after about 150 ticks.
    if (e.finalTimeStep > 0.0f) {
      gEventAnimTime += e.finalTimeStep;
      if (gEventAnimTime > e.finalTimeHold) gEventAnimTime = e.finalTimeHold;
    }
    if (StepScreenFade(1, e.finalFadeStep) == 100) Ending(id);
    return;
  }
  // Must come before the cut lookup: event 15 has 30 cuts, for steps 2 to 31, and step 32 would
  // read entry 30, past the end. These steps fade out, then show the two closing lines one after
  // the other.
  if (id == 15 && step >= 32) {
    if (step == 32) {
      if (StepScreenFade(1, 2) == 100) step = 33;
    } else {
      gEventMessageId = step == 33 ? kClosingLineFirst : kClosingLineFirst + 1;
      // The first closing line stays for 101 ticks, the second for 201; after that the step is 35,
      // the last.
      if (++gClosingWait > (step == 33 ? 100 : 200)) {
        gClosingWait = 0;
        ++step;
      }
    }
    return;
  }
  // Step 2 is entry 0. Steps 0 and 1, the last step and the closing steps of event 15 have all
  // returned above, which keeps the index in range.
  const EventCut& c = e.cuts[step - 2];
  const bool running =
      c.kind == kShotChange ? ShotChange(c) : PlayEventCut(c.start, c.end, c.speed, c.textTicks, c.line, c.extraPlays);
  if (!running) step = StepAfterCut(id, step);
}

void EventTick() {
  PollInput();
  EventSceneTick(gCutSceneId);
  // Moves the frame hierarchy on by one unit, after the script has had its turn in this tick.
  if (gSceneRoot) gSceneRoot->Move(1.0f);
}

}  // namespace

// These wrappers bind the id, because the table holds functions called without arguments. Entry n
// must be the wrapper for event n.
void EventScript00() { RunScript(0); }
void EventScript01() { RunScript(1); }
void EventScript02() { RunScript(2); }
void EventScript03() { RunScript(3); }
void EventScript04() { RunScript(4); }
void EventScript05() { RunScript(5); }
void EventScript06() { RunScript(6); }
void EventScript07() { RunScript(7); }
void EventScript08() { RunScript(8); }
void EventScript09() { RunScript(9); }
void EventScript10() { RunScript(10); }
void EventScript11() { RunScript(11); }
void EventScript12() { RunScript(12); }
void EventScript13() { RunScript(13); }
void EventScript14() { RunScript(14); }
void EventScript15() { RunScript(15); }

// clang-format off
const std::array<EventScript, kEventCount> gEventScriptTable = FixedTable<EventScript, kEventCount>({
    EventScript00, EventScript01, EventScript02, EventScript03, EventScript04, EventScript05, EventScript06,
    EventScript07, EventScript08, EventScript09, EventScript10, EventScript11, EventScript12, EventScript13,
    EventScript14, EventScript15,
});
// clang-format on

bool StartEvent(int id) {
  // An unknown id is refused before anything is changed, so the current scene goes on.
  if (id < 0 || id >= kEventCount) return false;
  const EventSpec& e = kEventSpecs[id];
  Actor& p = gActors[0];
  // The player is put into the idle state, with the pose at time 1, so that no action is left half
  // done through the event.
  p.state = kStateIdle;
  p.frameTime = 1.0f;
  if (p.animationSet) p.animationSet->SetTime(1.0f);
  gSceneId = kSceneEvent;
  for (HudQuad& q : gHudQuads) q.visible = 0;
  // Lowers the room's map by 100 units, out of the way of the cut scene.
  if (gMapFrame && gSceneRoot) gMapFrame->SetPosition(gSceneRoot, 0.0f, -100.0f, 0.0f);
  if (gOptions.lightmap == 1 && gMapFrame) {
    for (plat::Frame* f : gLightmapFrames) {
      if (!f) continue;
      // Zero offset from the map frame, so the lightmap frames go down together with the map.
      f->SetPosition(gMapFrame, 0.0f, 0.0f, 0.0f);
      f->SetOrientation(gMapFrame, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f);
    }
  }
  // MENDED: the id is set before anything can fail, so a failed start never runs the previous
  // event's script.
  gCutSceneId = id;
  // A failed load skips the camera but still stops the music and darkens the screen. The scene is
  // already the event scene by then; the caller learns of the failure from the result.
  const bool loaded = LoadCutScene(e.file);
  if (loaded) RideCutSceneCamera(e.cameraFrame);
  for (int m = 0; m <= kStopAllMusic; ++m) StopMusic(m);
  if (e.music != kNoChange) PlayMusicNow(e.music, 0);
  // Fades out with a far larger step than the scripts use, so that the fade-in of step 0 starts
  // from a dark screen.
  StepScreenFade(1, 256);
  return loaded;
}

bool EventSceneFrame() {
  RunCutSceneTicks(EventTick, RenderEventScene);
  return true;
}

void EventSceneTick(int id) {
  // Ending changes gSceneId within a tick; a further tick then does nothing to the scene that took
  // over.
  if (gSceneId != kSceneEvent) return;
  if (gViewport) gViewport->SetField(0.5f);
  // Applies the time the script left on the previous tick; what the script sets below shows one
  // tick later.
  if (gCutSceneAnimSet) gCutSceneAnimSet->SetTime(gEventAnimTime);
  if (gCameraFrame && gCameraTarget) {
    // Set again on each tick relative to the target frame, so the camera follows it: 0.25 along
    // its z axis, looking the same way, y up.
    gCameraFrame->SetPosition(gCameraTarget, 0.0f, 0.0f, 0.25f);
    gCameraFrame->SetOrientation(gCameraTarget, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f);
  }
  gEventMessageId = 0;
  if (id >= 0 && id < kEventCount) gEventScriptTable[id]();
  UpdateEffects();
}

// Runs one tick of a cut and returns true until it is over. Progress lives in gCutPlays and
// gCutTick, so one cut can run at a time, and the caller must repeat the same arguments until
// false comes back.
bool PlayEventCut(float start, float end, float speed, int textTicks, int lineId, int extraPlays) {
  gEventAnimTime += speed;
  gCutTick += 1;
  // On the first tick the start time replaces the advance made above, so the time left by the
  // previous cut has no effect.
  if (gCutPlays == 0) {
    gCutPlays = 1;
    gEventAnimTime = start;
  }
  if (gEventAnimTime > end) {
    // With extraPlays 2 the count goes 1, 2, 3 and each change returns to the start; on the third
    // pass 3 - 1 is no longer below 2 and the time stays at the end.
    if (gCutPlays - 1 < extraPlays) {
      gCutPlays += 1;
      gEventAnimTime = start;
    } else {
      // Assigns the exact end value, which is what makes the equality test on floats below
      // dependable.
      gEventAnimTime = end;
    }
  }
  // With 140 text ticks the line shows on ticks 21 to 159; with 0 the window is empty.
  if (gCutTick > 20 && gCutTick < textTicks + 20) gEventMessageId = lineId;
  // Both conditions must hold: a long stretch plays to its end after the text time is over, and a
  // short or still one waits for tick textTicks + 41.
  if (gCutTick > textTicks + 40 && gEventAnimTime == end) {
    gCutPlays = 0;
    gCutTick = 0;
    return false;
  }
  return true;
}

void CheckRoomClearEvent() {
  if (gSceneId != kSceneGame) return;
  // Slot 0 is the player and is left out. One active actor with hp above 0 keeps the room
  // uncleared; a room without any counts as cleared.
  for (int slot = 1; slot < kActorCount; ++slot)
    if (gActors[slot].active && gActors[slot].hp > 0) return;
  for (const ClearEvent& c : kClearEvents) {
    if (gCurrentCell != c.cell) continue;
    const int32_t state = gRoomRecords[c.room].eventState;
    // States other than 1 and 2 give -1, so a room whose first event has not run, or whose chain
    // is finished, starts nothing.
    const int32_t event = state == 1 ? c.atState1 : state == 2 ? c.atState2 : -1;
    if (event < 0) return;
    ResetRoomState();
    // StartEvent switches gSceneId to the event scene, and the test at the top then keeps this
    // check from starting the event twice.
    StartEvent(event);
    return;
  }
}

bool RenderEventScene() {
  // When the last tick has ended the event, the frame draws nothing here and still counts as a
  // success.
  if (gSceneId != kSceneEvent) return true;
  return RenderCutScene(true);
}
