/*
 * Runs the practice mode's combo menu, its overlay texts and the change of practice enemy.
 * RunComboMenu calls the page picked by gComboMenuState once per tick; a page reads the pad bits
 * of actor 0, moves the shared cursor, places its HUD quads and sets the next page. The quads
 * carry only the window and the cursors, while DrawPracticeTexts writes the words in the render,
 * so both must agree on the same screen fractions. Choices reach the disk as a page is left,
 * through the player files and, for names, the combo file.
 */
#include "scenes/practice.h"

#include <cstring>
#include <string>
#include <string_view>

#include "combat/actor.h"
#include "engine/graphics.h"
#include "engine/hud.h"
#include "engine/options.h"
#include "engine/pad.h"
#include "engine/text_font.h"
#include "platform/fixed_table.h"
#include "platform/sjis.h"
#include "platform/surface.h"
#include "platform/text_dc.h"
#include "scenes/combo.h"
#include "scenes/save_records.h"
#include "scenes/title.h"
#include "world/game_scene.h"
#include "world/population.h"
#include "world/rooms.h"

int32_t gMenuCursor = 0;
int32_t gKanaColumn = 0;
int32_t gComboNameLength = 0;
int32_t gComboMenuCloseTicks = 0;

namespace {

constexpr int kWindowQuad = 16;
constexpr int kCursorQuad = 17;
constexpr int kNameMarkQuad = 18;
constexpr int kKanaRows = 10;
constexpr int kKanaColumns = 10;
constexpr int kComboNameChars = 8;

// The name-entry grid as written; its CP932 rows are made once, on first use.
constexpr auto kKanaGridText = FixedTable<const char*, kKanaRows>({
    "アカサタナハマヤラワ",
    "イキシチニヒミ　リヲ",
    "ウクスツヌフムユルン",
    "エケセテネヘメ　レ－",
    "オコソトノホモヨロ！",
    "ァガザダバパャ＆０５",
    "ィギジヂビピュ・１６",
    "ゥグズヅブプョ♪２７",
    "ェゲゼデベペッ◆３８",
    "ォゴゾドボポヴ★４９",
});
// Each row has room for ten two-byte characters and a closing zero, 21 bytes.
std::array<std::array<char, 2 * kKanaColumns + 1>, kKanaRows> gKanaGrid{};
bool gKanaGridMade = false;

void MakeKanaGrid() {
  for (int r = 0; r < kKanaRows; ++r) {
    const std::string row = plat::Utf8ToSjis(kKanaGridText[r]);
    gKanaGrid[r].fill('\0');
    // Caps the copy at 20 bytes, so the last byte stays zero and the row can be read as a string.
    std::memcpy(gKanaGrid[r].data(), row.data(), std::min(row.size(), size_t{2 * kKanaColumns}));
  }
  gKanaGridMade = true;
}

PadBits Now() { return gActors[0].input[0]; }
PadBits Before() { return gActors[0].input[1]; }
// True only on the tick the key goes down; a held key doesn't repeat.
bool Pressed(PadBits bit) { return (Now() & bit) && !(Before() & bit); }
// A direction counts only when it is the one direction newly set and none was held before.
bool Direction(PadBits bit) {
  constexpr PadBits kDirections = kPadUp | kPadDown | kPadLeft | kPadRight;
  // Comparing with the single bit rejects diagonals: up and left together move nothing. Sliding
  // from up to right without letting go moves nothing either, since a direction was held before.
  return (Before() & kDirections) == 0 && (Now() & kDirections) == bit;
}

int W() { return gScreenWidth; }
int H() { return gScreenHeight; }

// Places a quad and turns it on. It stays on until something hides it, so a page that leaves must
// hide the quads its successor won't place again.
void ShowQuad(int index, int x, int y, int w, int h) {
  SetHudQuadRect(index, static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h));
  gHudQuads[index].visible = 1;
}
void HideQuads(std::initializer_list<int> quads) {
  for (int q : quads) gHudQuads[q].visible = 0;
}

// Copies the choice into the player status first, because that is the record that carries it into
// the saved files.
void SaveSelection() {
  gPlayerStatus.selectedCombo = gSelectedCombo;
  SavePlayerFiles();
}

