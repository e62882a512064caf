// Stand-ins for routines still to be built; each does nothing and returns its neutral value.
#include "combat/effects.h"
#include "combat/enemy_ai.h"
#include "world/game_scene.h"
#include "world/ring_menu.h"
#include "world/room_items.h"

void ReleaseEffectSlot(int) {}
bool EnemyThink(int) { return true; }
// The menu closes on the tick after it opens.
void RunRingMenu() { gGameSubState = kSubStatePlay; }
void ResetRingMenu() {}
void UpdateRoomItems() {}
