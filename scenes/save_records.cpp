#include "scenes/save_records.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "combat/actor.h"
#include "platform/file_io.h"
#include "platform/fixed_table.h"
#include "platform/le_bytes.h"
#include "platform/message_box.h"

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

// Each field takes four bytes, lowest first, whatever the machine's byte order: field 1 goes to
// bytes 4-7 and field 39 to bytes 156-159, which just fills kRecordBytes.
void ToBytes(const PlayerStatus& s, unsigned char* out) {
  for (int i = 0; i < kFieldCount; ++i) {
    uint32_t v = static_cast<uint32_t>(StatusField(s, i));
    for (int b = 0; b < 4; ++b) out[4 * i + b] = static_cast<unsigned char>(v >> (8 * b));
  }
}

// Fills only what the bytes cover; a field cut by the end of the file takes its low bytes.
// MENDED: a cut field was dropped whole, unlike a combo file's cut word.
void FromBytes(const unsigned char* in, size_t size, PlayerStatus& s) {
  uint32_t words[kFieldCount];
  for (int i = 0; i < kFieldCount; ++i) words[i] = static_cast<uint32_t>(StatusField(s, i));
  plat::OverlayLe32(in, size, words, kFieldCount);
  for (int i = 0; i < kFieldCount; ++i) StatusField(s, i) = static_cast<int32_t>(words[i]);
}

// Save files that could not be read at the last load and are still in their place: no save
// writes over them before they are moved aside.
std::array<bool, 2> gSaveFileUnread{};

// Moves an unreadable save file aside; false while it is still in its place.
bool KeepUnreadable(size_t c) {
  std::string movedTo;
  gSaveFileUnread[c] = plat::MoveAside(kSaveFiles[c], &movedTo) != plat::FileResult::Ok;
  return !gSaveFileUnread[c];
}

// Only a flag of exactly 1 is replaced, so a second call changes nothing.
void EncodeGuards(int character) {
  for (const auto& g : kGuardedFields)
    if (g.character == character && StatusField(gSavedPlayerStatus[character], g.field) == 1)
      StatusField(gSavedPlayerStatus[character], g.field) = g.constant;
}

// Must run once per encoding: a flag already decoded to 1 no longer equals its constant, and a
// second call would clear it. For the same reason a plain 1 in the file reads as not owned.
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
  // Only the low byte becomes 5, the mark SelectPlayerRecord looks for: 0x1200 turns into 0x1205.
  // totalPoints is not touched in this function, so the points outlive a fresh start.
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
  // Zeroed so that a file shorter than N words reads as zeros at its end, which the importers take
  // as not owned.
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
    // a failed write keeps the old save whole; what lay beyond the record in a longer file is
    // copied along, as an overwrite in place would leave it.
    if ((gSaveFileUnread[c] && !KeepUnreadable(c)) ||
        plat::WriteAtStart(kSaveFiles[c], bytes, sizeof bytes) != plat::FileResult::Ok) {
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
  // MENDED: a file that could not be read stopped the load, and the next save wrote the
  // records in memory over both files, the unread one and the other one. Now the unread file
  // is moved aside (kept under another name), the other file is still read, and its share of
  // the total carries over, so no later save loses anything either held.
  std::array<bool, 2> read{};
  bool boxShown = false;
  for (size_t c = 0; c < kSaveFiles.size(); ++c) {
    unsigned char bytes[kRecordBytes];
    size_t got = 0;
    gSaveFileUnread[c] = false;
    if (plat::ReadCreating(kSaveFiles[c], bytes, sizeof bytes, &got) != plat::FileResult::Ok) {
      if (!boxShown) ReadFailedBox();  // one box, as when the load stopped at the first
      boxShown = true;
      KeepUnreadable(c);
      continue;
    }
    read[c] = true;
    PlayerStatus& s = gSavedPlayerStatus[c];
    FromBytes(bytes, got, s);
    DecodeGuards(static_cast<int>(c));
    BringIntoRange(s);
    for (int32_t& id : s.bagItems)
      if (id == 4 || id == 5 || id == 6 || id > 8) id = 0;
  }
  for (size_t c = 0; c < kSaveFiles.size(); ++c)
    if (!read[c] && read[1 - c])
      gSavedPlayerStatus[c].totalPoints =
          std::max(gSavedPlayerStatus[c].totalPoints, gSavedPlayerStatus[1 - c].totalPoints);
  if (previousTotal >= 10000) {
    ImportItm01();
    ImportItm02();
    ImportItm03();
    ImportItm04();
  }
  SelectPlayerRecord();
}

void RemoveStaleSaveTemporaries() {
  for (const char* f : kSaveFiles) plat::RemoveStaleTemporaries(f);
}

void SelectPlayerRecord() {
  gPlayerStatus = gSavedPlayerStatus[gSelectedCharacter];
  gActors[0].hp = gCharacterHp[gSelectedCharacter];
  if ((gPlayerStatus.formatMarker & 0xFF) == 5) return;
  // Only the live record is made fresh; the saved slot follows when the live one is next copied
  // back.
  MakeFreshRecord(gPlayerStatus);
}

// The importers only add: a word of 1 sets its flag and any other word leaves the flag as it was,
// so nothing already owned is lost.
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
  // The books start at word 13, as in ImportItm03. Words 1-12 are not read; SavePlayerFiles clears
  // character 1's swords in any case.
  if (!ReadOldFormat("dat/itm04.dat", w) || (w[0] & 0xFF) != 4) return;
  PlayerStatus& s = gSavedPlayerStatus[1];
  for (int book = 0; book <= 7; ++book)
    if (w[13 + book] == 1) s.bookOwned[book] = 1;
}
