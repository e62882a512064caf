// A scripted stand-in for the update tool's dialogs: answers come from a list, the chosen
// folder is given, and every box, browser hook and progress update is recorded.
#pragma once
#include <ctime>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "patcher/dir_dialog.h"
#include "patcher/patcher_ui.h"

namespace fake {

struct Box {
  std::string text;
  std::string caption;
  patcher::BoxStyle style;
};

class FakeUi : public patcher::PatcherUi {
 public:
  // Answers for Yes/No boxes, in order; when they run out a Yes/No box is closed.
  std::deque<patcher::BoxAnswer> answers;
  std::optional<std::string> folder;  // none: the browser is cancelled
  bool browserCreated = true;
  bool progressAvailable = true;
  std::string selectionToReport;                      // sent through OnSelChanged when not empty
  std::function<void(const std::string&)> onCurrent;  // runs when a file becomes current

  std::vector<Box> boxes;
  std::vector<std::string> progress;  // "total: / 3", "done:0", "current:a", "close"
  std::string browserCaption, browserStatus, browserTitle;
  uint32_t browserFlags = 0;
  int browserRuns = 0;

  patcher::BoxAnswer MessageBox(const std::string& text, const std::string& caption,
                                const patcher::BoxStyle& style) override {
    boxes.push_back({text, caption, style});
    if (style.buttons == patcher::BoxButtons::Ok) return patcher::BoxAnswer::Ok;
    if (answers.empty()) return patcher::BoxAnswer::Closed;
    patcher::BoxAnswer a = answers.front();
    answers.pop_front();
    return a;
  }

  class Window : public patcher::BrowserWindow {
   public:
    explicit Window(FakeUi& ui) : ui_(ui) {}
    void SetCaption(const std::string& t) override { ui_.browserCaption = t; }
    void SetStatusText(const std::string& t) override { ui_.browserStatus = t; }
    void SelectFolder(const std::string&) override {}

   private:
    FakeUi& ui_;
  };

  patcher::BrowseOutcome RunFolderBrowser(patcher::CDirDialog& dialog) override {
    ++browserRuns;
    browserTitle = dialog.Title();
    browserFlags = dialog.Flags();
    patcher::BrowseOutcome out;
    out.created = browserCreated;
    if (!browserCreated) return out;
    Window w(*this);
    dialog.OnInitialized(w, dialog.Initial());
    if (!selectionToReport.empty()) dialog.OnSelChanged(w, selectionToReport);
    out.path = folder;
    return out;
  }

  class Progress : public patcher::ProgressView {
   public:
    explicit Progress(FakeUi& ui) : ui_(ui) {}
    void SetTotalText(const std::string& t) override { ui_.progress.push_back("total:" + t); }
    void SetDone(unsigned n) override { ui_.progress.push_back("done:" + std::to_string(n)); }
    void SetCurrent(const std::string& rel) override {
      ui_.progress.push_back("current:" + rel);
      if (ui_.onCurrent) ui_.onCurrent(rel);
    }
    void Close() override { ui_.progress.push_back("close"); }

   private:
    FakeUi& ui_;
  };

  patcher::ProgressView* OpenProgress() override {
    if (!progressAvailable) return nullptr;
    views_.push_back(std::make_unique<Progress>(*this));
    return views_.back().get();
  }

 private:
  std::vector<std::unique_ptr<Progress>> views_;
};

// An update.ini for version 1.0 to 1.1 of "テスト" with the base name "game".
inline const std::string kIni =
    "[ApplicationInfo]\r\nname=テスト\r\nbasename=game\r\nnewversion=1.1\r\noldversion=1.0\r\n";

// A local clock fixed at 2001-02-03 09:05:07.
inline bool FixedLocalTime(std::tm& t) {
  t = std::tm{};
  t.tm_year = 101;
  t.tm_mon = 1;
  t.tm_mday = 3;
  t.tm_hour = 9;
  t.tm_min = 5;
  t.tm_sec = 7;
  return true;
}

}  // namespace fake
