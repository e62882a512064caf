// The game scene: fixed ticks of 16.66 ms, one render after them.
#pragma once
#include <cstdint>

// Time of the next due tick and the lag behind it, in milliseconds on the clock's scale.
extern double gNextTickTime;
extern double gTickLag;
// 0 play, 1 ring menu, 2 fade-out then room change, 3 fade-in, 4 combo menu.
extern int32_t gGameSubState;
extern float gViewField;

enum GameSubState : int32_t {
  kSubStatePlay = 0,
  kSubStateRingMenu = 1,
  kSubStateFadeOut = 2,
  kSubStateFadeIn = 3,
  kSubStateComboMenu = 4,
};

constexpr double kTickPeriodMs = 16.66;

bool GameSceneFrame();
bool GameTick();
// Tells the scene loop's pause when the next tick falls due, so that it sleeps until then.
void NoteNextTickDue();
void SyncActorPhysics();
void SeparateActors();
void CountDownInvulnerability(int slot);
