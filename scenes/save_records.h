// The player's status records, the two save files and the import of older saves.
#pragma once
#include <array>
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

constexpr int32_t kMaxTotalPoints = 50000;
constexpr int kPlayerStatusFields = 40;

// Field n (0-39) of the record, in file order: 0 formatMarker, 1-16 swordOwned, 17-25
// bookOwned, 26-33 bagItems, 34 rightSword ... 39 totalPoints. Any other n is field 0.
int32_t& StatusField(PlayerStatus& s, int n);
int32_t StatusField(const PlayerStatus& s, int n);

extern PlayerStatus gPlayerStatus;
extern std::array<PlayerStatus, 2> gSavedPlayerStatus;
extern std::array<int32_t, 2> gCharacterHp;
extern int32_t gSelectedCharacter;

// Writes both saved records (each by temporary file and rename); a file the last load could
// not read is moved aside before its place is written.
void SavePlayerFiles();
// Reads both save files; one that cannot be read shows the read-failure box, is moved aside
// under another name, and the other is still read.
void LoadPlayerFiles();
// Removes the temporaries that interrupted saves left beside the save files.
void RemoveStaleSaveTemporaries();
void SelectPlayerRecord();
void ImportItm01();
void ImportItm02();
void ImportItm03();
void ImportItm04();
