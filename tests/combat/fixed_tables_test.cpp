// The built-in tables checked whole against values written out here: the swords, the enemy
// kinds (as SetEnemyParameters writes them into a row), the room grid and the area music.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "combat/actor.h"
#include "combat/enemies.h"
#include "combat/swords.h"
#include "engine/audio_record.h"
#include "engine/entry.h"
#include "engine/options.h"
#include "engine/scene_root.h"
#include "harness/in_dir.h"
#include "platform/rm_frame.h"
#include "world/rooms.h"

namespace {

// One expected sword, with its numbers and names side by side. The program keeps them in two
// tables, gSwordTable and kSwordNames, and the test reads both at the same index.
struct SwordRow {
  const char* name;
  float length, slash, thrust;
  int rightMotion;
  float rightFrame;
  const char* rightName;
  int leftMotion;
  float leftFrame;
  const char* leftName;
  int element;
};

// clang-format off
const SwordRow kSwords[] = {
    {"クレストソ－ド",     1.0f, 22, 17, 15, 180, "イデュアルソング", 14, 187, "ブルーインパクト", 4},
    {"リレ－トソ－ド",     1.0f, 19, 18, 17, 160, "ゴーストフィート", 16, 190, "スラッシュビート", 0},
    {"トライレイピア",     1.0f, 15, 22, 22, 137, "ハートスルー",     21, 80,  "サウンドスピード", 0},
    {"ティフィリン",       0.7f, 18, 18, 15, 180, "ホーリーウィンド", 21, 80,  "ラストグリーブ",   4},
    {"アイスブランド",     1.0f, 24, 19, 15, 180, "アイストラブル",   14, 187, "フローズシール",   3},
    {"トナルポワリ",       1.4f, 27, 18, 23, 230, "ドラゴンテイル",   16, 190, "トートヘルメス",   2},
    {"ドッペルジュガ－",   1.4f, 25, 25, 36, 80,  "ドリームタイム",   36, 80,  "ドリームタイム",   4},
    {"Ｐ・Ｐハンマー",     0.6f, 20, 1,  15, 180, "Ｐ・Ｐプレス２",   16, 190, "Ｐ・Ｐプレス１",   0},
    {"ボールドソード",     1.3f, 30, 10, 15, 180, "ブレイクポイント", 16, 190, "ナチュラルギフト", 0},
    {"ライトニング",       1.0f, 20, 28, 15, 180, "シリンクライト",   14, 187, "インペイトライト", 2},
    {"ゾロアスター",       0.8f, 27, 26, 15, 180, "ヘルズフレイム",   14, 187, "ブレイズピルラー", 1},
    {"露草",               1.1f, 35, 35, 23, 230, "白夜",             24, 235, "狂歌乱",           0},
    {"ヘイルエッジ",       1.0f, 24, 30, 22, 137, "デスパレード",     21, 80,  "フロストバイト",   3},
    {"マーズレイザ",       1.0f, 30, 18, 17, 160, "ゴーストライズ",   24, 235, "ヘルブレイズ",     1},
    {"ソウルイーター",     1.3f, 50, 50, 27, 170, "ソウルブロート",   24, 235, "ソウルイレイズ",   0},
    {"エクスカリバー",     1.0f, 32, 26, 28, 100, "ジェフリアタック", 14, 187, "アヴァロン",       4},
};
// clang-format on
static_assert(std::size(kSwords) == kSwordCount);

TEST(FixedTables, EverySwordRowAndName) {
  // Filling the sword table also tries to write a file, so the test works in a directory of its
  // own.
  harness::InDir d("fixed-tables");
  InitSwordTable();  // the table is filled whether or not the file can be written
  for (int i = 0; i < kSwordCount; ++i) {
    const SwordRow& w = kSwords[i];
    const SwordSpec& s = gSwordTable[i];
    const SwordNames& n = kSwordNames[i];
    // Put in front of every message, because one loop checks all the swords and a bare mismatch
    // would not tell which one is wrong.
    const std::string at = "sword " + std::to_string(i) + " ";
    // Compares the characters and not the pointers, so the two tables may hold separate copies of
    // a name.
    EXPECT_STREQ(n.name, w.name) << at << "name";
    // Exact comparison is right for these floats: both sides should come from the same literal
    // with no arithmetic in between, so even 0.7f must match to the last bit.
    EXPECT_EQ(s.length, w.length) << at << "length";
    EXPECT_EQ(s.slashPower, w.slash) << at << "slash power";
    EXPECT_EQ(s.thrustPower, w.thrust) << at << "thrust power";
    EXPECT_EQ(s.rightSpecialMotion, w.rightMotion) << at << "right special motion";
    EXPECT_EQ(s.rightSpecialFrame, w.rightFrame) << at << "right special frame";
    EXPECT_STREQ(n.rightSpecial, w.rightName) << at << "right special name";
    EXPECT_EQ(s.leftSpecialMotion, w.leftMotion) << at << "left special motion";
    EXPECT_EQ(s.leftSpecialFrame, w.leftFrame) << at << "left special frame";
    EXPECT_STREQ(n.leftSpecial, w.leftName) << at << "left special name";
    EXPECT_EQ(s.element, w.element) << at << "element";
  }
}

// One expected enemy kind; its index in the list is the kind number. Attack points 0 and 1 share
// the depth z01 and point 2 has z2, which differ for some kinds: Arvi has -2 for the first two and
// 0 for the third.
struct KindRow {
  const char* name;
  const char* model;
  float speed, sight;
  int hp, attack, defence;
  float radius;
  std::array<int, 4> reactions;
  int ai;
  float z01, z2;
  std::array<int, 4> percent;  // fire, thunder, ice, holy
};

// clang-format off
const KindRow kKinds[] = {
    {"Zombie", "obj/chr/zombie",              0.01f, 10, 110,  5,  3,  0.8f, {1, 1, 1, 1}, 0, -1.5f, -1.5f, {200, 150, 150, 200}},
    {"Ghoul", "obj/chr/zombie2",              0.02f, 10, 120,  5,  3,  0.8f, {1, 1, 1, 1}, 0, -1.5f, -1.5f, {200, 150, 150, 200}},
    {"Dullahan", "obj/chr/Dullahan",          0.05f, 12, 160,  11, 6,  0.8f, {1, 1, 1, 1}, 0, -1.5f, -1.5f, {80, 150, 80, 80}},
    {"Death", "obj/chr/Death",                0.09f, 12, 100,  10, 2,  0.8f, {1, 1, 1, 1}, 1, -1.5f, -1.5f, {150, 80, 60, 150}},
    {"IcePhantom", "obj/chr/Death2",          0.09f, 12, 100,  6,  9,  0.8f, {1, 1, 1, 1}, 1, -1.5f, -1.5f, {400, 80, 0, 130}},
    {"RedPhantom", "obj/chr/Death3",          0.09f, 12, 130,  7,  9,  0.8f, {1, 1, 1, 1}, 1, -1.5f, -1.5f, {0, 80, 400, 130}},
    {"Wendigo", "obj/chr/ogre",               0.08f, 10, 180,  15, 8,  0.8f, {1, 1, 1, 1}, 0, -1.5f, -1.5f, {120, 120, 120, 200}},
    {"ZombieKnight", "obj/chr/z_knight",      0.05f, 8,  140,  8,  15, 0.8f, {1, 1, 1, 1}, 0, -1.5f, -1.5f, {300, 200, 150, 300}},
    {"Minotaur", "obj/chr/minotaur",          0.04f, 8,  500,  18, 0,  1.5f, {0, 0, 0, 1}, 2, -2.0f, -2.0f, {80, 80, 80, 150}},
    {"ZombieTaurus", "obj/chr/z_minotaur",    0.04f, 8,  1000, 20, 0,  1.5f, {0, 0, 0, 1}, 2, -2.0f, -2.0f, {400, 50, 50, 400}},
    {"EvilBeast", "obj/chr/beast",            0.05f, 12, 1000, 20, 0,  2.0f, {0, 0, 0, 1}, 2, -2.5f, -2.5f, {120, 120, 200, 200}},
    {"Arvi", "obj/chr/hunter",                0.06f, 12, 800,  15, 3,  0.8f, {1, 1, 1, 0}, 3, -2.0f, 0.0f,  {120, 120, 120, 120}},
    {"Arvi2", "obj/chr/hunter2",              0.08f, 12, 900,  20, 6,  0.8f, {1, 1, 1, 0}, 4, -2.0f, 0.0f,  {120, 120, 120, 120}},
    {"Grimoire", "obj/chr/dark",              0.07f, 12, 700,  12, 5,  0.8f, {1, 1, 1, 1}, 3, -1.5f, -1.5f, {130, 130, 130, 200}},
    {"Grimoire2", "obj/chr/dark2",            0.06f, 12, 800,  20, 7,  1.5f, {0, 0, 0, 0}, 4, -2.5f, -2.5f, {130, 130, 130, 200}},
    {"Orpheus", "obj/chr/mystery",            0.07f, 12, 700,  12, 5,  0.8f, {1, 1, 1, 1}, 3, -1.5f, -1.5f, {130, 130, 130, 200}},
    {"Orpheus2", "obj/chr/mystery2",          0.08f, 8,  700,  16, 5,  1.0f, {1, 1, 1, 1}, 0, -1.5f, -1.5f, {130, 130, 130, 200}},
    {"Igis", "obj/chr/holy",                  0.06f, 12, 400,  15, 8,  1.0f, {1, 1, 1, 0}, 4, -2.0f, -2.0f, {80, 50, 80, 0}},
    {"Ruin", "obj/chr/ruin",                  0.06f, 15, 1000, 30, 8,  0.8f, {1, 1, 1, 1}, 5, -1.5f, 0.0f,  {120, 120, 120, 120}},
    {"Georubatos", "obj/chr/satan",           0.08f, 12, 1500, 10, 5,  0.8f, {1, 1, 1, 0}, 5, -1.5f, -1.5f, {130, 130, 130, 200}},
};
// clang-format on
static_assert(std::size(kKinds) == kEnemyKindCount);

// Writes the kinds one after another into the same row and compares the row after each. The row is
// not cleared between kinds, so SetEnemyParameters has to overwrite what the kind before left
// there.
TEST(FixedTables, EveryEnemyKindAsWrittenIntoItsRow) {
  const GameOptions savedOptions = gOptions;
  // The expected numbers are those of difficulty 0, so the setting is pinned here and the caller's
  // options are put back at the end.
  gOptions.difficulty = 0;
  gSceneRoot = plat::Frame::Create(nullptr);
  Actor& a = gActors[1];
  a = {};
  a.bodyFrame = plat::Frame::Create(gSceneRoot);
  // SetEnemyParameters places the attack points relative to the body, so the frames must exist
  // before the first call.
  for (auto*& p : a.attackPoint) p = plat::Frame::Create(a.bodyFrame);
  for (int kind = 0; kind < kEnemyKindCount; ++kind) {
    const KindRow& k = kKinds[kind];
    const std::string at = "kind " + std::to_string(kind) + " " + k.name + " ";
    // Moves the points away first. Kinds 0 to 7 all have depth -1.5, so a call that forgot to
    // place a point would otherwise pass on the position left by the kind before.
    for (auto* p : a.attackPoint) p->SetPosition(a.bodyFrame, 9.0f, 9.0f, 9.0f);
    SetEnemyParameters(1, kind);
    EXPECT_STREQ(gEnemyModelNames[kind], k.model) << at << "model";
    EXPECT_EQ(a.kind, kind) << at << "kind";
    EXPECT_EQ(a.speed, k.speed) << at << "speed";
    EXPECT_EQ(a.sight, k.sight) << at << "sight";
    EXPECT_EQ(a.maxHp, k.hp) << at << "max HP";
    // A fresh enemy starts with full HP, so both fields are held to the same number.
    EXPECT_EQ(a.hp, k.hp) << at << "HP";
    EXPECT_EQ(a.attack, k.attack) << at << "attack";
    EXPECT_EQ(a.defence, k.defence) << at << "defence";
    EXPECT_EQ(a.radius, k.radius) << at << "radius";
    EXPECT_EQ(a.aiType, k.ai) << at << "AI type";
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(a.reactionAllowed[i], k.reactions[i]) << at << "reaction " << i;
      EXPECT_EQ(a.elementPercent[i], k.percent[i]) << at << "element percent " << i;
    }
    for (int i = 0; i < 3; ++i) {
      plat::Vec3 p;
      a.attackPoint[i]->GetPosition(a.bodyFrame, &p);
      // Points 0 and 1 take the first depth and point 2 the second; x and y are 0 and 1 for all
      // three.
      const float z = i < 2 ? k.z01 : k.z2;
      EXPECT_FLOAT_EQ(p.x, 0.0f) << at << "attack point " << i << " x";
      EXPECT_FLOAT_EQ(p.y, 1.0f) << at << "attack point " << i << " y";
      EXPECT_FLOAT_EQ(p.z, z) << at << "attack point " << i << " z";
    }
  }
  // The points go before the body they hang on, and the body before the root. Clearing the row
  // afterwards leaves no pointer to a released frame for later tests.
  for (auto*& p : a.attackPoint) p->Release();
  a.bodyFrame->Release();
  a = {};
  gSceneRoot->Release();
  gSceneRoot = nullptr;
  gOptions = savedOptions;
}

