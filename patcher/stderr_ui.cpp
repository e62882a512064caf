/*
 * Writes each box to a stream it does not own and answers at once, so no call waits for a user.
 */
#include "patcher/stderr_ui.h"

#include <string>

namespace patcher {

BoxAnswer StderrUi::MessageBox(const std::string& text, const std::string& caption, const BoxStyle& style) {
  std::string t;
  // Dropping CR turns the "\r\n" breaks into plain "\n".
  for (char c : text)
    if (c != '\r') t += c;
  std::fputs(("[" + caption + "]\n" + t + "\n").c_str(), out_);
  if (style.buttons == BoxButtons::YesNo) {
    std::fputs("-> No (no display to ask on)\n", out_);
    return BoxAnswer::No;
  }
  return BoxAnswer::Ok;
}

BrowseOutcome StderrUi::RunFolderBrowser(CDirDialog&) {
  BrowseOutcome out;
  out.created = true;  // cancelled
  return out;
}

}  // namespace patcher
