/*
 * Turns the current move, target and ring menu entry into text and draws it on the back buffer.
 * The lookup functions search constant UTF-8 tables and hand back null or an empty string when
 * nothing fits, which the drawing functions take as nothing to draw. Japanese table text goes
 * through Utf8ToSjis just before output, as the drawing context is fed CP932. Drawing is bracketed
 * by BeginText and EndText, and positions are fractions of the screen size. The sole state kept
 * between frames is one BannerState per character, which holds a combo's name on the banner.
 */
#include "world/texts.h"

#include <cstring>
#include <string_view>

#include "combat/actor.h"
#include "combat/swords.h"
#include "engine/graphics.h"
#include "engine/options.h"
#include "engine/pictures.h"
#include "engine/text_font.h"
#include "platform/fixed_table.h"
#include "platform/sjis.h"
#include "platform/surface.h"
#include "platform/text_dc.h"
#include "scenes/combo.h"
#include "scenes/save_records.h"
#include "world/ring_menu.h"

namespace {

// A move name row: the motion, the condition it needs and its value.
enum MoveCondition : int {
  // The row's value is ignored; the motion alone decides.
  kAnyMove,
  kLeftSword,
  kRightSword,
  kBook,
  kRequest7Book,  // charge request 7 with this book
  kRequest8Book,  // charge request 8 with this book
};
struct MoveNameRow {
  int motion;
  MoveCondition condition;
  // Compared with a sword or book number, depending on the condition.
  int value;
  const char* name;
};

// Rows sharing a motion are told apart by sword, book or charge request. A combination without a
// row has no name: motion 15 with right sword 1 matches nothing, so no move name is shown.
constexpr auto kMoveNamesChar0 = FixedTable<MoveNameRow, 53>({
    {10, kAnyMove, 0, "サーキットエラー"},
    {11, kAnyMove, 0, "マッドゲイル"},
    {12, kAnyMove, 0, "ゴーストダンス"},
    {13, kAnyMove, 0, "ヘルズスピン"},
    {14, kLeftSword, 0, "ブルーインパクト"},
    {14, kLeftSword, 4, "フローズシール"},
    {14, kLeftSword, 9, "インペイトライト"},
    {14, kLeftSword, 10, "ブレイズピルラー"},
    {14, kLeftSword, 15, "アヴァロン"},
    {15, kRightSword, 0, "イデュアルソング"},
    {15, kRightSword, 3, "ホーリーウィンド"},
    {15, kRightSword, 4, "アイストラブル"},
    {15, kRightSword, 7, "Ｐ・Ｐプレス２"},
    {15, kRightSword, 8, "ブレイクポイント"},
    {15, kRightSword, 9, "シリンクライト"},
    {15, kRightSword, 10, "ヘルズフレイム"},
    {16, kLeftSword, 1, "スラッシュビート"},
    {16, kLeftSword, 5, "トートヘルメス"},
    {16, kLeftSword, 7, "Ｐ・Ｐプレス１"},
    {16, kLeftSword, 8, "ナチュラルギフト"},
    {17, kRightSword, 1, "ゴーストフィート"},
    {17, kRightSword, 13, "ゴーストライズ"},
    {18, kAnyMove, 0, "ダブルショック"},
    {19, kAnyMove, 0, "ラストトルネード"},
    {20, kAnyMove, 0, "クロスショック"},
    {21, kLeftSword, 2, "サウンドスピード"},
    {21, kLeftSword, 3, "ラストグリーブ"},
    {21, kLeftSword, 12, "フロストバイト"},
    {22, kRightSword, 2, "ハートスルー"},
    {22, kRightSword, 12, "デスパレード"},
    {23, kRightSword, 5, "ドラゴンテイル"},
    {23, kRightSword, 11, "白夜"},
    {24, kLeftSword, 11, "狂歌乱"},
    {24, kLeftSword, 13, "ヘルブレイズ"},
    {24, kLeftSword, 14, "ソウルイレイズ"},
    {25, kRequest7Book, 1, "ファイア"},
    {25, kRequest7Book, 2, "サンダー"},
    {25, kRequest7Book, 3, "アイス"},
    {25, kRequest7Book, 4, "ホーリー"},
    {25, kRequest7Book, 5, "メテオ"},
    {25, kRequest8Book, 1, "ファイアストレス"},
    {25, kRequest8Book, 2, "サンダーラム"},
    {25, kRequest8Book, 3, "アイスプリック"},
    {25, kRequest8Book, 4, "ホーリーボウス"},
    {25, kRequest8Book, 5, "メテオライト"},
    {26, kBook, 1, "カルマ"},
    {26, kBook, 2, "ヘブンスジャッジ"},
    {26, kBook, 3, "グラシャルポック"},
    {26, kBook, 4, "ディバイテッド"},
    {26, kBook, 5, "デスアスター"},
    {27, kAnyMove, 0, "ソウルブロート"},
    {28, kAnyMove, 0, "ジェフリアタック"},
    {36, kAnyMove, 0, "ドリームタイム"},
});

// clang-format off
constexpr auto kMoveNamesChar1 = FixedTable<MoveNameRow, 34>({
    {11, kAnyMove, 0, "スラムニードル"},
    {12, kAnyMove, 0, "バイタルポイント"},
    {13, kAnyMove, 0, "ベルグノーム"},
    {14, kAnyMove, 0, "サマーソルト"},
    {15, kAnyMove, 0, "ベルグラッシュ"},
    {16, kAnyMove, 0, "レッドフライ"},
    {17, kAnyMove, 0, "デッドフロート"},
    {18, kAnyMove, 0, "ベルグトルネード"},
    {19, kAnyMove, 0, "コウプデグレイス"},
    {20, kBook, 1, "ファイアセイバー"},
    {20, kBook, 5, "ファイアセイバー"},
    {20, kBook, 2, "ライトセイバー"},
    {20, kBook, 3, "アイスセイバー"},
    {20, kBook, 4, "ホーリーセイバー"},
    {21, kBook, 1, "カルマ"},
    {21, kBook, 2, "ヘブンスジャッジ"},
    {21, kBook, 3, "グラシャルポック"},
    {21, kBook, 4, "ディバイテッド"},
    {21, kBook, 5, "デスアスター"},
    {22, kBook, 1, "サモンファイア"},
    {22, kBook, 5, "サモンファイア"},
    {22, kBook, 2, "サモンライト"},
    {22, kBook, 3, "サモンアイス"},
    {22, kBook, 4, "サモンホーリー"},
    {23, kAnyMove, 0, "コウプデグレイス"},
    {24, kAnyMove, 0, "ベルグレイブ"},
    {25, kAnyMove, 0, "ワイプアウト"},
    {26, kAnyMove, 0, "インフィニット"},
    {27, kAnyMove, 0, "ビートゲイザー"},
    {28, kAnyMove, 0, "ベルグインパクト"},
    {29, kAnyMove, 0, "ドリームセイバー"},
    {30, kAnyMove, 0, "ゲイルファング"},
    {31, kAnyMove, 0, "アサルトブロウ"},
    {32, kAnyMove, 0, "ショックウェイブ"},
});

// Indexed by the actor's kind, so the order matters. The repeated names are needed: kinds 11 and
// 12, 13 and 14, and 15 and 16 are separate kinds that read the same.
constexpr auto kEnemyNames = FixedTable<const char*, 20>({
    "ゾンビ", "グール", "デュラハン", "デス", "アイスファントム", "レッドファントム", "ウェンディゴ",
    "ゾンビナイト", "ミノタウロス", "ゾンビタウロス", "イビルビースト", "アーヴィ", "アーヴィ",
    "グリモワール", "グリモワール", "オルフェイス", "オルフェイス", "イギース", "ルイン", "ゲオルバトス",
});
// clang-format on

constexpr auto kRingTitles = FixedTable<const char*, 3>({"SWORD RING", "SKILL RING", "ITEM RING"});
constexpr const char* kRingKeyHelp = "左右:選択アイテムの変更　上下:リングの変更　Z,X:決定　C:リングを閉じる";

// The values a sword's description shows (they are not all the sword table's).
struct SwordDescription {
  int slash;
  int thrust;
  const char* elementMark;
};
// clang-format off
constexpr auto kSwordDescriptions = FixedTable<SwordDescription, kSwordCount>({
    {22, 17, "聖"}, {19, 18, "無"}, {15, 22, "無"}, {20, 20, "聖"}, {24, 19, "氷"}, {27, 18, "雷"},
    {25, 25, "聖"}, {20, 1, "雷"},  {30, 10, "無"}, {20, 28, "雷"}, {27, 26, "炎"}, {35, 35, "無"},
    {24, 30, "氷"}, {30, 18, "炎"}, {50, 50, "無"}, {32, 26, "聖"},
});
// clang-format on
constexpr int kOddLabelSword = 7;  // its labels read "斬?:" and "突?:"

struct BookDescription {
  const char* name;  // null: an empty text
  // Left null in rows without a name, so the name has to be tested before these are used.
  const char* levels[3];
};
using BookRow = std::array<BookDescription, 9>;
// First index is the character, second the book. Books 1 to 5 use the same numbers as the book
// conditions in the move tables, and the level names repeat the move names there, so a renamed
// move has to be changed in both places.
constexpr auto kBookDescriptions = FixedTable<BookRow, 2>({
    FixedTable<BookDescription, 9>({
        {"二刀流", {"ダブルショック", "クロスショック", "ラストトルネード"}},
        {"ファイア", {"ファイア", "ファイアストレス", "カルマ"}},
        {"サンダー", {"サンダー", "サンダーラム", "ヘブンスジャッジ"}},
        {"アイス", {"アイス", "アイスプリック", "グラシャルポック"}},
        {"ホーリー", {"ホーリー", "ホーリーボウス", "ディバイテッド"}},
        {"メテオ", {"メテオ", "メテオライト", "デスアスター"}},
        {nullptr, {}},
        {nullptr, {}},
        {nullptr, {}},
    }),
    FixedTable<BookDescription, 9>({
        {"奥義の書", {"デッドフロート", "ベルグトルネード", "コウプデグレイス"}},
        {"ファイア", {"ファイアセイバー", "カルマ", "サモンファイア"}},
        {"サンダー", {"ライトセイバー", "ヘブンスジャッジ", "サモンライト"}},
        {"アイス", {"アイスセイバー", "グラシャルポック", "サモンアイス"}},
        {"ホーリー", {"ホーリーセイバー", "ディバイテッド", "サモンホーリー"}},
        {"メテオ", {"ファイアセイバー", "デスアスター", "サモンファイア"}},
        {"奥義の書其の弐", {"コウプデグレイス", "ベルグレイブ", "ワイプアウト"}},
        {"疾風の書", {"ビートゲイザー", "ベルグインパクト", "ドリームセイバー"}},
        {"爆裂の書", {"ゲイルファング", "アサルトブロウ", "ショックウェイブ"}},
    }),
});

struct ItemDescription {
  const char* name;
  // Display text; nothing here decides by it whether an item is used up.
  const char* kind;
  const char* lines[2];  // ours: one short sentence each
};
// Item ids start at 1, so item 1 is row 0 and item 11 is row 10.
constexpr auto kItemDescriptions = FixedTable<ItemDescription, 11>({
    {"記憶の魔石", "非消耗品", {"冒険の記録を残せる魔石。", "何度でも使える。"}},
    {"グリーンハーブ", "消耗品", {"体力を少し回復する薬草。", "苦いがよく効く。"}},
    {"レッドハーブ", "消耗品", {"体力を大きく回復する薬草。", "香りが強い。"}},
    {"命の魔石", "消耗品", {"倒れた時に一度だけ", "命をつなぎとめる。"}},
    {"MuMu人形", "消耗品", {"不思議な力を秘めた人形。", "持ち主を守るという。"}},
    {"DuzaVezed？", "消耗品", {"正体のわからない品。", "使えば何かが起こる。"}},
    {"アイスバイブル", "消耗品", {"氷の魔法を封じた書。", "開くと冷気があふれる。"}},
    {"サンダーバイブル", "消耗品", {"雷の魔法を封じた書。", "開くと稲妻が走る。"}},
    {"クラブの鍵", "非消耗品", {"クラブの紋章の鍵。", "どこかの扉を開ける。"}},
    {"ハートの鍵", "非消耗品", {"ハートの紋章の鍵。", "どこかの扉を開ける。"}},
    {"ダイアの鍵", "非消耗品", {"ダイアの紋章の鍵。", "どこかの扉を開ける。"}},
});

// Walks the table in order and returns the first row whose motion and condition both hold, or
// null. For example, motion 25 with request 8 and book 3 skips the request 7 rows and gives
// "アイスプリック"; with request 0 the same motion gives null.
const char* FindMoveName(const MoveNameRow* rows, size_t count, int motion, int rightSword, int leftSword, int book,
                         int request) {
  for (size_t i = 0; i < count; ++i) {
    const MoveNameRow& r = rows[i];
    if (r.motion != motion) continue;
    bool match = false;
    switch (r.condition) {
      case kAnyMove: match = true; break;
      case kLeftSword: match = leftSword == r.value; break;
      case kRightSword: match = rightSword == r.value; break;
      case kBook: match = book == r.value; break;
      case kRequest7Book: match = request == 7 && book == r.value; break;
      case kRequest8Book: match = request == 8 && book == r.value; break;
    }
    if (match) return r.name;
  }
  return nullptr;
}

// A drawing context on the back buffer with the text font, colour and transparent
// background set; null without a back buffer.
plat::TextDC* BeginText(uint32_t color, unsigned align) {
  // A null return means no context is held, so the caller must leave without calling EndText.
  if (!gBackBuffer) return nullptr;
  plat::TextDC* dc = gBackBuffer->GetDC();
  if (!dc) return nullptr;
  dc->SelectObject(gTextFont);
  dc->SetTextColor(color);
  dc->SetBkMode(plat::kTransparent);
  // The alignment decides what the x given to TextOut means: the left end, the centre or the right
  // end of the text.
  dc->SetTextAlign(align);
  return dc;
}

// Call this once for each non-null BeginText. It uses gBackBuffer unchecked, relying on BeginText
// having found it.
void EndText(plat::TextDC* dc) { gBackBuffer->ReleaseDC(dc); }

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBlack = 0;

// The banner background and the name (CP932) on it.
void DrawBanner(std::string_view sjisName) {
  const GamePicture& words = gGamePictures[2];
  // Without the picture the name is still drawn, just with no background.
  if (gBackBuffer && words.surface) {
    const plat::Rect src = {0, 0, 96, 24};
    // At 320x240 this is the source size, 96 by 24 at x 40; at 640x480 it becomes x 80 to 272 and
    // y 0 to 48. Multiplying before dividing keeps the integer division from losing the fraction
    // early.
    const plat::Rect dst = {40 * gScreenWidth / 320, 0, 136 * gScreenWidth / 320, 24 * gScreenHeight / 240};
    gBackBuffer->Blt(&dst, words.surface, &src, plat::kBltKeySrc | plat::kBltWait, nullptr);
  }
  plat::TextDC* dc = BeginText(kBlack, plat::kTaCenter);
  if (!dc) return;
  // x is the middle of the background: at 640 wide, 11 * 640 / 40 = 176, halfway between 80 and
  // 272. The text comes after the picture, which would otherwise cover it.
  dc->TextOut(11 * gScreenWidth / 40, gScreenHeight / 30, sjisName);
  EndText(dc);
}

// One banner routine's own flag and the player state remembered while a combo plays.
struct BannerState {
  int32_t comboFlag = 0;
  int32_t rememberedState = 0;
};

// True when the combo's name takes the banner this frame.
bool ComboBanner(BannerState& b, const Actor& player) {
  // A request latches the flag, so the combo keeps the banner after the request has dropped back
  // to 0.
  if (gComboPlayRequest > 0) b.comboFlag = 1;
  if (!b.comboFlag) return false;
  if (gComboPlayRequest > 0) {
    // Refreshed on each call while the request lasts, so the state left at the end is the last one
    // seen during it.
    b.rememberedState = player.state;
  } else if (player.state != b.rememberedState) {
    // The first different state ends the hold, but this call still draws the combo's name and
    // returns true; the move name can return from the next call.
    b.comboFlag = 0;
    b.rememberedState = 0;
  }
  // A selection outside the records draws nothing, yet the banner still counts as taken.
  // ComboName's result is passed on without conversion, unlike the table names.
  if (gSelectedCombo >= 0 && gSelectedCombo < static_cast<int32_t>(gComboRecords.size()))
    DrawBanner(ComboName(gComboRecords[gSelectedCombo]));
  return true;
}

BannerState gBannerChar0;
BannerState gBannerChar1;

void DrawMoveBanner(BannerState& b, const char* name) {
  // Runs before the name is tested, because the combo flag and remembered state must be updated
  // even on frames with no move name.
  if (ComboBanner(b, gActors[0])) return;
  // The motion number alone is not enough: the name shows just while the player is in
  // kStateMotion.
  if (gActors[0].state == kStateMotion && name) DrawBanner(plat::Utf8ToSjis(name));
}

}  // namespace

