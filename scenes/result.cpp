/*
 * Scores a finished game, saves the rewards and shows the figures over a picture until the closing
 * screen ends. LoadResultScene calls ComputeClearPoints once per visit, and that must come before
 * any drawing, since it fills the globals that ResultTextLines reads. After that UpdateResultScene
 * runs the fades and draws the texts between them.
 */
#include "scenes/result.h"

#include <cstdio>

#include "engine/entry.h"
#include "engine/graphics.h"
#include "engine/music.h"
#include "engine/options.h"
#include "engine/pad.h"
#include "engine/text_font.h"
#include "engine/transitions.h"
#include "platform/clock.h"
#include "platform/fixed_table.h"
#include "platform/sjis.h"
#include "platform/text_dc.h"
#include "scenes/combo.h"
#include "scenes/save_records.h"
#include "scenes/scene2d.h"
#include "scenes/scene_frames.h"
#include "world/game_scene.h"
#include "world/population.h"

// The position in the table, counted from 1, is the unlock id. kMeteorUnlock and kExcaliburUnlock
// name entries 7 and 14 that way, so a row added before them shifts both. Thresholds must rise for
// the highest one crossed to be the one announced.
const std::array<PointUnlock, kPointUnlockCount> kPointUnlocks = FixedTable<PointUnlock, kPointUnlockCount>({
    {200, "プラクティスでデスが登場するようになりました。"},
    {500, "プラクティスでグールが登場するようになりました。"},
    {1000, "プラクティスでアイスファントムが登場するようになりました。"},
    {2000, "Ｆ３キーを押すと主人公視点でプレイできるようになりました。"},
    {3500, "プラクティスでレッドファントムが登場するようになりました。"},
    {5000, "プラクティスでミノタウロスが登場するようになりました。"},
    {6500, "メテオの魔法を修得しました。"},
    {8000, "プラクティスでウェンディゴが登場するようになりました。"},
    {10000, "以前のデータが使用できるようになりました。"},
    {12000, "プラクティスでゾンビナイトが登場するようになりました。"},
    {14000, "プラクティスでデュラハンが登場するようになりました。"},
    {16000, "プラクティスでＦ２キーを押すとフリーバトルができるようになりました。"},
    {18000, "プラクティスでゾンビタウロスが登場するようになりました。"},
    {20000, "エクスカリバーを手に入れました。"},
    {22000, "プラクティスでイビルビーストが登場するようになりました。"},
    {24000, "プラクティスでアーヴィが登場するようになりました。"},
    {26000, "プラクティスでオルフェイスが登場するようになりました。"},
    {28000, "プラクティスでグリモワールが登場するようになりました。"},
    {30000, "プラクティスでイギースが登場するようになりました。"},
    {33000, "プラクティスでアーヴィ２が登場するようになりました。"},
    {36000, "プラクティスでオルフェイス２が登場するようになりました。"},
    {40000, "プラクティスでグリモワール２が登場するようになりました。"},
    {45000, "プラクティスでゲオルバトスが登場するようになりました。"},
    {50000, "プラクティスでルインが登場するようになりました。"},
});
const std::array<const char*, kTimeUnlockCount> kTimeUnlockMessages = FixedTable<const char*, kTimeUnlockCount>({
    "ゾロアスターを手に入れました。",
    "ホーリーの魔法を修得しました。",
    "ヘイルエッジを手に入れました。",
});

uint32_t gGameStartTime = 0;
uint32_t gClearTime = 0;
int32_t gClearPoints = 0;
int32_t gPointUnlockId = 0;
int32_t gTimeUnlockId = 0;
int32_t gResultPhase = 0;
int32_t gResultStep = 0;
uint32_t gResultLastFrameTime = 0;

