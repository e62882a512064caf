// Sound effects: short mono 16-bit PCM clips, one distinct tone per sound id.
#include <cmath>

#include "common.h"
#include "lists.h"

namespace mk {
namespace {

constexpr int kRate = 22050;

enum class Shape { Sine, Square, Noise, Sweep };

struct Tone {
  Shape shape;
  float startHz;
  float endHz;  // for Sweep; the pitch glides from startHz to endHz
  int ms;
};

// One row per sound id, in the order of kSoundFiles.
constexpr std::array<Tone, 19> kTones = {{
    {Shape::Square, 330, 330, 120},  // Lattack
    {Shape::Square, 392, 392, 120},  // Rattack
    {Shape::Sweep, 900, 300, 150},   // swing
    {Shape::Noise, 0, 0, 250},       // down
    {Shape::Sweep, 200, 800, 500},   // churge
    {Shape::Noise, 0, 0, 120},       // attack
    {Shape::Sweep, 300, 120, 400},   // fire
    {Shape::Noise, 0, 0, 450},       // thunder
    {Shape::Sine, 1200, 1200, 200},  // sword
    {Shape::Sine, 880, 880, 60},     // cursor
    {Shape::Sine, 1320, 1320, 120},  // select
    {Shape::Sweep, 600, 60, 700},    // meteo
    {Shape::Noise, 0, 0, 600},       // bomb
    {Shape::Sweep, 700, 1400, 200},  // item
    {Shape::Sweep, 120, 90, 600},    // door
    {Shape::Sweep, 500, 1000, 500},  // heal
    {Shape::Square, 110, 110, 70},   // step
    {Shape::Square, 130, 130, 70},   // step2
    {Shape::Sine, 1760, 1760, 80},   // piko
}};

Bytes MakeWave(const Tone& tone, uint32_t seed) {
  const int count = kRate * tone.ms / 1000;
  Bytes pcm;
  Rng rng(seed);
  double phase = 0;
  for (int i = 0; i < count; ++i) {
    double t = static_cast<double>(i) / count;
    double hz = tone.startHz + (tone.endHz - tone.startHz) * t;
    phase += hz / kRate;
    phase -= std::floor(phase);
    double v = 0;
    switch (tone.shape) {
      case Shape::Sine:
      case Shape::Sweep: v = std::sin(phase * 6.283185307179586); break;
      case Shape::Square: v = phase < 0.5 ? 0.6 : -0.6; break;
      case Shape::Noise: v = (static_cast<int>(rng.Next() % 2001) - 1000) / 1000.0; break;
    }
    double attack = std::min(1.0, i / 64.0);
    double envelope = attack * (1.0 - t) * (1.0 - t);
    int sample = static_cast<int>(std::lround(v * envelope * 20000.0));
    Put16(pcm, static_cast<uint16_t>(static_cast<int16_t>(sample)));
  }
  Bytes b;
  PutTag(b, "RIFF");
  Put32(b, 4 + 8 + 16 + 8 + static_cast<uint32_t>(pcm.size()));
  PutTag(b, "WAVE");
  PutTag(b, "fmt ");
  Put32(b, 16);
  Put16(b, 1);  // PCM
  Put16(b, 1);  // mono
  Put32(b, kRate);
  Put32(b, kRate * 2);  // bytes per second
  Put16(b, 2);          // block align
  Put16(b, 16);         // bits per sample
  PutTag(b, "data");
  Put32(b, static_cast<uint32_t>(pcm.size()));  // always even: 16-bit samples
  b.insert(b.end(), pcm.begin(), pcm.end());
  return b;
}

}  // namespace

void MakeSounds(const std::string& root) {
  for (size_t i = 0; i < kSoundFiles.size(); ++i)
    WriteOut(root, kSoundFiles[i], MakeWave(kTones[i], 0x5EED0000u + static_cast<uint32_t>(i)));
}

}  // namespace mk