// The highest room number in the grid is 49, so 100 cannot be mistaken for a room.
constexpr int N = 100;  // no room
// clang-format off
constexpr int kGrid[16][7] = {
    {49, N,  N,  47, N,  N,  N},
    {N,  N,  N,  46, N,  N,  N},
    {N,  N,  40, 41, 42, N,  N},
    {N,  39, 38, 36, 43, 45, N},
    {N,  N,  37, 35, 44, N,  N},
    {N,  N,  N,  34, N,  N,  N},
    {N,  N,  26, 27, 28, N,  N},
    {25, 24, 23, 33, 29, 30, 31},
    {N,  N,  22, 21, 32, N,  N},
    {N,  N,  N,  20, N,  N,  N},
    {N,  N,  19, 8,  9,  N,  N},
    {N,  18, 17, 7,  10, 11, N},
    {N,  N,  16, 13, 12, N,  N},
    {N,  N,  N,  14, N,  N,  N},
    {N,  N,  N,  15, N,  N,  N},
    {1,  2,  3,  4,  5,  6,  N},
};
// clang-format on

TEST(FixedTables, EveryCellOfTheRoomGrid) {
  // The loops and the index formula below use 16 and 7 directly, so a change of the grid's size
  // must stop the build here.
  static_assert(kRoomGridRows == 16 && kRoomGridColumns == 7);
  for (int row = 0; row < 16; ++row) {
    for (int col = 0; col < 7; ++col) {
      // Cells run along the rows: room 20 in row 9, column 3 is cell 9 * 7 + 3 = 66.
      const int cell = row * 7 + col;
      EXPECT_EQ(kRoomGrid[cell], kGrid[row][col]) << "cell " << cell << " (row " << row << ", column " << col << ")";
    }
  }
}

