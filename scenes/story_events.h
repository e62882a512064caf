// The sixteen story events: cut scenes with dialogue that tie the castle together (scene 2).
#pragma once
#include <array>
#include <cstdint>

constexpr int kEventCount = 16;

// Each event's script step; 0 when the event is not running.
extern std::array<int32_t, kEventCount> gEventStep;
// The cut player: plays of the current cut (0 = not started) and its ticks.
extern int32_t gCutPlays;
extern int32_t gCutTick;
// The dialogue line shown this tick (0 = the blank line).
extern int32_t gEventMessageId;

using EventScript = void (*)();
extern const std::array<EventScript, kEventCount> gEventScriptTable;

// Starts event id (0-15); false when a scene-graph call failed (the event still runs to its
// ending). Keeps gNextTickTime.
bool StartEvent(int id);
void EventSceneTick(int id);
// One tick of a cut: true while it runs, false on the tick it ends.
bool PlayEventCut(float start, float end, float speed, int textTicks, int lineId, int extraPlays);
// The last step of every game tick: a cleared room may start its next event.
void CheckRoomClearEvent();
bool RenderEventScene();

void EventScript00();
void EventScript01();
void EventScript02();
void EventScript03();
void EventScript04();
void EventScript05();
void EventScript06();
void EventScript07();
void EventScript08();
void EventScript09();
void EventScript10();
void EventScript11();
void EventScript12();
void EventScript13();
void EventScript14();
void EventScript15();