// One text drawn with word breaks from its position to the screen's right and bottom edges.
void DrawAt(plat::TextDC* dc, int x, int y, std::string_view sjis) {
  const plat::Rect box = {x, y, W(), H()};
  dc->DrawText(sjis, box, plat::kDtWordBreak);
}
void DrawUtf8(plat::TextDC* dc, int x, int y, const char* utf8) { DrawAt(dc, x, y, plat::Utf8ToSjis(utf8)); }

// The practice chain of F1: the next kind and the total points it needs.
struct ChainStep {
  int from, to, points;
};
constexpr auto kPracticeChain = FixedTable<ChainStep, 19>({
    {0, 3, 200},     {3, 1, 500},     {1, 4, 1000},    {4, 5, 3500},    {5, 8, 5000},
    {8, 6, 8000},    {6, 7, 12000},   {7, 2, 14000},   {2, 9, 18000},   {9, 10, 22000},
    {10, 11, 24000}, {11, 15, 26000}, {15, 13, 28000}, {13, 17, 30000}, {17, 12, 33000},
    {12, 16, 36000}, {16, 14, 40000}, {14, 19, 45000}, {19, 18, 50000},
});

}  // namespace

const std::array<ComboMenuPage, 4> gComboMenuHandlers =
    FixedTable<ComboMenuPage, 4>({ComboMenuMain, ComboMenuSelect, ComboMenuNameEntry, ComboMenuClose});

// Makes the grid on first use. The pointer leads into static storage and stays valid; a row
// outside 0-9 gives an empty string.
const char* KanaGridRow(int row) {
  if (!gKanaGridMade) MakeKanaGrid();
  return row >= 0 && row < kKanaRows ? gKanaGrid[row].data() : "";
}

void RunComboMenu() {
  // A state outside the table runs no page.
  if (gComboMenuState >= 0 && gComboMenuState < static_cast<int32_t>(gComboMenuHandlers.size()))
    gComboMenuHandlers[gComboMenuState]();
}

void ComboMenuMain() {
  if (Direction(kPadUp) && gMenuCursor > 0) --gMenuCursor;
  if (Direction(kPadDown) && gMenuCursor < 3) ++gMenuCursor;
  ShowQuad(kWindowQuad, W() * 13 / 40, H() * 17 / 60, W() * 14 / 40, H() * 18 / 60);
  // The last item sits one blank row lower, as in the text. At a height of 480 the first three are
  // at 200, 216 and 232, and the last at 264.
  const int y = gMenuCursor < 3 ? gMenuCursor * H() / 30 + H() * 25 / 60 : 3 * H() / 30 + H() * 27 / 60;
  ShowQuad(kCursorQuad, W() * 15 / 40, y, W() * 20 / 80, H() / 60);
  // Only sets the closing page; ComboMenuClose hides the quads. If Z goes down on the same tick,
  // the cursor is already 0 and the switch below opens the selection page instead.
  if (Pressed(kPadX)) {
    gMenuCursor = 0;
    gComboMenuState = 3;
  }
  if (!Pressed(kPadZ)) return;
  switch (gMenuCursor) {
    case 0:
      gMenuCursor = 0;
      gComboMenuState = 1;
      break;
    case 1:
      gKanaColumn = 0;
      gMenuCursor = 0;
      gComboMenuState = 2;
      break;
    case 2:
      // Closes the menu and arms the recording: state 1 is the one the overlay announces as
      // waiting for a key.
      gComboMenuState = 3;
      gComboRecordState = 1;
      break;
    default:
      gGameSubState = kSubStateFadeOut;
      SaveSelection();
      break;
  }
  // Reached for each Z choice. The next page turns on the quads it needs in its own tick.
  HideQuads({kWindowQuad, kCursorQuad});
}

