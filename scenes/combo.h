// Recorded combos and the combo menu's state.
#pragma once
#include <array>
#include <cstdint>
#include <string_view>

struct ComboRecord {
  uint8_t name[20];  // CP932 bytes
  uint32_t words[600];
};
static_assert(sizeof(ComboRecord) == 2420);

extern std::array<ComboRecord, 3> gComboRecords;
extern int32_t gSelectedCombo;
extern int32_t gComboRecordState;
extern int32_t gComboPlayRequest;
extern int32_t gComboMenuState;

// The record's name as drawn: up to its first zero byte, at most 20 bytes, without a lone
// lead byte at the end (a file may fill the field with no zero).
std::string_view ComboName(const ComboRecord& record);
// Plays a requested recorded combo, one word a tick.
void UpdateComboPlayback();
// Records the player's pad words while the recorder runs (practice mode).
void UpdateComboRecorder();
