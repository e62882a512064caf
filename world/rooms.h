// The castle's rooms: per-room records and the player's cell on the room grid.
#pragma once
#include <array>
#include <cstdint>

struct RoomRecord {
  uint8_t cutoutFlag;
  int32_t leaveCount;
  int32_t itemTaken[2];
  int32_t eventState;
};

constexpr int kRoomRecordCount = 50;  // index = room number; row 0 belongs to no room
extern std::array<RoomRecord, kRoomRecordCount> gRoomRecords;
extern int32_t gCurrentCell;
extern int32_t gPreviousCell;

// The room of gCurrentCell.
int CurrentRoom();
// Builds the room of gCurrentCell; the result is not used by any caller.
bool EnterRoom();
// Clears the per-room state of the player, the effects and the enemies.
void ResetRoomState();
// Places the player and the camera in the current room.
bool SetupRoomEntry();

// The castle grid: 16 rows of 7 cells, cell = row x 7 + column, row 0 toward +z; each cell
// holds a room number 1-49 or kNoRoom.
constexpr int kRoomGridCells = 112;
constexpr uint8_t kNoRoom = 100;
extern const std::array<uint8_t, kRoomGridCells> kRoomGrid;
