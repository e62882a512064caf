// MIDI file reading, the sequencer's timing of changes, and the sound-font synthesizer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "harness/game_run.h"
#include "harness/midi_fixture.h"
#include "platform/detail/midi_file.h"
#include "platform/music.h"
#include "platform/detail/sequencer.h"
#include "platform/detail/synth.h"
#include "platform/wave_buffer.h"
#include "platform/testing.h"

namespace {

// ---- building files ----

using namespace harness::smf;
plat::MidiFile Parse(const std::string& bytes) {
  plat::MidiFile f;
  std::string error;
  EXPECT_TRUE(plat::ParseMidiFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &f, &error)) << error;
  return f;
}

// The bar lines of a parsed piece, walked the way the sequencer walks them.
std::vector<double> Bars(const plat::MidiFile& f) {
  std::vector<double> out = {0.0};
  for (uint64_t t = f.BarAfter(0); t < f.endTick; t = f.BarAfter(t)) out.push_back(f.TickToMicros(t));
  return out;
}

// A piece of `bars` bars of `beats` quarter notes at `us` per quarter, one note per bar.
std::string Piece(int note, int bars, int beats, uint32_t us, int denPow = 2) {
  std::vector<Ev> evs = {{0, Tempo(us)}, {0, TimeSig(beats, denPow)}};
  const uint32_t bar = static_cast<uint32_t>(beats * 480 * 4 >> denPow);
  for (int i = 0; i < bars; ++i) {
    evs.push_back({i == 0 ? 0u : 1u, NoteOn(0, note)});
    evs.push_back({bar - 1, NoteOff(0, note)});
  }
  evs.push_back({1, kEnd});
  return Smf(0, 480, {Track(evs)});
}

// ---- parsing ----

TEST(MidiFile, Format0WithRunningStatusTempoAndSignature) {
  // Running status: the second note-on and the note-offs carry no status byte.
  const std::string t = Track({{0, Tempo(600000)},
                               {0, TimeSig(3, 2)},
                               {0, NoteOn(1, 60)},
                               {240, std::string("\x40\x50", 2)},
                               {240, std::string("\x3C\x00", 2)},
                               {0, std::string("\x40\x00", 2)},
                               {960, kEnd},
                               {0, NoteOn(1, 70)}});  // after End-of-Track: ignored
  const plat::MidiFile f = Parse(Smf(0, 480, {t}));
  ASSERT_EQ(f.events.size(), 4u);
  EXPECT_EQ(f.events[1].status, 0x91);
  EXPECT_EQ(f.events[1].data1, 0x40);
  EXPECT_EQ(f.events[2].data2, 0);
  EXPECT_DOUBLE_EQ(f.events[1].micros, 300000.0);
  EXPECT_EQ(f.endTick, 1440u);
  EXPECT_DOUBLE_EQ(f.endMicros, 1800000.0);
  // 3/4 at 100 bpm: a bar is 1.8 s, and the piece is exactly one bar.
  EXPECT_EQ(Bars(f), (std::vector<double>{0.0}));
}

TEST(MidiFile, Format1MergesTracksAndUsesTheTempoMap) {
  const std::string conductor = Track({{0, Tempo(500000)}, {960, Tempo(250000)}, {0, kEnd}});
  const std::string a = Track({{0, NoteOn(0, 60)}, {1920, NoteOff(0, 60)}, {0, kEnd}});
  const std::string b = Track({{960, NoteOn(2, 64)}, {480, NoteOff(2, 64)}, {1440, kEnd}});
  const plat::MidiFile f = Parse(Smf(1, 480, {conductor, a, b}));
  ASSERT_EQ(f.events.size(), 4u);
  EXPECT_EQ(f.events[1].status, 0x92);  // tick 960 of the third track comes before tick 1920
  EXPECT_DOUBLE_EQ(f.events[1].micros, 1000000.0);
  EXPECT_DOUBLE_EQ(f.events[2].micros, 1250000.0);  // 480 ticks at the doubled tempo
  EXPECT_EQ(f.endTick, 2880u);                      // the last End-of-Track
  EXPECT_DOUBLE_EQ(f.endMicros, 1000000.0 + 1920 * 250000.0 / 480);
  // Default 4/4: bars every 1920 ticks.
  EXPECT_EQ(Bars(f), (std::vector<double>{0.0, 1500000.0}));  // tick 1920 at the tempo change
}

