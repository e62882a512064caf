// Sound effects: one static buffer per effect, loaded at start-up from "wave/".
#pragma once
#include <array>
#include <cstdint>

namespace plat {
class SoundDevice;
class SoundBuffer;
}  // namespace plat

constexpr int kWaveCount = 19;
constexpr int kWaveSlots = 20;

extern plat::SoundDevice* gDirectSound;
extern plat::SoundBuffer* gPrimarySoundBuffer;
extern std::array<plat::SoundBuffer*, kWaveSlots> gWaveBuffers;
extern const std::array<const char*, kWaveCount> kWaveFiles;

bool InitDirectSound(bool window);
bool LoadWaves();
bool LoadWave(const char* path, plat::SoundBuffer** out);
void PlaySound(int id);
void ReleaseSounds();