namespace {

const std::array<PhaseFn, 2> gResultPhaseTable = FixedTable<PhaseFn, 2>({LoadResultScene, UpdateResultScene});

constexpr int kBookMeteor = 5;
constexpr int kSwordExcalibur = 15;
constexpr int kMeteorUnlock = 7;      // 6500 points
constexpr int kExcaliburUnlock = 14;  // 20000 points

// Whether the clear of this visit has been counted (the load phase may run again after a
// failed picture load).
bool gVisitCounted = false;

// Writes to the current status and to the saved one, so the sword is in both when the files are
// saved.
void GrantSword(int sword) {
  gPlayerStatus.swordOwned[sword] = 1;
  gSavedPlayerStatus[0].swordOwned[sword] = 1;  // character 1 keeps no swords
}

void GrantBook(int book) {
  gPlayerStatus.bookOwned[book] = 1;
  gSavedPlayerStatus[0].bookOwned[book] = 1;
  gSavedPlayerStatus[1].bookOwned[book] = 1;
}

// A label padded to 23 bytes, so that the number after it starts at byte 24.
std::string Label(const char* utf8) {
  std::string s = plat::Utf8ToSjis(utf8);
  // The label "クリアタイム" takes 12 bytes and gets 11 spaces. A label of 23 bytes or more is left as
  // it is, and its number moves right.
  if (s.size() < 23) s.append(23 - s.size(), ' ');
  return s;
}

std::string Format(const std::string& label, const char* numbers, int a, int b = 0, int c = 0) {
  // The label becomes part of the format string, so it must hold no percent sign. The second byte
  // of a CP932 character is 0x40 or above and can't be mistaken for one.
  const std::string format = label + numbers;
  char buf[256];
  std::snprintf(buf, sizeof buf, format.c_str(), a, b, c);
  return buf;
}

}  // namespace

// Turns time, defeated enemies, difficulty and bag items into points, adds them to the total and
// hands out the rewards. It changes the bag and the total, so a second call for the same clear
// would count it again.
void ComputeClearPoints() {
  // MENDED: the elapsed time is taken modulo the 32-bit clock, so a game that spans the
  // clock's wrap (or starts in the two hours before it) is timed as it ran.
  const uint32_t elapsed = plat::TimeGetTime() - gGameStartTime;
  const uint32_t t = elapsed > kClearTimeCapMs ? kClearTimeCapMs : elapsed;
  gClearTime = t;

  // Gives a point for each full 36 seconds left under the cap. With 30 minutes left and 40 enemies
  // defeated the base is 50 + 40 = 90, or 360 at difficulty 2.
  const int32_t base = static_cast<int32_t>((kClearTimeCapMs - t) / 36000) + gDefeatedCount;
  int32_t points = gClearPoints;  // KEPT: a difficulty outside 0-2 scores as the clear before
  switch (gOptions.difficulty) {
    case 0: points = base; break;
    case 1: points = base * 2; break;
    case 2: points = base * 4; break;
    default: break;
  }
  // Works by reference because items are used up here. The bonuses are added after the difficulty
  // factor, so it doesn't multiply them; items 1-3, 7 and 8 stay in the bag.
  for (int32_t& item : gPlayerStatus.bagItems) {
    if (item == 4) {
      points += 100;
      item = 0;
    } else if (item == 5) {
      points += 300;
      item = 0;
    } else if (item == 6) {
      points += 500;
      item = 0;
    } else if (item > 8) {
      item = 0;
    }
  }
  gClearPoints = points;

  const int32_t before = gPlayerStatus.totalPoints;
  int32_t after = before + points;
  // A total held at the maximum still counts as reaching thresholds up to it.
  if (after > kMaxTotalPoints) after = kMaxTotalPoints;
  gPlayerStatus.totalPoints = after;

  for (int n = 1; n <= kPointUnlockCount; ++n) {
    const int32_t threshold = kPointUnlocks[n - 1].threshold;
    // Only thresholds crossed by this clear count, so a reward isn't given again later. Going from
    // 6000 to 8200 crosses entries 7 and 8: the book is granted and the message shown is that of
    // entry 8.
    if (after < threshold || before >= threshold) continue;
    gPointUnlockId = n;
    if (n == kMeteorUnlock) GrantBook(kBookMeteor);
    if (n == kExcaliburUnlock) GrantSword(kSwordExcalibur);
  }

  // Uses the capped time, and a clear of exactly kFastClearMs is not fast enough. Difficulty picks
  // the reward.
  if (t < kFastClearMs) {
    switch (gOptions.difficulty) {
      // clang-format off
      case 0: GrantSword(10); gTimeUnlockId = 1; break;
      case 1: GrantBook(4); gTimeUnlockId = 2; break;
      case 2: GrantSword(12); gTimeUnlockId = 3; break;
      // clang-format on
      default: break;
    }
  }

  gPlayerStatus.selectedCombo = gSelectedCombo;
  // Last, so the files hold the new total, the emptied bag and the grants together.
  SavePlayerFiles();
}

