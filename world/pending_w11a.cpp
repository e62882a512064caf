// Stand-ins for routines still to be built; each does nothing and returns its neutral value.
#include "combat/effects.h"
#include "combat/enemy_ai.h"
#include "scenes/combo.h"
#include "scenes/practice.h"
#include "scenes/title.h"
#include "world/camera.h"
#include "world/game_scene.h"
#include "world/population.h"
#include "world/ring_menu.h"
#include "world/room_items.h"

int32_t gGameResourcesLoaded = 0;

void ReleaseEffectSlot(int) {}
bool EnemyThink(int) { return true; }
void PopulateRoom() {}
// The menus close on the tick after they open.
void RunRingMenu() { gGameSubState = kSubStatePlay; }
void ResetRingMenu() {}
void RunComboMenu() { gGameSubState = kSubStatePlay; }
void UpdateRoomItems() {}
void UpdateComboPlayback() {}
void UpdateComboRecorder() {}
