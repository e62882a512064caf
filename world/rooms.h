// The castle's rooms: the grid of cells, the per-room records, the per-tick exits and gates,
// and the room entry sequence.
#pragma once
#include <array>
#include <cstdint>

struct RoomRecord {
  uint8_t cutoutFlag;  // set by nothing
  int32_t leaveCount;  // 0 to 5
  int32_t itemTaken[2];
  int32_t eventState;
};

constexpr int kRoomGridColumns = 7;
constexpr int kRoomGridRows = 16;
constexpr int kRoomGridCells = kRoomGridColumns * kRoomGridRows;
constexpr uint8_t kNoRoom = 100;
constexpr float kRoomEdge = 15.0f;  // a room spans -15 to 15 on x and z

// cell = row x 7 + column, row 0 toward +z; room numbers 1-49 or kNoRoom. Room 48 has no cell.
extern const std::array<uint8_t, kRoomGridCells> kRoomGrid;

constexpr int kRoomRecordCount = 50;  // index = room number; row 0 belongs to no room
extern std::array<RoomRecord, kRoomRecordCount> gRoomRecords;
extern int32_t gCurrentCell;
extern int32_t gPreviousCell;

// The room of a cell; kNoRoom outside the grid.
int RoomOfCell(int cell);
// The room of gCurrentCell.
int CurrentRoom();

// Per tick, after the physics: gates, the enemy lock, then the exits.
void UpdateRoomBoundsAndExits();
void ApplyRoomGates();
// Builds the room of gCurrentCell after the fade-out; always true.
bool EnterRoom();
bool PlacePlayerAtEntry();
bool SetupRoomEntry();
bool SelectAreaMusic();
// False when a door scene starts.
bool CheckEntryGates();
// Clears the per-room state of the player, the effects and the enemies.
void ResetRoomState();
