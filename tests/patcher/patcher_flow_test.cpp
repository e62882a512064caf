// The update tool's whole run through scripted dialogs on temporary trees: exact texts,
// the files on disk afterwards and the exit code.
#include <filesystem>
#include <functional>
#include <map>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "fake_ui.h"
#include "harness/game_run.h"
#include "patcher/my_error.h"
#include "patcher/safe_fs.h"
#include "patcher/updater.h"

namespace fs = std::filesystem;
using patcher::BoxAnswer;
using patcher::BoxButtons;
using patcher::BoxIcon;

namespace {

using fake::kIni;

// Name and versions come from kIni, so a change there has to be repeated in these texts, which are
// compared byte for byte.
const std::string kConfirm =
    "このアプリケーションは テスト のバージョンを\r\n1.1 にアップデートするパッチです。\r\n\r\n"
    "アップデートには テスト のバージョン 1.0 が必要です。\r\n\r\n"
    "アップデートの前に不要なアプリケーションは終了してください。\r\n\r\n"
    "アップデートを開始しますか？";
const std::string kCompleted =
    "テスト アップデートパッチは\r\nバージョン 1.1 へのアップデートを正常に完了しました。\r\n\r\n"
    "お疲れ様でした。\r\nOK を押しすと終了します。\r\n";
const std::string kAppCaption = "テスト アップデートパッチ";
// Holds nothing from update.ini, so the same caption also serves the rows where that file is
// missing or incomplete.
const std::string kAbortCaption = "ミオラアップデートパッチ";

// Wraps a reason in the fixed text around every abort, so that rows spell out just the reason.
std::string Abort(const std::string& reason) {
  return "アップデートは次の原因で中断されました。\r\n\r\n" + reason +
         "\r\n\r\nエラーの原因に対処した後にもう一度アップデートを行ってください。\r\nOK を押しすと終了します。\r\n";
}

void Write(const fs::path& p, const std::string& bytes) { harness::WriteFile(p.string(), bytes); }
std::string Read(const fs::path& p) { return harness::ReadFile(p.string()); }

// Everything under a folder, links not followed: kind, mode and contents per relative path.
std::map<std::string, std::string> Snapshot(const fs::path& root) {
  std::map<std::string, std::string> out;
  // symlink_status looks at the root itself, so a dangling link still counts as present. A missing
  // root gives an empty map instead of an iterator error.
  if (!fs::exists(fs::symlink_status(root))) return out;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    struct stat st;
    // lstat describes a link itself. With stat, a link replaced by a copy of its target could pass
    // as unchanged.
    lstat(it->path().c_str(), &st);
    // st_mode carries the file type as well as the permissions, so a file turned into a folder
    // shows up too.
    std::string v = std::to_string(st.st_mode);
    // Contents are read from regular files alone; opening a pipe for reading would block.
    if (S_ISREG(st.st_mode)) v += ":" + Read(it->path());
    if (S_ISLNK(st.st_mode)) v += "->" + fs::read_symlink(it->path()).string();
    out[fs::relative(it->path(), root).string()] = v;
  }
  return out;
}

struct Env {
  fs::path root, run, tool, data, inst, outside;
  std::string instFolder;             // as the browser returns it, with the trailing "/"
  std::optional<std::string> module;  // the program path the run sees; default tool/patcher
  fake::FakeUi ui;
};

struct ExpectedBox {
  std::string caption;
  std::string text;
  BoxIcon icon;
};

// Table calls setup before the run, boxes after it and check last. The before map is taken between
// setup and run, so what setup changed belongs to the baseline.
struct Row {
  const char* name;
  std::function<void(Env&)> setup;
  std::function<std::vector<ExpectedBox>(const Env&)> boxes;
  std::function<void(Env&, const std::map<std::string, std::string>& before)> check;
};

std::vector<ExpectedBox> ConfirmThenAbort(const std::string& reason) {
  return {{kAppCaption, kConfirm, BoxIcon::Question}, {kAbortCaption, Abort(reason), BoxIcon::Warning}};
}

