// The player's status record, the image of one save record.
#pragma once
#include <cstdint>

struct PlayerStatus {
  int32_t formatMarker;
  int32_t swordOwned[16];
  int32_t bookOwned[9];
  int32_t bagItems[8];
  int32_t rightSword;
  int32_t leftSword;
  int32_t book;
  int32_t itemUseRequest;
  int32_t selectedCombo;
  int32_t totalPoints;
};
static_assert(sizeof(PlayerStatus) == 160);

extern PlayerStatus gPlayerStatus;
