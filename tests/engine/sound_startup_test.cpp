// Start-up with the sound option: devices, the loading of waves and music, and their boxes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/music.h"
#include "engine/sound.h"
#include "harness/game_run.h"
#include "harness/midi_fixture.h"
#include "harness/riff_fixture.h"
#include "platform/wave_buffer.h"
#include "platform/testing.h"

namespace {

// Eight bytes of 16-bit mono sound at 22050 Hz.
std::string Wave() {
  using namespace harness::riff;
  return Riff("WAVE", Fmt16(1, 16, 22050) + Chunk("data", std::string(8, '\x10')));
}

// One beat of note 60.
std::string Midi() {
  using namespace harness::smf;
  // At 480 ticks to the beat, the note-off comes 480 ticks after the note-on, and the track ends
  // at once after it.
  return Smf(0, 480, {Track({{0, NoteOn(0, 60, 64)}, {480, NoteOff(0, 60)}, {0, kEnd}})});
}

// A data folder with every sound and piece, and the sound option set to value.
std::string DataDir(const std::string& name, int option) {
  // The folder is complete, so a test that wants a failure damages a single file afterwards and
  // knows the cause of what follows.
  const std::string dir = harness::ScratchDir(name);
  harness::LinkStandInPictures(dir);
  harness::WriteFile(dir + "/dat/opt.dat", "[option]\nsound=" + std::to_string(option) + "\n");
  for (const char* f : kWaveFiles) harness::WriteFile(dir + "/" + f, Wave());
  for (const char* f : kMidiFiles) harness::WriteFile(dir + "/" + f, Midi());
  return dir;
}

harness::RunResult RunAndQuit(const std::string& dir) {
  harness::RunSpec spec;
  spec.dir = dir;
  // The same calls run with sound on and off. With it off there is no output or performance behind
  // them, and they must still let the game reach a normal exit. The two states are saved here
  // because they can only be read while the game runs.
  spec.atFrame.insert({2, [](harness::Context& c) {
                         c.Save("output", plat::AudioOutputOpen() ? "open" : "closed");
                         c.Save("music", gMusicPerformance ? "yes" : "no");
                         PlaySound(3);
                         PlayMusic(4, 60000);
                         PlayMusicNow(0, 0);
                         StopMusic(24);
                         // Escape ends the run; the tests then expect exit code 0.
                         c.KeyDown(plat::kVkEscape);
                       }});
  return harness::RunGame(spec);
}

TEST(SoundStartup, SoundOptionOneBringsUpSoundAndMusic) {
  const auto r = RunAndQuit(DataDir("sound-on", 1));
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_TRUE(r.boxes.empty());
  EXPECT_EQ(r.saved.at("output"), "open");
  EXPECT_EQ(r.saved.at("music"), "yes");
}

TEST(SoundStartup, OtherOptionsOpenNothingAndNeedNoFiles) {
  // 2 shows that sound needs the value 1, not just any value but 0. No wave or music file is
  // written here, so an attempt to load one would end in a box and fail the test.
  for (int option : {0, 2}) {
    const std::string dir = harness::ScratchDir("sound-off");
    harness::LinkStandInPictures(dir);
    harness::WriteFile(dir + "/dat/opt.dat", "[option]\nsound=" + std::to_string(option) + "\n");
    const auto r = RunAndQuit(dir);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.boxes.empty());
    EXPECT_EQ(r.saved.at("output"), "closed");
    EXPECT_EQ(r.saved.at("music"), "no");
  }
}

TEST(SoundStartup, NoSoundDeviceEndsStartUpWithTheSoundBox) {
  harness::RunSpec spec;
  spec.dir = DataDir("sound-no-device", 1);
  // An audio driver that does not exist: no device can open, as on a machine without one.
  spec.beforeStart = [] { setenv("SDL_AUDIODRIVER", "no-such-driver", 1); };
  const auto r = harness::RunGame(spec);
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.frames, 0u);
  ASSERT_EQ(r.boxes.size(), 1u);
  EXPECT_EQ(r.boxes[0].text, "DirectSoundの初期化に失敗しました。");
  EXPECT_EQ(r.boxes[0].caption, "警告");
  EXPECT_EQ(r.boxes[0].flags, plat::kBoxTopmost);
}

// One way to damage a complete data folder, with the two boxes expected in the order they appear.
struct FailCase {
  const char* name;
  const char* file;      // removed or spoilt
  bool spoil;            // written with junk instead of removed
  const char* lowerBox;  // empty caption
  const char* box;       // caption "警告"
};

// Each case expects two boxes: first the loader's own, with an empty caption, then the start-up's,
// with the warning caption. A wave that cannot be opened and one that cannot be understood differ
// in the first box, while both music cases share the same text.
TEST(SoundStartup, MissingOrBadFilesEndStartUpWithTheirBoxes) {
  // clang-format off
  const FailCase cases[] = {
      {"missing wave", "wave/step2.wav", false, "ファイルオープンに失敗", "waveの読みこみに失敗しました。"},
      {"wave without data", "wave/Lattack.wav", true, "WAVEファイルとして認識できません", "waveの読みこみに失敗しました。"},
      {"missing midi", "midi/event9.mid", false, "GetObject失敗", "midiの読みこみに失敗しました。"},
      {"unreadable midi", "midi/castle.mid", true, "GetObject失敗", "midiの読みこみに失敗しました。"},
  };
  // clang-format on
  for (const FailCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Writes every file again, which repairs what the case before removed or spoilt.
    const std::string dir = DataDir("sound-fail", 1);
    const std::string path = dir + "/" + c.file;
    // The file still opens, but four bytes of text hold no RIFF or MIDI header, so the failure
    // comes from reading the contents.
    if (c.spoil) harness::WriteFile(path, "junk");
    else std::remove(path.c_str());
    harness::RunSpec spec;
    spec.dir = dir;
    const auto r = harness::RunGame(spec);
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.frames, 0u);
    // An ASSERT, because the lines below index both boxes.
    ASSERT_EQ(r.boxes.size(), 2u);
    EXPECT_EQ(r.boxes[0].text, c.lowerBox);
    EXPECT_EQ(r.boxes[0].caption, "");
    EXPECT_EQ(r.boxes[1].text, c.box);
    EXPECT_EQ(r.boxes[1].caption, "警告");
  }
}

}  // namespace