// Z takes the highlighted combo, X keeps the old one; both save. X leaves the quads on, since the
// main page places the same two again on its next tick, and the cursor stays within that page's
// range.
void ComboMenuSelect() {
  if (Direction(kPadUp) && gMenuCursor > 0) --gMenuCursor;
  if (Direction(kPadDown) && gMenuCursor < 2) ++gMenuCursor;
  ShowQuad(kWindowQuad, W() * 13 / 40, H() * 17 / 60, W() * 14 / 40, H() * 14 / 60);
  ShowQuad(kCursorQuad, W() * 15 / 40, gMenuCursor * H() / 30 + H() * 25 / 60, W() * 10 / 40, H() / 60);
  bool left = false;
  if (Pressed(kPadX)) {
    gComboMenuState = 0;
    left = true;
  }
  if (Pressed(kPadZ)) {
    gSelectedCombo = gMenuCursor;
    gMenuCursor = 0;
    gComboMenuState = 0;
    HideQuads({kWindowQuad, kCursorQuad});
    left = true;
  }
  if (left) SaveSelection();
}

// Types over the selected combo's name from its first character. The old bytes aren't cleared, so
// entering two characters and leaving changes bytes 0-3 and keeps the rest.
void ComboMenuNameEntry() {
  if (Direction(kPadUp) && gMenuCursor > 0) --gMenuCursor;
  if (Direction(kPadDown) && gMenuCursor < kKanaRows - 1) ++gMenuCursor;
  if (Direction(kPadLeft) && gKanaColumn > 0) --gKanaColumn;
  if (Direction(kPadRight) && gKanaColumn < kKanaColumns - 1) ++gKanaColumn;
  ShowQuad(kWindowQuad, W() * 13 / 40, H() * 17 / 60, W() * 14 / 40, H() * 15 / 30);
  // The text grid starts at the same 15/40 of the width and moves one column per 1/40. At 640 by
  // 480, column 2 of row 1 puts the cursor at (272, 216).
  ShowQuad(kCursorQuad, gKanaColumn * W() / 40 + W() * 15 / 40, gMenuCursor * H() / 30 + H() * 25 / 60, W() / 40,
           H() / 60);
  ShowQuad(kNameMarkQuad, gComboNameLength * W() / 40 + W() * 16 / 40, H() * 21 / 60, W() / 40, H() / 60);
  bool leave = false;
  if (Pressed(kPadX)) {
    // Only moves the write position back; the character stays in the record until another is typed
    // there. With nothing typed, X leaves the page.
    if (gComboNameLength > 0) --gComboNameLength;
    else leave = true;
  }
  if (Pressed(kPadZ)) {
    // Eight characters fill name bytes 0-15. A further Z writes nothing and leaves the page, which
    // keeps the index inside the name.
    if (gComboNameLength < kComboNameChars) {
      const char* row = KanaGridRow(gMenuCursor);
      // A selection outside 0-2 writes to record 0 instead of past the table.
      ComboRecord& r = gComboRecords[gSelectedCombo >= 0 && gSelectedCombo < 3 ? gSelectedCombo : 0];
      // Both positions count characters of two bytes. Column 3 typed at position 2 copies row
      // bytes 6 and 7 to name bytes 4 and 5.
      r.name[2 * gComboNameLength] = static_cast<uint8_t>(row[2 * gKanaColumn]);
      r.name[2 * gComboNameLength + 1] = static_cast<uint8_t>(row[2 * gKanaColumn + 1]);
      ++gComboNameLength;
    } else {
      leave = true;
    }
  } else if (Pressed(kPadS)) {
    leave = true;
  }
  if (!leave) return;
  HideQuads({kWindowQuad, kCursorQuad, kNameMarkQuad});
  gComboNameLength = 0;
  // The row can be as high as 9 here, while the main page has only items 0-3.
  gMenuCursor = 0;
  gComboMenuState = 0;
  gPlayerStatus.selectedCombo = gSelectedCombo;
  // The names and the selected index go to separate files, so both saves are needed.
  SaveComboFile();
  SavePlayerFiles();
}

// Waits ten ticks with the quads hidden; the eleventh call gives control back to play.
void ComboMenuClose() {
  HideQuads({kWindowQuad, kCursorQuad, kNameMarkQuad});
  gComboMenuCloseTicks += 1;
  if (gComboMenuCloseTicks <= 10) return;
  // Clears the current and the previous bits, so the key that closed the menu isn't left in the
  // input for play to act on.
  gActors[0].input[0] = 0;
  gActors[0].input[1] = 0;
  gComboMenuState = 0;
  gGameSubState = kSubStatePlay;
  // Back to 0, or the next closing would end on its first tick.
  gComboMenuCloseTicks = 0;
}

