// Boxes on a real display (a virtual X server, where one is at hand): their own window and
// title, the text as the game's text path draws it, the keys that close them, and no key
// reaching the game.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "harness/game_run.h"
#include "harness/virtual_display.h"
#include "platform/events.h"
#include "platform/input.h"
#include "platform/message_box.h"
#include "platform/sjis.h"
#include "platform/surface.h"
#include "platform/testing.h"
#include "platform/text_dc.h"
#include "platform/window.h"

namespace fs = std::filesystem;

namespace {

const char* const kWarningText = "テクスチャサーフェイスの作成に失敗しました。";
const char* const kQuestionText =
    "セーブデータが見つかりません。新しく作りますか？ 作らないときはタイトルに戻ります。ここから先は長い行です。\n"
    "二行目";
const char* const kSecondInstanceText = "多重起動はできません。（^^;）";

// Where the box's ink (pure black) differs from the same text drawn by TextDC in its rectangle;
// empty when they agree.
std::string InkDifference(const plat::BoxShown& box, const std::string& utf8) {
  const int w = box.text.right - box.text.left, h = box.text.bottom - box.text.top;
  if (w <= 0 || h <= 0) return "empty text rectangle";
  plat::Surface* s = plat::Surface::Create(w, h, plat::SurfaceKind::Offscreen);
  std::fill(s->Pixels16(), s->Pixels16() + static_cast<size_t>(w) * h, 0xFFFF);
  plat::Font* font = plat::CreateFont(plat::FontSpec{.height = 16});
  {
    plat::TextDC dc(s);
    dc.SelectObject(font);
    dc.SetBkMode(plat::kTransparent);
    dc.SetTextColor(0);
    dc.DrawText(plat::Utf8ToSjis(utf8), plat::Rect{0, 0, w, h}, plat::kDtWordBreak);
  }
  std::string diff;
  int ink = 0, wrong = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const bool want = s->Pixels16()[static_cast<size_t>(y) * w + x] == 0;
      const bool got = box.pixels[static_cast<size_t>(box.text.top + y) * box.width + box.text.left + x] == 0;
      ink += want;
      if (want != got && wrong++ == 0)
        diff = "first at text (" + std::to_string(x) + "," + std::to_string(y) + "): box " + (got ? "ink" : "paper");
    }
  plat::DeleteFont(font);
  s->Release();
  if (ink == 0) return "the reference render has no ink";
  return wrong ? std::to_string(wrong) + " of " + std::to_string(w * h) + " pixels differ, " + diff : "";
}

void ExpectNoKeyReachedTheGame(const char* box) {
  plat::Message m;
  while (plat::PeekMessage(m)) EXPECT_NE(m.kind, plat::MessageKind::KeyDown) << box << ": key " << m.vk;
  uint8_t keys[256];
  plat::GetKeyboardState(keys);
  for (int vk = 0; vk < 256; ++vk) EXPECT_FALSE(keys[vk] & 0x80) << box << ": key " << vk << " held";
}

// Run on the display by the test below; its driver presses the keys.
TEST(BoxOnDisplay, DISABLED_ThreeBoxesDrivenFromOutside) {
  ASSERT_TRUE(plat::DisplayAvailable());
  ASSERT_TRUE(plat::InitWindowSystem());
  ASSERT_TRUE(plat::CreateMainWindow("box test main", 320, 240));
  plat::ShowMainWindow();
  std::vector<plat::BoxShown> shown;
  plat::SetBoxShownHook([&](const plat::BoxShown& b) {
    shown.push_back(b);
    std::printf("shown: %s\n", b.title.c_str());
    std::fflush(stdout);
  });

  // Driver: "x" then Return.
  EXPECT_EQ(plat::MessageBox(kWarningText, "警告", plat::kBoxTopmost), plat::kBoxResultOk);
  ExpectNoKeyReachedTheGame("warning");
  // Driver: Escape.
  EXPECT_EQ(plat::MessageBox(kQuestionText, "確認", plat::kBoxYesNo), plat::kBoxResultNo);
  ExpectNoKeyReachedTheGame("question");
  // Driver: Tab, then Space on the OK button (the only one).
  EXPECT_EQ(plat::MessageBox(kSecondInstanceText, "Project_RZ", plat::kBoxOk), plat::kBoxResultOk);
  ExpectNoKeyReachedTheGame("second instance");

  // Driver: a key sent to whatever window has the keyboard once the boxes are gone.
  std::printf("back\n");
  std::fflush(stdout);
  bool gotKey = false;
  for (int i = 0; i < 6000 && !gotKey; ++i) {
    plat::Message m;
    while (plat::PeekMessage(m)) gotKey |= m.kind == plat::MessageKind::KeyDown && m.vk == 'A';
    if (!gotKey) usleep(10000);
  }
  EXPECT_TRUE(gotKey) << "the game's window did not get the keyboard back";

  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0].title, "警告");
  EXPECT_TRUE(shown[0].topmost);
  EXPECT_EQ(shown[1].title, "確認");
  EXPECT_EQ(shown[2].title, "Project_RZ");
  EXPECT_FALSE(shown[2].topmost);
  EXPECT_EQ(InkDifference(shown[0], kWarningText), "");
  EXPECT_EQ(InkDifference(shown[1], kQuestionText), "");
  EXPECT_EQ(InkDifference(shown[2], kSecondInstanceText), "");
  // The long line wraps within the width limit; the text's own break starts a new line.
  EXPECT_GE(shown[1].text.bottom - shown[1].text.top, 3 * 16);
  EXPECT_LE(shown[1].text.right - shown[1].text.left, 35 * 16);
  ASSERT_EQ(plat::RecordedBoxes().size(), 3u);
  EXPECT_EQ(plat::RecordedBoxes()[1].flags, plat::kBoxYesNo);
  plat::SetBoxShownHook({});
  plat::ShutdownWindowSystem();
}

