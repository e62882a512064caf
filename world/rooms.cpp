#include "world/rooms.h"

std::array<RoomRecord, kRoomRecordCount> gRoomRecords{};
int32_t gCurrentCell = 0;
int32_t gPreviousCell = 0;