// Has the signature of Row::check, so rows can name it directly. It compares the installation tree
// alone; rows that care about other folders check those themselves.
void Unchanged(Env& e, const std::map<std::string, std::string>& before) {
  EXPECT_EQ(Snapshot(e.inst), before) << "the installation tree changed";
}

const std::vector<Row>& Rows() {
  static const std::vector<Row> rows = {
      {"clean update",
       [](Env& e) {
         Write(e.data / "new/deep/c.dat", "ccc");
         Write(e.data / ".hidden", "h");
         Write(e.data / "tool.sh", "#!/bin/sh\n");
         chmod((e.data / "tool.sh").c_str(), 0755);
         struct timespec t[2] = {{1000000000, 0}, {1000000000, 0}};
         utimensat(AT_FDCWD, (e.data / "tool.sh").c_str(), t, 0);
         Write(e.inst / "keep.ro", "untouched read-only");
         chmod((e.inst / "keep.ro").c_str(), 0444);
         e.ui.selectionToReport = "/chosen/path";
       },
       [](const Env&) {
         return std::vector<ExpectedBox>{{kAppCaption, kConfirm, BoxIcon::Question},
                                         {kAppCaption, kCompleted, BoxIcon::Information}};
       },
       [](Env& e, const std::map<std::string, std::string>&) {
         EXPECT_EQ(Read(e.inst / "a.txt"), "new a");
         EXPECT_EQ(Read(e.inst / "sub/b.bin"), "new b");
         EXPECT_EQ(Read(e.inst / "new/deep/c.dat"), "ccc");
         EXPECT_EQ(Read(e.inst / ".hidden"), "h");
         EXPECT_EQ(Read(e.inst / "keep.ro"), "untouched read-only");
         struct stat st;
         ASSERT_EQ(stat((e.inst / "tool.sh").c_str(), &st), 0);
         EXPECT_EQ(st.st_mode & 0777, 0755u) << "permission bits of the source";
         EXPECT_EQ(st.st_mtim.tv_sec, 1000000000) << "modification time of the source";
         EXPECT_EQ(e.ui.progress,
                   (std::vector<std::string>{"total: / 5", "done:0", "current:.hidden", "done:1", "current:a.txt",
                                             "done:2", "current:new/deep/c.dat", "done:3", "current:sub/b.bin",
                                             "done:4", "current:tool.sh", "done:5", "close"}));
         EXPECT_EQ(e.ui.browserCaption, "フォルダを選択してください");
         EXPECT_EQ(e.ui.browserTitle, "テスト\r\nがインストールされているフォルダを選択してください。");
         EXPECT_EQ(e.ui.browserFlags, 5u);
         EXPECT_EQ(e.ui.browserStatus, "/chosen/path");
         for (auto& p : fs::recursive_directory_iterator(e.inst))
           EXPECT_EQ(p.path().filename().string().rfind(".patcher-", 0), std::string::npos)
               << "temporary file left: " << p.path();
       }},
      {"declined", [](Env& e) { e.ui.answers = {BoxAnswer::No}; },
       [](const Env&) { return ConfirmThenAbort("ユーザーによってアップデートは中断されました。"); },
       [](Env& e, const std::map<std::string, std::string>& before) {
         Unchanged(e, before);
         EXPECT_EQ(e.ui.browserRuns, 0);
       }},
      {"confirmation closed is no consent", [](Env& e) { e.ui.answers = {BoxAnswer::Closed}; },
       [](const Env&) { return ConfirmThenAbort("ユーザーによってアップデートは中断されました。"); }, Unchanged},
      {"browser cancelled", [](Env& e) { e.ui.folder.reset(); },
       [](const Env&) { return ConfirmThenAbort("アップデート先フォルダの取得に失敗しました。"); }, Unchanged},
      {"browser returns an empty path", [](Env& e) { e.ui.folder = ""; },
       [](const Env&) { return ConfirmThenAbort("アップデート先フォルダの取得に失敗しました。"); }, Unchanged},
      {"reference file missing", [](Env& e) { fs::remove(e.inst / "game"); },
       [](const Env& e) {
         return ConfirmThenAbort("選択したフォルダ\r\n" + e.instFolder +
                                 " には\r\ngame が存在しません。\r\ngame が存在するフォルダを選択してください。");
       },
       Unchanged},
      {"reference name is a folder",
       [](Env& e) {
         fs::remove(e.inst / "game");
         fs::create_directory(e.inst / "game");
       },
       [](const Env& e) {
         return ConfirmThenAbort("選択したフォルダ\r\n" + e.instFolder +
                                 " には\r\ngame が存在しません。\r\ngame が存在するフォルダを選択してください。");
       },
       Unchanged},
      {"installation folder read-only",
       [](Env& e) {
         Write(e.data / "new/c.dat", "c");
         chmod(e.inst.c_str(), 0555);
       },
       [](const Env& e) {
         return ConfirmThenAbort(
             "アップデート先のフォルダ\r\n" + e.instFolder +
             "\r\nは読み取り専用です。\r\n読み取り専用を解除してもう一度パッチを実行してください。");
       },
       [](Env& e, const std::map<std::string, std::string>& before) {
         Unchanged(e, before);
         chmod(e.inst.c_str(), 0755);
       }},
      {"read-only target file stops before any change",
       [](Env& e) {
         Write(e.data / "new/c.dat", "c");
         chmod((e.inst / "sub/b.bin").c_str(), 0444);
       },
       [](const Env& e) {
         return ConfirmThenAbort(
             "アップデート先のファイル\r\n" + e.instFolder +
             "/sub/b.bin\r\nは読み取り専用です。\r\n読み取り専用を解除してもう一度パッチを実行してください。");
       },
       [](Env& e, const std::map<std::string, std::string>& before) {
         Unchanged(e, before);
         EXPECT_FALSE(fs::exists(e.inst / "new")) << "no folder may be created before the check";
         EXPECT_TRUE(e.ui.progress.empty());
       }},
      {"read-only folder of the data tree", [](Env& e) { chmod((e.inst / "sub").c_str(), 0555); },
       [](const Env& e) {
         return ConfirmThenAbort(
             "アップデート先のフォルダ\r\n" + e.instFolder +
             "/sub\r\nは読み取り専用です。\r\n読み取り専用を解除してもう一度パッチを実行してください。");
       },
       [](Env& e, const std::map<std::string, std::string>& before) {
         Unchanged(e, before);
         chmod((e.inst / "sub").c_str(), 0755);
       }},
      {"source unreadable part-way keeps the old file",
       [](Env& e) {
         e.ui.onCurrent = [&e](const std::string& rel) {
           if (rel == "sub/b.bin") fs::remove(e.data / "sub/b.bin");
         };
       },
       [](const Env& e) {
         return ConfirmThenAbort(e.data.string() + "/sub/b.bin\r\nから\r\n" + e.instFolder +
                                 "/sub/b.bin\r\nへファイルをコピー出来ませんでした。");
       },
       [](Env& e, const std::map<std::string, std::string>&) {
         EXPECT_EQ(Read(e.inst / "a.txt"), "new a") << "files before the failure stay copied";
         EXPECT_EQ(Read(e.inst / "sub/b.bin"), "old b");
         EXPECT_EQ(e.ui.progress,
                   (std::vector<std::string>{"total: / 2", "done:0", "current:a.txt", "done:1", "current:sub/b.bin"}))
             << "the progress dialog stays open after a failure";
       }},
      {"write failure mid-file keeps the old file and no temporary",
       [](Env& e) {
         Write(e.data / "sub/b.bin", std::string(3 << 20, 'x'));
         patcher::SetCopyFaultForTest(
             [](const std::string& rel, uint64_t offset) { return rel == "sub/b.bin" && offset >= (1u << 20); });
       },
       [](const Env& e) {
         return ConfirmThenAbort(e.data.string() + "/sub/b.bin\r\nから\r\n" + e.instFolder +
                                 "/sub/b.bin\r\nへファイルをコピー出来ませんでした。");
       },
       [](Env& e, const std::map<std::string, std::string>&) {
         patcher::SetCopyFaultForTest(nullptr);
         EXPECT_EQ(Read(e.inst / "sub/b.bin"), "old b");
         EXPECT_EQ(std::distance(fs::directory_iterator(e.inst / "sub"), fs::directory_iterator()), 1)
             << "a temporary file was left";
       }},
      {"failed rename keeps the old file and no temporary",
       [](Env&) { patcher::SetRenameFaultForTest([](const std::string& rel) { return rel == "sub/b.bin"; }); },
       [](const Env& e) {
         return ConfirmThenAbort(e.data.string() + "/sub/b.bin\r\nから\r\n" + e.instFolder +
                                 "/sub/b.bin\r\nへファイルをコピー出来ませんでした。");
       },
       [](Env& e, const std::map<std::string, std::string>&) {
         patcher::SetRenameFaultForTest(nullptr);
         EXPECT_EQ(Read(e.inst / "sub/b.bin"), "old b");
         EXPECT_EQ(std::distance(fs::directory_iterator(e.inst / "sub"), fs::directory_iterator()), 1)
             << "a temporary file was left";
       }},
      {"program path unknown", [](Env& e) { e.module = ""; },
       [](const Env&) { return ConfirmThenAbort("コピー元のフォルダの名前の取得に失敗しました。"); }, Unchanged},
      {"missing data folder is an error", [](Env& e) { fs::remove_all(e.data); },
       [](const Env& e) {
         return ConfirmThenAbort("コピー元のフォルダ\r\n" + e.data.string() + "\r\nを開けませんでした。");
       },
       Unchanged},
      {"empty data folder",
       [](Env& e) {
         fs::remove_all(e.data);
         fs::create_directory(e.data);
       },
       [](const Env&) {
         return std::vector<ExpectedBox>{{kAppCaption, kConfirm, BoxIcon::Question},
                                         {kAppCaption, kCompleted, BoxIcon::Information}};
       },
       [](Env& e, const std::map<std::string, std::string>& before) {
         Unchanged(e, before);
         EXPECT_EQ(e.ui.progress, (std::vector<std::string>{"total: / 0", "done:0", "close"}));
       }},
      {"no progress dialog: the copy still runs", [](Env& e) { e.ui.progressAvailable = false; },
       [](const Env&) {
         return std::vector<ExpectedBox>{{kAppCaption, kConfirm, BoxIcon::Question},
                                         {kAppCaption, kCompleted, BoxIcon::Information}};
       },
       [](Env& e, const std::map<std::string, std::string>&) { EXPECT_EQ(Read(e.inst / "sub/b.bin"), "new b"); }},
      {"installation folder is the data folder",
       [](Env& e) {
         Write(e.data / "game", "ref");
         e.ui.folder = e.data.string();
         e.instFolder = e.data.string() + "/";
       },
       [](const Env& e) {
         return ConfirmThenAbort(
             "アップデート先フォルダ\r\n" + e.instFolder +
             "\r\nはコピー元のフォルダと同じか、その中にあります。\r\n別のフォルダを選択してください。");
       },
       [](Env& e, const std::map<std::string, std::string>&) { EXPECT_EQ(Read(e.data / "a.txt"), "new a"); }},
      {"tool inside the installation folder is fine",
       [](Env& e) {
         fs::path tool = e.inst / "patch";
         Write(tool / "data/a.txt", "new a");
         Write(tool / "data/sub/b.bin", "new b");
         e.module = (tool / "patcher").string();
       },
       [](const Env&) {
         return std::vector<ExpectedBox>{{kAppCaption, kConfirm, BoxIcon::Question},
                                         {kAppCaption, kCompleted, BoxIcon::Information}};
       },
       [](Env& e, const std::map<std::string, std::string>&) {
         EXPECT_EQ(Read(e.inst / "a.txt"), "new a");
         EXPECT_EQ(Read(e.inst / "sub/b.bin"), "new b");
         EXPECT_EQ(Read(e.inst / "patch/data/a.txt"), "new a");
       }},
      {"folder to create where a file is",
       [](Env& e) {
         Write(e.data / "new/c.dat", "c");
         Write(e.inst / "new", "a file");
       },
       [](const Env& e) { return ConfirmThenAbort("フォルダ\r\n" + e.instFolder + "/new\r\nの作成に失敗しました。"); },
       Unchanged},
      {"file to copy where a folder is",
       [](Env& e) {
         fs::remove(e.inst / "a.txt");
         fs::create_directory(e.inst / "a.txt");
       },
       [](const Env& e) {
         return ConfirmThenAbort(e.data.string() + "/a.txt\r\nから\r\n" + e.instFolder +
                                 "/a.txt\r\nへファイルをコピー出来ませんでした。");
       },
       Unchanged},
      {"link in the data tree is refused",
       [](Env& e) {
         Write(e.outside / "secret", "secret");
         fs::create_symlink(e.outside / "secret", e.data / "secret");
       },
       [](const Env&) { return ConfirmThenAbort("アップデートファイルの列挙に失敗しました。"); }, Unchanged},
      {"pipe in the data tree is refused", [](Env& e) { mkfifo((e.data / "sub/pipe").c_str(), 0644); },
       [](const Env&) { return ConfirmThenAbort("アップデートファイルの列挙に失敗しました。"); }, Unchanged},
      {"linked file at a destination is not written through",
       [](Env& e) {
         Write(e.outside / "target", "outside");
         fs::remove(e.inst / "a.txt");
         fs::create_symlink(e.outside / "target", e.inst / "a.txt");
       },
       [](const Env& e) {
         return ConfirmThenAbort(e.data.string() + "/a.txt\r\nから\r\n" + e.instFolder +
                                 "/a.txt\r\nへファイルをコピー出来ませんでした。");
       },
       [](Env& e, const std::map<std::string, std::string>& before) {
         Unchanged(e, before);
         EXPECT_EQ(Read(e.outside / "target"), "outside");
       }},
      {"linked folder at a destination is not written through",
       [](Env& e) {
         fs::create_directories(e.outside / "dir");
         fs::remove_all(e.inst / "sub");
         fs::create_directory_symlink(e.outside / "dir", e.inst / "sub");
       },
       [](const Env& e) { return ConfirmThenAbort("フォルダ\r\n" + e.instFolder + "/sub\r\nの作成に失敗しました。"); },
       [](Env& e, const std::map<std::string, std::string>& before) {
         Unchanged(e, before);
         EXPECT_TRUE(fs::is_empty(e.outside / "dir"));
       }},
      {"backslash names stay one name inside the folder", [](Env& e) { Write(e.data / "..\\x", "bs"); },
       [](const Env&) {
         return std::vector<ExpectedBox>{{kAppCaption, kConfirm, BoxIcon::Question},
                                         {kAppCaption, kCompleted, BoxIcon::Information}};
       },
       [](Env& e, const std::map<std::string, std::string>&) {
         EXPECT_EQ(Read(e.inst / "..\\x"), "bs");
         EXPECT_FALSE(fs::exists(e.root / "x"));
       }},
      {"update.ini missing", [](Env& e) { fs::remove(e.run / "update.ini"); },
       [](const Env&) {
         return std::vector<ExpectedBox>{
             {kAbortCaption, Abort("初期化ファイルの読み込みに失敗しました。"), BoxIcon::Warning}};
       },
       Unchanged},
      {"update.ini without oldversion",
       [](Env& e) { Write(e.run / "update.ini", "[ApplicationInfo]\nname=テスト\nbasename=game\nnewversion=1.1\n"); },
       [](const Env&) {
         return std::vector<ExpectedBox>{{kAbortCaption,
                                          Abort("初期化ファイルからバージョン情報（古）を取得出来ませんでした。"),
                                          BoxIcon::Warning}};
       },
       Unchanged},
      {"duplicate key goes to the error log", [](Env& e) { Write(e.run / "update.ini", kIni + "name=again\r\n"); },
       [](const Env& e) {
         return std::vector<ExpectedBox>{{"TransactionError",
                                          "module : " + (e.tool / "patcher").string() +
                                              "\nfile : ini.cpp\nline : 96\ntime : 2001/2/3 9:5:7\n"
                                              "error : エラーを詳細を添えて製作者へご一報を・・・\n",
                                          BoxIcon::Error}};
       },
       [](Env& e, const std::map<std::string, std::string>& before) {
         Unchanged(e, before);
         EXPECT_EQ(Read(e.run / "ErrorLog.txt"), "module : " + (e.tool / "patcher").string() +
                                                     "\r\nfile : ini.cpp\r\nline : 96\r\ntime : 2001/2/3 9:5:7\r\n"
                                                     "error : エラーを詳細を添えて製作者へご一報を・・・\r\n\r\n");
       }},
      {"browser that cannot be built goes to the error log", [](Env& e) { e.ui.browserCreated = false; },
       [](const Env& e) {
         return std::vector<ExpectedBox>{{kAppCaption, kConfirm, BoxIcon::Question},
                                         {"TransactionError",
                                          "module : " + (e.tool / "patcher").string() +
                                              "\nfile : dir_dialog.cpp\nline : 32\ntime : 2001/2/3 9:5:7\n"
                                              "error : エラーを詳細を添えて製作者へご一報を・・・\n",
                                          BoxIcon::Error}};
       },
       Unchanged},
  };
  return rows;
}

