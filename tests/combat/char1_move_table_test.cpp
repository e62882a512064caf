// Character 1's moves, one row each: start and end frames, swing windows, hit windows with the
// blow each one carries, the charge chain and the combo links, run tick by tick and checked
// row by row.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combat/effect_pool.h"
#include "combat/motions_char1.h"
#include "move_table.h"
#include "scenes/save_records.h"

namespace {

using movetable::Blow;
using movetable::Chain;
using movetable::Empties;
using movetable::Frames;
using movetable::Join;
using movetable::Move;
using movetable::Never;
using movetable::Times;
using movetable::Tries;
using movetable::Window;

// Button codes, used as the second entry of a link. The last two entries of a link are the next
// motion and its starting frame: 2, kX, 85, 9, 140 leads to motion 9, whose own row starts at 140.
constexpr int32_t kX = 1;
constexpr int32_t kZ = 2;

// Blows of the left and right hand, the left and right shoe and the body; no element of their own.
Blow LH(float reach, float power, float speed, int type) {
  // The literal 0 is the element. The braces fill movetable::Blow by position, and the element
  // stands before the type, so this differs from the order of the helper's own arguments.
  return {movetable::kLeftPoint, reach, power, speed, 0, type};
}
Blow RH(float reach, float power, float speed, int type) {
  return {movetable::kRightPoint, reach, power, speed, 0, type};
}
Blow LS(float reach, float power, float speed, int type) {
  return {movetable::kLeftShoe, reach, power, speed, 0, type};
}
Blow RS(float reach, float power, float speed, int type) {
  return {movetable::kRightShoe, reach, power, speed, 0, type};
}
Blow Body(float reach, float power, float speed, int type) { return {movetable::kBody, reach, power, speed, 0, type}; }

// A window whose blow follows the window's own extra advance.
Window W(Frames at, Blow b, float extra = 0.0f) { return {at, {b}, Tries::kOne, extra}; }
// Left hand, then the right hand only when the left one found nothing.
Window LeftThenRight(Frames at, float reach, float power, float speed, int type) {
  // Both blows carry the same numbers, so the hand alone tells them apart. kFallback replaces the
  // kOne of a plain window.
  return {at, {LH(reach, power, speed, type), RH(reach, power, speed, type)}, Tries::kFallback};
}

// pass picks the round of a clip that plays more than once, with 0 for the first. Motions 24 and
// 28 use 1: they may chain beyond frame 193 in their second round, not in their first.
Chain After(float frame, int pass = 0) { return {frame, true, pass}; }

// Supplies what is particular to character 1: the globals a move starts from, a request that is
// not the move's own, and the move which that request starts. The rows hold the rest.
class Char1MoveTable : public movetable::MoveTable {
 protected:
  // Hit flags, repeat flags and rush counters survive the motion that set them. Without this reset
  // the outcome of a row could depend on the row run before it.
  void Prepare(const Move& m) override {
    gSelectedCharacter = 1;
    gPlayerStatus.book = m.book;
    gChar1HitFlags = {};
    gRushHitFlags = {};
    gRepeatFlag24 = gRepeatFlag28 = 0;
    gRushPhase = gRushCycle = 0;
    gEffectSlots = {};
  }
  // Gives 4 for a move such as motion 14, whose own request is 1, and 1 for motion 11, whose own
  // request is 4. The result must differ from the row's request, or the move would play on instead
  // of chaining.
  int32_t ForeignRequest(const Move& m) const override { return m.request == 4 ? 1 : 4; }
  // Covers the two values ForeignRequest can return. The pairs repeat the id and start frame of
  // rows 11 and 14, so a change to those rows has to be made here too.
  std::pair<int, float> ChargeMove(int32_t request) const override {
    return request == 4 ? std::pair{11, 150.0f} : std::pair{14, 165.0f};
  }
};

// Shared by motions 15, 24 and 28. A swing begins together with its kick window but lasts half a
// frame, against one frame for the window.
const std::vector<Frames> kThreeKickSounds = {{182, 182.5f}, {186, 186.5f}, {190, 190.5f}};
std::vector<Window> ThreeKicks(float power, float speed, float extra) {
  // Three equal blows, four frames apart. Callers pass what differs: motion 15 has power 23 and an
  // extra advance of 0.15, while 24 and 28 both have 19 and 0.22 and differ in speed, 0.06 against
  // 0.12.
  return {W({182, 183}, RS(1.0f, power, speed, 3), extra), W({186, 187}, RS(1.0f, power, speed, 3), extra),
          W({190, 191}, RS(1.0f, power, speed, 3), extra)};
}

// Combo moves and the charge moves that strike directly.
const std::vector<Move>& StrikeMoves() {
  // Designated initialisers must follow the order in which Move declares its fields; a field left
  // out keeps its default. Motion 4 has two rows because the punch combo enters it at 91 and the
  // dash at 92, both ahead of its swing at 93. Times(2, ...) stands for a clip played twice, so
  // motion 24 has six windows. Swings need not coincide with windows: motion 16 sounds at 212.5,
  // before its window at 213, and motion 18 has one swing for two windows.
  static const std::vector<Move> rows = {
      // clang-format off
      {.id = 0, .name = "punch 1", .variant = "", .start = 80, .end = 102, .sounds = {{81, 81.5f}},
       .windows = {W({81, 82.5f}, LH(1.0f, 18, 0.09f, 0))}, .links = {{1, kZ, 83, 1, 83}}},
      {.id = 1, .name = "punch 2", .variant = "", .start = 83, .end = 104, .sounds = {{83, 83.5f}},
       .windows = {W({83, 84.5f}, LH(1.0f, 20, 0.09f, 0))}, .links = {{2, kX, 85, 9, 140}, {2, kZ, 85, 2, 85}}},
      {.id = 2, .name = "punch 3", .variant = "", .start = 85, .end = 106, .sounds = {{85, 85.5f}},
       .windows = {W({86, 87.5f}, LH(1.0f, 23, 0.075f, 1), 0.1f)}, .links = {{3, kZ, 88, 3, 88}}},
      {.id = 3, .name = "punch 4", .variant = "", .start = 88, .end = 108, .sounds = {{88, 88.5f}},
       .windows = {W({89.5f, 90.5f}, LH(1.0f, 28, 0.06f, 3), 0.06f)}, .links = {{4, kZ, 91, 4, 91}}},
      {.id = 4, .name = "punch 5", .variant = "", .start = 91, .end = 100, .sounds = {{93, 93.5f}},
       .windows = {W({93.5f, 95.5f}, LH(1.0f, 34, 0.06f, 5), 0.12f)}},
      {.id = 4, .name = "punch 5", .variant = "after the dash", .start = 92, .end = 100, .sounds = {{93, 93.5f}},
       .windows = {W({93.5f, 95.5f}, LH(1.0f, 34, 0.06f, 5), 0.12f)}},
      {.id = 5, .name = "kick 1", .variant = "", .start = 110, .end = 132, .sounds = {{111, 111.5f}},
       .windows = {W({111.5f, 112.5f}, LS(1.0f, 29, 0.06f, 0))}, .links = {{1, kX, 113, 6, 113}}},
      {.id = 6, .name = "kick 2", .variant = "", .start = 113, .end = 134, .sounds = {{115, 115.5f}},
       .windows = {W({115.5f, 116.5f}, RS(1.0f, 28, 0.06f, 1))}, .links = {{2, kX, 117, 7, 117}}},
      {.id = 7, .name = "kick 3", .variant = "", .start = 117, .end = 136, .sounds = {{119, 119.5f}},
       .windows = {W({119.5f, 120.5f}, LS(1.5f, 36, 0.06f, 3), 0.07f)},
       .links = {{3, kX, 121, 8, 121}, {3, kZ, 121, 10, 146}}},
      {.id = 8, .name = "kick 4", .variant = "", .start = 121, .end = 128, .sounds = {{125, 125.5f}},
       .windows = {W({124.5f, 125.5f}, RS(1.0f, 45, 0.06f, 4))}},
      {.id = 9, .name = "Z, Z, X finisher", .variant = "", .start = 140, .end = 145, .sounds = {{141, 141.5f}},
       .windows = {W({141, 141.7f}, LS(1.0f, 32, 0.06f, 3))}},
      {.id = 10, .name = "X, X, X, Z dash", .variant = "", .start = 146, .end = 149, .empties = Empties::kNothing,
       .endMotion = 4, .endFrame = 92},
      {.id = 11, .name = "スラムニードル", .variant = "", .start = 150, .end = 155, .request = 4,
       .sounds = {{151.5f, 152}}, .windows = {W({151.5f, 152.7f}, LH(1.0f, 31, 0.06f, 1))}, .chain = After(153),
       .empties = Empties::kSlotsAndRequest},
      {.id = 12, .name = "バイタルポイント", .variant = "", .start = 155, .end = 160, .request = 5,
       .sounds = {{157, 157.5f}}, .windows = {W({157, 157.7f}, LH(1.0f, 39, 0.08f, 3))}, .chain = After(159),
       .empties = Empties::kSlotsAndRequest},
      {.id = 13, .name = "ベルグノーム", .variant = "", .start = 223, .end = 228, .request = 6,
       .sounds = {{224, 224.5f}, {226, 226.5f}},
       .windows = {W({224, 225}, LH(1.0f, 32, 0.1f, 1)), W({226, 226.8f}, LH(1.0f, 37, 0.1f, 5))},
       .chain = After(227), .empties = Empties::kSlotsAndRequest},
      {.id = 14, .name = "サマーソルト", .variant = "", .start = 165, .end = 177, .request = 1,
       .sounds = {{167, 167.5f}}, .windows = {W({167, 170.5f}, LS(1.0f, 39, 0.06f, 5))}, .chain = After(176),
       .empties = Empties::kSlotsAndRequest},
      {.id = 15, .name = "ベルグラッシュ", .variant = "", .start = 179, .end = 195, .request = 2,
       .sounds = kThreeKickSounds, .windows = ThreeKicks(23, 0.1f, 0.15f), .chain = After(193),
       .empties = Empties::kSlotsAndRequest},
      {.id = 16, .name = "レッドフライ", .variant = "", .start = 210, .end = 216, .request = 3,
       .sounds = {{212.5f, 213}}, .windows = {W({213, 214}, RS(1.0f, 65, 0.06f, 4))}, .chain = After(215),
       .empties = Empties::kSlotsAndRequest},
      {.id = 17, .name = "デッドフロート", .variant = "book 0", .start = 160, .end = 164, .request = 7,
       .sounds = {{161, 161.5f}}, .windows = {W({162, 162.5f}, LH(1.0f, 57, 0.06f, 6))}, .chain = After(163.5f),
       .empties = Empties::kSlotsAndRequest},
      {.id = 18, .name = "ベルグトルネード", .variant = "book 0", .start = 195, .end = 204, .request = 8,
       .sounds = {{199, 199.5f}},
       .windows = {W({196, 198.5f}, LS(1.0f, 41, 0.06f, 1)), W({199, 200.5f}, LS(1.0f, 37, 0.06f, 3))},
       .chain = After(201), .empties = Empties::kSlotsAndRequest},
      {.id = 19, .name = "コウプデグレイス", .variant = "book 0", .start = 216, .end = 223, .request = 9,
       .sounds = {{219, 219.5f}}, .windows = {LeftThenRight({219, 219.7f}, 1.5f, 97, 0.06f, 4)},
       .chain = After(220), .empties = Empties::kSlotsAndRequest},
      {.id = 23, .name = "コウプデグレイス", .variant = "book 6", .book = 6, .start = 216, .end = 223, .request = 7,
       .sounds = {{219, 219.5f}}, .windows = {LeftThenRight({219, 219.7f}, 1.5f, 97, 0.06f, 4)},
       .chain = After(220), .empties = Empties::kSlotsAndRequest},
      {.id = 24, .name = "ベルグレイブ", .variant = "book 6", .book = 6, .start = 180, .end = 195, .request = 8,
       .sounds = Times(2, kThreeKickSounds), .windows = Times(2, ThreeKicks(19, 0.06f, 0.22f)),
       .chain = After(193, 1), .empties = Empties::kSlotsAndRequest},
      {.id = 27, .name = "ビートゲイザー", .variant = "book 7", .book = 7, .start = 150, .end = 155, .request = 7,
       .sounds = {{151.5f, 152}}, .windows = {W({151.5f, 152.7f}, LH(1.0f, 52, 0.06f, 1))}, .chain = After(153),
       .empties = Empties::kSlotsAndRequest},
      {.id = 28, .name = "ベルグインパクト", .variant = "book 7", .book = 7, .start = 180, .end = 195, .request = 8,
       .sounds = Times(2, kThreeKickSounds), .windows = Times(2, ThreeKicks(19, 0.12f, 0.22f)),
       .chain = After(193, 1), .empties = Empties::kSlotsAndRequest},
      {.id = 29, .name = "ドリームセイバー", .variant = "book 7", .book = 7, .start = 228, .end = 232, .request = 9,
       .sounds = {{229, 229.5f}}, .windows = {LeftThenRight({229, 230.7f}, 1.0f, 110, 0.06f, 3)},
       .chain = After(231.2f), .empties = Empties::kSlotsAndRequest},
      {.id = 31, .name = "アサルトブロウ", .variant = "book 8", .book = 8, .start = 228, .end = 232, .request = 8,
       .sounds = {{229, 229.5f}}, .windows = {LeftThenRight({229, 230.7f}, 1.0f, 110, 0.06f, 3)},
       .chain = After(231.2f), .empties = Empties::kSlotsAndRequest},
      // clang-format on
  };
  return rows;
}

// The rush: five phases three times over, then the finisher.
std::vector<Window> RushWindows() {
  // Windows stand in the order they open, not by frame, because the clip jumps between phases: the
  // window ending at 226.8 is followed by the one at 81 of the next cycle. Five phases give seven
  // windows, since 196 and 199 share a phase, as do 224 and 226. That makes 3 x 7 + 1 = 22, the
  // number of hits a full rush lands.
  return Join<Window>(
      {Times<Window>(3, {W({81, 82.5f}, LH(1.0f, 7, 0.09f, 0)), W({111.5f, 112.5f}, LS(1.0f, 9, 0.06f, 0)),
                         W({157, 157.7f}, LH(1.0f, 13, 0.08f, 1)), W({196, 198.5f}, LS(1.0f, 15, 0.06f, 1)),
                         W({199, 200.5f}, LS(1.0f, 15, 0.06f, 1)), W({224, 225}, LH(1.0f, 15, 0.06f, 1)),
                         W({226, 226.8f}, LH(1.0f, 13, 0.1f, 0))}),
       {W({167, 170.5f}, LS(1.0f, 39, 0.06f, 5))}});
}
std::vector<Frames> RushSounds() {
  // Six swings a cycle against seven windows, because the window at 196 has no swing of its own.
  // With the finisher that makes 3 x 6 + 1 = 19.
  return Join<Frames>(
      {Times<Frames>(3, {{81, 81.5f}, {111, 111.5f}, {157, 157.5f}, {199, 199.5f}, {224, 224.5f}, {226, 226.5f}}),
       {{167, 167.5f}}});
}

// Spells, the rush and the counter-attack; the book moves a row for each book.
std::vector<Move> BuildEffectMoves() {
  const Empties both = Empties::kSlotsAndRequest;
  // The three name lists are indexed with book - 1, so entry 0 belongs to book 1 and each list
  // needs five entries. Book 5 repeats the first and third level names of book 1 but has its own
  // at the second.
  const char* const level1[] = {"ファイアセイバー", "ライトセイバー", "アイスセイバー", "ホーリーセイバー",
                                "ファイアセイバー"};
  const char* const level2[] = {"カルマ", "ヘブンスジャッジ", "グラシャルポック", "ディバイテッド", "デスアスター"};
  const char* const level3[] = {"サモンファイア", "サモンライト", "サモンアイス", "サモンホーリー", "サモンファイア"};
  std::vector<Move> rows;
  // Adds three rows for each of books 1 to 5, 15 in all, ahead of the four single rows below.
  // Frames do not vary with the book here; the effects that do are checked by SpellOfEachBook.
  for (int book = 1; book <= 5; ++book) {
    const std::string variant = "book " + std::to_string(book);
    // clang-format off
    rows.push_back({.id = 20, .name = level1[book - 1], .variant = variant, .book = book, .start = 228, .end = 232,
                    .request = 7, .sounds = {{229, 229.5f}},
                    .windows = {LeftThenRight({229, 230.7f}, 1.0f, 57, 0.06f, 3)}, .chain = After(231.2f),
                    .empties = both});
    // No windows are given, because the motion spawns effects instead of striking directly.
    rows.push_back({.id = 21, .name = level2[book - 1], .variant = variant, .book = book, .start = 205, .end = 210,
                    .request = 8, .sounds = {{206, 206.5f}}, .chain = After(208), .empties = both});
    // The chain frame equals the end frame, 237, so a foreign request takes over just where the
    // move would otherwise go back to Idle.
    rows.push_back({.id = 22, .name = level3[book - 1], .variant = variant, .book = book, .start = 233, .end = 237,
                    .request = 9, .chain = After(237), .empties = both});
  }
  // Starts on the frames of the first punch and ends at 177, where motion 14 ends too, since the
  // finisher uses that clip. With Never, a foreign request does not cut the rush short.
  rows.push_back({.id = 25, .name = "ワイプアウト", .variant = "book 6", .book = 6, .start = 80, .end = 177,
                  .request = 9, .sounds = RushSounds(), .windows = RushWindows(), .chain = Never(), .empties = both});
  // Empties nothing, so commands and a charge request that arrive during the counter-attack are
  // still there when it ends. Its blow comes from the body frame and has a reach of 3, the longest
  // in these tables.
  rows.push_back({.id = 26, .name = "インフィニット", .variant = "", .start = 60, .end = 63,
                  .windows = {W({61.8f, 62.2f}, Body(3.0f, 30, 0.06f, 4))}, .chain = Never(),
                  .empties = Empties::kNothing});
  // Frames and swings are those of motion 13, but there are no windows: this move spawns pillars
  // in place of hand blows.
  rows.push_back({.id = 30, .name = "ゲイルファング", .variant = "book 8", .book = 8, .start = 223, .end = 228,
                  .request = 7, .sounds = {{224, 224.5f}, {226, 226.5f}}, .chain = After(227), .empties = both});
  // The clip is held before 244 while the five pillars appear, so the chain frame of 244.5 cannot
  // be passed until the last one is out.
  rows.push_back({.id = 32, .name = "ショックウェイブ", .variant = "book 8", .book = 8, .start = 240, .end = 245,
                  .request = 9, .sounds = {{243, 243.2f}}, .chain = After(244.5f), .empties = both});
  // clang-format on
  return rows;
}

const std::vector<Move>& EffectMoves() {
  // Built on the first call and kept from then on, so the returned reference stays valid for later
  // calls.
  static const std::vector<Move> rows = BuildEffectMoves();
  return rows;
}

TEST_F(Char1MoveTable, ComboAndChargeStrikesRunAsTheirRowsSay) {
  // These 27 rows and the 19 of EffectMoves together cover motions 0 to 32. A new motion needs a
  // row in one of the two lists to be checked here.
  for (const Move& m : StrikeMoves()) CheckMove(m);
}

TEST_F(Char1MoveTable, SpellRushAndCounterAttackRunAsTheirRowsSay) {
  for (const Move& m : EffectMoves()) CheckMove(m);
}

}  // namespace
