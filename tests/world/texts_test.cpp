/*
 * Checks the Japanese names and descriptions shown in play, first as strings and then as pixels.
 * The lookup functions return UTF-8 while a combo record stores its name in Shift-JIS, so the
 * tests convert between the two. The TextDraw tests run the drawing functions on a small back
 * buffer filled with one colour, where a pixel of another colour must have been drawn, and judge
 * either the bounding box of those pixels or the whole image.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "combat/actor.h"
#include "engine/graphics.h"
#include "engine/options.h"
#include "engine/text_font.h"
#include "platform/sjis.h"
#include "platform/surface.h"
#include "platform/text_dc.h"
#include "scenes/combo.h"
#include "scenes/save_records.h"
#include "world/ring_menu.h"
#include "world/texts.h"

namespace {

// Makes a missing name comparable and printable; building a std::string from a null pointer would
// be undefined.
std::string Name(const char* s) { return s ? s : "(none)"; }

TEST(MoveNames, ConditionsPickTheName) {
  struct Case {
    // Character 1 uses only motion and book. For motion 25 of character 0 both book and request
    // matter: book 1 with request 7 has a name, while request 9 or book 0 gives null.
    int character, motion, right, left, book, request;
    const char* want;
  };
  // clang-format off
  const Case cases[] = {
      {0, 14, 1, 0, 0, 0, "ブルーインパクト"},  {0, 14, 0, 1, 0, 0, nullptr},
      {0, 15, 10, 0, 0, 0, "ヘルズフレイム"},   {0, 17, 13, 1, 0, 0, "ゴーストライズ"},
      {0, 25, 0, 1, 1, 7, "ファイア"},          {0, 25, 0, 1, 5, 8, "メテオライト"},
      {0, 25, 0, 1, 1, 9, nullptr},             {0, 25, 0, 1, 0, 7, nullptr},
      {0, 26, 0, 1, 3, 0, "グラシャルポック"},  {0, 10, 0, 1, 0, 0, "サーキットエラー"},
      {0, 9, 0, 1, 0, 0, nullptr},              {0, 36, 0, 1, 0, 0, "ドリームタイム"},
      {1, 20, 0, 0, 5, 0, "ファイアセイバー"},  {1, 20, 0, 0, 0, 0, nullptr},
      {1, 22, 0, 0, 2, 0, "サモンライト"},      {1, 23, 0, 0, 0, 0, "コウプデグレイス"},
      {1, 10, 0, 0, 0, 0, nullptr},             {1, 32, 0, 0, 0, 0, "ショックウェイブ"},
  };
  // clang-format on
  for (const Case& c : cases) {
    const char* got = c.character == 0 ? MoveNameChar0(c.motion, c.right, c.left, c.book, c.request)
                                       : MoveNameChar1(c.motion, c.book);
    EXPECT_EQ(Name(got), Name(c.want)) << "character " << c.character << " motion " << c.motion;
  }
  EXPECT_STREQ(EnemyName(11), "アーヴィ");
  EXPECT_STREQ(EnemyName(12), "アーヴィ");
  EXPECT_EQ(EnemyName(20), nullptr);
}

TEST(RingDescriptions, LinesAsShown) {
  EXPECT_EQ(RingDescription(0, 0, 3), "ティフィリン\n斬:20 突:20 属性:聖\nＬ：ラストグリーブ\nＲ：ホーリーウィンド");
  EXPECT_EQ(RingDescription(0, 0, 7), "Ｐ・Ｐハンマー\n斬?:20 突?:1 属性:雷\nＬ：Ｐ・Ｐプレス１\nＲ：Ｐ・Ｐプレス２");
  EXPECT_EQ(RingDescription(1, 1, 0), "奥義の書\nLv1:デッドフロート\nLv2:ベルグトルネード\nLv3:コウプデグレイス");
  for (int book = 6; book <= 8; ++book) EXPECT_EQ(RingDescription(1, 0, book), "") << book;
  EXPECT_EQ(RingDescription(2, 0, 0), "") << "item ring: nothing selected";
  EXPECT_EQ(RingDescription(0, 0, 16), "");
  // Compares the first two lines only. strlen counts UTF-8 bytes, which is the unit substr works
  // in.
  EXPECT_EQ(RingDescription(2, 0, 11).substr(0, std::strlen("ダイアの鍵\n非消耗品\n")), "ダイアの鍵\n非消耗品\n");
}

TEST(Texts, EveryTextHasACp932Form) {
  // Collects texts over a wide range of inputs, including ones without a name, and sends them to
  // Shift-JIS and back. A character lacking a form there would not come back the same. Requests 7
  // and 8 are included because they select names of their own.
  std::vector<std::string> texts;
  for (int m = 0; m < 40; ++m)
    for (int s = 0; s < 16; ++s)
      for (int b = 0; b < 9; ++b)
        for (int r : {0, 7, 8}) {
          if (const char* n = MoveNameChar0(m, s, s, b, r)) texts.push_back(n);
          if (const char* n = MoveNameChar1(m, b)) texts.push_back(n);
        }
  // Kinds 0 to 19 must all have a name, since a null pointer cannot become a std::string; kind 20
  // is the first without one.
  for (int k = 0; k < 20; ++k) texts.push_back(EnemyName(k));
  for (int ring = 0; ring < 3; ++ring)
    for (int c = 0; c < 2; ++c)
      for (int id = 0; id < 16; ++id) texts.push_back(RingDescription(ring, c, id));
  for (const std::string& t : texts) EXPECT_EQ(plat::SjisToUtf8(plat::Utf8ToSjis(t)), t);
}

TEST(ComboNames, BoundedByTheFieldAndWholeCharacters) {
  ComboRecord r{};
  std::memset(r.name, 'A', sizeof r.name);
  EXPECT_EQ(ComboName(r).size(), 20u) << "no zero: the whole field";
  r.name[19] = 0x83;  // a lead byte whose second byte would be past the field
  EXPECT_EQ(ComboName(r).size(), 19u);
  const std::string sjis = plat::Utf8ToSjis("アイ");
  // Clearing the field puts a zero after the four bytes of the two characters, and the name ends
  // there.
  std::memset(r.name, 0, sizeof r.name);
  std::memcpy(r.name, sjis.data(), sjis.size());
  EXPECT_EQ(ComboName(r), sjis);
}

// A 320 x 240 back buffer with the text font, filled with one colour.
class TextDraw : public ::testing::Test {
 protected:
  void SetUp() override {
    gScreenWidth = 320;
    gScreenHeight = 240;
    // The masks describe 16-bit 5-6-5 pixels, matching the uint16_t values read back below.
    gBackBuffer = plat::Surface::Create(320, 240, plat::SurfaceKind::Offscreen, {0xF800, 0x07E0, 0x001F});
    CreateTextFont();
    gActors = {};
    gPlayerStatus = {};
    gComboRecords = {};
    gComboPlayRequest = 0;
    gSelectedCombo = 0;
  }
  void TearDown() override {
    DeleteTextFont();
    gBackBuffer->Release();
    gBackBuffer = nullptr;
  }
  // Lit pixels after draw on a buffer filled with fill.
  std::vector<uint16_t> Draw(const std::function<void()>& draw, uint32_t fill = 0) {
    plat::BltFx fx{sizeof(plat::BltFx), fill};
    gBackBuffer->Blt(nullptr, nullptr, nullptr, plat::kBltColorFill, &fx);
    draw();
    const uint16_t* p = gBackBuffer->Pixels16();
    return std::vector<uint16_t>(p, p + 320 * 240);
  }
  struct Box {
    // Starts inside out, so the first differing pixel sets all four edges. right stays at -1 when
    // nothing was drawn, which the tests check before trusting the box.
    int left = 320, top = 240, right = -1, bottom = -1;
  };
  static Box Lit(const std::vector<uint16_t>& px, uint16_t background) {
    Box b;
    for (int y = 0; y < 240; ++y)
      for (int x = 0; x < 320; ++x)
        if (px[y * 320 + x] != background) {
          b.left = std::min(b.left, x);
          b.right = std::max(b.right, x);
          b.top = std::min(b.top, y);
          b.bottom = std::max(b.bottom, y);
        }
    return b;
  }
};

TEST_F(TextDraw, BannerTargetAndDescriptionSitWhereTheScreenExpects) {
  gActors[0].state = kStateMotion;
  gActors[0].motion = 10;
  const Box banner = Lit(Draw(DrawMoveBannerChar0, 0xFFFF), 0xFFFF);
  ASSERT_GE(banner.right, 0) << "the name is drawn in black";
  // The banner is centred on x 88; the tolerance allows for the empty margins of the outer glyphs.
  EXPECT_NEAR((banner.left + banner.right) / 2.0, 88.0, 2.0);
  EXPECT_GE(banner.top, 8);

  gActors[2].kind = 8;
  const Box target = Lit(Draw([] { DrawTargetName(2); }), 0);
  // The name ends at x 280, so its last lit pixel falls a little to the left of that.
  EXPECT_LE(target.right, 280);
  EXPECT_GT(target.right, 270);

  gRingIndex = 0;
  const Box title = Lit(Draw(DrawRingTitle), 0);
  EXPECT_GE(title.left, 16);
  EXPECT_GE(title.top, 168);
  const Box description = Lit(Draw(DrawRingDescription), 0);  // sword 0 under the cursor
  ASSERT_GE(description.right, 0);
  EXPECT_GE(description.left, 16);
  EXPECT_GE(description.top, 184);
  EXPECT_LT(description.bottom, 224);
}

TEST_F(TextDraw, ComboNameHoldsTheBannerUntilTheStateChangesAfterPlayback) {
  const std::string combo = plat::Utf8ToSjis("アイ");
  std::memcpy(gComboRecords[0].name, combo.data(), combo.size());
  // Draws the expected banner by hand with the same font, colour and anchor, so that whole images
  // can be compared. The DC is given back before Draw reads the pixels.
  auto expectCombo = [&] {
    plat::TextDC* dc = gBackBuffer->GetDC();
    dc->SelectObject(gTextFont);
    dc->SetTextColor(0);
    dc->SetBkMode(plat::kTransparent);
    dc->SetTextAlign(plat::kTaCenter);
    dc->TextOut(88, 8, combo);
    gBackBuffer->ReleaseDC(dc);
  };
  const std::vector<uint16_t> comboBanner = Draw(expectCombo, 0xFFFF);
  const std::vector<uint16_t> blank = Draw([] {}, 0xFFFF);

  gActors[0].state = kStateMotion;
  gActors[0].motion = 12;  // a named move, yet the combo's name shows
  gComboPlayRequest = 1;
  // These four draws depend on their order, because something is remembered from one call to the
  // next: the last two run with the same globals set by the test, yet only the first of them still
  // shows the name.
  EXPECT_EQ(Draw(DrawMoveBannerChar1, 0xFFFF), comboBanner);
  gComboPlayRequest = 0;  // playback over: the name stays while the state is the same
  EXPECT_EQ(Draw(DrawMoveBannerChar1, 0xFFFF), comboBanner);
  gActors[0].state = kStateIdle;  // the state changes: one last frame with the name
  EXPECT_EQ(Draw(DrawMoveBannerChar1, 0xFFFF), comboBanner);
  EXPECT_EQ(Draw(DrawMoveBannerChar1, 0xFFFF), blank);
}

}  // namespace
