// Combo files: three files loaded, their names as the banner and the practice texts take them
// (inside the record), then each played back word by word into the player's pad.
#include <cstdint>
#include <cstring>

#include "combat/actor.h"
#include "fuzz_support.h"
#include "platform/testing.h"
#include "scenes/combo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static constexpr const char* kFiles[3] = {"combo/combo1.dat", "combo/combo2.dat", "combo/combo3.dat"};
  fuzz::Piece pieces[3];
  fuzz::Split(data, size, pieces, 3);
  for (int i = 0; i < 3; ++i) fuzz::WriteFile(kFiles[i], pieces[i].data, pieces[i].size);
  gComboRecords = {};
  if (!LoadComboFiles()) {
    plat::ClearRecordedBoxes();
    return 0;
  }
  for (int n = 0; n < kComboRecordCount; ++n) {
    const ComboRecord& r = gComboRecords[n];
    const std::string_view name = ComboName(r);
    const auto* begin = reinterpret_cast<const char*>(r.name);
    FUZZ_CHECK(name.empty() || (name.data() >= begin && name.data() + name.size() <= begin + sizeof r.name));
    FUZZ_CHECK(std::memchr(name.data(), 0, name.size()) == nullptr);
  }
  // Playback of each record: a word a tick, masked to the pad bits a recording keeps.
  for (int n = 0; n < kComboRecordCount; ++n) {
    gSelectedCombo = n;
    gComboPlayRequest = 1;
    gComboPlayTick = 0;
    std::memset(gActors[0].input, 0, sizeof gActors[0].input);
    for (int tick = 0; tick < kComboWordCount + 8; ++tick) {
      UpdateComboPlayback();
      FUZZ_CHECK(gComboPlayTick >= 0 && gComboPlayTick <= kComboWordCount);
    }
    gComboPlayRequest = 0;
  }
  plat::ClearRecordedBoxes();
  return 0;
}
