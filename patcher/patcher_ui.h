// The dialogs the update tool needs, as an interface: the GTK front implements it for the
// desktop, a text form serves a session without display, and tests script their own.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace patcher {

enum class BoxIcon { Question, Information, Warning, Error };
enum class BoxButtons { Ok, YesNo };
// What a box returned. Closed covers Esc, the window's close button and a box that
// could not be shown at all.
enum class BoxAnswer { Ok, Yes, No, Closed };

struct BoxStyle {
  BoxIcon icon = BoxIcon::Information;
  BoxButtons buttons = BoxButtons::Ok;
  bool topMost = true;
  bool taskModal = true;
  bool ownerIsBrowser = false;  // otherwise the box has no owner
};

// The open folder browser, as its notification hooks see it.
class BrowserWindow {
 public:
  virtual ~BrowserWindow() = default;
  virtual void SetCaption(const std::string& text) = 0;
  virtual void SetStatusText(const std::string& text) = 0;
  virtual void SelectFolder(const std::string& path) = 0;
};

class CDirDialog;

// Result of one run of the browser.
struct BrowseOutcome {
  bool created = true;              // false: the browser could not be built
  std::optional<std::string> path;  // the chosen folder as the system gives it; none on cancel
};

// The modeless progress dialog: current file, done count, " / total".
class ProgressView {
 public:
  virtual ~ProgressView() = default;
  virtual void SetTotalText(const std::string& text) = 0;
  virtual void SetDone(unsigned count) = 0;
  virtual void SetCurrent(const std::string& relativePath) = 0;
  virtual void Close() = 0;  // hides it, as ending the dialog does
};

class PatcherUi {
 public:
  virtual ~PatcherUi() = default;
  // Texts are the tool's own bytes (UTF-8 literals, "\r\n" line breaks, names as read).
  virtual BoxAnswer MessageBox(const std::string& text, const std::string& caption, const BoxStyle& style) = 0;
  // Runs the browser modally, calling the dialog's hooks (OnInitialized, OnSelChanged,
  // OnValidateFailed) with its window.
  virtual BrowseOutcome RunFolderBrowser(CDirDialog& dialog) = 0;
  // Opens the progress dialog; the interface keeps it to the end of the process. May be null.
  virtual ProgressView* OpenProgress() = 0;
};

// The interface every box of the tool goes through; set by the entry for one run.
PatcherUi* CurrentUi();
void SetCurrentUi(PatcherUi* ui);

// A box with the given style; Closed when no interface is set.
BoxAnswer ShowBox(const std::string& text, const std::string& caption, const BoxStyle& style);
// Top-most, task-modal error box, as every failure report uses.
void ShowErrorBox(const std::string& text, const std::string& caption);

}  // namespace patcher
