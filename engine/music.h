// Music: 24 MIDI pieces loaded at start-up from "midi/", changed at the next bar or at once.
#pragma once
#include <array>

namespace plat {
class MusicPerformance;
class MusicComposer;
class MusicLoader;
class MusicSegment;
}  // namespace plat

constexpr int kMidiCount = 24;
constexpr int kMidiSlots = 25;
constexpr int kStopAllMusic = 24;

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
