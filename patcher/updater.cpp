#include "patcher/updater.h"

#include <chrono>
#include <climits>
#include <fcntl.h>
#include <cstdlib>
#include <locale>
#include <sstream>
#include <sys/stat.h>
#include <thread>

#include "patcher/dir_dialog.h"
#include "patcher/ini.h"
#include "patcher/my_error.h"

namespace patcher {

CUpdater* gUpdater = nullptr;

namespace {

std::ostringstream Composer() {
  std::ostringstream s;
  s.imbue(std::locale::classic());
  return s;
}

BoxStyle Style(BoxIcon icon, BoxButtons buttons = BoxButtons::Ok) {
  BoxStyle s;
  s.icon = icon;
  s.buttons = buttons;
  return s;
}

// Resolved absolute form of a folder path, without a trailing "/" (except "/"); "" on failure.
std::string Resolved(const std::string& path) {
  char* r = realpath(path.c_str(), nullptr);
  if (!r) return "";
  std::string out = r;
  free(r);
  return out;
}

bool IsSameOrInside(const std::string& inner, const std::string& outer) {
  if (inner == outer) return true;
  std::string prefix = outer == "/" ? outer : outer + "/";
  return inner.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

// "update.ini" (and "ErrorLog.txt") are read from the current directory, while the data
// folder is found beside the program: the tool is meant to be started from its own folder.
CUpdater::CUpdater() {
  gUpdater = this;
  CINI ini("./update.ini", 4096, 4096, 1024);
  if (!ini.Read()) throw "初期化ファイルの読み込みに失敗しました。";
  if (!ini.GetString("ApplicationInfo", "name", name))
    throw "初期化ファイルからアプリケーション名を取得出来ませんでした。";
  if (!ini.GetString("ApplicationInfo", "basename", basename))
    throw "初期化ファイルから基準ファイル名を取得出来ませんでした。";
  if (!ini.GetString("ApplicationInfo", "newversion", newversion))
    throw "初期化ファイルからバージョン情報（新）を取得出来ませんでした。";
  if (!ini.GetString("ApplicationInfo", "oldversion", oldversion))
    throw "初期化ファイルからバージョン情報（古）を取得出来ませんでした。";
}

CUpdater::~CUpdater() {
  if (gUpdater == this) gUpdater = nullptr;
}

bool CUpdater::AskYesNo(const std::string& text, const std::string& caption) {
  // Only an explicit Yes is consent; a closed or failed box counts as No.
  return ShowBox(text, caption, Style(BoxIcon::Question, BoxButtons::YesNo)) == BoxAnswer::Yes;
}

bool CUpdater::Run() {
  if (!ConfirmUpdate()) return false;
  SelectTargetFolder();
  SetSourceFolder();
  CompareTrees(true);
  CompareTrees(false);
  CreateFolders();
  CopyFiles();
  ShowCompleted();
  return true;
}

bool CUpdater::ConfirmUpdate() {
  std::string caption = name + " アップデートパッチ";
  std::ostringstream s = Composer();
  s << "このアプリケーションは " << name << " のバージョンを\r\n"
    << newversion << " にアップデートするパッチです。\r\n\r\n"
    << "アップデートには " << name << " のバージョン " << oldversion << " が必要です。\r\n\r\n"
    << "アップデートの前に不要なアプリケーションは終了してください。\r\n\r\n"
    << "アップデートを開始しますか？";
  return AskYesNo(s.str(), caption);
}

void CUpdater::SelectTargetFolder() {
  CDirDialog dialog("フォルダを選択してください", name + "\r\nがインストールされているフォルダを選択してください。", "",
                    "", BIF_RETURNONLYFSDIRS | BIF_STATUSTEXT);
  installFolder = dialog.Browse();
  if (installFolder.empty()) throw "アップデート先フォルダの取得に失敗しました。";

  // The reference file must be a regular file right in the chosen folder (a plain relative
  // name; no link is followed).
  installFd = OpenRootFolder(installFolder);
  bool found = false;
  if (installFd.valid() && IsSafeRelative(basename)) {
    EntryLookup ref = LookupBeneath(installFd.get(), basename);
    if (ref.kind == EntryKind::Regular) {
      std::string parent =
          basename.find('/') == std::string::npos ? std::string() : basename.substr(0, basename.rfind('/'));
      UniqueFd dir = OpenFolderBeneath(installFd.get(), parent);
      std::string leaf = basename.substr(basename.rfind('/') + 1);
      UniqueFd f(dir.valid() ? openat(dir.get(), leaf.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC) : -1);
      struct stat st;
      found = f.valid() && fstat(f.get(), &st) == 0 && S_ISREG(st.st_mode);
    }
  }
  if (!found) {
    std::ostringstream s = Composer();
    s << "選択したフォルダ\r\n"
      << installFolder << " には\r\n"
      << basename << " が存在しません。\r\n"
      << basename << " が存在するフォルダを選択してください。";
    throw s.str();
  }
}

void CUpdater::SetSourceFolder() {
  std::string module = ModuleFileName();
  if (module.empty()) throw "コピー元のフォルダの名前の取得に失敗しました。";
  std::string::size_type slash = module.rfind('/');
  dataFolder = (slash == std::string::npos ? std::string() : module.substr(0, slash + 1)) + "data";

  // Without its data folder the tool has nothing to install: that is no successful update.
  struct stat st;
  dataFd = OpenRootFolder(dataFolder);
  if (!dataFd.valid() || fstat(dataFd.get(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    std::ostringstream s = Composer();
    s << "コピー元のフォルダ\r\n" << dataFolder << "\r\nを開けませんでした。";
    throw s.str();
  }
  // Installing into the data tree itself would copy files onto themselves or onto later ones.
  std::string inst = Resolved(installFolder);
  std::string data = Resolved(dataFolder);
  if (inst.empty() || data.empty() || IsSameOrInside(inst, data)) {
    std::ostringstream s = Composer();
    s << "アップデート先フォルダ\r\n"
      << installFolder << "\r\nはコピー元のフォルダと同じか、その中にあります。\r\n"
      << "別のフォルダを選択してください。";
    throw s.str();
  }
}

void CUpdater::CompareTrees(bool folders) {
  const std::string pattern = folders ? "" : ".*";
  {
    CFileList list(installFolder, pattern, folders);
    list.Search();
    installEntries = list.GetEntries();
  }
  {
    CFileList list(dataFolder, pattern, folders);
    list.SetStrict(true);
    list.Search();
    dataEntries = list.GetEntries();
  }

  for (const auto& [key, attr] : dataEntries) {
    (void)attr;
    if (!folders) ++fileTotal;
    std::string path = key == "./" ? installFolder : installFolder + "/" + key;
    // Each key is looked up under the installation folder itself, so that an entry the walk
    // could not list is still checked before anything changes.
    EntryLookup found = LookupBeneath(installFd.get(), key);
    auto listed = installEntries.find(key);
    bool readOnly = found.readOnly || (listed != installEntries.end() && (listed->second & EntryAttrReadOnly));
    if (found.kind == EntryKind::Unknown) readOnly = true;  // cannot be checked: refuse
    if (readOnly) {
      std::ostringstream s = Composer();
      s << "アップデート先の" << (folders ? "フォルダ" : "ファイル") << "\r\n"
        << path << "\r\nは読み取り専用です。\r\n"
        << "読み取り専用を解除してもう一度パッチを実行してください。";
      throw s.str();
    }
    if (folders) {
      if (found.kind == EntryKind::Absent) {
        foldersToCreate.push_back(key);
      } else if (found.kind != EntryKind::Directory) {
        // A file or a link where a folder must go: creating it would fail, so stop now.
        std::ostringstream s = Composer();
        s << "フォルダ\r\n" << path << "\r\nの作成に失敗しました。";
        throw s.str();
      }
    } else if (found.kind == EntryKind::Directory || found.kind == EntryKind::Other) {
      // A folder or a link where a file must go: the copy would fail, so stop now.
      std::ostringstream s = Composer();
      s << dataFolder << "/" << key << "\r\nから\r\n" << path << "\r\nへファイルをコピー出来ませんでした。";
      throw s.str();
    }
  }
}

void CUpdater::CreateFolders() {
  for (const std::string& rel : foldersToCreate) {
    if (!MakeFolderBeneath(installFd.get(), rel)) {
      std::ostringstream s = Composer();
      s << "フォルダ\r\n" << installFolder << "/" << rel << "\r\nの作成に失敗しました。";
      throw s.str();
    }
  }
}

void CUpdater::CopyFiles() {
  PatcherUi* ui = CurrentUi();
  progressDialog = ui ? ui->OpenProgress() : nullptr;
  if (progressDialog) {
    std::ostringstream s = Composer();
    s << " / " << fileTotal;
    progressDialog->SetTotalText(s.str());
    progressDialog->SetDone(0);
  }
  unsigned count = 0;
  CopySession session(dataFd.get(), installFd.get());
  for (const auto& [rel, attr] : dataEntries) {
    (void)attr;
    if (progressDialog) progressDialog->SetCurrent(rel);
    if (!session.Copy(rel)) {
      std::ostringstream s = Composer();
      s << dataFolder << "/" << rel << "\r\nから\r\n"
        << installFolder << "/" << rel << "\r\nへファイルをコピー出来ませんでした。";
      throw s.str();
    }
    if (progressDialog) progressDialog->SetDone(++count);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (progressDialog) progressDialog->Close();
}

void CUpdater::ShowCompleted() {
  std::string caption = name + " アップデートパッチ";
  std::ostringstream s = Composer();
  s << name << " アップデートパッチは\r\n"
    << "バージョン " << newversion << " へのアップデートを正常に完了しました。\r\n\r\n"
    << "お疲れ様でした。\r\n"
    << "OK を押しすと終了します。\r\n";
  ShowBox(s.str(), caption, Style(BoxIcon::Information));
}

void ShowAbortMessage(const std::string& reason) {
  std::ostringstream s = Composer();
  s << "アップデートは次の原因で中断されました。\r\n\r\n"
    << reason << "\r\n\r\nエラーの原因に対処した後にもう一度アップデートを行ってください。\r\n"
    << "OK を押しすと終了します。\r\n";
  ShowBox(s.str(), "ミオラアップデートパッチ", Style(BoxIcon::Warning));
}

int RunPatcher(PatcherUi& ui) {
  PatcherUi* previous = CurrentUi();
  SetCurrentUi(&ui);
  try {
    CUpdater updater;
    if (!updater.Run()) throw "ユーザーによってアップデートは中断されました。";
  } catch (const std::string& text) {
    ShowAbortMessage(text);
  } catch (const char* text) {
    ShowAbortMessage(text);
  } catch (const std::exception& e) {
    TransactionError(e, kReportBox | kReportLog, 1024, "ErrorLog.txt");
  } catch (...) {
    TransactionUnkownError(kReportBox | kReportLog, 1024, "ErrorLog.txt");
  }
  SetCurrentUi(previous);
  return 0;
}

}  // namespace patcher
