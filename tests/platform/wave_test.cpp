// Wave files into sound buffers, and what the mixer makes of them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/options.h"
#include "engine/sound.h"
#include "harness/game_run.h"
#include "harness/riff_fixture.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "platform/wave_buffer.h"
#include "platform/testing.h"

namespace {

// Serves as both the device rate and the default file rate, so a rendered frame equals one source
// sample and the tests can compare exact values.
constexpr int kRate = 22050;

using namespace harness::riff;

// Adds default arguments to the fixture's builder. The qualified call is needed: a plain Fmt16
// here would find this function and call itself.
std::string Fmt16(uint16_t channels = 1, uint16_t bits = 16, uint32_t rate = kRate, uint16_t tag = 1) {
  return harness::riff::Fmt16(channels, bits, rate, tag);
}
// The 16 format bytes followed by an extension size of zero.
std::string Fmt18() { return Chunk("fmt ", FmtBody(1, 1, kRate, 16) + Le16(0)); }
std::string Fmt40(bool pcmSubFormat) {
  // The two identifiers differ in their first byte only. The explicit length 16 keeps the zero
  // bytes, at which a plain literal conversion would stop.
  std::string guid = pcmSubFormat ? std::string("\x01\x00\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 16)
                                  : std::string("\x03\x00\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 16);
  // The extension size 22 covers what follows it: 2 + 4 + 16 bytes.
  return Chunk("fmt ", FmtBody(0xFFFE, 1, kRate, 16) + Le16(22) + Le16(16) + Le32(4) + guid);
}
// The cast to unsigned keeps the bit pattern, so -2 is written as 0xFFFE.
std::string Samples16(const std::vector<int16_t>& s) {
  std::string out;
  for (int16_t v : s) out += Le16(static_cast<uint16_t>(v));
  return out;
}
// Counts up from 1, so a rendered value tells which sample it is and can't be mistaken for
// silence.
std::vector<int16_t> Ramp(int n, int from = 1) {
  std::vector<int16_t> s;
  for (int i = 0; i < n; ++i) s.push_back(static_cast<int16_t>(from + i));
  return s;
}
std::string Data(const std::vector<int16_t>& s) { return Chunk("data", Samples16(s)); }

// Sets up sound output that runs only when a test asks the mixer for frames, which makes the
// results independent of time. Buffers live in the global slots and are freed in TearDown, so a
// test needn't release what it loads through Load.
class WaveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = harness::ScratchDir(std::string("wave-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    gOptions.sound = 1;
    // Chosen before InitDirectSound, so that the output it sets up is the offline one, driven by
    // Render.
    plat::SetOfflineAudioForTests(kRate);
    ASSERT_TRUE(InitDirectSound(true));
    plat::ClearRecordedBoxes();
  }
  void TearDown() override {
    // Sounds go first, while the offline mode they were created under is still set.
    ReleaseSounds();
    plat::SetOfflineAudioForTests(0);
    gOptions.sound = 0;
  }
  std::string Write(const std::string& name, const std::string& bytes) {
    const std::string path = dir_ + "/" + name;
    harness::WriteFile(path, bytes);
    return path;
  }
  // Fills the global slot that PlaySound(id) later plays from; ids must lie within gWaveBuffers.
  bool Load(int id, const std::string& bytes) {
    return LoadWave(Write("w" + std::to_string(id) + ".wav", bytes).c_str(), &gWaveBuffers[id]);
  }
  // Renders frames of the mix; returns the left channel (the right one is checked equal).
  std::vector<int> Render(int frames) {
    // The filler 12345 exposes frames the mixer leaves unwritten, since silence has to be written
    // as zeros.
    std::vector<int16_t> out(static_cast<size_t>(frames) * 2, 12345);
    gDirectSound->mixer().Render(out.data(), frames);
    std::vector<int> left;
    for (int i = 0; i < frames; ++i) {
      // Holds for mono sources only, so the stereo test reads the mixer directly.
      EXPECT_EQ(out[i * 2], out[i * 2 + 1]) << "frame " << i;
      left.push_back(out[i * 2]);
    }
    return left;
  }
  std::string dir_;
};

// One file image and the message box it should raise. The bytes are a std::string because wave
// data contains zeros.
struct LoadCase {
  const char* name;
  std::string bytes;
  const char* box;  // nullptr: loads
};

TEST_F(WaveTest, LoadCasesShowTheirBoxes) {
  const std::string pcm = Data(Ramp(8));
  // clang-format off
  const std::vector<LoadCase> cases = {
      {"fmt 16 bytes", Riff("WAVE", Fmt16() + pcm), nullptr},
      {"fmt 18 bytes", Riff("WAVE", Fmt18() + pcm), nullptr},
      {"fmt 40 bytes, extensible PCM", Riff("WAVE", Fmt40(true) + pcm), nullptr},
      {"8-bit stereo", Riff("WAVE", Fmt16(2, 8) + Chunk("data", "\x80\x80\x90\x70")), nullptr},
      {"odd chunk before data", Riff("WAVE", Fmt16() + Chunk("junk", "abc") + pcm), nullptr},
      {"list chunk before fmt", Riff("WAVE", Chunk("LIST", "INFOxyz") + Fmt16() + pcm), nullptr},
      {"junk chunk before RIFF", Chunk("junk", "12345") + Riff("WAVE", Fmt16() + pcm), nullptr},
      {"not RIFF", "RIFX" + Le32(4) + "WAVE", "WAVEファイルとして認識できません"},
      {"RIFF of another form", Riff("AVI ", Fmt16() + pcm), "WAVEファイルとして認識できません"},
      {"empty file", "", "WAVEファイルとして認識できません"},
      {"no fmt", Riff("WAVE", pcm), "FMTチャンクが見つかりません"},
      {"fmt cut off by the end of the file",
       "RIFF" + Le32(100) + "WAVE" + "fmt " + Le32(16) + "\x01\x00\x01\x00", "FMTチャンクの読み込みに失敗しました"},
      {"data before fmt", Riff("WAVE", pcm + Fmt16()), "DATAチャンクがみつかりません"},
      {"no data", Riff("WAVE", Fmt16() + Chunk("junk", "abcd")), "DATAチャンクがみつかりません"},
      {"data outside the RIFF chunk", Riff("WAVE", Fmt16()) + pcm, "DATAチャンクがみつかりません"},
      {"short data", Riff("WAVE", Fmt16() + "data" + Le32(1000) + Samples16(Ramp(5))),
       "DATAチャンクの読み込みに失敗しました"},
      {"huge declared data", Riff("WAVE", Fmt16() + "data" + Le32(0xFFFFFFF0u) + Samples16(Ramp(5))),
       "DATAチャンクの読み込みに失敗しました"},
      // The declared size is checked against the bytes left before anything is allocated.
      {"data declared to the last byte", Riff("WAVE", Fmt16() + "data" + Le32(10) + Samples16(Ramp(5))), nullptr},
      {"data declared one byte past the end", Riff("WAVE", Fmt16() + "data" + Le32(11) + Samples16(Ramp(5))),
       "DATAチャンクの読み込みに失敗しました"},
      {"non-PCM tag", Riff("WAVE", Fmt16(1, 16, kRate, 2) + pcm), "DSOFFBUFFERの作成に失敗しました"},
      {"extensible, float sub-format", Riff("WAVE", Fmt40(false) + pcm), "DSOFFBUFFERの作成に失敗しました"},
      {"extensible cut to 18 bytes", Riff("WAVE", Chunk("fmt ", FmtBody(0xFFFE, 1, kRate, 16) + Le16(22)) + pcm),
       "DSOFFBUFFERの作成に失敗しました"},
      {"empty data", Riff("WAVE", Fmt16() + Chunk("data", "")), "DSOFFBUFFERの作成に失敗しました"},
      {"24-bit samples", Riff("WAVE", Fmt16(1, 24) + Chunk("data", "123456")), "DSOFFBUFFERの作成に失敗しました"},
  };
  // clang-format on
  for (const LoadCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Boxes pile up across calls, and the count of exactly one below depends on starting from
    // none.
    plat::ClearRecordedBoxes();
    plat::SoundBuffer* buffer = nullptr;
    const bool ok = LoadWave(Write("case.wav", c.bytes).c_str(), &buffer);
    // Success and a box exclude each other: a failed load must show its message, a good one must
    // stay quiet.
    EXPECT_EQ(ok, c.box == nullptr);
    const auto& boxes = plat::RecordedBoxes();
    if (c.box) {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].text, c.box);
      EXPECT_EQ(boxes[0].caption, "");
      EXPECT_EQ(boxes[0].flags, plat::kBoxTopmost);
    } else {
      EXPECT_TRUE(boxes.empty());
      EXPECT_NE(buffer, nullptr);
    }
    // These buffers sit outside the global slots, so TearDown would not free them.
    if (buffer) buffer->Release();
  }
  plat::ClearRecordedBoxes();
  plat::SoundBuffer* buffer = nullptr;
  EXPECT_FALSE(LoadWave((dir_ + "/missing.wav").c_str(), &buffer));
  ASSERT_EQ(plat::RecordedBoxes().size(), 1u);
  EXPECT_EQ(plat::RecordedBoxes()[0].text, "ファイルオープンに失敗");
}

TEST_F(WaveTest, PrimingIsSilentAndPlaySoundRestartsWithoutOverlap) {
  ASSERT_TRUE(Load(2, Riff("WAVE", Fmt16() + Chunk("junk", "abc") + Data(Ramp(20)))));
  // Loading alone must not be heard; the samples begin at 1, so any leak would show.
  EXPECT_EQ(Render(4), (std::vector<int>{0, 0, 0, 0}));
  PlaySound(2);
  EXPECT_EQ(Render(5), (std::vector<int>{1, 2, 3, 4, 5}));
  PlaySound(2);  // cut off and restarted from the start
  EXPECT_EQ(Render(3), (std::vector<int>{1, 2, 3}));
  // Played once to the end, then silence.
  const std::vector<int> rest = Render(20);
  // Three of the 20 samples were rendered since the restart, leaving 17: index 16 holds the last
  // value, 20, and index 17 is the first silent frame.
  EXPECT_EQ(rest[16], 20);
  EXPECT_EQ(rest[17], 0);
  EXPECT_EQ(rest[19], 0);
}

TEST_F(WaveTest, SoundsMixAndSaturate) {
  ASSERT_TRUE(Load(2, Riff("WAVE", Fmt16() + Data({20000, -20000, 100, 5}))));
  ASSERT_TRUE(Load(3, Riff("WAVE", Fmt16() + Data({20000, -20000, -300, 5}))));
  PlaySound(2);
  PlaySound(3);
  // 20000 + 20000 = 40000 is clamped to 32767 and its negative to -32768 instead of wrapping; 100
  // - 300 = -200 and 5 + 5 = 10 pass unchanged. The fifth frame lies past both sounds.
  EXPECT_EQ(Render(5), (std::vector<int>{32767, -32768, -200, 10, 0}));
}

TEST_F(WaveTest, EightBitStereoAndOtherRatesAreConverted) {
  // 8-bit unsigned: 0x80 is silence; left and right differ.
  ASSERT_TRUE(Load(4, Riff("WAVE", Fmt16(2, 8) + Chunk("data", std::string("\xFF\x00\x00\xFF\x80\x80", 6)))));
  PlaySound(4);
  std::vector<int16_t> out(8);
  gDirectSound->mixer().Render(out.data(), 4);
  // Each byte becomes (value - 0x80) * 256: 0xFF gives 127 * 256 = 32512 and 0x00 gives -32768.
  // The source has three frames, so the fourth is silent.
  EXPECT_EQ(out, (std::vector<int16_t>{32512, -32768, -32768, 32512, 0, 0, 0, 0}));
  // Half the device rate: each source frame spans two device frames, interpolated.
  ASSERT_TRUE(Load(5, Riff("WAVE", Fmt16(1, 16, kRate / 2) + Data({0, 1000, 2000}))));
  PlaySound(5);
  // 500 and 1500 are midpoints between neighbouring samples. Past the last sample there is nothing
  // to blend with, and the sixth frame is zero rather than a fade.
  EXPECT_EQ(Render(6), (std::vector<int>{0, 500, 1000, 1500, 2000, 0}));
}

TEST_F(WaveTest, SoundOptionOtherThanOneIsSilent) {
  ASSERT_TRUE(Load(2, Riff("WAVE", Fmt16() + Data({700, 700}))));
  for (int option : {0, 2}) {
    gOptions.sound = option;
    // A call made while the option is off is dropped, not kept: after the option returns to 1,
    // playback starts only with the next PlaySound.
    PlaySound(2);
    EXPECT_EQ(Render(2), (std::vector<int>{0, 0})) << "option " << option;
  }
  gOptions.sound = 1;
  PlaySound(2);
  EXPECT_EQ(Render(2), (std::vector<int>{700, 700}));
  PlaySound(19);  // the empty slot
  // An index below the array must be ignored just like a slot without a buffer.
  PlaySound(-1);
  EXPECT_EQ(Render(1), (std::vector<int>{0}));
}

TEST_F(WaveTest, ReleaseClearsEverything) {
  ASSERT_TRUE(Load(0, Riff("WAVE", Fmt16() + Data(Ramp(4)))));
  PlaySound(0);
  ReleaseSounds();
  EXPECT_EQ(gDirectSound, nullptr);
  EXPECT_EQ(gPrimarySoundBuffer, nullptr);
  for (plat::SoundBuffer* b : gWaveBuffers) EXPECT_EQ(b, nullptr);
  PlaySound(0);  // nothing left to play
  // Releasing twice must do no harm; TearDown calls it once more after this.
  ReleaseSounds();
}

}  // namespace

