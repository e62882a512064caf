// Start-up with the sound option: devices, the loading of waves and music, and their boxes.
#include <gtest/gtest.h>

#include <string>

#include "engine/music.h"
#include "engine/sound.h"
#include "harness/game_run.h"
#include "platform/wave_buffer.h"

namespace {

std::string Le32(uint32_t v) { return {char(v & 0xFF), char(v >> 8 & 0xFF), char(v >> 16 & 0xFF), char(v >> 24)}; }

std::string Wave() {
  const std::string fmt = std::string("fmt ") + Le32(16) + std::string("\x01\x00\x01\x00", 4) + Le32(22050) + Le32(44100) +
                          std::string("\x02\x00\x10\x00", 4);
  const std::string data = std::string("data") + Le32(8) + std::string(8, '\x10');
  return "RIFF" + Le32(static_cast<uint32_t>(4 + fmt.size() + data.size())) + "WAVE" + fmt + data;
}

std::string Midi() {
  const std::string track("\x00\x90\x3C\x40\x83\x60\x80\x3C\x00\x00\xFF\x2F\x00", 13);
  return std::string("MThd\x00\x00\x00\x06\x00\x00\x00\x01\x01\xE0", 14) + "MTrk" + std::string("\x00\x00\x00", 3) +
         char(track.size()) + track;
}

// A data folder with every sound and piece, and the sound option set to value.
std::string DataDir(const std::string& name, int option) {
  const std::string dir = harness::ScratchDir(name);
  harness::WriteFile(dir + "/dat/opt.dat", "[option]\nsound=" + std::to_string(option) + "\n");
  for (const char* f : kWaveFiles) harness::WriteFile(dir + "/" + f, Wave());
  for (const char* f : kMidiFiles) harness::WriteFile(dir + "/" + f, Midi());
  return dir;
}

harness::RunResult RunAndQuit(const std::string& dir) {
  harness::RunSpec spec;
  spec.dir = dir;
  spec.atFrame.insert({2, [](harness::Context& c) {
                         c.Save("output", plat::AudioOutputOpen() ? "open" : "closed");
                         c.Save("music", gMusicPerformance ? "yes" : "no");
                         PlaySound(3);
                         PlayMusic(4, 60000);
                         PlayMusicNow(0, 0);
                         StopMusic(24);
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
  for (int option : {0, 2}) {
    const std::string dir = harness::ScratchDir("sound-off");
    harness::WriteFile(dir + "/dat/opt.dat", "[option]\nsound=" + std::to_string(option) + "\n");
    const auto r = RunAndQuit(dir);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.boxes.empty());
    EXPECT_EQ(r.saved.at("output"), "closed");
    EXPECT_EQ(r.saved.at("music"), "no");
  }
}

struct FailCase {
  const char* name;
  const char* file;      // removed or spoilt
  bool spoil;            // written with junk instead of removed
  const char* lowerBox;  // empty caption
  const char* box;       // caption "警告"
};

TEST(SoundStartup, MissingOrBadFilesEndStartUpWithTheirBoxes) {
  const FailCase cases[] = {
      {"missing wave", "wave/step2.wav", false, "ファイルオープンに失敗", "waveの読みこみに失敗しました。"},
      {"wave without data", "wave/Lattack.wav", true, "WAVEファイルとして認識できません", "waveの読みこみに失敗しました。"},
      {"missing midi", "midi/event9.mid", false, "GetObject失敗", "midiの読みこみに失敗しました。"},
      {"unreadable midi", "midi/castle.mid", true, "GetObject失敗", "midiの読みこみに失敗しました。"},
  };
  for (const FailCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string dir = DataDir("sound-fail", 1);
    const std::string path = dir + "/" + c.file;
    if (c.spoil) harness::WriteFile(path, "junk");
    else std::remove(path.c_str());
    harness::RunSpec spec;
    spec.dir = dir;
    const auto r = harness::RunGame(spec);
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.frames, 0u);
    ASSERT_EQ(r.boxes.size(), 2u);
    EXPECT_EQ(r.boxes[0].text, c.lowerBox);
    EXPECT_EQ(r.boxes[0].caption, "");
    EXPECT_EQ(r.boxes[1].text, c.box);
    EXPECT_EQ(r.boxes[1].caption, "警告");
  }
}

}  // namespace
