#include "combat/motions.h"

#include "combat/enemy_motions.h"
#include "platform/fixed_table.h"

// Entries stay empty until their motions exist.
std::array<MotionHandler, kMotionCountChar0> gMotionTableChar0{};
std::array<MotionHandler, kMotionCountChar1> gMotionTableChar1{};
// Three per kind: motion 0, 1, 2.
std::array<MotionHandler, kEnemyMotionCount> gEnemyMotionTable = FixedTable<MotionHandler, kEnemyMotionCount>({
    EnemyMotionZombie0,     EnemyMotionZombie1,       EnemyMotionZombie2,        // Zombie
    EnemyMotionGhoul0,      EnemyMotionGhoul1,        EnemyMotionZombie2,        // Ghoul
    EnemyMotionDullahan0,   EnemyMotionDullahan1,     EnemyMotionDullahan2,      // Dullahan
    EnemyMotionDeath0,      EnemyMotionDeath1,        EnemyMotionDeath2,         // Death
    EnemyMotionDeath0,      EnemyMotionIcePhantom1,   EnemyMotionIcePhantom2,    // IcePhantom
    EnemyMotionDeath0,      EnemyMotionIcePhantom1,   EnemyMotionRedPhantom2,    // RedPhantom
    EnemyMotionWendigo0,    EnemyMotionWendigo1,      EnemyMotionWendigo2,       // Wendigo
    EnemyMotionWendigo0,    EnemyMotionZombieKnight1, EnemyMotionWendigo2,       // ZombieKnight
    EnemyMotionMinotaur0,   EnemyMotionMinotaur1,     EnemyMotionMinotaur2,      // Minotaur
    EnemyMotionMinotaur0,   EnemyMotionMinotaur1,     EnemyMotionMinotaur2,      // ZombieTaurus
    EnemyMotionEvilBeast0,  EnemyMotionEvilBeast1,    EnemyMotionEvilBeast2,     // EvilBeast
    EnemyMotionArvi0,       EnemyMotionArvi1,         EnemyMotionArvi2,          // Arvi
    EnemyMotionArvi20,      EnemyMotionArvi21,        EnemyMotionArvi22,         // Arvi2
    EnemyMotionGrimoire0,   EnemyMotionGrimoire1,     EnemyMotionGrimoire2,      // Grimoire
    EnemyMotionGrimoire0,   EnemyMotionGrimoire21,    EnemyMotionGrimoire22,     // Grimoire2
    EnemyMotionOrpheus0,    EnemyMotionOrpheus1,      EnemyMotionOrpheus2,       // Orpheus
    EnemyMotionGrimoire0,   EnemyMotionOrpheus1,      EnemyMotionOrpheus22,      // Orpheus2
    EnemyMotionIgis0,       EnemyMotionIgis1,         EnemyMotionIgis2,          // Igis
    EnemyMotionRuin0,       EnemyMotionRuin1,         EnemyMotionRuin2,          // Ruin
    EnemyMotionGeorubatos0, EnemyMotionGeorubatos1,   EnemyMotionGeorubatos2,    // Georubatos
});
static_assert(std::tuple_size_v<decltype(gMotionTableChar0)> == 37);
static_assert(std::tuple_size_v<decltype(gMotionTableChar1)> == 33);
static_assert(std::tuple_size_v<decltype(gEnemyMotionTable)> == 60);

int32_t gHoldX = 0;
int32_t gHoldZ = 0;
int32_t gMotionLoopCounter = 0;
