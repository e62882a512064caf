/*
 * Loads the wave files into sound buffers, one per effect id, and plays them on request. The
 * device must exist before LoadWaves, because LoadWave creates its buffers from gDirectSound.
 * LoadWave walks the RIFF chunks, reads the samples into memory and copies them into a locked
 * buffer. PlaySound then only restarts a loaded buffer, and ReleaseSounds undoes everything, with
 * the device last.
 */
#include "engine/sound.h"

#include <algorithm>
#include <vector>

#include "engine/audio_record.h"
#include "engine/graphics.h"
#include "engine/options.h"
#include "platform/message_box.h"
#include "platform/riff_reader.h"
#include "platform/wave_buffer.h"
#include "platform/fixed_table.h"

plat::SoundDevice* gDirectSound = nullptr;
plat::SoundBuffer* gPrimarySoundBuffer = nullptr;
// There are 20 slots for 19 files, so LoadWaves leaves slot 19 null and PlaySound ignores that id.
std::array<plat::SoundBuffer*, kWaveSlots> gWaveBuffers{};

// clang-format off
const std::array<const char*, kWaveCount> kWaveFiles = FixedTable<const char*, kWaveCount>({
    "wave/Lattack.wav", "wave/Rattack.wav", "wave/swing.wav", "wave/down.wav",   "wave/churge.wav",
    "wave/attack.wav",  "wave/fire.wav",    "wave/thunder.wav", "wave/sword.wav", "wave/cursor.wav",
    "wave/select.wav",  "wave/meteo.wav",   "wave/bomb.wav",  "wave/item.wav",   "wave/door.wav",
    "wave/heal.wav",    "wave/step.wav",    "wave/step2.wav", "wave/piko.wav",
});
// clang-format on

namespace {
void Box(const char* text) { plat::MessageBox(text, "", plat::kBoxTopmost); }
}  // namespace

bool InitDirectSound(bool window) {
  gDirectSound = plat::CreateSoundDevice();
  if (!gDirectSound) return false;
  if (!window || !gDirectSound->SetCooperativeLevelNormal()) return false;
  gPrimarySoundBuffer = gDirectSound->CreatePrimaryBuffer();
  if (!gPrimarySoundBuffer) {
    Box("プライマリサウンドバッファの作成に失敗しました");
    return false;
  }
  return true;
}

bool LoadWaves() {
  // Stops at the first failure; buffers loaded before it stay in their slots until ReleaseSounds.
  for (int id = 0; id < kWaveCount; ++id) {
    if (!LoadWave(kWaveFiles[id], &gWaveBuffers[id])) return false;
  }
  return true;
}

