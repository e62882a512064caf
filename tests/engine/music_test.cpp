// The game's music calls: their guards, ids, and what reaches the sequencer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/music.h"
#include "engine/options.h"
#include "engine/sound.h"
#include "harness/game_run.h"
#include "harness/midi_fixture.h"
#include "platform/message_box.h"
#include "platform/music.h"
#include "platform/wave_buffer.h"
#include "platform/testing.h"

namespace {

// One bar of 4/4 at 120 bpm holding note 60.
std::string OneBar() {
  using namespace harness::smf;
  return Smf(0, 480, {Track({{0, NoteOn(0, 60, 64)}, {1920, NoteOff(0, 60)}, {0, kEnd}})});
}

class MusicTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = harness::ScratchDir("music-calls");
    for (const char* f : kMidiFiles) harness::WriteFile(dir_ + "/" + f, OneBar());
    gOptions.sound = 1;
    plat::SetOfflineAudioForTests(44100);
    ASSERT_TRUE(InitDirectSound(true));
    ASSERT_EQ(InitDirectMusic(), 1);
    for (int id = 0; id < kMidiCount; ++id)
      ASSERT_EQ(LoadMidiSegment(&gMidiSegments[id], (dir_ + "/" + kMidiFiles[id]).c_str()), 1);
    plat::ClearRecordedBoxes();
  }
  void TearDown() override {
    ShutdownDirectMusic();
    ReleaseSounds();
    plat::SetOfflineAudioForTests(0);
    gOptions.sound = 0;
  }
  // Lets the mixer take the posted commands and play seconds of audio.
  void Play(double seconds) {
    std::vector<int16_t> out(1024 * 2);
    for (int n = static_cast<int>(seconds * 44100); n > 0; n -= 1024)
      gDirectSound->mixer().Render(out.data(), std::min(n, 1024));
  }
  const plat::MidiFile* Playing() { return gMusicPerformance->sequencer()->playing(); }
  const plat::MidiFile* Piece(int id) { return &gMidiSegments[id]->file(); }
  std::string dir_;
};

TEST_F(MusicTest, PlayNowTransitionAndStopAll) {
  PlayMusicNow(3, 0);
  Play(0.1);
  EXPECT_EQ(Playing(), Piece(3));
  PlayMusic(4, 60000);
  Play(0.1);
  EXPECT_EQ(Playing(), Piece(3));  // waits for the bar line at 2 s
  EXPECT_EQ(gMusicPerformance->sequencer()->pending(), Piece(4));
  Play(2.0);
  EXPECT_EQ(Playing(), Piece(4));
  EXPECT_EQ(gMidiSegments[4]->repeats(), 60000u);
  StopMusic(5);  // not playing: nothing changes
  Play(0.1);
  EXPECT_EQ(Playing(), Piece(4));
  StopMusic(kStopAllMusic);
  Play(0.1);
  EXPECT_EQ(Playing(), nullptr);
  // Once means once: the piece ends after its one bar.
  PlayMusicNow(3, 0);
  Play(2.2);
  EXPECT_EQ(Playing(), nullptr);
  EXPECT_TRUE(plat::RecordedBoxes().empty());
}

TEST_F(MusicTest, OptionZeroIgnoresEveryCall) {
  gOptions.sound = 0;
  PlayMusicNow(1, 0);
  PlayMusic(2, 0);
  Play(0.1);
  EXPECT_EQ(Playing(), nullptr);
  gOptions.sound = 2;  // passes the option test; music plays only when the performance exists
  PlayMusicNow(1, 0);
  Play(0.1);
  EXPECT_EQ(Playing(), Piece(1));
  PlayMusicNow(25, 0);  // outside the table
  PlayMusicNow(-1, 0);
  PlayMusic(kStopAllMusic, 0);  // the empty slot plays nothing
  Play(0.1);
  EXPECT_EQ(Playing(), Piece(1));
}

TEST_F(MusicTest, ShutdownReleasesEverythingOnce) {
  PlayMusicNow(0, 60000);
  Play(0.1);
  ShutdownDirectMusic();
  EXPECT_EQ(gMusicPerformance, nullptr);
  EXPECT_EQ(gMusicComposer, nullptr);
  EXPECT_EQ(gMusicLoader, nullptr);
  for (plat::MusicSegment* s : gMidiSegments) EXPECT_EQ(s, nullptr);
  PlayMusicNow(0, 0);  // no performance: nothing
  StopMusic(kStopAllMusic);
  Play(0.1);
  ShutdownDirectMusic();
}

TEST(MusicInit, WithoutSoundDeviceInitFails) {
  plat::ClearRecordedBoxes();
  ASSERT_EQ(gDirectSound, nullptr);
  EXPECT_EQ(InitDirectMusic(), 0);
  ASSERT_EQ(plat::RecordedBoxes().size(), 1u);
  EXPECT_EQ(plat::RecordedBoxes()[0].text, "Init失敗");
  EXPECT_EQ(plat::RecordedBoxes()[0].caption, "");
  EXPECT_NE(gMusicPerformance, nullptr);  // left for the shutdown
  ShutdownDirectMusic();
  EXPECT_EQ(gMusicPerformance, nullptr);
  EXPECT_EQ(gMusicComposer, nullptr);
}

TEST_F(MusicTest, LoadFailureShowsGetObjectBox) {
  harness::WriteFile(dir_ + "/bad.mid", "MThd");
  plat::MusicSegment* seg = nullptr;
  EXPECT_EQ(LoadMidiSegment(&seg, (dir_ + "/bad.mid").c_str()), 0);
  EXPECT_EQ(seg, nullptr);
  ASSERT_EQ(plat::RecordedBoxes().size(), 1u);
  EXPECT_EQ(plat::RecordedBoxes()[0].text, "GetObject失敗");
}

}  // namespace