TEST(MidiFile, DefaultsAndSignatureChangesStartBars) {
  const plat::MidiFile plain = Parse(Smf(0, 96, {Track({{0, NoteOn(0, 60)}, {96 * 12, kEnd}})}));
  EXPECT_EQ(Bars(plain), (std::vector<double>{0.0, 2000000.0, 4000000.0}));  // 4/4 at 120 bpm
  // One bar of 4/4, then 3/4 from tick 1920 (bars of 1440 ticks).
  const plat::MidiFile changed =
      Parse(Smf(0, 480, {Track({{0, TimeSig(4, 2)}, {1920, TimeSig(3, 2)}, {1440 * 2, kEnd}})}));
  EXPECT_EQ(Bars(changed), (std::vector<double>{0.0, 2000000.0, 3500000.0}));
  // 6/8: a bar is three quarters.
  const plat::MidiFile six = Parse(Smf(0, 480, {Track({{0, TimeSig(6, 3)}, {2880, kEnd}})}));
  EXPECT_EQ(Bars(six), (std::vector<double>{0.0, 1500000.0}));
}

TEST(MidiFile, UnreadableFilesAreRefused) {
  const std::string good = Track({{0, NoteOn(0, 60)}, {10, kEnd}});
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"empty", ""},
      {"not MIDI", "RIFF" + Be32(6) + "WAVEfmt "},
      {"format 2", Smf(2, 480, {good})},
      {"time-code division", Smf(0, 0xE728, {good})},
      {"no track", Smf(0, 480, {})},
      {"truncated header", "MThd" + Be32(6) + Be16(0) + Be16(1)},
      {"event cut short", Smf(0, 480, {"MTrk" + Be32(2) + std::string("\x00\x90", 2)})},
      {"data byte first", Smf(0, 480, {Track({{0, std::string("\x40\x40", 2)}})})},
      {"endless delta", Smf(0, 480, {"MTrk" + Be32(5) + std::string("\xFF\xFF\xFF\xFF\x7F", 5)})},
      {"meta longer than track", Smf(0, 480, {"MTrk" + Be32(4) + std::string("\x00\xFF\x01\x7F", 4)})},
  };
  for (const auto& [name, bytes] : cases) {
    plat::MidiFile f;
    std::string error;
    EXPECT_FALSE(plat::ParseMidiFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &f, &error)) << name;
    EXPECT_FALSE(error.empty()) << name;
  }
}