bool Have(const char* tool) {
  std::string cmd = std::string("command -v ") + tool + " >/dev/null 2>&1";
  return std::system(cmd.c_str()) == 0;
}

// Runs the disabled child test on a virtual X server; each press is a window title and the
// keys it is sent once found (through the X test extension, to the focused window).
void RunOnDisplay(const std::string& name, const std::string& child, const std::string& env,
                  const std::vector<std::string>& presses) {
  const fs::path dir = harness::ScratchDir(name);
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  std::string script =
      "export SDL_VIDEODRIVER=x11 ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" " + env +
      "\n"
      "unset WAYLAND_DISPLAY\n"
      "timeout 200 '" +
      self + "' --gtest_also_run_disabled_tests --gtest_filter=BoxOnDisplay." + child +
      " > child.txt 2>&1 & pid=$!\n"
      // Each step waits for the child's own word that its window is up, never for a time.
      "said() { for i in $(seq 1 1800); do [ \"$(grep -c \"^$1\" child.txt)\" -ge $2 ] && return 0; "
      "kill -0 $pid 2>/dev/null || return 1; sleep 0.1; done; return 1; }\n"
      // xdotool's own name search misses UTF-8 titles: compare each window's name instead.
      "named() { for w in $(xdotool search --name . 2>/dev/null); do "
      "[ \"$(xdotool getwindowname $w 2>/dev/null)\" = \"$1\" ] && { echo $w; return; }; done; }\n"
      // The nth box: found by its title once shown, focused (checked), then sent its keys.
      "n=0\n"
      "press() { n=$((n+1)); said 'shown: ' $n || { echo \"box $n never shown\"; return; }; w=$(named \"$1\"); shift; "
      "[ -n \"$w\" ] || { echo \"box $n has no window\"; return; }; "
      "for i in $(seq 1 300); do xdotool windowfocus $w 2>/dev/null; "
      "[ \"$(xdotool getwindowfocus 2>/dev/null)\" = \"$w\" ] && break; sleep 0.1; done; "
      "echo \"focused: $w\"; for k in \"$@\"; do xdotool key $k; done; }\n"
      // A key to whatever has the keyboard, once the child says so.
      "unfocused() { said \"$1\" 1 && xdotool key $2; }\n";
  for (const std::string& p : presses) script += (p.rfind("unfocused ", 0) == 0 ? "" : "press ") + p + "\n";
  script += "wait $pid; echo \"child-exit=$?\"\n";
  std::ofstream((dir / "drive.sh").string()) << script;
  const std::string cmd = "cd '" + dir.string() + "' && timeout 300 " + harness::OnVirtualDisplay("1024x768x24") +
                          "bash drive.sh > driver.txt 2>&1";
  const int status = std::system(cmd.c_str());
  const std::string driver = harness::ReadFile((dir / "driver.txt").string());
  const std::string out = harness::ReadFile((dir / "child.txt").string());
  EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0) << driver;
  EXPECT_NE(driver.find("child-exit=0"), std::string::npos) << driver << "\n" << out;
  EXPECT_NE(out.find("[  PASSED  ] 1 test"), std::string::npos) << out;
}

bool HaveXvfb() { return harness::HaveVirtualDisplay() && Have("xdotool"); }

TEST(BoxOnDisplay, OwnWindowsReadableTextKeysAndModality) {
  if (!HaveXvfb()) GTEST_SKIP() << "Xvfb or xdotool missing";
  RunOnDisplay("message_box_display", "DISABLED_ThreeBoxesDrivenFromOutside", "",
               {"'警告' x Return", "'確認' Escape", "'Project_RZ' Tab space", "unfocused back a"});
}

}  // namespace
