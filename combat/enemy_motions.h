// The attack motions of the enemy kinds: three per kind (motion 0 from frame 80, 1 from 90,
// 2 from 100), run by the Motion state through gEnemyMotionTable. Each takes the enemy's row,
// poses it, advances it one tick and returns true; it ends in Idle at frame 1.
#pragma once
#include "combat/actor.h"

bool EnemyMotionZombie0(Actor* a);
bool EnemyMotionZombie1(Actor* a);
bool EnemyMotionZombie2(Actor* a);
bool EnemyMotionGhoul0(Actor* a);
bool EnemyMotionGhoul1(Actor* a);
bool EnemyMotionDullahan0(Actor* a);
bool EnemyMotionDullahan1(Actor* a);
bool EnemyMotionDullahan2(Actor* a);
bool EnemyMotionDeath0(Actor* a);
bool EnemyMotionDeath1(Actor* a);
bool EnemyMotionDeath2(Actor* a);
bool EnemyMotionIcePhantom1(Actor* a);
bool EnemyMotionIcePhantom2(Actor* a);
bool EnemyMotionRedPhantom2(Actor* a);
bool EnemyMotionWendigo0(Actor* a);
bool EnemyMotionWendigo1(Actor* a);
bool EnemyMotionWendigo2(Actor* a);
bool EnemyMotionZombieKnight1(Actor* a);
bool EnemyMotionMinotaur0(Actor* a);
bool EnemyMotionMinotaur1(Actor* a);
bool EnemyMotionMinotaur2(Actor* a);
bool EnemyMotionEvilBeast0(Actor* a);
bool EnemyMotionEvilBeast1(Actor* a);
bool EnemyMotionEvilBeast2(Actor* a);
bool EnemyMotionArvi0(Actor* a);
bool EnemyMotionArvi1(Actor* a);
bool EnemyMotionArvi2(Actor* a);
bool EnemyMotionArvi20(Actor* a);
bool EnemyMotionArvi21(Actor* a);
bool EnemyMotionArvi22(Actor* a);
bool EnemyMotionGrimoire0(Actor* a);
bool EnemyMotionGrimoire1(Actor* a);
bool EnemyMotionGrimoire2(Actor* a);
bool EnemyMotionGrimoire21(Actor* a);
bool EnemyMotionGrimoire22(Actor* a);
bool EnemyMotionOrpheus0(Actor* a);
bool EnemyMotionOrpheus1(Actor* a);
bool EnemyMotionOrpheus2(Actor* a);
bool EnemyMotionOrpheus22(Actor* a);
bool EnemyMotionIgis0(Actor* a);
bool EnemyMotionIgis1(Actor* a);
bool EnemyMotionIgis2(Actor* a);
bool EnemyMotionRuin0(Actor* a);
bool EnemyMotionRuin1(Actor* a);
bool EnemyMotionRuin2(Actor* a);
bool EnemyMotionGeorubatos0(Actor* a);
bool EnemyMotionGeorubatos1(Actor* a);
bool EnemyMotionGeorubatos2(Actor* a);