int GetComboNameLength() { return gComboNameLength; }

// Writes the texts for the current sub-state and page, then any recording notice. The closing page
// has no help line of its own, so the notice for an armed recording can already use that place.
void DrawPracticeTexts() {
  if (!gBackBuffer) return;
  plat::TextDC* dc = gBackBuffer->GetDC();
  if (!dc) return;
  dc->SelectObject(gTextFont);
  dc->SetTextColor(0xFFFFFF);
  dc->SetBkMode(plat::kTransparent);
  dc->SetTextAlign(plat::kTaLeft | plat::kTaTop);
  const int helpX = W() * 2 / 40, helpY = H() * 28 / 30;
  if (gGameSubState == kSubStateComboMenu) {
    switch (gComboMenuState) {
      case 0:
        DrawUtf8(dc, W() * 16 / 40, H() * 12 / 30,
                 "コンボ選択　　　\nコンボ名変更　　\nコンボ登録開始　\n\nタイトルに戻る");
        break;
      case 1:
        // Steps by 1/30 of the height, the same step as the cursor on the selection page; change
        // one and the other has to follow.
        for (int n = 0; n < 3; ++n) DrawAt(dc, W() * 16 / 40, H() * (12 + n) / 30, ComboName(gComboRecords[n]));
        break;
      case 2: {
        std::string grid;
        for (int r = 0; r < kKanaRows; ++r) grid += std::string(KanaGridRow(r)) + (r + 1 < kKanaRows ? "\n" : "");
        DrawAt(dc, W() * 15 / 40, H() * 12 / 30, grid);
        break;
      }
      default: break;
    }
    DrawUtf8(dc, W() * 14 / 40, H() * 9 / 30, "現在選択されているコンボ");
    if (gSelectedCombo >= 0 && gSelectedCombo < 3)
      DrawAt(dc, W() * 16 / 40, H() * 10 / 30, ComboName(gComboRecords[gSelectedCombo]));
    if (gComboMenuState == 0 || gComboMenuState == 1) DrawUtf8(dc, helpX, helpY, "Z:決定 X:キャンセル");
    if (gComboMenuState == 2)
      DrawUtf8(dc, helpX, helpY, GetComboNameLength() > 0 ? "Z:決定 X:１文字戻る S:END" : "Z:決定 X:キャンセル S:END");
  } else if (gComboRecordState == 0) {
    DrawUtf8(dc, helpX, helpY,
             gSelectedCharacter == 1 ? "Z:パンチ　X:キック　C:アイテム　S:メニュー　F1:敵キャラの変更"
                                     : "Z:左手攻撃　X:右手攻撃　C:アイテム　S:メニュー　F1:敵キャラの変更");
  }
  if (gComboRecordState == 1 || gComboRecordState == 2) DrawUtf8(dc, helpX, helpY, "登録待機中･･･キーを押すと登録開始");
  if (gComboRecordState == 3) DrawUtf8(dc, helpX, helpY, "コンボ登録中･･･一定時間キーを押さない状態で登録終了");
  gBackBuffer->ReleaseDC(dc);
}

// Moves to the next enemy of the chain if the total points reach its price, then rebuilds the room
// with it.
void CyclePracticeEnemy() {
  if (gTitleMenuChoice != 1) return;
  // MENDED: before the first start has loaded the game and built the player, F1 does nothing
  // (the reset below would pose a player that does not exist yet).
  if (gGameResourcesLoaded != 1 || !gActors[0].bodyFrame || !gActors[0].animationSet) return;
  int next = 0;
  // Each kind appears once at most as a starting point, so one entry decides. With 600 points the
  // key goes 0, 3, 1 and then back to 0, because kind 4 needs 1000. Kind 18 has no entry and also
  // returns to 0.
  for (const ChainStep& s : kPracticeChain)
    if (s.from == gPracticeEnemyKind) next = gPlayerStatus.totalPoints >= s.points ? s.to : 0;
  gPracticeEnemyKind = next;
  ResetRoomState();
  PopulateRoom();
}
