#include "scenes/save_records.h"

#include <cstring>

#include "combat/actor.h"
#include "platform/file_io.h"
#include "platform/message_box.h"
#include "platform/fixed_table.h"

PlayerStatus gPlayerStatus{};
std::array<PlayerStatus, 2> gSavedPlayerStatus{};
std::array<int32_t, 2> gCharacterHp{};
int32_t gSelectedCharacter = 0;

int32_t& StatusField(PlayerStatus& s, int n) {
  if (n >= 1 && n <= 16) return s.swordOwned[n - 1];
  if (n >= 17 && n <= 25) return s.bookOwned[n - 17];
  if (n >= 26 && n <= 33) return s.bagItems[n - 26];
  switch (n) {
    case 34: return s.rightSword;
    case 35: return s.leftSword;
    case 36: return s.book;
    case 37: return s.itemUseRequest;
    case 38: return s.selectedCombo;
    case 39: return s.totalPoints;
    default: return s.formatMarker;
  }
}

int32_t StatusField(const PlayerStatus& s, int n) { return StatusField(const_cast<PlayerStatus&>(s), n); }

namespace {

constexpr auto kSaveFiles = FixedTable<const char*, 2>({"dat/itm05_0.dat", "dat/itm05_1.dat"});
constexpr int kFieldCount = kPlayerStatusFields;
constexpr int kRecordBytes = 160;

// The owned flags stored as a guard constant instead of 1: character 0's swords 7, 12-15
// (fields 8, 13-16) and character 1's book 8 (field 25).
struct GuardedField {
  int character;
  int field;
  int32_t constant;
};
constexpr auto kGuardedFields = FixedTable<GuardedField, 6>({
    {0, 8, 0x52A7C31D},
    {0, 13, 0x1E6B94F2},
    {0, 14, 0x63D05A8B},
    {0, 15, 0x2F91E467},
    {0, 16, 0x7C3B2D59},
    {1, 25, 0x45E8A1C6},
});

void ToBytes(const PlayerStatus& s, unsigned char* out) {
  for (int i = 0; i < kFieldCount; ++i) {
    uint32_t v = static_cast<uint32_t>(StatusField(s, i));
    for (int b = 0; b < 4; ++b) out[4 * i + b] = static_cast<unsigned char>(v >> (8 * b));
  }
}

// Fills only the leading fields the bytes cover.
void FromBytes(const unsigned char* in, size_t size, PlayerStatus& s) {
  for (size_t i = 0; i < kFieldCount && 4 * i + 4 <= size; ++i) {
    uint32_t v = 0;
    for (int b = 0; b < 4; ++b) v |= static_cast<uint32_t>(in[4 * i + b]) << (8 * b);
    StatusField(s, static_cast<int>(i)) = static_cast<int32_t>(v);
  }
}

void EncodeGuards(int character) {
  for (const auto& g : kGuardedFields)
    if (g.character == character && StatusField(gSavedPlayerStatus[character], g.field) == 1)
      StatusField(gSavedPlayerStatus[character], g.field) = g.constant;
}

void DecodeGuards(int character) {
  for (const auto& g : kGuardedFields) {
    if (g.character != character) continue;
    int32_t& f = StatusField(gSavedPlayerStatus[character], g.field);
    f = f == g.constant ? 1 : 0;
  }
}

int32_t InRange(int32_t v, int32_t lo, int32_t hi, int32_t fallback) { return v >= lo && v <= hi ? v : fallback; }

// MENDED: fields that later index tables are brought into range, so an edited or corrupt
// file cannot make the game read outside them.
void BringIntoRange(PlayerStatus& s) {
  for (int32_t& f : s.swordOwned) f = f == 1 ? 1 : 0;
  for (int32_t& f : s.bookOwned) f = f == 1 ? 1 : 0;
  for (int32_t& id : s.bagItems) id = InRange(id, 0, 11, 0);
  s.rightSword = InRange(s.rightSword, 0, 15, 0);
  s.leftSword = InRange(s.leftSword, 0, 15, 1);
  s.book = InRange(s.book, 0, 8, 0);
  s.itemUseRequest = InRange(s.itemUseRequest, 0, 11, 0);
  s.selectedCombo = InRange(s.selectedCombo, 0, 2, 0);
  s.totalPoints = s.totalPoints < 0 ? 0 : s.totalPoints > kMaxTotalPoints ? kMaxTotalPoints : s.totalPoints;
}

void MakeFreshRecord(PlayerStatus& s) {
  s.formatMarker = static_cast<int32_t>((static_cast<uint32_t>(s.formatMarker) & 0xFFFFFF00u) | 5u);
  for (int32_t& f : s.swordOwned) f = 0;
  s.swordOwned[0] = s.swordOwned[1] = 1;
  for (int32_t& f : s.bookOwned) f = 0;
  s.bookOwned[0] = 1;
  for (int32_t& f : s.bagItems) f = 0;
  s.bagItems[0] = 1;
  s.rightSword = 0;
  s.leftSword = 1;
  s.book = 0;
  s.itemUseRequest = 0;
  s.selectedCombo = 0;
}

void ReadFailedBox() { plat::MessageBox("読み込み失敗", "", plat::kBoxTopmost); }

// Reads an older save format into a zeroed buffer; false when it could not be read.
template <size_t N>
bool ReadOldFormat(const char* path, std::array<uint32_t, N>& words) {
  unsigned char buf[N * 4] = {};
  size_t got = 0;
  if (plat::ReadCreating(path, buf, sizeof buf, &got) != plat::FileResult::Ok) {
    ReadFailedBox();
    return false;
  }
  for (size_t i = 0; i < N; ++i)
    words[i] = buf[4 * i] | buf[4 * i + 1] << 8 | buf[4 * i + 2] << 16 | static_cast<uint32_t>(buf[4 * i + 3]) << 24;
  return true;
}

}  // namespace

