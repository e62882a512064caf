/*
 * Keeps three recorded combos, each a name and 600 pad words, and moves them between files, the
 * recorder and the player's pad input. The recorder and the playback are small state machines
 * stepped once a tick through the globals below, and playback does nothing while the recorder is
 * active. Both work on the selected record. A mark bit in a word ends a recording, so playback
 * needs no stored length.
 */
#include "scenes/combo.h"

#include <algorithm>
#include <cstring>

#include "combat/actor.h"
#include "combat/effects.h"
#include "engine/pad.h"
#include "engine/sound.h"
#include "platform/file_io.h"
#include "platform/fixed_table.h"
#include "platform/message_box.h"
#include "platform/sjis.h"
#include "scenes/save_records.h"

std::array<ComboRecord, kComboRecordCount> gComboRecords{};
int32_t gSelectedCombo = 0;
// 0 is off, 1 clears the record, 2 waits for the first attack press, 3 records.
int32_t gComboRecordState = 0;
// 0 is none, 1 is a new request, 2 is running.
int32_t gComboPlayRequest = 0;
int32_t gComboMenuState = 0;
int32_t gComboRecordTick = 0;
int32_t gComboPlayTick = 0;

namespace {
constexpr auto kComboFiles =
    FixedTable<const char*, kComboRecordCount>({"combo/combo1.dat", "combo/combo2.dat", "combo/combo3.dat"});
constexpr size_t kRecordBytes = sizeof(ComboRecord);
constexpr int kComboIdleTicks = 120;

// The file image: the name bytes, then the words in little-endian order.
void ToBytes(const ComboRecord& r, uint8_t* out) {
  std::memcpy(out, r.name, sizeof r.name);
  for (int i = 0; i < kComboWordCount; ++i)
    for (int b = 0; b < 4; ++b) out[sizeof r.name + 4 * i + b] = static_cast<uint8_t>(r.words[i] >> (8 * b));
}

// Fills only what the bytes cover.
void FromBytes(const uint8_t* in, size_t size, ComboRecord& r) {
  // A file shorter than the name replaces just the leading name bytes; the rest of the record
  // keeps its former contents.
  std::memcpy(r.name, in, std::min(size, sizeof r.name));
  for (size_t i = 0; i < kComboWordCount && sizeof r.name + 4 * i + 4 <= size; ++i) {
    uint32_t w = 0;
    for (int b = 0; b < 4; ++b) w |= static_cast<uint32_t>(in[sizeof r.name + 4 * i + b]) << (8 * b);
    r.words[i] = w;
  }
  // A word cut by the end of the file keeps its low bytes from the file.
  const size_t tail = size > sizeof r.name ? (size - sizeof r.name) % 4 : 0;
  // For a 27-byte file, 7 bytes follow the name: whole is 1 and tail is 3, so word 0 is read
  // complete and word 1 takes its low three bytes, keeping its top byte.
  const size_t whole = size > sizeof r.name ? (size - sizeof r.name) / 4 : 0;
  if (tail && whole < kComboWordCount)
    for (size_t b = 0; b < tail; ++b) {
      uint32_t& w = r.words[whole];
      w = (w & ~(0xFFu << (8 * b))) | (static_cast<uint32_t>(in[sizeof r.name + 4 * whole + b]) << (8 * b));
    }
}

void Box(const char* text) { plat::MessageBox(text, "", plat::kBoxTopmost); }

// An index out of range falls back to record 0, so callers can index the records and the file
// names without a check.
int SelectedCombo() { return gSelectedCombo >= 0 && gSelectedCombo < kComboRecordCount ? gSelectedCombo : 0; }

// The player is being hit: states 3 to 9.
bool InHitReaction(const Actor& a) { return a.state >= kStateHitLight && a.state <= kStateStunned; }

// The state is cleared before saving, so a failed write still ends the recording, which then stays
// in memory.
void StopRecording() {
  PlaySound(kSoundSelect);
  gComboRecordTick = 0;
  gComboRecordState = 0;
  SaveComboFile();
}
}  // namespace

std::string_view ComboName(const ComboRecord& record) {
  const char* bytes = reinterpret_cast<const char*>(record.name);
  constexpr size_t kSize = sizeof record.name;
  size_t n = 0;
  // MENDED: a name without a zero ends at the field's end, and a lead byte without its second
  // byte is not drawn.
  while (n < kSize && bytes[n] != '\0') {
    if (!plat::IsSjisLeadByte(static_cast<uint8_t>(bytes[n]))) {
      ++n;
      continue;
    }
    // With 19 single-byte characters and a lead byte at index 19, n + 1 is 20 and the name ends at
    // 19 bytes.
    if (n + 1 >= kSize || bytes[n + 1] == '\0') break;
    n += 2;
  }
  return std::string_view(bytes, n);
}

bool SaveComboFile() {
  const int n = SelectedCombo();
  uint8_t bytes[kRecordBytes];
  ToBytes(gComboRecords[n], bytes);
  if (plat::ReplaceFile(kComboFiles[n], bytes, sizeof bytes) != plat::FileResult::Ok) {
    Box("書き込み失敗");
    return false;
  }
  return true;
}

