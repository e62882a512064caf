// The folder browser: caption, title above the tree, optional root and initial folder, flags;
// returns the chosen folder with a trailing separator, or "" when cancelled.
#pragma once
#include <cstdint>
#include <string>

#include "patcher/patcher_ui.h"

namespace patcher {

constexpr uint32_t BIF_RETURNONLYFSDIRS = 0x0001;
constexpr uint32_t BIF_STATUSTEXT = 0x0004;
constexpr uint32_t BIF_EDITBOX = 0x0010;
constexpr uint32_t BIF_VALIDATE = 0x0020;

class CDirDialog {
 public:
  CDirDialog(const std::string& caption, const std::string& title, const std::string& root, const std::string& initial,
             uint32_t flags);
  virtual ~CDirDialog() = default;

  std::string Browse();

  virtual void OnInitialized(BrowserWindow& window, const std::string& initialFolder);
  virtual void OnSelChanged(BrowserWindow& window, const std::string& selectedPath);
  // Non-zero keeps the browser open.
  virtual int OnValidateFailed(BrowserWindow& window, const std::string& name);

  const std::string& Caption() const { return caption; }
  const std::string& Title() const { return title; }
  const std::string& Root() const { return root; }
  const std::string& Initial() const { return initial; }
  uint32_t Flags() const { return flags; }

 private:
  std::string caption;
  std::string title;
  std::string root;
  std::string initial;
  uint32_t flags;
};

}  // namespace patcher
