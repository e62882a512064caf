/*
 * Checks how the option file turns into gOptions and the screen size, and how keys and a joystick
 * become the pad bits of the player. The option test writes dat/opt.dat in a scratch directory and
 * calls LoadOptions for each row of a table. The pad tests stage keys and joystick readings, call
 * PollInput and read the words in gActors[0].input, where word 0 is the newest. A joystick counts
 * only once DetectJoystick has found it, so a test that wants one stages it and then detects
 * again.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include "combat/actor.h"
#include "engine/options.h"
#include "engine/pad.h"
#include "game/program.h"
#include "harness/game_run.h"
#include "harness/in_dir.h"
#include "platform/testing.h"

namespace {

// The values of want are in the order difficulty, screen, shadowtype, texturetype, lightmap,
// sound. A screen of 0 to 3 gives 320x240, 480x360, 640x480 or 800x600; the other numbers tried
// are kept in the option and give no size. Text that is not a number reads as 0.
struct OptionsCase {
  const char* file;  // nullptr: no file
  GameOptions want;
  int width, height;
};

TEST(Options, TableOfFiles) {
  // clang-format off
  const OptionsCase cases[] = {
      {nullptr, {0, 0, 0, 0, 0, 0}, 320, 240},
      {"[option]\nscreen=2\nsound=1\n", {0, 2, 0, 0, 0, 1}, 640, 480},
      {"[option]\ndifficulty=2\nscreen=3\nshadowtype=1\ntexturetype=7\nlightmap=1\nsound=2\n", {2, 3, 1, 7, 1, 2}, 800, 600},
      {"[option]\nscreen=1\n", {0, 1, 0, 0, 0, 0}, 480, 360},
      {"[option]\nscreen=4\n", {0, 4, 0, 0, 0, 0}, 0, 0},
      {"[option]\nscreen=-1\ndifficulty=-3\n", {-3, -1, 0, 0, 0, 0}, 0, 0},
      {"[option]\nscreen=two\nsound=yes\n", {0, 0, 0, 0, 0, 0}, 320, 240},
  };
  // clang-format on
  harness::InDir in("options");
  ASSERT_FALSE(in.dir().empty());
  for (const auto& c : cases) {
    // Removed first, so that a row without a file does not read the one left by the row before.
    unlink("dat/opt.dat");
    if (c.file) harness::WriteFile("dat/opt.dat", c.file);
    gOptions = {};
    // A size left from the row before would hide a load that sets none.
    gScreenWidth = gScreenHeight = 0;
    EXPECT_TRUE(LoadOptions());
    const char* label = c.file ? c.file : "(no file)";
    EXPECT_EQ(gOptions.difficulty, c.want.difficulty) << label;
    EXPECT_EQ(gOptions.screen, c.want.screen) << label;
    EXPECT_EQ(gOptions.shadowtype, c.want.shadowtype) << label;
    EXPECT_EQ(gOptions.texturetype, c.want.texturetype) << label;
    EXPECT_EQ(gOptions.lightmap, c.want.lightmap) << label;
    EXPECT_EQ(gOptions.sound, c.want.sound) << label;
    EXPECT_EQ(gScreenWidth, c.width) << label;
    EXPECT_EQ(gScreenHeight, c.height) << label;
  }
}

class Pad : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::ClearTestKeys();
    ConnectSubsystems();  // the pad history is the player's
    gActors = {};
    plat::SetTestJoystick({});
    DetectJoystick();
  }
  void Joystick(uint32_t x, uint32_t y, uint32_t buttons, bool fails = false) {
    plat::TestJoystick j;
    j.present = true;
    j.readFails = fails;
    j.reading = {x, y, buttons};
    plat::SetTestJoystick(j);
  }
};

TEST_F(Pad, KeysGiveTheirBits) {
  const std::pair<int, PadBits> keys[] = {{plat::kVkUp, kPadUp},
                                          {plat::kVkDown, kPadDown},
                                          {plat::kVkLeft, kPadLeft},
                                          {plat::kVkRight, kPadRight},
                                          {'X', kPadX},
                                          {'Z', kPadZ},
                                          {'S', kPadS},
                                          {'C', kPadC},
                                          {'A', kPadA},
                                          {'D', kPadD},
                                          {'V', kPadV}};
  for (auto [vk, bit] : keys) {
    plat::ClearTestKeys();
    plat::SetTestKey(vk, true);
    PollInput();
    EXPECT_EQ(gActors[0].input[0], bit) << vk;
  }
  plat::ClearTestKeys();
  plat::SetTestKey(plat::kVkUp, true);
  plat::SetTestKey(plat::kVkDown, true);  // the keyboard may hold both directions
  plat::SetTestKey('F', true);            // not a pad key
  PollInput();
  EXPECT_EQ(gActors[0].input[0], kPadUp | kPadDown);
}

TEST_F(Pad, JoystickThresholdsAndButtons) {
  Joystick(32768, 32768, 0);
  EXPECT_EQ(DetectJoystick(), 1);
  ASSERT_EQ(gJoystickPresent, 1);
  // The y limits are strict: below 10000 is up and above 50000 is down, so 10000 and 50000
  // themselves give nothing. Bit n of buttons is button n + 1.
  struct Case {
    uint32_t x, y, buttons;
    PadBits want;
    // clang-format off
  } cases[] = {
      {32768, 32768, 0, 0},
      {32768, 9999, 0, kPadUp},
      {32768, 10000, 0, 0},
      {32768, 50000, 0, 0},
      {32768, 50001, 0, kPadDown},
      {0, 65535, 0, kPadLeft | kPadDown},
      {65535, 32768, 0, kPadRight},
      {32768, 32768, 0x1, kPadZ},  // button 1
      {32768, 32768, 0x2, kPadX},  // button 2
      {32768, 32768, 0x4 | 0x20, 0},  // buttons 3 and 6 unused
      {32768, 32768, 0x8 | 0x10 | 0x40 | 0x80 | 0x100, kPadS | kPadC | kPadA | kPadD | kPadV},
  };
  // clang-format on
  for (const auto& c : cases) {
    Joystick(c.x, c.y, c.buttons);
    PollInput();
    EXPECT_EQ(gActors[0].input[0], c.want) << c.x << "," << c.y << " buttons " << c.buttons;
  }
  // A failed read adds nothing, so a held direction cannot stick.
  Joystick(32768, 0, 0x2);
  // This poll proves that the reading gives bits; the next one has the same reading and differs
  // only in the failure.
  PollInput();
  EXPECT_EQ(gActors[0].input[0], kPadUp | kPadX);
  Joystick(32768, 0, 0x2, true);
  PollInput();
  EXPECT_EQ(gActors[0].input[0], 0u);
}

TEST_F(Pad, NoJoystickAtStartIsNeverRead) {
  EXPECT_EQ(gJoystickPresent, 0);
  Joystick(0, 0, 0x3);  // plugged in later
  // PollInput goes by the flag from DetectJoystick; had it read the stick, left, up, Z and X would
  // be set.
  PollInput();
  EXPECT_EQ(gActors[0].input[0], 0u);
}

TEST_F(Pad, HistoryShiftsAndNewlyPressed) {
  // Six polls pass through five words, so the first X has dropped out of the history by the end.
  const PadBits seq[] = {kPadX, kPadX, 0, kPadZ, kPadX | kPadZ, 0};
  for (PadBits bits : seq) {
    plat::ClearTestKeys();
    if (bits & kPadX) plat::SetTestKey('X', true);
    if (bits & kPadZ) plat::SetTestKey('Z', true);
    PollInput();
  }
  const uint32_t want[5] = {0, kPadX | kPadZ, kPadZ, 0, kPadX};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(gActors[0].input[i], want[i]) << "word " << i;
  // A bit is new when word 0 has it and word 1 does not. Here word 0 is empty; after the next poll
  // X is in word 0 alone, and one poll later in both.
  EXPECT_FALSE(PadNewlyPressed(kPadX));
  plat::SetTestKey('X', true);
  PollInput();
  EXPECT_TRUE(PadNewlyPressed(kPadX));
  PollInput();
  EXPECT_FALSE(PadNewlyPressed(kPadX));  // held: only the first tick
  for (int slot = 1; slot < kActorCount; ++slot)
    for (uint32_t w : gActors[slot].input) EXPECT_EQ(w, 0u);
}

}  // namespace