bool LoadComboFiles() {
  for (int n = 0; n < kComboRecordCount; ++n) {
    uint8_t bytes[kRecordBytes];
    size_t got = 0;
    if (plat::ReadCreating(kComboFiles[n], bytes, sizeof bytes, &got) != plat::FileResult::Ok) {
      Box("読み込み失敗");
      // Records read before the failing one stay loaded.
      return false;
    }
    FromBytes(bytes, got, gComboRecords[n]);
  }
  return true;
}

void UpdateComboPlayback() {
  Actor& player = gActors[0];
  // Taken from the live pad before the recorded word replaces it below; read later, a recorded X
  // or Z would stop its own playback.
  const bool stop = (player.input[0] & (kPadX | kPadZ)) || InHitReaction(player);
  if (gComboRecordState > 0) return;
  if (gComboPlayRequest == 1) {
    gComboPlayRequest = 2;
    gComboPlayTick = 0;
    // clang-format off
    SpawnEffect({.kind = kEffectGather, .builder = 2, .owner = player.slot, .refFrame = player.bodyFrame,
                 .partCount = 30, .rate = 0.03f, .size = 2.0f, .param = 6.0f, .x = 0, .y = 1.0f, .z = 0,
                 .r = 0.7f, .g = 1.0f, .b = 0.9f, .texture = 18, .damage = 0, .element = 0});
    SpawnEffect({.kind = kEffectFlash, .builder = 5, .owner = player.slot, .refFrame = player.bodyFrame,
                 .partCount = 3, .rate = 0.01f, .size = 1.0f, .param = 3.0f, .x = 0, .y = 0, .z = 0, .r = 0.7f,
                 .g = 1.0f, .b = 0.9f, .texture = 11, .damage = 0, .element = 0});
    // clang-format on
    const bool downEarly = (player.state == kStateKnockDown && player.frameTime < 34.0f) ||
                           (player.state == kStateKnockDownHeavy && player.frameTime < 49.0f);
    // Being hit, or early in a knockdown, the request is spent on a recovery: the player gets 90
    // invulnerable ticks and enters a motion partway through, and no recorded word is played.
    if (player.state == kStateHitLight || player.state == kStateHitMedium || downEarly) {
      gComboPlayRequest = 0;
      player.invulnerableTicks = 90;
      player.state = kStateMotion;
      const bool second = gSelectedCharacter == 1;
      player.motion = second ? 26 : 19;
      player.frameTime = second ? 60.0f : 205.0f;
      return;
    }
  }
  if (gComboPlayRequest != 2) return;
  const ComboRecord& r = gComboRecords[SelectedCombo()];
  player.input[0] = r.words[gComboPlayTick];
  gComboPlayTick += 1;
  // Looks ahead to the next word. The count is tested first, so index 600 is never read, and a
  // full recording without an end mark still stops.
  if (gComboPlayTick >= kComboWordCount || (r.words[gComboPlayTick] & kComboMark) || stop) {
    gComboPlayRequest = 0;
    gComboPlayTick = 0;
  }
}

void UpdateComboRecorder() {
  Actor& player = gActors[0];
  // The mask also removes the mark bit 0x800, so a recorded word can't be taken for the end.
  if (gComboRecordState > 0) player.input[0] &= kComboPadMask;
  ComboRecord& r = gComboRecords[SelectedCombo()];
  if (gComboRecordState == 1) {
    gComboRecordTick = 0;
    gComboRecordState = 2;
    std::memset(r.words, 0, sizeof r.words);
    // With a mark in word 1, a record in which nothing was pressed plays for a single tick and
    // stops.
    r.words[0] = r.words[1] = kComboMark;
    return;
  }
  if (gComboRecordState == 2) {
    gComboRecordTick += 1;
    // Gives up on the 601st waiting tick; the record is already cleared and is saved that way.
    if (gComboRecordTick > kComboWordCount) {
      StopRecording();
      return;
    }
    if (!PadNewlyPressed(kPadX) && !PadNewlyPressed(kPadZ)) return;
    PlaySound(kSoundSelect);
    gComboRecordTick = 0;
    // Control falls through to the recording step in this same tick, so the press itself lands in
    // word 1, over the mark.
    gComboRecordState = 3;
    SaveComboFile();
  }
  if (gComboRecordState != 3) return;
  const int t = gComboRecordTick;
  if (t > kComboIdleTicks) {
    bool idle = true;
    // Checks the last 120 words. At t = 121 that is words 2 to 121; if all are zero, word 2 gets
    // the mark and the idle stretch is cut from playback.
    for (int i = t - (kComboIdleTicks - 1); i <= t && idle; ++i) idle = r.words[i] == 0;
    if (idle) {
      r.words[t - (kComboIdleTicks - 1)] = kComboMark;
      StopRecording();
      return;
    }
  }
  // Keeps t + 1 within the array; the last word written is 599.
  if (t >= kComboWordCount - 1) {
    StopRecording();
    return;
  }
  gComboRecordTick = t + 1;
  r.words[t + 1] = player.input[0];
}
