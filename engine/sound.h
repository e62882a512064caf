// Sound effects: one static buffer per effect, loaded at start-up from "wave/".
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "platform/window.h"

namespace plat {
class SoundDevice;
class SoundBuffer;
}  // namespace plat

constexpr int kWaveCount = 19;

// Sound effect ids: index into kWaveFiles and gWaveBuffers.
enum SoundId : int {
  kSoundLeftAttack = 0,
  kSoundRightAttack = 1,
  kSoundSwing = 2,
  kSoundDown = 3,
  kSoundCharge = 4,
  kSoundAttack = 5,
  kSoundFire = 6,
  kSoundThunder = 7,
  kSoundSword = 8,
  kSoundCursor = 9,
  kSoundSelect = 10,
  kSoundMeteor = 11,
  kSoundBomb = 12,
  kSoundItem = 13,
  kSoundDoor = 14,
  kSoundHeal = 15,
  kSoundStep = 16,
  kSoundStep2 = 17,
  kSoundPiko = 18,
};
constexpr int kWaveSlots = 20;

extern plat::SoundDevice* gDirectSound;
extern plat::SoundBuffer* gPrimarySoundBuffer;
extern std::array<plat::SoundBuffer*, kWaveSlots> gWaveBuffers;
extern const std::array<const char*, kWaveCount> kWaveFiles;

bool InitDirectSound(plat::Window* window);
bool LoadWaves();
bool LoadWave(const char* path, plat::SoundBuffer** out);
void PlaySound(int id);
// For tests, on the audio call record (engine/audio_record.h): while recording is on, every
// PlaySound call keeps its id, in call order (also when the sound option leaves it silent).
// Each call starts a fresh record.
void RecordPlayedSounds(bool on);
std::vector<int> PlayedSounds();
void ReleaseSounds();