// Files that ordinary players play: each loads with its notes and its length.
TEST(MidiFile, ToleratedHabitsOfOtherWriters) {
  const std::string text("\xFF\x01\x02hi", 5);
  const std::string sysex("\xF0\x03\x7E\x7F\xF7", 5);
  const std::string head = "MThd" + Be32(6) + Be16(0) + Be16(1) + Be16(480);
  const std::string cutBody = Vlq(0) + NoteOn(0, 60) + Vlq(50) + NoteOn(0, 62) + Vlq(10) + std::string("\x90\x40", 2);
  struct Case {
    const char* name;
    std::string bytes;
    size_t notes;
    uint64_t endTick;
  };
  // clang-format off
  const std::vector<Case> cases = {
      {"running status after a meta event",
       Smf(0, 480, {Track({{0, NoteOn(0, 60)}, {10, text}, {10, std::string("\x40\x50", 2)}, {10, kEnd}})}), 2, 30},
      {"running status after a system-exclusive event",
       Smf(0, 480, {Track({{0, NoteOn(0, 60)}, {10, sysex}, {10, std::string("\x41\x50", 2)}, {10, kEnd}})}), 2, 30},
      {"stray system status bytes",
       Smf(0, 480,
           {Track({{0, NoteOn(0, 60)}, {5, "\xF8"}, {5, std::string("\xF2\x01\x02", 3)}, {5, std::string("\x42\x50", 2)}, {10, kEnd}})}),
       2, 25},
      {"no End-of-Track", Smf(0, 480, {Track({{0, NoteOn(0, 60)}, {100, NoteOff(0, 60)}})}), 1, 100},
      {"an unknown chunk", head + "XFIH" + Be32(4) + "abcd" + Track({{0, NoteOn(0, 60)}, {40, kEnd}}), 1, 40},
      {"a track length past the file's end", head + "MTrk" + Be32(1000) + cutBody, 2, 50},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const plat::MidiFile f = Parse(c.bytes);
    const size_t notes =
        static_cast<size_t>(std::count_if(f.events.begin(), f.events.end(), [](const plat::MidiEvent& e) {
          return (e.status & 0xF0) == 0x90 && e.data2 > 0;
        }));
    EXPECT_EQ(notes, c.notes);
    EXPECT_EQ(f.endTick, c.endTick);
  }
}

// ---- sequencing ----

// Records channel messages with the frame they came at.
class RecordingSink : public plat::MidiSink {
 public:
  struct Msg {
    uint64_t frame;
    uint8_t status, d1, d2;
  };
  void Message(uint8_t s, uint8_t a, uint8_t b) override { log.push_back({frames, s, a, b}); }
  void Render(float* out, int n) override {
    std::fill(out, out + n * 2, 0.0f);
    frames += static_cast<uint64_t>(n);
  }
  // Frames of note-ons of note.
  std::vector<uint64_t> NoteOns(int note) const {
    std::vector<uint64_t> r;
    for (const Msg& m : log)
      if ((m.status & 0xF0) == 0x90 && m.d1 == note && m.d2 > 0) r.push_back(m.frame);
    return r;
  }
  bool HasAt(uint64_t frame, uint8_t status, uint8_t d1) const {
    return std::any_of(log.begin(), log.end(),
                       [&](const Msg& m) { return m.frame == frame && m.status == status && m.d1 == d1; });
  }
  uint64_t frames = 0;
  std::vector<Msg> log;
};

constexpr int kMs = 1000;  // one frame per millisecond keeps the numbers readable

struct SeqFixture : ::testing::Test {
  RecordingSink sink;
  plat::Sequencer seq{&sink, kMs};
  std::vector<float> buf;
  // Renders in uneven blocks, as an audio callback would.
  void Run(uint64_t untilFrame) {
    while (seq.frame() < untilFrame) {
      const int n = static_cast<int>(std::min<uint64_t>(untilFrame - seq.frame(), 37));
      buf.resize(static_cast<size_t>(n) * 2);
      seq.Render(buf.data(), n);
    }
  }
};

TEST_F(SeqFixture, TransitionWaitsForTheNextBar) {
  const plat::MidiFile a = Parse(Piece(60, 8, 4, 500000));  // 4/4, 120 bpm: bars of 2 s
  const plat::MidiFile b = Parse(Piece(72, 8, 4, 500000));
  seq.Transition(&a, 60000);  // nothing plays: at once
  EXPECT_EQ(sink.NoteOns(60), (std::vector<uint64_t>{0}));
  Run(1300);
  seq.Transition(&b, 60000);
  EXPECT_EQ(seq.pendingFrame(), 2000u);
  Run(5000);
  EXPECT_EQ(sink.NoteOns(60), (std::vector<uint64_t>{0}));  // a's second bar never starts
  EXPECT_EQ(sink.NoteOns(72), (std::vector<uint64_t>{2000, 4000}));
  EXPECT_TRUE(sink.HasAt(2000, 0xB0, 121));  // controllers reset at the switch
  EXPECT_EQ(seq.playing(), &b);
}