bool ResultSceneFrame() { return RunSceneFrame(gResultLastFrameTime, kSceneFrameMs, gResultPhaseTable[gResultPhase]); }

bool LoadResultScene() {
  // MENDED: the clear is counted and saved before the pictures load, so a missing picture
  // ends the program without losing the clear.
  if (!gVisitCounted) {
    ComputeClearPoints();
    gVisitCounted = true;
  }
  if (!LoadScenePictures(kResultPictureNames.data(), kResultPictureCount)) return false;
  gResultPhase = 1;
  return true;
}

bool UpdateResultScene() {
  if (RunClosingScreen(gResultStep, gResultPhase, kResultPictureCount)) {
    // The visit is over; without this the next clear would not be scored.
    gVisitCounted = false;
    return true;
  }
  ShowWorkingPicture();
  // Drawn after the picture, which would otherwise cover the texts, and only in step 1, so they
  // don't appear during the fades.
  if (gResultStep == 1) DrawResultTexts();
  return true;
}

// Builds the lines afresh from the globals at each call, with positions as fractions of the
// screen. A time of 3,725,000 ms gives 1, 2 and 5 for hours, minutes and seconds.
std::vector<ResultTextLine> ResultTextLines() {
  const int32_t w = gScreenWidth, h = gScreenHeight;
  const int32_t t = static_cast<int32_t>(gClearTime);
  std::vector<ResultTextLine> lines = {
      {8 * w / 40, 7 * h / 30,
       Format(Label("クリアタイム"), "%4d'%4d'%4d", t / 3600000 % 100, t / 60000 % 60, t / 1000 % 60)},
      {8 * w / 40, 8 * h / 30, Format(Label("倒した敵の数"), "%4d", gDefeatedCount)},
      {8 * w / 40, 9 * h / 30, Format(Label("クリアポイント"), "%4d", gClearPoints)},
      {8 * w / 40, 11 * h / 30, Format(Label("トータルクリアポイント"), "%4d", gPlayerStatus.totalPoints)},
  };
  // Id 0 means no unlock and adds no line; the upper bound keeps the index inside the table.
  if (gPointUnlockId > 0 && gPointUnlockId <= kPointUnlockCount)
    lines.push_back({6 * w / 40, 23 * h / 30, plat::Utf8ToSjis(kPointUnlocks[gPointUnlockId - 1].message)});
  if (gTimeUnlockId > 0 && gTimeUnlockId <= kTimeUnlockCount)
    lines.push_back({6 * w / 40, 25 * h / 30, plat::Utf8ToSjis(kTimeUnlockMessages[gTimeUnlockId - 1])});
  return lines;
}

void DrawResultTexts() {
  if (!gBackBuffer) return;
  plat::TextDC* dc = gBackBuffer->GetDC();
  if (!dc) return;
  dc->SelectObject(gTextFont);
  dc->SetTextColor(plat::Rgb(255, 255, 255));
  dc->SetBkMode(plat::kTransparent);
  dc->SetTextAlign(plat::kTaLeft | plat::kTaTop);
  for (const ResultTextLine& line : ResultTextLines()) dc->TextOut(line.x, line.y, line.text);
  // Pairs with GetDC above; the loop has no early exit, so the context is given back after the
  // last line.
  gBackBuffer->ReleaseDC(dc);
}
