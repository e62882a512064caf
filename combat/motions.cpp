/*
 * Builds the dispatch tables for player character 0 and for the enemies, and defines the counters
 * behind the attack input and the looping motions. A motion id, or kind x 3 + motion for an enemy,
 * picks the entry, and the function found there plays one tick. Several enemy rows name the same
 * function, so a change to a shared handler such as EnemyMotionDeath0 shows in three kinds at
 * once.
 */
#include "combat/motions.h"

#include "combat/enemy_motions.h"
#include "combat/motions_char0.h"
#include "platform/fixed_table.h"

// Rows hold six entries, so the first four cover ids 0 to 23 and the fifth ends with 29, the first
// empty one; the padding up to 35 keeps Char0Motion36 at its own number.
std::array<MotionHandler, kMotionCountChar0> gMotionTableChar0 = FixedTable<MotionHandler, kMotionCountChar0>({
    Char0Motion00,    Char0Motion01,    Char0Motion02,    Char0Motion03,    Char0Motion04,    Char0Motion05,
    Char0Motion06,    Char0Motion07,    Char0Motion08,    Char0Motion09,    Char0Motion10,    Char0Motion11,
    Char0Motion12,    Char0Motion13,    Char0Motion14,    Char0Motion15,    Char0Motion16,    Char0Motion17,
    Char0Motion18,    Char0Motion19,    Char0Motion20,    Char0Motion21,    Char0Motion22,    Char0Motion23,
    Char0Motion24,    Char0Motion25,    Char0Motion26,    Char0Motion27,    Char0Motion28,    Char0MotionEmpty,
    Char0MotionEmpty, Char0MotionEmpty, Char0MotionEmpty, Char0MotionEmpty, Char0MotionEmpty, Char0MotionEmpty,
    Char0Motion36,
});
// Character 1's table is in motions_char1.cpp.
// Three per kind: motion 0, 1, 2.
// clang-format off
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
// clang-format on
static_assert(std::tuple_size_v<decltype(gMotionTableChar0)> == 37);
// decltype reads the declared type alone, so this checks the size of character 1's table without
// needing its definition here.
static_assert(std::tuple_size_v<decltype(gMotionTableChar1)> == 33);
static_assert(std::tuple_size_v<decltype(gEnemyMotionTable)> == 60);

int32_t gHoldX = 0;
int32_t gHoldZ = 0;
// Handlers compare it with 0 to tell the first pass from later ones, so one that raises it must
// put it back to 0 before it ends or chains.
int32_t gMotionLoopCounter = 0;
