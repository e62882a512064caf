// Save records: the input split into the two save files and the four older ones, loaded with
// a previous total of 10000 (so the imports run); every field that indexes a table must be in
// range, and saving then loading gives the same records back.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "fuzz_support.h"
#include "platform/testing.h"
#include "scenes/save_records.h"

namespace {

bool InRange(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

void CheckRanges(const PlayerStatus& s) {
  for (int32_t f : s.swordOwned) FUZZ_CHECK(f == 0 || f == 1);
  for (int32_t f : s.bookOwned) FUZZ_CHECK(f == 0 || f == 1);
  for (int32_t id : s.bagItems) FUZZ_CHECK(InRange(id, 0, 11));
  FUZZ_CHECK(InRange(s.rightSword, 0, 15));
  FUZZ_CHECK(InRange(s.leftSword, 0, 15));
  FUZZ_CHECK(InRange(s.book, 0, 8));
  FUZZ_CHECK(InRange(s.itemUseRequest, 0, 11));
  FUZZ_CHECK(InRange(s.selectedCombo, 0, 2));
  FUZZ_CHECK(InRange(s.totalPoints, 0, kMaxTotalPoints));
}

constexpr const char* kFiles[6] = {"dat/itm05_0.dat", "dat/itm05_1.dat", "dat/itm01.dat",
                                   "dat/itm02.dat",   "dat/itm03.dat",   "dat/itm04.dat"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Piece pieces[6];
  fuzz::Split(data, size, pieces, 6);
  for (int i = 0; i < 6; ++i) fuzz::WriteFile(kFiles[i], pieces[i].data, pieces[i].size);
  gSelectedCharacter = size > 0 ? data[0] & 1 : 0;
  gPlayerStatus = PlayerStatus{};
  gSavedPlayerStatus = {};
  gPlayerStatus.totalPoints = 10000;
  LoadPlayerFiles();
  CheckRanges(gPlayerStatus);
  for (const PlayerStatus& s : gSavedPlayerStatus) CheckRanges(s);

  // Without the older files, what was saved loads back unchanged.
  for (int i = 2; i < 6; ++i) fuzz::RemoveFile(kFiles[i]);
  SavePlayerFiles();
  const auto saved = gSavedPlayerStatus;
  gPlayerStatus.totalPoints = 0;
  LoadPlayerFiles();
  for (int c = 0; c < 2; ++c) {
    for (int n = 0; n < kPlayerStatusFields; ++n) {
      if (StatusField(saved[c], n) != StatusField(gSavedPlayerStatus[c], n)) {
        std::fprintf(stderr, "record %d field %d: saved %d, loaded %d\n", c, n, StatusField(saved[c], n),
                     StatusField(gSavedPlayerStatus[c], n));
        fuzz::Fail("save then load changed a record");
      }
    }
  }
  plat::ClearRecordedBoxes();
  return 0;
}