void SavePlayerFiles() {
  gSavedPlayerStatus[gSelectedCharacter] = gPlayerStatus;
  gSavedPlayerStatus[0].totalPoints = gPlayerStatus.totalPoints;
  gSavedPlayerStatus[1].totalPoints = gPlayerStatus.totalPoints;
  EncodeGuards(0);
  for (int b = 6; b <= 8; ++b) gSavedPlayerStatus[0].bookOwned[b] = 0;
  EncodeGuards(1);
  for (int32_t& f : gSavedPlayerStatus[1].swordOwned) f = 0;
  for (size_t c = 0; c < kSaveFiles.size(); ++c) {
    unsigned char bytes[kRecordBytes];
    ToBytes(gSavedPlayerStatus[c], bytes);
    // MENDED: written through a temporary file and a rename rather than over the old file, so
    // a failed write keeps the old save whole; the file is then the record's 160 bytes, where
    // an overwrite in place left any longer file's tail behind it.
    if (plat::ReplaceFile(kSaveFiles[c], bytes, sizeof bytes) != plat::FileResult::Ok) {
      plat::MessageBox("書き込み失敗", "", plat::kBoxTopmost);
      break;
    }
  }
  DecodeGuards(0);
  DecodeGuards(1);
}

void LoadPlayerFiles() {
  const int32_t previousTotal = gPlayerStatus.totalPoints;
  // MENDED: each record is decoded, checked and cleaned as it is read, and a failed read
  // still selects the character's record; reading both raw and stopping at a failure left
  // a raw record in memory and the live record of whoever played last.
  for (size_t c = 0; c < kSaveFiles.size(); ++c) {
    unsigned char bytes[kRecordBytes];
    size_t got = 0;
    if (plat::ReadCreating(kSaveFiles[c], bytes, sizeof bytes, &got) != plat::FileResult::Ok) {
      ReadFailedBox();
      // The live record still has to belong to the selected character.
      SelectPlayerRecord();
      return;
    }
    PlayerStatus& s = gSavedPlayerStatus[c];
    FromBytes(bytes, got, s);
    DecodeGuards(static_cast<int>(c));
    BringIntoRange(s);
    for (int32_t& id : s.bagItems)
      if (id == 4 || id == 5 || id == 6 || id > 8) id = 0;
  }
  if (previousTotal >= 10000) {
    ImportItm01();
    ImportItm02();
    ImportItm03();
    ImportItm04();
  }
  SelectPlayerRecord();
}

void SelectPlayerRecord() {
  gPlayerStatus = gSavedPlayerStatus[gSelectedCharacter];
  gActors[0].hp = gCharacterHp[gSelectedCharacter];
  if ((gPlayerStatus.formatMarker & 0xFF) == 5) return;
  MakeFreshRecord(gPlayerStatus);
}

void ImportItm01() {
  std::array<uint32_t, 24> w{};
  if (!ReadOldFormat("dat/itm01.dat", w)) return;
  PlayerStatus& s = gSavedPlayerStatus[0];
  for (int i = 0; i <= 6; ++i)
    if (w[i] == 1) s.swordOwned[i] = 1;
  // Word 7 (sword 7) is a guarded flag and is not imported.
  for (int i = 0; i <= 2; ++i)
    if (w[8 + i] == 1) s.bookOwned[i] = 1;
}

void ImportItm02() {
  std::array<uint32_t, 28> w{};
  if (!ReadOldFormat("dat/itm02.dat", w)) return;
  PlayerStatus& s = gSavedPlayerStatus[1];
  constexpr auto kBooks = FixedTable<int, 5>({1, 2, 3, 4, 6});  // words 9-13; word 13 is book 6
  for (size_t i = 0; i < kBooks.size(); ++i)
    if (w[9 + i] == 1) s.bookOwned[kBooks[i]] = 1;
}

void ImportItm03() {
  std::array<uint32_t, 33> w{};
  if (!ReadOldFormat("dat/itm03.dat", w) || (w[0] & 0xFF) != 3) return;
  PlayerStatus& s = gSavedPlayerStatus[0];
  for (int sword = 0; sword <= 11; ++sword)
    if (sword != 7 && w[1 + sword] == 1) s.swordOwned[sword] = 1;
  for (int book = 0; book <= 5; ++book)
    if (w[13 + book] == 1) s.bookOwned[book] = 1;
}

void ImportItm04() {
  std::array<uint32_t, 35> w{};
  if (!ReadOldFormat("dat/itm04.dat", w) || (w[0] & 0xFF) != 4) return;
  PlayerStatus& s = gSavedPlayerStatus[1];
  for (int book = 0; book <= 7; ++book)
    if (w[13 + book] == 1) s.bookOwned[book] = 1;
}
