// Music: 24 MIDI pieces loaded at start-up from "midi/", changed at the next bar or at once.
#pragma once
#include <array>

namespace plat {
// Declared only by name, since pointers need no more, which keeps the platform's music header out
// of the files that include this one.
class MusicPerformance;
class MusicComposer;
class MusicLoader;
class MusicSegment;
}  // namespace plat

constexpr int kMidiCount = 24;
// One slot more than there are files. Loading stops at id 23, so slot 24 stays null.
constexpr int kMidiSlots = 25;
// Passes the id check as the last valid slot, and its null segment tells the performance to stop
// every piece. It is meant for StopMusic; the play calls ignore it.
constexpr int kStopAllMusic = 24;

// Music ids: index into kMidiFiles and gMidiSegments.
enum MusicId : int {
  // Values are table positions, so a new piece needs its file at the same place in kMidiFiles and
  // a larger kMidiCount.
  kMusicOpening = 0,
  kMusicPractice = 1,
  kMusicGameOver = 2,
  kMusicStaff = 3,
  kMusicCastle = 4,
  kMusicHell = 5,
  kMusicHellCastle = 6,
  kMusicBoss1 = 7,
  kMusicBoss2 = 8,
  kMusicBoss3 = 9,
  kMusicBoss4 = 10,
  kMusicBoss5 = 11,
  kMusicBoss6 = 12,
  kMusicBoss7 = 13,
  kMusicBoss8 = 14,
  kMusicEvent1 = 15,
  kMusicEvent2 = 16,
  kMusicEvent3 = 17,
  kMusicEvent4 = 18,
  kMusicEvent5 = 19,
  kMusicEvent6 = 20,
  kMusicEvent7 = 21,
  kMusicEvent8 = 22,
  kMusicEvent9 = 23,
};

extern plat::MusicPerformance* gMusicPerformance;
extern plat::MusicComposer* gMusicComposer;
extern plat::MusicLoader* gMusicLoader;
extern std::array<plat::MusicSegment*, kMidiSlots> gMidiSegments;
extern const std::array<const char*, kMidiCount> kMidiFiles;

int InitDirectMusic();
plat::MusicPerformance* CreatePerformance();
plat::MusicComposer* CreateComposer();
plat::MusicLoader* CreateLoader();
bool LoadMidiSegments();
int LoadMidiSegment(plat::MusicSegment** out, const char* path);
void PlayMusic(int id, int repeats);
void PlayMusicNow(int id, int repeats);
void StopMusic(int id);
void ShutdownDirectMusic();
