/*
 * Fills the lookup tables that turn a motion number into the handler that plays it, and gives
 * storage to the counters that the attack input and the handlers share. The position of an entry
 * is its only link to a motion id, so an entry inserted or removed in the middle renumbers all
 * that follow it. The arrays are not const and the counters are plain globals, so code that
 * includes the header can change either at run time.
 */
#include "combat/motion_tables.h"

#include "combat/enemy_motions.h"
#include "combat/motions_char0.h"
#include "combat/motions_char1.h"
#include "platform/fixed_table.h"

// The seven empty entries fill ids 29 to 35, so that Char0Motion36 lands on index 36, the last of
// 37. Take one out and that handler slides to 35.
std::array<MotionHandler, kMotionCountChar0> gMotionTableChar0 = FixedTable<MotionHandler, kMotionCountChar0>({
    Char0Motion00,    Char0Motion01,    Char0Motion02,    Char0Motion03,    Char0Motion04,    Char0Motion05,
    Char0Motion06,    Char0Motion07,    Char0Motion08,    Char0Motion09,    Char0Motion10,    Char0Motion11,
    Char0Motion12,    Char0Motion13,    Char0Motion14,    Char0Motion15,    Char0Motion16,    Char0Motion17,
    Char0Motion18,    Char0Motion19,    Char0Motion20,    Char0Motion21,    Char0Motion22,    Char0Motion23,
    Char0Motion24,    Char0Motion25,    Char0Motion26,    Char0Motion27,    Char0Motion28,    Char0MotionEmpty,
    Char0MotionEmpty, Char0MotionEmpty, Char0MotionEmpty, Char0MotionEmpty, Char0MotionEmpty, Char0MotionEmpty,
    Char0Motion36,
});
std::array<MotionHandler, kMotionCountChar1> gMotionTableChar1 = FixedTable<MotionHandler, kMotionCountChar1>({
    Char1Motion00, Char1Motion01, Char1Motion02, Char1Motion03, Char1Motion04, Char1Motion05, Char1Motion06,
    Char1Motion07, Char1Motion08, Char1Motion09, Char1Motion10, Char1Motion11, Char1Motion12, Char1Motion13,
    Char1Motion14, Char1Motion15, Char1Motion16, Char1Motion17, Char1Motion18, Char1Motion19, Char1Motion20,
    Char1Motion21, Char1Motion22, Char1Motion23, Char1Motion24, Char1Motion25, Char1Motion26, Char1Motion27,
    Char1Motion28, Char1Motion29, Char1Motion30, Char1Motion31, Char1Motion32,
});
// Three per kind: motion 0, 1, 2. 48 distinct handlers stand behind the 60 entries, the
// strong variants sharing some of their base kind's.
std::array<MotionHandler, kEnemyMotionCount> gEnemyMotionTable = FixedTable<MotionHandler, kEnemyMotionCount>({
    EnemyMotionZombie0,     EnemyMotionZombie1,       EnemyMotionZombie2,      // Zombie
    EnemyMotionGhoul0,      EnemyMotionGhoul1,        EnemyMotionZombie2,      // Ghoul
    EnemyMotionDullahan0,   EnemyMotionDullahan1,     EnemyMotionDullahan2,    // Dullahan
    EnemyMotionDeath0,      EnemyMotionDeath1,        EnemyMotionDeath2,       // Death
    EnemyMotionDeath0,      EnemyMotionIcePhantom1,   EnemyMotionIcePhantom2,  // IcePhantom
    EnemyMotionDeath0,      EnemyMotionIcePhantom1,   EnemyMotionRedPhantom2,  // RedPhantom
    EnemyMotionWendigo0,    EnemyMotionWendigo1,      EnemyMotionWendigo2,     // Wendigo
    EnemyMotionWendigo0,    EnemyMotionZombieKnight1, EnemyMotionWendigo2,     // ZombieKnight
    EnemyMotionMinotaur0,   EnemyMotionMinotaur1,     EnemyMotionMinotaur2,    // Minotaur
    EnemyMotionMinotaur0,   EnemyMotionMinotaur1,     EnemyMotionMinotaur2,    // ZombieTaurus
    EnemyMotionEvilBeast0,  EnemyMotionEvilBeast1,    EnemyMotionEvilBeast2,   // EvilBeast
    EnemyMotionArvi0,       EnemyMotionArvi1,         EnemyMotionArvi2,        // Arvi
    EnemyMotionArvi20,      EnemyMotionArvi21,        EnemyMotionArvi22,       // Arvi2
    EnemyMotionGrimoire0,   EnemyMotionGrimoire1,     EnemyMotionGrimoire2,    // Grimoire
    EnemyMotionGrimoire0,   EnemyMotionGrimoire21,    EnemyMotionGrimoire22,   // Grimoire2
    EnemyMotionOrpheus0,    EnemyMotionOrpheus1,      EnemyMotionOrpheus2,     // Orpheus
    EnemyMotionGrimoire0,   EnemyMotionOrpheus1,      EnemyMotionOrpheus22,    // Orpheus2
    EnemyMotionIgis0,       EnemyMotionIgis1,         EnemyMotionIgis2,        // Igis
    EnemyMotionRuin0,       EnemyMotionRuin1,         EnemyMotionRuin2,        // Ruin
    EnemyMotionGeorubatos0, EnemyMotionGeorubatos1,   EnemyMotionGeorubatos2,  // Georubatos
});
// The sizes come from constants in the header; the literals here stop the build when one of those
// constants changes, so that the lists above are looked at too.
static_assert(std::tuple_size_v<decltype(gMotionTableChar0)> == 37);
static_assert(std::tuple_size_v<decltype(gMotionTableChar1)> == 33);
// Sixty is 20 rows of 3, which ties kEnemyKindCount to 20: a new kind needs three entries of its
// own and a 63 here. Row 2, motion 1 is 2 x 3 + 1 = 7, EnemyMotionDullahan1.
static_assert(std::tuple_size_v<decltype(gEnemyMotionTable)> == 60);

int32_t gHoldX = 0;
int32_t gHoldZ = 0;
// Zero stands for the first pass, the state a looping motion has to start from.
int32_t gMotionLoopCounter = 0;
