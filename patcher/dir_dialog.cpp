#include "patcher/dir_dialog.h"

#include "patcher/my_error.h"

namespace patcher {

CDirDialog::CDirDialog(const std::string& caption_, const std::string& title_, const std::string& root_,
                       const std::string& initial_, uint32_t flags_)
    : caption(caption_), title(title_), root(root_), initial(initial_), flags(flags_) {}

std::string CDirDialog::Browse() {
  PatcherUi* ui = CurrentUi();
  BrowseOutcome outcome;
  if (ui) outcome = ui->RunFolderBrowser(*this);
  else outcome.created = false;
  // KEPT: the error names a fixed line, not this one: the log reads as users have always reported it.
  if (!outcome.created) throw my_error("エラーを詳細を添えて製作者へご一報を・・・", __FILE__, 32);
  std::string result;
  // A choice without a usable path stays "", never the file-system root.
  if (outcome.path && !outcome.path->empty()) {
    result = *outcome.path;
    if (result.back() != '/') result += '/';
  }
  return result;
}

void CDirDialog::OnInitialized(BrowserWindow& window, const std::string& initialFolder) {
  window.SetCaption(caption);
  if (!initialFolder.empty()) window.SelectFolder(initialFolder);
}

void CDirDialog::OnSelChanged(BrowserWindow& window, const std::string& selectedPath) {
  window.SetStatusText(selectedPath);
}

int CDirDialog::OnValidateFailed(BrowserWindow&, const std::string& name) {
  std::string text =
      "入力されたフォルダ名\r\n" + name + "\r\n" + "は無効なフォルダ名です。\r\n" + "フォルダの選択を続行しますか？";
  BoxStyle style;
  style.icon = BoxIcon::Information;
  style.buttons = BoxButtons::YesNo;
  style.taskModal = false;
  style.ownerIsBrowser = true;
  return ShowBox(text, "エラー", style) == BoxAnswer::Yes ? 1 : 0;
}

}  // namespace patcher
