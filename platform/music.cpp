/*
 * Connects loaded MIDI segments to the mixer that plays them. A play, transition or stop call
 * becomes an AudioCommand posted to the mixer; Command turns it into a sequencer call, and Render
 * lets the sequencer fill the output. A performance needs Init, then AddPort; until both succeed,
 * and again after CloseDown, posted requests are dropped. Live performances sit in one shared list
 * so that a segment being freed can be withdrawn from each.
 */
#include "platform/music.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/detail/synth.h"
#include "platform/wave_buffer.h"

namespace plat {
namespace {
std::vector<MusicPerformance*> gPerformances;  // live ones, for segment release
}

void MusicSegment::SetLoopPoints(uint32_t start, uint32_t end) {
  if (start != 0 || end != 0) {
    std::fprintf(stderr, "music: loop points other than the whole piece are not supported\n");
    std::abort();
  }
}

void MusicSegment::Release() {
  // The sequencer is handed a pointer to the MidiFile inside the segment, so the performances must
  // let go before the delete.
  for (MusicPerformance* p : gPerformances) p->Forget(this);
  delete this;
}

MusicSegment* MusicLoader::LoadSegment(const std::string& path) {
  auto* segment = new MusicSegment();
  std::string error;
  if (!LoadMidiFile(path, &segment->file_, &error)) {
    std::fprintf(stderr, "music: %s: %s\n", path.c_str(), error.c_str());
    delete segment;
    return nullptr;
  }
  return segment;
}

void MusicComposer::AutoTransition(MusicPerformance* performance, MusicSegment* segment) {
  if (performance && segment) performance->PostTransition(segment);
}

MusicPerformance::MusicPerformance() { gPerformances.push_back(this); }

MusicPerformance::~MusicPerformance() {
  CloseDown();
  gPerformances.erase(std::remove(gPerformances.begin(), gPerformances.end(), this), gPerformances.end());
}

bool MusicPerformance::Init(SoundDevice* device) {
  // A second Init fails until CloseDown has cleared the device.
  if (!device || device_) return false;
  device_ = device;
  device_->AddRef();
  return true;
}

bool MusicPerformance::AddPort() {
  if (!device_ || synth_) return false;
  std::string error;
  synth_ = CreateSoundFontSynth(device_->mixer().rate(), &error);
  if (!synth_) {
    std::fprintf(stderr, "music: %s\n", error.c_str());
    return false;
  }
  sequencer_ = std::make_unique<Sequencer>(synth_.get(), device_->mixer().rate());
  // Attached last, because Render uses the sequencer without a null check.
  device_->mixer().SetMusic(this);
  attached_ = true;
  return true;
}

void MusicPerformance::Post(AudioCommand::Kind kind, MusicSegment* segment) {
  if (!attached_) return;
  AudioCommand cmd;
  cmd.kind = kind;
  cmd.segment = segment;
  // The repeat count is copied here, so a later SetRepeats does not alter a command already
  // posted.
  cmd.value = segment ? segment->repeats() : 0;
  device_->mixer().Post(cmd);
}

void MusicPerformance::PlaySegment(MusicSegment* segment) {
  if (segment) Post(AudioCommand::kMusicPlayNow, segment);
}
// Unlike PlaySegment, a null segment is passed on, and Command hands the sequencer a null file.
void MusicPerformance::PostTransition(MusicSegment* segment) { Post(AudioCommand::kMusicTransition, segment); }
void MusicPerformance::Stop(MusicSegment* segment) { Post(AudioCommand::kMusicStop, segment); }

void MusicPerformance::Command(const AudioCommand& cmd) {
  if (!sequencer_) return;
  const MidiFile* file = cmd.segment ? &cmd.segment->file() : nullptr;
  switch (cmd.kind) {
    case AudioCommand::kMusicPlayNow: sequencer_->PlayNow(file, cmd.value); break;
    case AudioCommand::kMusicTransition: sequencer_->Transition(file, cmd.value); break;
    case AudioCommand::kMusicStop: sequencer_->Stop(file); break;
    default: break;
  }
}

void MusicPerformance::Render(float* out, int frames) { sequencer_->Render(out, frames); }

void MusicPerformance::Forget(const MusicSegment* segment) {
  if (!attached_) return;
  // Runs the stop through the mixer's Synchronize instead of posting it, since the caller frees
  // the segment next.
  device_->mixer().Synchronize([&] { sequencer_->Stop(&segment->file()); });
}

void MusicPerformance::CloseDown() {
  // Detach before destroying. The sequencer goes before the synthesizer it points to, and the
  // device reference goes last. A repeated call, as from the destructor, finds nothing left to do.
  if (attached_) device_->mixer().SetMusic(nullptr);
  attached_ = false;
  sequencer_.reset();
  synth_.reset();
  if (device_) device_->Release();
  device_ = nullptr;
}

void MusicPerformance::Release() { delete this; }

MusicPerformance* CreateMusicPerformance() { return new MusicPerformance(); }
MusicComposer* CreateMusicComposer() { return new MusicComposer(); }
MusicLoader* CreateMusicLoader() { return new MusicLoader(); }

}  // namespace plat

namespace plat {
bool InitComponentSystem() { return true; }
void ShutdownComponentSystem() {}
}  // namespace plat
