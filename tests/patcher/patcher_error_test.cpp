// The error class's text, the capped error log and the reporters' boxes.
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>
#include <new>

#include <gtest/gtest.h>

#include "fake_ui.h"
#include "harness/game_run.h"
#include "patcher/my_error.h"

namespace fs = std::filesystem;

namespace {

// Error texts contain the program path and the local time, so both are fixed here to make whole
// texts comparable. All three overrides are global and are taken back after each test.
class PatcherError : public ::testing::Test {
 protected:
  void SetUp() override {
    patcher::SetModuleFileNameForTest("/opt/tool/patcher");
    patcher::SetLocalTimeForTest(fake::FixedLocalTime);
    patcher::SetCurrentUi(&ui);
  }
  void TearDown() override {
    patcher::SetCurrentUi(nullptr);
    patcher::SetModuleFileNameForTest(std::nullopt);
    patcher::SetLocalTimeForTest(nullptr);
  }
  fake::FakeUi ui;
};

TEST_F(PatcherError, TextHasFiveLines) {
  // The source path is cut to its last component, after a backslash here and after a slash in the
  // next case.
  patcher::my_error e("boom", "C:\\src\\tool\\DirDialog.cpp", 32);
  EXPECT_STREQ(e.what(),
               "module : /opt/tool/patcher\nfile : DirDialog.cpp\nline : 32\ntime : 2001/2/3 9:5:7\nerror : boom\n");
  patcher::my_error unix("x", "/home/me/patcher/ini.cpp", 96);
  EXPECT_NE(std::string(unix.what()).find("file : ini.cpp\nline : 96\n"), std::string::npos);
  // A clock that fails must still leave a time line in the text, with every field zero.
  patcher::SetLocalTimeForTest([](std::tm&) { return false; });
  patcher::my_error noTime("x", "a.cpp", 1);
  EXPECT_NE(std::string(noTime.what()).find("time : 0/0/0 0:0:0\n"), std::string::npos);
  EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(PatcherError, NoProgramPathGivesTheInternalBoxAndAnEmptyText) {
  // An empty override stands for a program path that cannot be found, while nullopt removes the
  // override.
  patcher::SetModuleFileNameForTest("");
  patcher::my_error e("boom", "x.cpp", 1);
  EXPECT_STREQ(e.what(), "");
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].caption, "my_error::my_error Internal Error");
  EXPECT_EQ(ui.boxes[0].text, "my_error::my_error GetModuleFileName");
  patcher::SetModuleFileNameForTest(std::nullopt);
  std::string real = patcher::ModuleFileName();
  // With the override gone the real path is read, so this name must match the test program's own
  // file name.
  EXPECT_EQ(real.substr(real.rfind('/') + 1), "patcher_error_test");
}

TEST_F(PatcherError, LogCapAndLineEnds) {
  std::string dir = harness::ScratchDir("patcher_error_log");
  std::string log = dir + "/ErrorLog.txt";
  patcher::my_error e("boom", "x.cpp", 7);
  // The log has CRLF line ends where what() has bare LF, and a blank line closes the entry.
  const std::string entry =
      "module : /opt/tool/patcher\r\nfile : x.cpp\r\nline : 7\r\ntime : 2001/2/3 9:5:7\r\nerror : boom\r\n\r\n";
  struct Row {
    size_t existing;
    long long limit;
    bool kept;
  };
  // A log of 1024 bytes at limit 1024 is appended to, but at 1025 the old content is dropped
  // before the new entry is written. Limit 0 means no cap, so 5000 bytes stay.
  for (Row r : {Row{1024, 1024, true}, Row{1025, 1024, false}, Row{5000, 0, true}, Row{0, 1024, true}}) {
    SCOPED_TRACE(std::to_string(r.existing) + " bytes, limit " + std::to_string(r.limit));
    std::string old(r.existing, 'o');
    harness::WriteFile(log, old);
    patcher::TransactionError(e, patcher::kReportLog, r.limit, log);
    EXPECT_EQ(harness::ReadFile(log), (r.kept ? old : std::string()) + entry);
  }
  EXPECT_TRUE(ui.boxes.empty()) << "flag 2 alone shows no box";
  patcher::TransactionError(e, patcher::kReportBox, 1024, log);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].caption, "TransactionError");
  EXPECT_EQ(ui.boxes[0].text, e.what());
  EXPECT_EQ(ui.boxes[0].style.icon, patcher::BoxIcon::Error);
}

TEST_F(PatcherError, StandardExceptionIsLoggedBare) {
  std::string dir = harness::ScratchDir("patcher_error_std");
  std::string log = dir + "/ErrorLog.txt";
  // 3 asks for both the log and the box. An exception of another type has no module, file or time,
  // so its what() is logged alone, without the closing blank line.
  patcher::TransactionError(std::bad_alloc(), 3, 1024, log);
  EXPECT_EQ(harness::ReadFile(log), "std::bad_alloc\r\n");
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, "std::bad_alloc");
}

// A log that is no regular file is refused at once, never waited on, and the error is still shown.
TEST_F(PatcherError, UnusableLogStillShowsTheError) {
  std::string dir = harness::ScratchDir("patcher_error_badlog");
  struct Row {
    const char* name;
    std::function<void(const std::string&)> make;
  };
  const Row rows[] = {
      {"folder", [](const std::string& p) { fs::create_directory(p); }},
      {"pipe without a reader", [](const std::string& p) { mkfifo(p.c_str(), 0644); }},
      {"pipe with a reader", [](const std::string& p) { mkfifo(p.c_str(), 0644); }},
      {"link to a device", [](const std::string& p) { fs::create_symlink("/dev/null", p); }},
  };
  patcher::my_error e("boom", "x.cpp", 7);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    std::string log = dir + "/" + std::to_string(&r - rows) + "_ErrorLog.txt";
    r.make(log);
    int reader = std::string(r.name) == "pipe with a reader" ? open(log.c_str(), O_RDONLY | O_NONBLOCK) : -1;
    ui.boxes.clear();
    auto start = std::chrono::steady_clock::now();
    patcher::TransactionError(e, 3, 1024, log);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    if (reader >= 0) {
      char c;
      EXPECT_LE(read(reader, &c, 1), 0) << "nothing is written into the pipe";
      close(reader);
    }
    ASSERT_EQ(ui.boxes.size(), 2u);
    EXPECT_EQ(ui.boxes[0].caption, "TransactionError Internal Error");
    EXPECT_EQ(ui.boxes[0].text, "ErrorLogOut LogFile Open Faild");
    EXPECT_EQ(ui.boxes[1].caption, "TransactionError");
    EXPECT_EQ(ui.boxes[1].text, e.what());
  }
}

TEST_F(PatcherError, UnknownErrorCarriesTheSystemText) {
  std::string dir = harness::ScratchDir("patcher_error_unknown");
  std::string log = dir + "/ErrorLog.txt";
  // Set right before the call, after the folder work that could itself change errno.
  errno = ENOENT;
  patcher::TransactionUnkownError(3, 1024, log);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].caption, "TransactionError");
  EXPECT_NE(ui.boxes[0].text.find("file : From TransactionUnkownError\nline : 0\n"), std::string::npos)
      << ui.boxes[0].text;
  EXPECT_NE(ui.boxes[0].text.find("error : No such file or directory\n"), std::string::npos) << ui.boxes[0].text;
}

}  // namespace
