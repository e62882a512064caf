// Stand-ins until the room grid, the room items, the attack input and the effect pool are built.
#include "combat/attack_input.h"
#include "combat/effects.h"
#include "world/room_items.h"

int32_t gHoldX = 0;
int32_t gHoldZ = 0;

void ClearRoomItems() {}
void PlaceRoomItem(int, int, int, float, float, float) {}
void SpawnEffect(int, int, int, plat::Frame*, int, float, float, float, float, float, float, float, float, float, int,
                 float, int) {}

#include "world/rooms.h"

// Room numbers laid out seven cells to a row, so a cell is row * 7 + column: cell 78 is row 11,
// column 1, room 18. The value 100 lies beyond the 49 map rooms and fills the cells between them.
// Room 48 has no cell. LoadRoomMap counts from 0, so a number read here needs 1 taken off.
const std::array<uint8_t, kRoomGridCells> kRoomGrid = {
    49,  100, 100, 47,  100, 100, 100,  //
    100, 100, 100, 46,  100, 100, 100,  //
    100, 100, 40,  41,  42,  100, 100,  //
    100, 39,  38,  36,  43,  45,  100,  //
    100, 100, 37,  35,  44,  100, 100,  //
    100, 100, 100, 34,  100, 100, 100,  //
    100, 100, 26,  27,  28,  100, 100,  //
    25,  24,  23,  33,  29,  30,  31,   //
    100, 100, 22,  21,  32,  100, 100,  //
    100, 100, 100, 20,  100, 100, 100,  //
    100, 100, 19,  8,   9,   100, 100,  //
    100, 18,  17,  7,   10,  11,  100,  //
    100, 100, 16,  13,  12,  100, 100,  //
    100, 100, 100, 14,  100, 100, 100,  //
    100, 100, 100, 15,  100, 100, 100,  //
    1,   2,   3,   4,   5,   6,   100};
