/*
 * Builds the in-memory sword table from fixed rows and saves a copy of it to disk. InitSwordTable
 * first copies the rows into gSwordTable, then turns that table into a byte buffer of eight 32-bit
 * words per sword, and writes the buffer in one go. The names sit in a separate constant table of
 * the same length and are not part of the saved file.
 */
#include "combat/swords.h"

#include <cstring>

#include "platform/file_io.h"
#include "platform/fixed_table.h"

// All zero until InitSwordTable runs, so that call must come before anything reads a sword's
// values.
std::array<SwordSpec, kSwordCount> gSwordTable{};

namespace {
constexpr auto kSwordRows = FixedTable<SwordSpec, kSwordCount>({
    {1.0f, 22, 17, 15, 14, 180, 187, 4},
    {1.0f, 19, 18, 17, 16, 160, 190, 0},
    {1.0f, 15, 22, 22, 21, 137, 80, 0},
    {0.7f, 18, 18, 15, 21, 180, 80, 4},
    {1.0f, 24, 19, 15, 14, 180, 187, 3},
    {1.4f, 27, 18, 23, 16, 230, 190, 2},
    {1.4f, 25, 25, 36, 36, 80, 80, 4},
    {0.6f, 20, 1, 15, 16, 180, 190, 0},
    {1.3f, 30, 10, 15, 16, 180, 190, 0},
    {1.0f, 20, 28, 15, 14, 180, 187, 2},
    {0.8f, 27, 26, 15, 14, 180, 187, 1},
    {1.1f, 35, 35, 23, 24, 230, 235, 0},
    {1.0f, 24, 30, 22, 21, 137, 80, 3},
    {1.0f, 30, 18, 17, 24, 160, 235, 1},
    {1.3f, 50, 50, 27, 24, 170, 235, 0},
    {1.0f, 32, 26, 28, 14, 100, 187, 4},
});
}  // namespace

const std::array<SwordNames, kSwordCount> kSwordNames = FixedTable<SwordNames, kSwordCount>({
    {"クレストソ－ド", "イデュアルソング", "ブルーインパクト"},
    {"リレ－トソ－ド", "ゴーストフィート", "スラッシュビート"},
    {"トライレイピア", "ハートスルー", "サウンドスピード"},
    {"ティフィリン", "ホーリーウィンド", "ラストグリーブ"},
    {"アイスブランド", "アイストラブル", "フローズシール"},
    {"トナルポワリ", "ドラゴンテイル", "トートヘルメス"},
    {"ドッペルジュガ－", "ドリームタイム", "ドリームタイム"},
    {"Ｐ・Ｐハンマー", "Ｐ・Ｐプレス２", "Ｐ・Ｐプレス１"},
    {"ボールドソード", "ブレイクポイント", "ナチュラルギフト"},
    {"ライトニング", "シリンクライト", "インペイトライト"},
    {"ゾロアスター", "ヘルズフレイム", "ブレイズピルラー"},
    {"露草", "白夜", "狂歌乱"},
    {"ヘイルエッジ", "デスパレード", "フロストバイト"},
    {"マーズレイザ", "ゴーストライズ", "ヘルブレイズ"},
    {"ソウルイーター", "ソウルブロート", "ソウルイレイズ"},
    {"エクスカリバー", "ジェフリアタック", "アヴァロン"},
});

constexpr const char* kSwordFile = "dat/swd.dat";

// The table is filled before the file is touched, so it is usable even when the result is false.
bool InitSwordTable() {
  gSwordTable = kSwordRows;
  // The offsets below assume 32 bytes per sword, so SwordSpec must stay at exactly eight 4-byte
  // fields for the buffer to fit.
  unsigned char bytes[kSwordCount * sizeof(SwordSpec)];
  for (int i = 0; i < kSwordCount; ++i) {
    const SwordSpec& s = gSwordTable[i];
    uint32_t words[8];
    // memcpy takes the raw bits of the float, where a cast would round it to a whole number.
    std::memcpy(&words[0], &s.length, 4);
    std::memcpy(&words[1], &s.slashPower, 4);
    std::memcpy(&words[2], &s.thrustPower, 4);
    std::memcpy(&words[3], &s.rightSpecialMotion, 4);
    std::memcpy(&words[4], &s.leftSpecialMotion, 4);
    std::memcpy(&words[5], &s.rightSpecialFrame, 4);
    std::memcpy(&words[6], &s.leftSpecialFrame, 4);
    std::memcpy(&words[7], &s.element, 4);
    // Shifting stores the low byte first on any host. Word 5 of sword 2 starts at 2 * 32 + 5 * 4 =
    // 84, and a value of 180 is stored as 180, 0, 0, 0.
    for (int w = 0; w < 8; ++w)
      for (int b = 0; b < 4; ++b) bytes[i * 32 + w * 4 + b] = static_cast<unsigned char>(words[w] >> (8 * b));
  }
  // An old longer file keeps its bytes past the table; anything but a regular file is refused.
  plat::RemoveStaleTemporaries(kSwordFile);
  return plat::WriteAtStart(kSwordFile, bytes, sizeof bytes) == plat::FileResult::Ok;
}