TEST_F(SeqFixture, ThreeFourAtAnotherTempoSwitchesOnItsBarLine) {
  const plat::MidiFile a = Parse(Piece(60, 6, 3, 600000));  // 3/4, 100 bpm: bars of 1.8 s
  const plat::MidiFile b = Parse(Piece(72, 2, 4, 500000));
  seq.PlayNow(&a, 0);
  Run(2000);
  seq.Transition(&b, 0);
  Run(4000);
  EXPECT_EQ(sink.NoteOns(60), (std::vector<uint64_t>{0, 1800}));
  EXPECT_EQ(sink.NoteOns(72), (std::vector<uint64_t>{3600}));
}

TEST_F(SeqFixture, RepeatsPlayThePieceOneTimeMore) {
  const plat::MidiFile a = Parse(Piece(60, 1, 4, 500000));  // 2 s long
  seq.PlayNow(&a, 0);
  Run(7000);
  EXPECT_EQ(sink.NoteOns(60), (std::vector<uint64_t>{0}));
  EXPECT_EQ(seq.playing(), nullptr);
  sink.log.clear();
  seq.PlayNow(&a, 1);
  Run(20000);
  EXPECT_EQ(sink.NoteOns(60), (std::vector<uint64_t>{7000, 9000}));
  EXPECT_EQ(seq.playing(), nullptr);
}

TEST_F(SeqFixture, StopsAndImmediatePlays) {
  const plat::MidiFile a = Parse(Piece(60, 8, 4, 500000));
  const plat::MidiFile b = Parse(Piece(72, 8, 4, 500000));
  const plat::MidiFile c = Parse(Piece(76, 8, 4, 500000));
  seq.PlayNow(&a, 60000);
  Run(500);
  // Stopping everything also drops a pending change.
  seq.Transition(&b, 60000);
  seq.Stop(nullptr);
  EXPECT_TRUE(sink.HasAt(500, 0xB0, 120));  // sound cut at once
  Run(5000);
  EXPECT_TRUE(sink.NoteOns(72).empty());
  EXPECT_EQ(seq.playing(), nullptr);
  // Stopping a pending piece cancels only the change; stopping one that does not play is silent.
  seq.PlayNow(&a, 60000);
  seq.Transition(&b, 60000);
  sink.log.clear();
  seq.Stop(&c);
  EXPECT_TRUE(sink.log.empty());
  Run(5500);
  seq.Stop(&b);
  Run(9000);
  EXPECT_TRUE(sink.NoteOns(72).empty());
  EXPECT_EQ(sink.NoteOns(60), (std::vector<uint64_t>{7000, 9000}));  // events due at a block's end go out then
  // A piece played now replaces the playing one at once and cancels a queued change.
  seq.Transition(&b, 60000);
  seq.PlayNow(&c, 0);
  Run(12000);
  EXPECT_EQ(sink.NoteOns(76), (std::vector<uint64_t>{9000, 11000}));
  EXPECT_TRUE(sink.NoteOns(72).empty());
  // A change to the playing piece restarts it at the next bar.
  sink.log.clear();
  Run(12500);
  seq.Transition(&c, 0);
  Run(14000);
  EXPECT_EQ(sink.NoteOns(76), (std::vector<uint64_t>{13000}));
}

TEST_F(SeqFixture, ChangeQueuedNearTheEndStartsWhenThePieceEnds) {
  // A 2.5 s piece in 4/4: after its only bar line at 2 s the next boundary is its end.
  const plat::MidiFile a = Parse(Smf(0, 480, {Track({{0, NoteOn(0, 60)}, {2400, NoteOff(0, 60)}, {0, kEnd}})}));
  const plat::MidiFile b = Parse(Piece(72, 1, 4, 500000));
  seq.PlayNow(&a, 60000);
  Run(2100);
  seq.Transition(&b, 0);
  Run(3000);
  EXPECT_EQ(sink.NoteOns(72), (std::vector<uint64_t>{2500}));
}

