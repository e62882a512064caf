// The dialogs of a session without display: every box is written to standard error, every
// question is answered No, the browser is cancelled and there is no progress dialog.
#pragma once
#include <cstdio>

#include "patcher/patcher_ui.h"

namespace patcher {

class StderrUi : public PatcherUi {
 public:
  explicit StderrUi(std::FILE* out = stderr) : out_(out) {}
  BoxAnswer MessageBox(const std::string& text, const std::string& caption, const BoxStyle& style) override;
  BrowseOutcome RunFolderBrowser(CDirDialog& dialog) override;
  ProgressView* OpenProgress() override { return nullptr; }

 private:
  std::FILE* out_;
};

}  // namespace patcher
