// Stand-ins for routines still to be built; each does nothing and returns its neutral value.
#include "combat/actor_states.h"
#include "combat/attack_input.h"
#include "combat/effects.h"
#include "combat/enemies.h"
#include "combat/enemy_ai.h"
#include "combat/locomotion.h"
#include "combat/motions.h"
#include "scenes/combo.h"
#include "scenes/cut_scene.h"
#include "scenes/practice.h"
#include "scenes/title.h"
#include "world/camera.h"
#include "world/game_scene.h"
#include "world/population.h"
#include "world/ring_menu.h"
#include "world/room_items.h"

bool RunActorState(Actor*) { return true; }
int32_t gHoldX = 0;
int32_t gHoldZ = 0;
int32_t gMotionLoopCounter = 0;
int32_t gGameResourcesLoaded = 0;

void UpdatePlayerLocomotion() {}
void DecodeAttackInput(Actor*) {}
void UpdateEffects() {}
void ReleaseEffectSlot(int) {}
void ReleaseEnemy(int) {}
bool EnemyThink(int) { return true; }
void UpdateCamera(CameraState*, FaceSet*) {}
void UpdateCompass() {}
void PopulateRoom() {}
// The menus close on the tick after they open.
void RunRingMenu() { gGameSubState = kSubStatePlay; }
void ResetRingMenu() {}
void RunComboMenu() { gGameSubState = kSubStatePlay; }
void UpdateRoomItems() {}
void ClearRoomItems() {}
void UpdateComboPlayback() {}
void UpdateComboRecorder() {}
bool StartEvent(int) { return false; }
bool StartDoorScene(int) { return false; }
void CheckRoomClearEvent() {}