// ---- synthesizer and the whole path ----

TEST(SoundFontSynth, RendersANote) {
  std::string error;
  auto synth = plat::CreateSoundFontSynth(44100, &error);
  ASSERT_NE(synth, nullptr) << error;
  std::vector<float> out(4410 * 2);
  synth->Render(out.data(), 4410);
  EXPECT_LT(*std::max_element(out.begin(), out.end()), 1e-6f);
  synth->Message(0x90, 60, 110);
  synth->Render(out.data(), 4410);
  float peak = 0;
  for (float v : out) peak = std::max(peak, std::fabs(v));
  EXPECT_GT(peak, 0.01f);
}

TEST(SoundFontSynth, BlockSizesDoNotChangeTheSound) {
  // The synthesizer runs at a lower rate and is interpolated up; how the output is cut into
  // blocks must not show in it.
  std::string error;
  auto whole = plat::CreateSoundFontSynth(44100, &error);
  auto pieces = plat::CreateSoundFontSynth(44100, &error);
  ASSERT_TRUE(whole && pieces) << error;
  for (auto* s : {whole.get(), pieces.get()}) {
    s->Message(0xC0, 73, 0);
    s->Message(0x90, 69, 100);
  }
  const int frames = 6000;
  std::vector<float> a(frames * 2), b(frames * 2);
  whole->Render(a.data(), frames);
  const int sizes[] = {1, 7, 37, 2, 1024, 3};
  for (int done = 0, k = 0; done < frames; ++k) {
    const int n = std::min(sizes[k % 6], frames - done);
    pieces->Render(b.data() + done * 2, n);
    done += n;
  }
  float maxStep = 0, peak = 0;
  for (int i = 0; i < frames * 2; ++i) {
    ASSERT_EQ(a[i], b[i]) << "sample " << i;
    peak = std::max(peak, std::fabs(a[i]));
    if (i >= 2) maxStep = std::max(maxStep, std::fabs(a[i] - a[i - 2]));
  }
  EXPECT_GT(peak, 0.01f);
  EXPECT_LT(maxStep, peak * 0.5f);  // a 440 Hz tone moves little from one frame to the next
}

TEST(MusicPerformance, PlaysThroughTheMixerWithoutADevice) {
  plat::SetOfflineAudioForTests(44100);
  plat::SoundDevice* device = plat::CreateSoundDevice();
  ASSERT_NE(device, nullptr);
  EXPECT_FALSE(plat::AudioOutputOpen());
  plat::MusicPerformance* perf = plat::CreateMusicPerformance();
  ASSERT_TRUE(perf->Init(device));
  ASSERT_TRUE(perf->AddPort());
  const std::string dir = harness::ScratchDir("midi-performance");
  const std::string path = dir + "/piece.mid";
  harness::WriteFile(path, Piece(60, 2, 4, 500000));
  plat::MusicLoader* loader = plat::CreateMusicLoader();
  EXPECT_EQ(loader->LoadSegment(dir + "/none.mid"), nullptr);
  plat::MusicSegment* seg = loader->LoadSegment(path);
  ASSERT_NE(seg, nullptr);
  std::vector<int16_t> out(4410 * 2);
  auto peak = [&] {
    device->mixer().Render(out.data(), 4410);
    int p = 0;
    for (int16_t v : out) p = std::max(p, std::abs(static_cast<int>(v)));
    return p;
  };
  EXPECT_EQ(peak(), 0);
  seg->SetRepeats(0);
  perf->PlaySegment(seg);
  EXPECT_GT(peak(), 100);
  EXPECT_EQ(perf->sequencer()->playing(), &seg->file());
  seg->Release();  // forgets it while it plays
  EXPECT_EQ(perf->sequencer()->playing(), nullptr);
  perf->Stop(nullptr);
  perf->CloseDown();
  perf->Release();
  loader->Release();
  device->Release();
  plat::SetOfflineAudioForTests(0);
}

}  // namespace
