// Recorded combos and the combo menu's state.
#pragma once
#include <array>
#include <cstdint>
#include <string_view>

constexpr int kComboRecordCount = 3;
constexpr int kComboWordCount = 600;
constexpr uint32_t kComboMark = 0x800;    // the start and the end of a recording
constexpr uint32_t kComboPadMask = 0x3F;  // up, down, left, right, X, Z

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
// The recorder's tick (in recording, the index of the last recorded word) and the index of
// the next word to play.
extern int32_t gComboRecordTick;
extern int32_t gComboPlayTick;

// The first step of every game tick: a requested playback starts (or turns into the recovery
// counter-attack) and a running one feeds the next recorded word as the player's pad word.
void UpdateComboPlayback();
// The second step of the game tick, in practice only: waits for the first attack press, then
// records the pad words until 120 idle ticks or the last word.
void UpdateComboRecorder();
// Writes the selected record to its file; false (after its box) when it cannot.
bool SaveComboFile();
// Reads the three combo files; false (after its box) at the first that cannot be read.
bool LoadComboFiles();

// The record's name as drawn: up to its first zero byte, at most 20 bytes, without a lone
// lead byte at the end (a file may fill the field with no zero).
std::string_view ComboName(const ComboRecord& record);
// Plays a requested recorded combo, one word a tick.
void UpdateComboPlayback();
// Records the player's pad words while the recorder runs (practice mode).
void UpdateComboRecorder();
