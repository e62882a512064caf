// The tool's dialogs on GTK3: message boxes, the folder chooser and the progress window.
#pragma once
#include <memory>
#include <vector>

#include "patcher/patcher_ui.h"

namespace patcher {

class GtkProgressView;

class GtkUi : public PatcherUi {
 public:
  GtkUi();
  ~GtkUi() override;
  BoxAnswer MessageBox(const std::string& text, const std::string& caption, const BoxStyle& style) override;
  BrowseOutcome RunFolderBrowser(CDirDialog& dialog) override;
  ProgressView* OpenProgress() override;

 private:
  void* browser_ = nullptr;  // the open browser window, owner of its boxes
  std::vector<std::unique_ptr<GtkProgressView>> progress_;
};

}  // namespace patcher