bool LoadWave(const char* path, plat::SoundBuffer** out) {
  plat::RiffReader file;
  if (!file.Open(path)) {
    Box("ファイルオープンに失敗");
    return false;
  }
  plat::RiffChunk riff, fmtChunk, dataChunk;
  if (!file.DescendRiff(plat::FourCc("WAVE"), &riff)) {
    Box("WAVEファイルとして認識できません");
    return false;
  }
  if (!file.DescendChunk(plat::FourCc("fmt "), riff, &fmtChunk)) {
    Box("FMTチャンクが見つかりません");
    return false;
  }
  // The record is zeroed first: a 16-byte chunk leaves the extra-size field 0.
  uint8_t record[plat::kWaveFormatRecordSize + plat::kWaveFormatExtensionSize] = {};
  // A shorter chunk is read only as far as it goes, and a longer one is cut at the record size.
  const size_t want = std::min<size_t>(fmtChunk.size, plat::kWaveFormatRecordSize);
  if (file.Read(record, want) != want) {
    Box("FMTチャンクの読み込みに失敗しました");
    return false;
  }
  size_t got = want;
  // The extensible format keeps its sub-format after the record; buffer creation checks it.
  if (want == plat::kWaveFormatRecordSize && fmtChunk.size > want) {
    // A short read here is no error; it only lowers the byte count given to the decoder.
    got += file.Read(record + want, std::min<size_t>(fmtChunk.size - want, plat::kWaveFormatExtensionSize));
  }
  const plat::WaveFormat format = plat::DecodeWaveFormat(record, got);
  // Leaves the format chunk so that the search for "data" goes on among the chunks of the same
  // RIFF parent.
  file.Ascend(fmtChunk);
  if (!file.DescendChunk(plat::FourCc("data"), riff, &dataChunk)) {
    Box("DATAチャンクがみつかりません");
    return false;
  }
  // A declared size beyond the end of the file is a short read; nothing that large is allocated.
  if (dataChunk.size > file.Remaining()) {
    Box("DATAチャンクの読み込みに失敗しました");
    return false;
  }
  // The samples are read in full before a buffer is made, so a broken file never leaves a
  // half-filled one in *out.
  std::vector<uint8_t> data(dataChunk.size, 0);
  if (file.Read(data.data(), data.size()) != data.size()) {
    Box("DATAチャンクの読み込みに失敗しました");
    return false;
  }
  file.Close();

  *out = gDirectSound ? gDirectSound->CreateBuffer(format, dataChunk.size) : nullptr;
  if (!*out) {
    Box("DSOFFBUFFERの作成に失敗しました");
    ReleaseGraphics();
    return false;
  }
  plat::SoundBuffer* buffer = *out;
  void* part1 = nullptr;
  void* part2 = nullptr;
  uint32_t bytes1 = 0, bytes2 = 0;
  if (!buffer->Lock(0, dataChunk.size, &part1, &bytes1, &part2, &bytes2)) {
    Box("DSOFFBUFFERのロックに失敗しました");
    ReleaseGraphics();
    return false;
  }
  // The lock may return the range in two pieces; the second continues the samples at offset
  // bytes1.
  std::copy(data.begin(), data.begin() + bytes1, static_cast<uint8_t*>(part1));
  if (part2) std::copy(data.begin() + bytes1, data.begin() + bytes1 + bytes2, static_cast<uint8_t*>(part2));
  buffer->Unlock(part1, bytes1, part2, bytes2);

  // Priming play: posted as one batch, so the mixer never renders it.
  plat::AudioBatch batch(&gDirectSound->mixer());
  buffer->SetCurrentPosition(0);
  if (buffer->Play() == plat::SoundResult::kBufferLost) buffer->Restore();
  buffer->Stop();
  buffer->SetCurrentPosition(0);
  return true;
}

void RecordPlayedSounds(bool on) {
  // Starting a record drops the previous one, so switching off also leaves nothing from before.
  RecordAudioCalls(true);  // a fresh record
  if (!on) RecordAudioCalls(false);
}

std::vector<int> PlayedSounds() {
  std::vector<int> ids;
  // The record holds other kinds of audio call too; only the sound ids are wanted, in call order.
  for (const AudioCall& c : RecordedAudioCalls())
    if (c.kind == AudioCallKind::Sound) ids.push_back(c.id);
  return ids;
}

void PlaySound(int id) {
  // Noted before the checks below, so silent, unloaded and out-of-range ids are recorded as well.
  NoteAudioCall(AudioCallKind::Sound, id, 0);
  // Only an option value of exactly 1 makes sound.
  if (gOptions.sound != 1 || id < 0 || id >= kWaveSlots || !gWaveBuffers[id]) return;
  // A loaded buffer implies a live device: LoadWave creates buffers only through gDirectSound, and
  // ReleaseSounds clears the buffers before the device. The batch below relies on this.
  plat::SoundBuffer* buffer = gWaveBuffers[id];
  // One batch: the mixer sees stop, rewind and play together, never a stale fragment.
  plat::AudioBatch batch(&gDirectSound->mixer());
  buffer->Stop();
  buffer->SetCurrentPosition(0);
  buffer->Play();
}

void ReleaseSounds() {
  // Taken by reference so that the slot itself is cleared, which makes a later PlaySound do
  // nothing and a second release harmless.
  for (plat::SoundBuffer*& buffer : gWaveBuffers) {
    if (!buffer) continue;
    buffer->Stop();
    buffer->Release();
    buffer = nullptr;
  }
  if (gPrimarySoundBuffer) {
    gPrimarySoundBuffer->Release();
    gPrimarySoundBuffer = nullptr;
  }
  // The device goes last because the buffers were created from it.
  if (gDirectSound) {
    gDirectSound->Release();
    gDirectSound = nullptr;
  }
}