// All arguments are plain ints and the right sword comes before the left, so a swapped pair
// compiles and silently finds the wrong name.
const char* MoveNameChar0(int motion, int rightSword, int leftSword, int book, int chargeRequest) {
  return FindMoveName(kMoveNamesChar0.data(), kMoveNamesChar0.size(), motion, rightSword, leftSword, book,
                      chargeRequest);
}

const char* MoveNameChar1(int motion, int book) {
  // This table has no sword or charge request rows, so -1 and 0 are fillers that play no part in
  // the match.
  return FindMoveName(kMoveNamesChar1.data(), kMoveNamesChar1.size(), motion, -1, -1, book, 0);
}

const char* EnemyName(int kind) {
  return kind >= 0 && kind < static_cast<int>(kEnemyNames.size()) ? kEnemyNames[kind] : nullptr;
}

// Picks the table by ring and checks the id against that table's own range before indexing. Each
// filled result has four lines, which the description box has to hold.
std::string RingDescription(int ring, int character, int id) {
  std::string text;
  if (ring == 0 && id >= 0 && id < kSwordCount) {
    const SwordDescription& d = kSwordDescriptions[id];
    const bool odd = id == kOddLabelSword;
    // Sword 0 gives "斬:22 突:17 属性:聖" as its second line, while sword 7 gives "斬?:20 突?:1 属性:雷".
    // The leading std::string is what makes the chain of + join text, since two C strings cannot
    // be added.
    text = std::string(kSwordNames[id].name) + "\n" + (odd ? "斬?:" : "斬:") + std::to_string(d.slash) +
           (odd ? " 突?:" : " 突:") + std::to_string(d.thrust) + " 属性:" + d.elementMark + "\nＬ：" +
           kSwordNames[id].leftSpecial + "\nＲ：" + kSwordNames[id].rightSpecial;
  } else if (ring == 1 && (character == 0 || character == 1) && id >= 0 && id < 9) {
    const BookDescription& d = kBookDescriptions[character][id];
    // Character 0 has no books 6 to 8; their null name leaves the text empty and keeps the null
    // level pointers from being read.
    if (d.name) text = std::string(d.name) + "\nLv1:" + d.levels[0] + "\nLv2:" + d.levels[1] + "\nLv3:" + d.levels[2];
  } else if (ring == 2 && id >= 1 && id <= 11) {
    const ItemDescription& d = kItemDescriptions[id - 1];
    text = std::string(d.name) + "\n" + d.kind + "\n" + d.lines[0] + "\n" + d.lines[1];
  }
  // MENDED: an id outside the shown ring's table draws nothing rather than reading past it.
  return text;
}