// The room entered, the room left and the music that starts (-1: none).
struct MusicCase {
  // Both are room numbers, which the test turns into cells before the call. The room left matters
  // as much as the one entered: room 1 starts music 4 when coming from room 3 but nothing when
  // coming from room 2.
  int room;
  int previous;
  int music;
};
// clang-format off
constexpr MusicCase kMusicCases[] = {
    {1, 3, 4},   {1, 34, 4},  {1, 47, 4},  {2, 3, 4},   {2, 35, 4},  {1, 2, -1},  {2, 1, -1},
    {3, 2, 5},   {3, 1, 5},   {34, 2, 5},  {20, 35, 5}, {34, 47, 5}, {3, 49, 5},  {3, 4, -1},
    {34, 33, -1}, {7, 3, -1}, {34, 3, -1}, {35, 34, 6}, {47, 34, 6}, {35, 1, 6},  {40, 20, 6},
    {35, 36, -1}, {47, 46, -1}, {36, 35, -1}, {49, 47, -1}, {49, 1, -1}, {49, 20, -1},
};
// clang-format on

int CellOfRoom(int room) {
  // Searches the program's grid rather than the copy above, because the current and previous cell
  // are indexes into that one.
  for (int c = 0; c < kRoomGridCells; ++c)
    if (kRoomGrid[c] == room) return c;
  // No cell holds the room. The test asserts against this before it calls the code, so a mistyped
  // case does not run with a bad cell.
  return -1;
}