TEST(PatcherFlow, Table) {
  fs::path cwd = fs::current_path();
  patcher::SetLocalTimeForTest(fake::FixedLocalTime);
  int index = 0;
  for (const Row& row : Rows()) {
    SCOPED_TRACE(row.name);
    Env e;
    e.root = harness::ScratchDir("patcher_flow_" + std::to_string(index++));
    e.run = e.root / "run";
    e.tool = e.root / "tool";
    e.data = e.tool / "data";
    e.inst = e.root / "inst";
    e.outside = e.root / "outside";
    Write(e.run / "update.ini", kIni);
    Write(e.data / "a.txt", "new a");
    Write(e.data / "sub/b.bin", "new b");
    Write(e.inst / "game", "reference");
    Write(e.inst / "a.txt", "old a");
    Write(e.inst / "sub/b.bin", "old b");
    fs::create_directories(e.outside);
    e.ui.answers = {BoxAnswer::Yes};
    e.ui.folder = e.inst.string();
    e.instFolder = e.inst.string() + "/";
    row.setup(e);
    std::map<std::string, std::string> before = Snapshot(e.inst);

    patcher::SetModuleFileNameForTest(e.module ? *e.module : (e.tool / "patcher").string());
    fs::current_path(e.run);
    int code = patcher::RunPatcher(e.ui);
    fs::current_path(cwd);
    patcher::SetModuleFileNameForTest(std::nullopt);

    EXPECT_EQ(code, 0);
    std::vector<ExpectedBox> want = row.boxes(e);
    ASSERT_EQ(e.ui.boxes.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
      SCOPED_TRACE("box " + std::to_string(i));
      EXPECT_EQ(e.ui.boxes[i].caption, want[i].caption);
      EXPECT_EQ(e.ui.boxes[i].text, want[i].text);
      EXPECT_EQ(e.ui.boxes[i].style.icon, want[i].icon);
      EXPECT_EQ(e.ui.boxes[i].style.buttons, want[i].icon == BoxIcon::Question ? BoxButtons::YesNo : BoxButtons::Ok);
      EXPECT_TRUE(e.ui.boxes[i].style.topMost);
      EXPECT_TRUE(e.ui.boxes[i].style.taskModal);
    }
    bool logged = false;
    for (const ExpectedBox& b : want) logged |= b.caption == "TransactionError";
    EXPECT_EQ(fs::exists(e.run / "ErrorLog.txt"), logged) << "only error objects go to the log";
    row.check(e, before);
  }
  patcher::SetLocalTimeForTest(nullptr);
}

}  // namespace