void DrawMoveBannerChar0() {
  const Actor& p = gActors[0];
  DrawMoveBanner(gBannerChar0, MoveNameChar0(p.motion, gPlayerStatus.rightSword, gPlayerStatus.leftSword,
                                             gPlayerStatus.book, p.chargeRequest));
}

void DrawMoveBannerChar1() { DrawMoveBanner(gBannerChar1, MoveNameChar1(gActors[0].motion, gPlayerStatus.book)); }

void DrawTargetName(int slot) {
  // Slot 0 is the player, who gets no target name.
  if (slot < 1 || slot > 3) return;
  const char* name = EnemyName(gActors[slot].kind);
  if (!name) return;
  plat::TextDC* dc = BeginText(kWhite, plat::kTaRight);
  if (!dc) return;
  // x is the right end of the name, 560 on a 640 wide screen, so longer names grow to the left.
  dc->TextOut(35 * gScreenWidth / 40, 3 * gScreenHeight / 60, plat::Utf8ToSjis(name));
  EndText(dc);
}

void DrawRingTitle() {
  plat::TextDC* dc = BeginText(kWhite, plat::kTaLeft);
  if (!dc) return;
  // The key help is drawn whichever ring is shown, even when the index has no title.
  dc->TextOut(2 * gScreenWidth / 40, 28 * gScreenHeight / 30, plat::Utf8ToSjis(kRingKeyHelp));
  // The titles are plain ASCII, which has the same bytes in CP932, so they need no conversion.
  if (gRingIndex >= 0 && gRingIndex < static_cast<int32_t>(kRingTitles.size()))
    dc->TextOut(2 * gScreenWidth / 40, 21 * gScreenHeight / 30, kRingTitles[gRingIndex]);
  EndText(dc);
}

void DrawRingDescription() {
  // The selection's meaning depends on the ring: a sword, a book or an item id.
  const std::string text = RingDescription(gRingIndex, gSelectedCharacter, GetMenuSelection());
  if (text.empty()) return;
  plat::TextDC* dc = BeginText(kWhite, plat::kTaLeft);
  if (!dc) return;
  // Fits between the ring title and the key help: at 480 high the title starts at y 336, this box
  // covers 368 to 448 and the help starts at 448. Moving one of them means checking the others.
  const plat::Rect box = {2 * gScreenWidth / 40, 23 * gScreenHeight / 30, gScreenWidth, 28 * gScreenHeight / 30};
  dc->DrawText(plat::Utf8ToSjis(text), box, plat::kDtWordBreak);
  EndText(dc);
}