namespace {

// With a running output (the dummy driver under test), commands and releases race the
// audio thread; nothing may be lost or read after it is freed.
TEST(WaveOutput, RunningDeviceTakesCommandsAndReleases) {
  // This test doesn't use the fixture, so no offline mode is set and InitDirectSound opens an
  // actual output with its own thread.
  gOptions.sound = 1;
  if (!InitDirectSound(true)) GTEST_SKIP() << "no audio output here";
  EXPECT_TRUE(plat::AudioOutputOpen());
  const std::string dir = harness::ScratchDir("wave-output");
  harness::WriteFile(dir + "/a.wav", Riff("WAVE", Fmt16() + Data(Ramp(2000))));
  ASSERT_TRUE(LoadWave((dir + "/a.wav").c_str(), &gWaveBuffers[0]));
  // The 2000 samples last about 90 ms, far longer than one pass, so nearly every call restarts a
  // sound that is still playing. The sleep on each hundredth pass gives the audio thread room to
  // run in between.
  for (int i = 0; i < 3000; ++i) {
    PlaySound(0);
    if (i % 100 == 0) plat::Sleep(1);
  }
  // Called straight after the last play, so the buffer is likely to be in use by the mixer when it
  // is released.
  ReleaseSounds();
  EXPECT_FALSE(plat::AudioOutputOpen());
  gOptions.sound = 0;
}

}  // namespace
