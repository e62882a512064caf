// The folder browser's result and hooks, through the scripted dialogs.
#include <optional>

#include <gtest/gtest.h>

#include "fake_ui.h"
#include "patcher/dir_dialog.h"
#include "patcher/my_error.h"

namespace {

using patcher::BoxAnswer;

// Routes the dialog code to a scripted ui and fixes the program path. Both are global settings, so
// TearDown clears them; otherwise the current ui would point into a destroyed fixture.
class PatcherDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    patcher::SetCurrentUi(&ui);
    patcher::SetModuleFileNameForTest("/opt/tool/patcher");
  }
  void TearDown() override {
    patcher::SetCurrentUi(nullptr);
    patcher::SetModuleFileNameForTest(std::nullopt);
  }
  fake::FakeUi ui;
};

TEST_F(PatcherDialog, BrowseResult) {
  struct Case {
    std::optional<std::string> chosen;
    std::string result;
  };
  // A chosen folder comes back with exactly one trailing slash, whether or not it had one.
  // Cancelling and an empty choice both give an empty string, so callers need a single test for no
  // folder.
  for (const Case& c : std::vector<Case>{{"/games/zazi", "/games/zazi/"},
                                         {"/games/zazi/", "/games/zazi/"},
                                         {"/", "/"},
                                         {"", ""},  // no usable path: never the root
                                         {std::nullopt, ""}}) {
    ui.folder = c.chosen;
    patcher::CDirDialog d("cap", "title", "", "", 5);
    EXPECT_EQ(d.Browse(), c.result) << (c.chosen ? *c.chosen : "(cancel)");
    EXPECT_EQ(ui.browserCaption, "cap");
  }
}

TEST_F(PatcherDialog, BrowserThatCannotBeBuiltThrowsLine32) {
  ui.browserCreated = false;
  patcher::CDirDialog d("cap", "title", "", "", 5);
  try {
    d.Browse();
    ADD_FAILURE() << "no error";
  } catch (const patcher::my_error& e) {
    // File name and line number are part of the expected text, so the error has to report 32
    // wherever the throw stands.
    EXPECT_NE(std::string(e.what()).find("file : dir_dialog.cpp\nline : 32\n"), std::string::npos) << e.what();
  }
}

TEST_F(PatcherDialog, ValidationBoxKeepsBrowsingOnlyOnYes) {
  patcher::CDirDialog d("cap", "title", "", "", 5);
  fake::FakeUi::Window w(ui);
  ui.answers = {BoxAnswer::Yes, BoxAnswer::No, BoxAnswer::Closed};
  // The typed name holds printf directives, which must reach the box text unchanged. A nonzero
  // result keeps the browser open; No and a closed box both return 0.
  EXPECT_NE(d.OnValidateFailed(w, "%s%n bad"), 0);
  EXPECT_EQ(d.OnValidateFailed(w, "%s%n bad"), 0);
  EXPECT_EQ(d.OnValidateFailed(w, "%s%n bad"), 0);
  ASSERT_EQ(ui.boxes.size(), 3u);
  EXPECT_EQ(ui.boxes[0].text,
            "入力されたフォルダ名\r\n%s%n bad\r\nは無効なフォルダ名です。\r\nフォルダの選択を続行しますか？");
  EXPECT_EQ(ui.boxes[0].caption, "エラー");
  EXPECT_EQ(ui.boxes[0].style.icon, patcher::BoxIcon::Information);
  EXPECT_EQ(ui.boxes[0].style.buttons, patcher::BoxButtons::YesNo);
  EXPECT_TRUE(ui.boxes[0].style.ownerIsBrowser);
  EXPECT_TRUE(ui.boxes[0].style.topMost);
  EXPECT_FALSE(ui.boxes[0].style.taskModal);
}

}  // namespace
