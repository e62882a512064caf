// The names of every file the game reads, in the order of the game's own id tables.
#pragma once

#include <array>
#include <string>

namespace mk {

// clang-format off
inline constexpr std::array<const char*, 19> kSoundFiles = {
    "wave/Lattack.wav", "wave/Rattack.wav", "wave/swing.wav", "wave/down.wav",   "wave/churge.wav",
    "wave/attack.wav",  "wave/fire.wav",    "wave/thunder.wav", "wave/sword.wav", "wave/cursor.wav",
    "wave/select.wav",  "wave/meteo.wav",   "wave/bomb.wav",  "wave/item.wav",   "wave/door.wav",
    "wave/heal.wav",    "wave/step.wav",    "wave/step2.wav", "wave/piko.wav"};

// The position is the id: 4 is the castle track, 7 the first boss, 15 the first event. Inserting a
// name in the middle shifts the ones after it. The spelling is part of the path, so correcting
// "openning" would name a different file. Too many names for the size do not compile, but too few
// leave null pointers at the end.
inline constexpr std::array<const char*, 24> kMusicFiles = {
    "midi/openning.mid", "midi/practice.mid", "midi/gameover.mid", "midi/staff.mid",  "midi/castle.mid",
    "midi/hell.mid",     "midi/hell_castle.mid", "midi/boss1.mid", "midi/boss2.mid",  "midi/boss3.mid",
    "midi/boss4.mid",    "midi/boss5.mid",   "midi/boss6.mid",   "midi/boss7.mid",   "midi/boss8.mid",
    "midi/event1.mid",   "midi/event2.mid",  "midi/event3.mid",  "midi/event4.mid",  "midi/event5.mid",
    "midi/event6.mid",   "midi/event7.mid",  "midi/event8.mid",  "midi/event9.mid"};

// Enemy kinds 0..19.
inline constexpr std::array<const char*, 20> kEnemyModelFiles = {
    "obj/chr/zombie", "obj/chr/zombie2", "obj/chr/Dullahan", "obj/chr/Death",      "obj/chr/Death2",
    "obj/chr/Death3", "obj/chr/ogre",    "obj/chr/z_knight", "obj/chr/minotaur",   "obj/chr/z_minotaur",
    "obj/chr/beast",  "obj/chr/hunter",  "obj/chr/hunter2",  "obj/chr/dark",       "obj/chr/dark2",
    "obj/chr/mystery", "obj/chr/mystery2", "obj/chr/holy",   "obj/chr/ruin",       "obj/chr/satan"};
// clang-format on

// Body radius of each enemy kind: the models are sized to match.
inline constexpr std::array<float, 20> kEnemyRadius = {0.8f, 0.8f, 0.8f, 0.8f, 0.8f, 0.8f, 0.8f, 0.8f, 1.5f, 1.5f,
                                                       2.0f, 0.8f, 0.8f, 0.8f, 1.5f, 0.8f, 1.0f, 1.0f, 0.8f, 0.8f};

// clang-format off
inline constexpr std::array<const char*, 11> kItemModelFiles = {
    "obj/item/dia",  "obj/item/leaf", "obj/item/leaf2",    "obj/item/crystal",  "obj/item/mumu", "obj/item/se",
    "obj/item/book", "obj/item/book2", "obj/item/key_crov", "obj/item/key_heart", "obj/item/key_dia"};
// clang-format on

// Blade length of swords 0..15 (the tip lies at (0, 0, -length)).
inline constexpr std::array<float, 16> kSwordLength = {1.0f, 1.0f, 1.0f, 0.7f, 1.0f, 1.4f, 1.4f, 0.6f,
                                                       1.3f, 1.0f, 0.8f, 1.1f, 1.0f, 1.0f, 1.3f, 1.0f};

// The capital in "Star" against the small letters of the other two matters on file systems that
// tell case apart.
inline constexpr std::array<const char*, 3> kStarModelFiles = {"obj/etc/Star", "obj/etc/star_R", "obj/etc/star_L"};

// A count, not the highest number: the last picture is one below it.
inline constexpr int kEndingPictureCount = 14;  // "pic/ending00" .. "pic/ending13"

// Room grid: 16 rows of 7 cells, row 0 toward +z; 100 = no room.
inline constexpr int kNoRoom = 100;
// clang-format off
inline constexpr std::array<unsigned char, 112> kRoomGrid = {
    49,  100, 100, 47,  100, 100, 100,  //
    100, 100, 100, 46,  100, 100, 100,  //
    100, 100, 40,  41,  42,  100, 100,  //
    100, 39,  38,  36,  43,  45,  100,  //
    100, 100, 37,  35,  44,  100, 100,  //
    100, 100, 100, 34,  100, 100, 100,  //
    100, 100, 26,  27,  28,  100, 100,  //
    25,  24,  23,  33,  29,  30,  31,   //
    100, 100, 22,  21,  32,  100, 100,  //
    100, 100, 100, 20,  100, 100, 100,  //
    100, 100, 19,  8,   9,   100, 100,  //
    100, 18,  17,  7,   10,  11,  100,  //
    100, 100, 16,  13,  12,  100, 100,  //
    100, 100, 100, 14,  100, 100, 100,  //
    100, 100, 100, 15,  100, 100, 100,  //
    1,   2,   3,   4,   5,   6,   100};
// clang-format on

// Cut scenes: file, camera frame name, highest animation time used.
struct CutScene {
  // Relative to the output root and without an extension; MakeEvent hands it to WriteOut
  // unchanged.
  const char* file;
  // MakeEvent uses this both as the frame's name and as the name on its animation track, so the
  // two agree. It differs between scenes.
  const char* cameraFrame;
  // Must be above zero, because Keys divides by it. MakeEvent spaces the keys max(1, lastTime /
  // 12) apart and Keys adds one at the end: 40 gives a step of 3 and keys at 0, 3, ... 39, 40.
  int lastTime;
  // The set, actor and camera are all placed from it: at -40 the actor stands at -39.7 on the
  // stage and the camera starts at -37.
  float floorY;  // height of the backdrop room's floor
};
// The index also matters to MakeEvent: it gives the tag (index 0 becomes ev01) and tints the
// materials, so reordering changes the contents of the files. At index 15 the green of the actor's
// body is 0.5 + 0.45 = 0.95, and from index 17 on it would pass 1. The inner braces belong to the
// array inside std::array.
inline constexpr std::array<CutScene, 16> kEventScenes = {{
    {"obj/event/05/event5_01", "Frame0_camera", 180, 8.0f},
    {"obj/event/05/event5_02", "Frame0_camera", 40, -40.0f},
    {"obj/event/05/event5_03", "Frame28_camera", 65, -40.0f},
    {"obj/event/05/event5_04", "Frame0_camera", 15, -40.0f},
    {"obj/event/05/event5_05", "Frame28_camera", 17, -40.0f},
    {"obj/event/05/event5_06", "Frame35_camera", 37, -40.0f},
    {"obj/event/05/event5_07", "Frame21_camera", 12, -40.0f},
    {"obj/event/05/event5_08", "Frame0_camera", 18, -40.0f},
    {"obj/event/05/event5_09", "Frame32_camera", 46, -40.0f},
    {"obj/event/05/event5_10", "Frame15_camera", 30, -40.0f},
    {"obj/event/05/event5_11", "Frame0_camera", 41, -40.0f},
    {"obj/event/05/event5_12", "Frame0_camera", 30, -40.0f},
    {"obj/event/05/event5_13", "Frame0_camera", 18, -40.0f},
    {"obj/event/05/event5_14", "Frame0_camera", 30, -40.0f},
    {"obj/event/05/event5_15", "Frame0_camera", 66, -40.0f},
    {"obj/event/05/event5_16", "Frame0_camera", 97, -40.0f},
}};
// MakeDoor builds its tag from index + 7, so the entries must run on from 7 without gaps for the
// names inside a file to match its path.
inline constexpr std::array<const char*, 5> kDoorScenes = {"obj/event/door_7", "obj/event/door_8", "obj/event/door_9",
                                                           "obj/event/door_10", "obj/event/door_11"};
// Shared by the door scenes. In spite of its name it is the camera; the sliding door is the frame
// MakeDoor names with Frame3_.
inline constexpr const char* kDoorCameraFrame = "Frame2_door2";
// With a step of 1 this gives nine keys, 0 to 8. The door's rise is tied to half of it: p * 2
// reaches 1 at time 4, and at time 2 the door is 1.95 up of its 3.9. A new value therefore moves
// the moment the door is fully open as well as the end of the camera's move.
inline constexpr int kDoorLastTime = 8;

}  // namespace mk
