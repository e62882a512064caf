/*
 * Plays the game's MIDI pieces through DirectMusic, one loaded segment per id. InitDirectMusic has
 * to succeed before LoadMidiSegments, which needs the loader and the performance; the play and
 * stop calls then look segments up by id. A play or stop call is noted in the audio record first,
 * and only then checked against the sound option and the loaded state, so silent runs leave the
 * same record.
 */
#include "engine/music.h"

#include "engine/audio_record.h"
#include "engine/options.h"
#include "engine/sound.h"
#include "platform/message_box.h"
#include "platform/music.h"
#include "platform/fixed_table.h"

plat::MusicPerformance* gMusicPerformance = nullptr;
plat::MusicComposer* gMusicComposer = nullptr;
plat::MusicLoader* gMusicLoader = nullptr;
// Has room beyond the loaded pieces; slots without a file stay null.
std::array<plat::MusicSegment*, kMidiSlots> gMidiSegments{};

// clang-format off
const std::array<const char*, kMidiCount> kMidiFiles = FixedTable<const char*, kMidiCount>({
    "midi/openning.mid", "midi/practice.mid", "midi/gameover.mid", "midi/staff.mid",  "midi/castle.mid",
    "midi/hell.mid",     "midi/hell_castle.mid", "midi/boss1.mid", "midi/boss2.mid",  "midi/boss3.mid",
    "midi/boss4.mid",    "midi/boss5.mid",    "midi/boss6.mid",    "midi/boss7.mid",  "midi/boss8.mid",
    "midi/event1.mid",   "midi/event2.mid",   "midi/event3.mid",   "midi/event4.mid", "midi/event5.mid",
    "midi/event6.mid",   "midi/event7.mid",   "midi/event8.mid",   "midi/event9.mid",
});
// clang-format on

namespace {
void Box(const char* text) { plat::MessageBox(text, "", plat::kBoxTopmost); }

// The play and stop calls act only with music present; ids outside the table are ignored.
bool MusicActive(int id) { return gOptions.sound != 0 && gMusicPerformance && id >= 0 && id < kMidiSlots; }
}  // namespace

plat::MusicPerformance* CreatePerformance() { return plat::CreateMusicPerformance(); }
plat::MusicComposer* CreateComposer() { return plat::CreateMusicComposer(); }
plat::MusicLoader* CreateLoader() { return plat::CreateMusicLoader(); }

// A failure leaves what was made for the shutdown to release.
int InitDirectMusic() {
  if (!plat::InitComponentSystem()) {
    Box("CoInitialize失敗");
    return 0;
  }
  gMusicPerformance = CreatePerformance();
  if (!gMusicPerformance) {
    Box("CreatePerformance失敗");
    return 0;
  }
  gMusicComposer = CreateComposer();
  if (!gMusicComposer) {
    Box("CreateComposer失敗");
    return 0;
  }
  // The performance shares gDirectSound with the sound code, so that pointer must have its final
  // value before this call.
  if (!gMusicPerformance->Init(gDirectSound)) {
    Box("Init失敗");
    return 0;
  }
  // Without a port the performance has no synthesizer to send notes to.
  if (!gMusicPerformance->AddPort()) {
    Box("AddPort失敗");
    return 0;
  }
  gMusicLoader = CreateLoader();
  if (!gMusicLoader) {
    Box("CreateLoader失敗");
    return 0;
  }
  return 1;
}

// Stops at the first file that fails; the segments loaded before it stay in their slots until the
// shutdown.
bool LoadMidiSegments() {
  for (int id = 0; id < kMidiCount; ++id) {
    if (!LoadMidiSegment(&gMidiSegments[id], kMidiFiles[id])) return false;
  }
  return true;
}

// A missing loader counts as a failed load. On success the segment is marked as standard MIDI and
// its instruments are downloaded to the performance, which must therefore exist.
int LoadMidiSegment(plat::MusicSegment** out, const char* path) {
  *out = gMusicLoader ? gMusicLoader->LoadSegment(path) : nullptr;
  if (!*out) {
    Box("GetObject失敗");
    return 0;
  }
  (*out)->SetStandardMidiFileParam(gMusicPerformance);
  (*out)->Download(gMusicPerformance);
  return 1;
}

void PlayMusic(int id, int repeats) {
  NoteAudioCall(AudioCallKind::Music, id, repeats);
  if (!MusicActive(id) || !gMidiSegments[id]) return;
  // In DirectMusic, 0 and 0 make the whole piece the loop.
  gMidiSegments[id]->SetLoopPoints(0, 0);
  // Repeats are counted after the first playing, so 0 plays the piece once and 2 plays it three
  // times. The cast turns -1 into 4294967295.
  gMidiSegments[id]->SetRepeats(static_cast<uint32_t>(repeats));
  // The composer leads over from the piece now playing, where PlayMusicNow starts the new one
  // directly.
  gMusicComposer->AutoTransition(gMusicPerformance, gMidiSegments[id]);
}

void PlayMusicNow(int id, int repeats) {
  NoteAudioCall(AudioCallKind::MusicNow, id, repeats);
  if (!MusicActive(id) || !gMidiSegments[id]) return;
  gMidiSegments[id]->SetLoopPoints(0, 0);
  gMidiSegments[id]->SetRepeats(static_cast<uint32_t>(repeats));
  gMusicPerformance->PlaySegment(gMidiSegments[id]);
}

void StopMusic(int id) {
  NoteAudioCall(AudioCallKind::StopMusic, id, 0);
  // Unlike the play calls, this does not return on a null segment, because null has a meaning for
  // Stop.
  if (!MusicActive(id)) return;
  // An empty slot (24) stops every piece.
  gMusicPerformance->Stop(gMidiSegments[id]);
}

void ShutdownDirectMusic() {
  if (!gMusicPerformance) return;
  // Playback ends before the segments are released, so none is freed while it sounds.
  gMusicPerformance->Stop(nullptr);
  gMusicPerformance->CloseDown();
  for (plat::MusicSegment*& segment : gMidiSegments) {
    if (segment) segment->Release();
    segment = nullptr;
  }
  if (gMusicLoader) gMusicLoader->Release();
  gMusicLoader = nullptr;
  if (gMusicComposer) gMusicComposer->Release();
  gMusicComposer = nullptr;
  // The performance goes last of the objects: its null pointer is what makes a second shutdown, or
  // a later play call, do nothing.
  gMusicPerformance->Release();
  gMusicPerformance = nullptr;
  // COM may be closed only once its objects have been released.
  plat::ShutdownComponentSystem();
}
