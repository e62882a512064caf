// Character 0's moves, one row each: start and end frames, swing windows, hit windows with the
// blow each one carries (power from the hand's sword: slash or thrust times a factor), the
// charge chain and the combo links, run tick by tick and checked row by row.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combat/attack_input.h"
#include "combat/motion_tables.h"
#include "combat/swords.h"
#include "move_table.h"
#include "scenes/save_records.h"

namespace {

using movetable::Blow;
using movetable::Chain;
using movetable::Empties;
using movetable::Frames;
using movetable::Move;
using movetable::Never;
using movetable::Open;
using movetable::Times;
using movetable::Tries;
using movetable::Window;

// The swords of a row get these powers and elements, so that every power tells its hand, its
// field and its factor apart.
constexpr float kRSlash = 30.0f;
// The factors in the rows keep all products apart. The right sword yields 24, 30, 36, 45, 48 and
// 120 from slash, 65 and 100 from thrust; the left yields 56 from slash and 27.5, 44, 55, 88, 110,
// 143 and 165 from thrust. A new factor must not repeat one of these, or a blow from the wrong
// hand or field could pass.
constexpr float kRThrust = 50.0f;
constexpr float kLSlash = 70.0f;
constexpr float kLThrust = 110.0f;
// The two elements differ so that a blow carrying the other hand's element shows up even where its
// power is not looked at.
constexpr int kRElement = 2;
constexpr int kLElement = 3;

// The button of a combo link, given as the second value of a links entry.
constexpr int32_t kX = 1;
constexpr int32_t kZ = 2;

// Ties the right hand's hit point to the right sword's element, so a row states just reach, power,
// type and, where it is not 0.06, speed.
Blow R(float reach, float power, int type, float speed = 0.06f) {
  return {movetable::kRightPoint, reach, power, speed, kRElement, type};
}
Blow L(float reach, float power, int type, float speed = 0.06f) {
  return {movetable::kLeftPoint, reach, power, speed, kLElement, type};
}
// One blow in one window; how the blows are tried and the extra value stay at their defaults.
// Windows with two blows are written out in full.
Window W(Frames at, Blow b) { return {at, {b}}; }

// The pass counts from zero: From(98, 3) means frame 98 of the fourth run through the frames.
Chain From(float frame, int pass = 0, float extra = 0.0f) { return {frame, false, pass, extra}; }
// Differs from From in the flag it sets, and it is fixed to pass 0.
Chain Above(float frame, float extra) { return {frame, true, 0, extra}; }

class Char0MoveTable : public movetable::MoveTable {
 protected:
  // Puts the row's swords and book in the player's hands and rebuilds the sword table, so nothing
  // from the row before can leak into this one.
  void Prepare(const Move& m) override {
    gSelectedCharacter = 0;
    gPlayerStatus.rightSword = m.right;
    gPlayerStatus.leftSword = m.left;
    gPlayerStatus.book = m.book;
    // Clearing comes before the two writes below; the other way round it would wipe the powers
    // just set.
    gSwordTable = {};
    gSwordTable[m.right] = {1.0f, kRSlash, kRThrust, 0, 0, 0.0f, 0.0f, kRElement};
    // Written after the right sword, so with equal ids this row would replace it and both hands
    // would hit with 70 and 110. Rows that name both swords therefore use two different ids.
    gSwordTable[m.left] = {1.0f, kLSlash, kLThrust, 0, 0, 0.0f, 0.0f, kLElement};
  }
  // Gives a request that differs from the row's own: a row with request 1 gets 4, and the others
  // get 1.
  int32_t ForeignRequest(const Move& m) const override { return m.request == 1 ? 4 : 1; }
  std::pair<int, float> ChargeMove(int32_t request) const override {
    // Covers the two values ForeignRequest can return. The motions and start frames must match the
    // rows of motions 12 and 10 in ComboAndChargeMoves, which start at 160 and 80.
    return request == 1 ? std::pair{12, 160.0f} : std::pair{10, 80.0f};
  }
};

// Combo and charge moves.
const std::vector<Move>& ComboAndChargeMoves() {
  // The last two values of a link are the next motion and the frame it starts on, and they must
  // agree with that motion's own row: {2, kX, 98, 7, 130} leads from motion 1 to motion 7, whose
  // start is 130. The first value rises along the combo, 1 for links out of motions 0 and 3, then
  // 2 and 3. Several motions share frames, such as 0, 2, 10 and 11 from 80, so the frame alone
  // does not identify a move.
  static const std::vector<Move> rows = {
      // clang-format off
      {.id = 0, .name = "Z attack 1", .variant = "", .start = 80, .end = 90, .sounds = {{81, 81.5f}},
       .windows = {W({81, 83}, L(0.5f, kLThrust, 1))}, .links = {{1, kZ, 85, 1, 91}}},
      {.id = 1, .name = "Z attack 2", .variant = "", .start = 91, .end = 100,
       .sounds = {Open(92, 92.2f), Open(94, 94.2f), Open(96, 96.2f)},
       .windows = {W({92, 93}, L(0.5f, kLThrust * 0.8f, 1)), W({94, 95}, L(0.5f, kLThrust * 0.8f, 1)),
                   W({96, 97}, L(0.5f, kLThrust * 0.8f, 1))},
       .links = {{2, kX, 98, 7, 130}, {2, kZ, 98, 2, 80}}},
      {.id = 2, .name = "Z attack 3", .variant = "", .start = 80, .end = 90, .sounds = {{81, 81.5f}},
       .windows = {W({81, 85}, L(0.5f, kLThrust * 1.5f, 3))}},
      {.id = 3, .name = "X attack 1", .variant = "", .start = 100, .end = 118, .sounds = {{101, 101.13f}},
       .windows = {W({102, 102.5f}, R(1.0f, kRSlash, 0))},
       .links = {{1, kX, 103, 4, 103}, {1, kZ, 103, 8, 140}}},
      {.id = 4, .name = "X attack 2", .variant = "", .start = 103, .end = 120, .sounds = {{104, 104.13f}},
       .windows = {W({104.5f, 105.8f}, R(1.0f, kRSlash * 0.8f, 0))}, .links = {{2, kX, 106, 5, 106}}},
      {.id = 5, .name = "X attack 3", .variant = "", .start = 106, .end = 124, .sounds = {{107, 107.2f}},
       .windows = {W({107.8f, 108.8f}, R(1.0f, kRSlash * 1.2f, 0))}, .links = {{3, kX, 109, 6, 109}}},
      {.id = 6, .name = "X attack 4", .variant = "", .start = 109, .end = 115, .sounds = {{110.5f, 110.7f}},
       .windows = {W({110.5f, 112.5f}, R(1.0f, kRSlash * 1.5f, 2))}},
      {.id = 7, .name = "Z, Z, X finisher", .variant = "", .start = 130, .end = 137, .sounds = {{131, 131.4f}},
       .windows = {W({131, 134.5f}, R(1.0f, kRThrust * 2.0f, 4))}},
      {.id = 8, .name = "X, Z attack", .variant = "", .start = 140, .end = 156, .sounds = {{141, 141.22f}},
       .windows = {W({141, 143.5f}, L(1.0f, kLSlash * 0.8f, 0))}, .links = {{2, kX, 144, 9, 144}}},
      {.id = 9, .name = "X, Z, X finisher", .variant = "", .start = 144, .end = 153, .sounds = {{147, 147.3f}},
       .windows = {W({147, 149.5f}, R(1.0f, kRThrust * 1.3f, 5))}},
      {.id = 10, .name = "サーキットエラー", .variant = "", .start = 80, .end = 90, .request = 4,
       .sounds = {{81, 81.5f}}, .windows = {W({81, 85}, L(1.0f, kLThrust * 1.5f, 3))}, .chain = From(89),
       .empties = Empties::kSlotsAndRequest},
      {.id = 11, .name = "マッドゲイル", .variant = "", .start = 80, .end = 100, .request = 5,
       .sounds = {{81, 81.5f}, Open(92, 92.2f), Open(94, 94.2f), Open(96, 96.2f)},
       .windows = {W({81, 85}, L(1.0f, kLThrust * 0.5f, 1, 0.1f)), W({92, 93}, L(1.0f, kLThrust * 0.5f, 1, 0.1f)),
                   W({94, 95}, L(1.0f, kLThrust * 0.5f, 1, 0.1f)), W({96, 97}, L(1.0f, kLThrust * 0.8f, 3, 0.1f))},
       .chain = From(98), .empties = Empties::kSlotsAndRequest},
      {.id = 12, .name = "ゴーストダンス", .variant = "", .start = 160, .end = 169, .request = 1,
       .sounds = {{162, 162.4f}}, .windows = {W({162, 164.5f}, R(1.0f, kRSlash * 1.6f, 5))}, .chain = From(166),
       .empties = Empties::kSlotsAndRequest},
      {.id = 13, .name = "ヘルズスピン", .variant = "", .start = 170, .end = 179, .request = 2,
       .sounds = {{173, 173.3f}, {175, 175.3f}},
       .windows = {W({173, 174.5f}, R(1.0f, kRSlash * 1.6f, 0)), W({175, 177.5f}, R(1.0f, kRSlash * 1.6f, 2))},
       .chain = From(178.5f), .empties = Empties::kSlotsAndRequest},
      // clang-format on
  };
  return rows;
}

// Motion 21's windows: the lunge, then the thrusts from 92 once per pass, the last of each pass
// heavier from the third pass on.
std::vector<Window> SoundSpeedWindows(int passes) {
  // The lunge stands outside the loop because it comes once: 110 * 0.4 = 44. The list holds 1 + 3
  // * passes windows, so 13 for four passes and 4 for one.
  std::vector<Window> w = {W({81, 85}, L(1.0f, kLThrust * 0.4f, 0, 0.15f))};
  for (int pass = 0; pass < passes; ++pass) {
    w.push_back(W({92, 93}, L(1.0f, kLThrust * 0.25f, 1, 0.15f)));
    w.push_back(W({94, 95}, L(1.0f, kLThrust * 0.25f, 1, 0.15f)));
    // Passes count from zero, so pass 2 is the first heavy one. With four passes the closing
    // thrusts carry 27.5, 27.5, 55 and 55; with three just the last is heavy; with one none is.
    // The heavy thrust also changes its type from 1 to 3.
    w.push_back(pass > 1 ? W({96, 97}, L(1.0f, kLThrust * 0.5f, 3, 0.15f))
                         : W({96, 97}, L(1.0f, kLThrust * 0.25f, 1, 0.15f)));
  }
  return w;
}
std::vector<Frames> SoundSpeedSounds(int passes) {
  // Kept in step with SoundSpeedWindows: one range for the lunge and three per pass, starting on
  // the same frames as the windows.
  return movetable::Join<Frames>(
      {{{81, 81.9f}}, Times<Frames>(passes, {Open(92, 92.4f), Open(94, 94.4f), Open(96, 96.4f)})});
}

// Motion 36's thirteen steps.
std::vector<Window> DreamTimeWindows() {
  // Left blows come to 165 and right ones to 45, so two neighbouring steps from different hands
  // cannot be mixed up.
  const Blow left = L(1.0f, kLThrust * 1.5f, 0);
  const Blow right = R(1.0f, kRSlash * 1.5f, 0);
  std::vector<Window> w;
  for (int cycle = 0; cycle < 2; ++cycle) {
    // The first cycle alone opens with this step, since the second follows on from frames 104 to
    // 106. That makes 6 + 5 windows, and the two closing ones bring the total to thirteen.
    if (cycle == 0) w.push_back(W({81, 89}, left));
    w.push_back(W({101, 103}, right));
    // Has to follow its push_back directly, because back() is whichever window was added last. The
    // window stays in the list with lands false in the second cycle, so the order of steps is
    // still complete.
    w.back().lands = cycle == 0;  // entered straight from the step before: still spent
    w.push_back(W({141, 144}, left));
    w.push_back(W({147, 150}, right));
    w.push_back(W({81, 89}, left));
    w.push_back(W({104, 106}, right));
  }
  w.push_back(W({162, 165}, R(1.0f, kRSlash * 1.5f, 6)));
  w.push_back(W({162, 165}, R(1.0f, kRSlash * 1.5f, 6)));
  return w;
}
std::vector<Frames> DreamTimeSounds() {
  // Thirteen ranges in the same order as DreamTimeWindows, including one for the step whose blow
  // does not land. A step added to one list needs its partner in the other.
  std::vector<Frames> s = {{81, 81.5f}};
  for (int cycle = 0; cycle < 2; ++cycle) {
    for (Frames f :
         {Frames{101, 101.13f}, Frames{141, 141.22f}, Frames{147, 147.3f}, Frames{81, 81.5f}, Frames{104, 104.13f}})
      s.push_back(f);
  }
  // The closing swing uses the same frames twice, so its range is listed twice and not merged.
  s.push_back({162, 162.4f});
  s.push_back({162, 162.4f});
  return s;
}

Blow RandomR(float reach, float power, int type) {
  // The power passed in remains the base value; the flag marks that the blow's factor is random,
  // so a row gives no fixed factor here.
  Blow b = R(reach, power, type);
  b.randomFactor = true;
  return b;
}
Blow RandomL(float reach, float power, int type) {
  Blow b = L(reach, power, type);
  b.randomFactor = true;
  return b;
}
// Like W, but with the tries spelled out so that the extra value after them can be set.
Window Late(Frames at, Blow b, float extra) { return {at, {b}, Tries::kOne, extra}; }
// Builds the variant text, such as "left sword 4", which tells apart rows that share a motion id.
std::string Sword(const char* hand, int id) { return std::string(hand) + " sword " + std::to_string(id); }

// Pairs a sword id with the name its move has, so a loop can share the rest of the row.
struct Named {
  int id;
  const char* name;
};

// Special and magic moves, a row for each sword or book that brings its own.
std::vector<Move> BuildSpecialMoves() {
  // Special and magic rows all expect the slots and the request to be emptied.
  const Empties both = Empties::kSlotsAndRequest;
  std::vector<Move> rows;
  // These rows list no windows: the motion itself strikes nothing. The right hand holds sword 1,
  // which is not among the left ids looped over, so the two sword table entries stay separate.
  for (const Named& s : {Named{0, "ブルーインパクト"}, Named{4, "フローズシール"}, Named{9, "インペイトライト"},
                         Named{10, "ブレイズピルラー"}, Named{15, "アヴァロン"}}) {
    // clang-format off
    rows.push_back({.id = 14, .name = s.name, .variant = Sword("left", s.id), .right = 1, .left = s.id,
                    .start = 187, .end = 190, .request = 6, .sounds = {{188, 188.3f}}, .chain = From(189.2f),
                    .empties = both});
    // clang-format on
  }
  for (const Named& s : {Named{0, "イデュアルソング"}, Named{3, "ホーリーウィンド"}, Named{4, "アイストラブル"},
                         Named{7, "Ｐ・Ｐプレス２"}, Named{8, "ブレイクポイント"}, Named{9, "シリンクライト"},
                         Named{10, "ヘルズフレイム"}}) {
    // Swords 0, 7 and 8 hit with the swing for 30 * 1.5 = 45; swords 3, 4, 9 and 10 run the same
    // frames and sound with an empty window list.
    const bool strikes = s.id == 0 || s.id == 7 || s.id == 8;
    // clang-format off
    rows.push_back({.id = 15, .name = s.name, .variant = Sword("right", s.id), .right = s.id, .left = 1,
                    .start = 180, .end = 187, .request = 3, .sounds = {{181, 181.3f}},
                    .windows = strikes ? std::vector<Window>{Late({181, 184.5f}, R(1.0f, kRSlash * 1.5f, 7), 0.25f)}
                                       : std::vector<Window>{},
                    .chain = From(185, 0, 0.1f), .empties = both});
    // clang-format on
  }
  for (const Named& s : {Named{1, "スラッシュビート"}, Named{5, "トートヘルメス"}, Named{7, "Ｐ・Ｐプレス１"},
                         Named{8, "ナチュラルギフト"}}) {
    std::vector<Window> w = {W({191, 193.5f}, L(1.0f, kLThrust * 1.3f, 1))};
    // Swords 1 and 5 add a second blow of 143 whose type depends on the sword, 3 or 5. Swords 7
    // and 8 stop at the first window although the frames run on to 197.
    if (s.id == 1 || s.id == 5) w.push_back(W({194, 195.5f}, L(1.0f, kLThrust * 1.3f, s.id == 1 ? 3 : 5)));
    // clang-format off
    rows.push_back({.id = 16, .name = s.name, .variant = Sword("left", s.id), .right = 0, .left = s.id,
                    .start = 190, .end = 197, .request = 6, .sounds = {{191, 191.3f}}, .windows = w,
                    .chain = From(196), .empties = both});
  }
  for (const Named& s : {Named{1, "ゴーストフィート"}, Named{13, "ゴーストライズ"}}) {
    // The same frames stand twice in both lists because the swing is played twice; one entry would
    // leave the second swing unaccounted for.
    rows.push_back({.id = 17, .name = s.name, .variant = Sword("right", s.id), .right = s.id, .left = 0,
                    .start = 160, .end = 169, .request = 3, .sounds = {{162, 162.4f}, {162, 162.4f}},
                    .windows = Times<Window>(2, {W({162, 164.5f}, R(1.0f, kRSlash, 5))}), .chain = From(166),
                    .empties = both});
  }
  // One window holding a blow from each hand, 30 and 110, with kBoth since both are tried. No book
  // is set here; requests 7, 8 and 9 belong to the two-handed moves without one and to the spells
  // with one.
  rows.push_back({.id = 18, .name = "ダブルショック", .variant = "", .start = 219, .end = 224, .request = 7,
                  .sounds = {{221, 221.2f}},
                  .windows = {{{221, 223}, {R(1.5f, kRSlash, 3), L(1.5f, kLThrust, 3)}, Tries::kBoth}},
                  .chain = From(223.5f), .empties = both});
  // clang-format on
  std::vector<Window> tornado;
  // Six windows to match the six sounds, each starting on the same frame as its sound. The left
  // blow of 110 is the fallback to the right one of 30.
  for (Frames f : {Open(207, 208), Open(209, 210), Open(211, 212), Open(213, 214), Open(215, 216), Open(217, 217.5f)})
    tornado.push_back({f, {R(0.5f, kRSlash, 2), L(0.5f, kLThrust, 2)}, Tries::kFallback});
  // clang-format off
  rows.push_back({.id = 19, .name = "ラストトルネード", .variant = "", .start = 205, .end = 219, .request = 9,
                  .sounds = {Open(207, 207.2f), Open(209, 209.2f), Open(211, 211.2f), Open(213, 213.2f),
                             Open(215, 215.2f), Open(217, 217.2f)},
                  .windows = tornado, .chain = From(218.5f, 0, -0.03f), .empties = both});
  // As with motion 18 both hands are tried, here at 45 and 165.
  rows.push_back({.id = 20, .name = "クロスショック", .variant = "", .start = 200, .end = 205, .request = 8,
                  .sounds = {{201, 201.2f}},
                  .windows = {{{201, 202.5f}, {R(1.0f, kRSlash * 1.5f, 4), L(1.0f, kLThrust * 1.5f, 4)}, Tries::kBoth}},
                  .chain = From(203, 0, 0.05f), .empties = both});
  // The chain's pass is one less than the number of passes handed to both builders: four passes,
  // so pass 3, the last. Change the three numbers together.
  rows.push_back({.id = 21, .name = "サウンドスピード", .variant = Sword("left", 2), .right = 0, .left = 2,
                  .start = 80, .end = 100, .request = 6, .sounds = SoundSpeedSounds(4),
                  .windows = SoundSpeedWindows(4), .chain = From(98, 3), .empties = both});
  // Three passes, so the chain opens in pass 2.
  rows.push_back({.id = 21, .name = "ラストグリーブ", .variant = Sword("left", 3), .right = 0, .left = 3,
                  .start = 80, .end = 100, .request = 6, .sounds = SoundSpeedSounds(3),
                  .windows = SoundSpeedWindows(3), .chain = From(98, 2), .empties = both});
  // A single pass with no heavy thrust, and a chain that does not open at all.
  rows.push_back({.id = 21, .name = "フロストバイト", .variant = Sword("left", 12), .right = 0, .left = 12,
                  .start = 80, .end = 100, .request = 6, .sounds = SoundSpeedSounds(1),
                  .windows = SoundSpeedWindows(1), .chain = Never(), .empties = both});
  for (const Named& s : {Named{2, "ハートスルー"}, Named{12, "デスパレード"}}) {
    // Start and end are both 137 while the sound, the blow and the chain lie between 131 and 135,
    // so the frame has to go back before anything happens. That is why the chain is tied to pass 1
    // and not 0.
    rows.push_back({.id = 22, .name = s.name, .variant = Sword("right", s.id), .right = s.id, .left = 1,
                    .start = 137, .end = 137, .request = 3, .sounds = {{131, 131.4f}},
                    .windows = {W({131, 134.5f}, R(1.0f, kRSlash * 1.5f, 0))}, .chain = From(135, 1),
                    .empties = both});
  }
  for (const Named& s : {Named{5, "ドラゴンテイル"}, Named{11, "白夜"}}) {
    // Sword 5 strikes for a fixed 30 * 4 = 120, sword 11 with a random factor on 30 and another
    // type.
    rows.push_back({.id = 23, .name = s.name, .variant = Sword("right", s.id), .right = s.id, .left = 1,
                    .start = 230, .end = 235, .request = 3, .sounds = {{232, 232.2f}},
                    .windows = {W({232, 234}, s.id == 5 ? R(1.0f, kRSlash * 4.0f, 4) : RandomR(1.0f, kRSlash, 7))},
                    .chain = Above(234, 0.04f), .empties = both});
    // clang-format on
  }
  for (const Named& s : {Named{11, "狂歌乱"}, Named{13, "ヘルブレイズ"}, Named{14, "ソウルイレイズ"}}) {
    // Sword 11 takes a random factor on 110; swords 13 and 14 strike for a plain 110.
    rows.push_back(
        // clang-format off
        {.id = 24, .name = s.name, .variant = Sword("left", s.id), .right = 0, .left = s.id, .start = 235,
         .end = 240, .request = 6, .sounds = {{237, 237.2f}},
         .windows = {Late({237, 238.8f}, s.id == 11 ? RandomL(1.0f, kLThrust, 7) : L(1.0f, kLThrust, 3), 0.1f)},
         .chain = Above(239, 0.04f), .empties = both});
    // clang-format on
  }
  // Indexed by book - 1, so the three lists must keep one name per book in the same order.
  const char* const level1[] = {"ファイア", "サンダー", "アイス", "ホーリー", "メテオ"};
  const char* const level2[] = {"ファイアストレス", "サンダーラム", "アイスプリック", "ホーリーボウス", "メテオライト"};
  const char* const level3[] = {"カルマ", "ヘブンスジャッジ", "グラシャルポック", "ディバイテッド", "デスアスター"};
  for (int book = 1; book <= 5; ++book) {
    // Levels 1 and 2 share motion 25 and its frames and differ in the request, 6 + 1 = 7 and 6 + 2
    // = 8. Level 3 has its own motion and is added after this loop.
    for (int level = 1; level <= 2; ++level) {
      // clang-format off
      rows.push_back({.id = 25, .name = (level == 1 ? level1 : level2)[book - 1],
                      .variant = "book " + std::to_string(book) + ", level " + std::to_string(level), .book = book,
                      .start = 187, .end = 190, .request = 6 + level, .sounds = {{188, 188.3f}},
                      .chain = From(189.2f), .empties = both});
    }
    rows.push_back({.id = 26, .name = level3[book - 1], .variant = "book " + std::to_string(book), .book = book,
                    .start = 224, .end = 230, .request = 9, .chain = From(229, 0, 0.05f), .empties = both});
  }
  // Frames, sounds, blows and chain equal those of charge motion 13; the motion id, the request
  // and the swords set the two apart.
  rows.push_back({.id = 27, .name = "ソウルブロート", .variant = Sword("right", 14), .right = 14, .left = 1,
                  .start = 170, .end = 179, .request = 3, .sounds = {{173, 173.3f}, {175, 175.3f}},
                  .windows = {W({173, 174.5f}, R(1.0f, kRSlash * 1.6f, 0)), W({175, 177.5f}, R(1.0f, kRSlash * 1.6f, 2))},
                  .chain = From(178.5f), .empties = both});
  // Strings together pieces of other motions' frames, from 100, 104 and 162. The middle piece has
  // a sound but no window, so three sounds go with two blows.
  rows.push_back({.id = 28, .name = "ジェフリアタック", .variant = Sword("right", 15), .right = 15, .left = 1,
                  .start = 100, .end = 169, .request = 3, .sounds = {{101, 101.13f}, {104, 104.13f}, {162, 162.4f}},
                  .windows = {W({102, 102.5f}, R(1.0f, kRSlash, 0)), W({162, 164.5f}, R(1.0f, kRSlash * 1.6f, 5))},
                  .chain = From(166), .empties = both});
  rows.push_back({.id = 36, .name = "ドリームタイム", .variant = Sword("right", 6), .right = 6, .left = 1,
                  .start = 80, .end = 169, .request = 3, .sounds = DreamTimeSounds(), .windows = DreamTimeWindows(),
                  .chain = Never(), .empties = both});
  // clang-format on
  return rows;
}

// Built on the first call and kept, so the reference handed out stays valid for the whole run.
const std::vector<Move>& SpecialMoves() {
  static const std::vector<Move> rows = BuildSpecialMoves();
  return rows;
}

// A fatal assertion inside CheckMove ends that call alone, so the rows after a failing one still
// run.
TEST_F(Char0MoveTable, ComboAndChargeMovesRunAsTheirRowsSay) {
  for (const Move& m : ComboAndChargeMoves()) CheckMove(m);
}

TEST_F(Char0MoveTable, SpecialAndMagicMovesRunAsTheirRowsSay) {
  for (const Move& m : SpecialMoves()) CheckMove(m);
}

// A two-button request with a book id that has no spell row still starts the cast.
TEST_F(Char0MoveTable, TwoButtonRequestWithABookAboveEightStartsTheCast) {
  // The motions and frames are those of the spell rows for books 1 to 5: 25 from 187 for requests
  // 7 and 8, 26 from 224 for request 9.
  struct Case {
    int32_t request;
    int motion;
    float frame;
  } cases[] = {{7, 25, 187}, {8, 25, 187}, {9, 26, 224}};
  Actor& p = gActors[0];
  for (const Case& c : cases) {
    gPlayerStatus.book = 9;
    // The case before leaves the actor in a motion, so state and request are set afresh before the
    // direct call.
    p.state = kStateIdle;
    p.chargeRequest = c.request;
    StartChargeMoveChar0(&p);
    EXPECT_EQ(p.state, kStateMotion) << "request " << c.request << " with book 9";
    EXPECT_EQ(p.motion, c.motion) << "request " << c.request << " with book 9";
    // Exact comparison of floats is fine here, as the start frames are whole numbers.
    EXPECT_EQ(p.frameTime, c.frame) << "request " << c.request << " with book 9";
  }
}

}  // namespace
