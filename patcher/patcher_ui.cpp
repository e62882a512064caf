/*
 * Routes the tool's boxes through one shared pointer, which is not owned: the object must outlive
 * its time as the current interface.
 */
#include "patcher/patcher_ui.h"

namespace patcher {
namespace {
PatcherUi* gUi = nullptr;
}

PatcherUi* CurrentUi() { return gUi; }
void SetCurrentUi(PatcherUi* ui) { gUi = ui; }

BoxAnswer ShowBox(const std::string& text, const std::string& caption, const BoxStyle& style) {
  if (!gUi) return BoxAnswer::Closed;
  return gUi->MessageBox(text, caption, style);
}

void ShowErrorBox(const std::string& text, const std::string& caption) {
  // topMost and taskModal keep their true defaults.
  BoxStyle style;
  style.icon = BoxIcon::Error;
  ShowBox(text, caption, style);
}

}  // namespace patcher
