// Runs the real game start-up and loop in a child process with a driven clock and scripted
// input, and reports what it showed and how it ended.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/audio_record.h"
#include "platform/input.h"
#include "platform/message_box.h"
#include "platform/testing.h"

namespace harness {

// Handed to scripted steps; runs inside the game process.
class Context {
 public:
  uint64_t sample = 0;  // keyboard samples so far (pad polls)
  uint64_t frame = 0;   // frame calls so far
  uint32_t now = 0;     // virtual milliseconds
  void Hold(int vk) { plat::SetTestKey(vk, true); }
  void Release(int vk) { plat::SetTestKey(vk, false); }
  // A key-down message to the window, as a key press sends.
  void KeyDown(int vk);
  // Keeps bytes for the test to read in RunResult::saved.
  void Save(const std::string& name, const std::string& bytes);
  // Keeps the back buffer's pixels under name (see BackBufferImage); false without one.
  bool SaveBackBuffer(const std::string& name);
  std::map<std::string, std::string> saved;
};

using Step = std::function<void(Context&)>;

struct RunSpec {
  std::string dir;              // current directory of the game (the data folder)
  uint32_t msPerClockRead = 1;  // each clock read advances the virtual clock
  uint32_t startMs = 1000;
  uint32_t maxVirtualMs = 10 * 60 * 1000;  // then the run is stopped
  std::multimap<uint64_t, Step> atSample;  // before keyboard-state read number n (pad polls, the F check)
  std::multimap<uint64_t, Step> atFrame;   // after the frame call with this index (0-based)
  Step everyFrame;                         // after every frame call, after the atFrame steps
  bool recordAudio = false;                // keep the sound and music calls in RunResult::audio
  std::function<void()> beforeStart;       // in the game process, before start-up
  Step afterRun;                           // in the game process, after the loop has ended
  bool useTestJoystick = true;             // tests never see a real pad unless they ask
  plat::TestJoystick joystick;
  std::string lockName;  // default: unique per run
};

struct RunResult {
  int exitCode = -1;
  bool timedOut = false;
  bool leaked = false;  // sanitizer builds: the leak check found memory still held at exit
  int signal = 0;       // non-zero when the game process died of a signal
  std::vector<plat::BoxRecord> boxes;
  std::map<std::string, std::string> saved;
  uint64_t frames = 0;
  uint64_t samples = 0;
  uint32_t endMs = 0;
  std::vector<AudioCall> audio;
};

RunResult RunGame(const RunSpec& spec);

// What a step kept under key, or "(not reached)".
std::string Saved(const RunResult& r, const std::string& key);
// The run ended as ESC ends it: no signal, no timeout, exit 0, no box, no leak, and no scene
// object left (kept under "objects" by the run's afterRun step).
void ExpectCleanEnd(const RunResult& r);

// A back buffer saved by Context::SaveBackBuffer: RGB565 pixels, row after row.
struct BackBufferImage {
  int width = 0, height = 0;
  std::vector<uint16_t> pixels;
  uint16_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};
// Decodes a saved back buffer; false when the bytes are not one.
bool DecodeBackBuffer(const std::string& bytes, BackBufferImage& out);
// A saved back buffer as a 24-bit BMP file, for looking at a frame a test kept.
std::string Bmp24(const BackBufferImage& image);

// A fresh empty folder for one test.
std::string ScratchDir(const std::string& name);
void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);
// Folder with the generated stand-in data (made once per build).
std::string StandInData();
// A fresh folder for one test that reads the stand-in data's models, pictures, sounds and
// music and has its own options file and empty save and combo folders. The folders named in
// copied ("obj", "pic", ...) are private copies the test may change.
std::string StandInCopy(const std::string& name, const std::vector<std::string>& copied = {});
// Links the stand-in data's "pic" folder into dir, so that the title can show itself in a
// folder a test filled with files of its own.
void LinkStandInPictures(const std::string& dir);
// StandInCopy as copied from a system that upper-cased every name: all folders and files
// (the options file and the save and combo folders too) are private copies named in capitals.
std::string UpperCasedStandInCopy(const std::string& name);

}  // namespace harness