// Runs each pair of rooms twice, inside the game scene and on the game over scene, where no pair
// may start music. The three globals that SelectAreaMusic reads are saved first and put back at
// the end.
TEST(FixedTables, AreaMusicForEachPairOfRooms) {
  const int32_t savedScene = gSceneId, savedCell = gCurrentCell, savedPrevious = gPreviousCell;
  for (const MusicCase& m : kMusicCases) {
    for (int scene : {kSceneGame, kSceneGameOver}) {
      gSceneId = scene;
      gCurrentCell = CellOfRoom(m.room);
      gPreviousCell = CellOfRoom(m.previous);
      ASSERT_GE(gCurrentCell, 0);
      ASSERT_GE(gPreviousCell, 0);
      // Recording surrounds just the one call, so calls from the previous case cannot be counted
      // here.
      RecordAudioCalls(true);
      SelectAreaMusic();
      // Takes its own copy of the calls, which stays valid once recording is switched off.
      const std::vector<AudioCall> calls = RecordedAudioCalls();
      RecordAudioCalls(false);
      const int music = scene == kSceneGame ? m.music : -1;
      const std::string at = "into room " + std::to_string(m.room) + " from room " + std::to_string(m.previous) +
                             (scene == kSceneGame ? "" : " outside the game scene");
      if (music < 0) {
        EXPECT_TRUE(calls.empty()) << at << ": expected no music call, got " << calls.size();
      } else {
        // Stops the test on a wrong count, since the checks that follow read the first call.
        ASSERT_EQ(calls.size(), 1u) << at;
        EXPECT_EQ(calls[0].kind, AudioCallKind::Music) << at;
        EXPECT_EQ(calls[0].id, music) << at << ": music";
        EXPECT_EQ(calls[0].arg, 60000) << at << ": repeats";
      }
    }
  }
  gSceneId = savedScene;
  gCurrentCell = savedCell;
  gPreviousCell = savedPrevious;
}

}  // namespace
