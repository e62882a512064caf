// The update tool's application object and its one fixed run.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "patcher/file_search.h"
#include "patcher/patcher_ui.h"
#include "patcher/safe_fs.h"

namespace patcher {

class CUpdater {
 public:
  CUpdater();  // reads "./update.ini"; throws on failure
  ~CUpdater();
  CUpdater(const CUpdater&) = delete;
  CUpdater& operator=(const CUpdater&) = delete;

  bool Run();  // false only when the user declines
  bool ConfirmUpdate();
  void SelectTargetFolder();
  void SetSourceFolder();
  void CompareTrees(bool folders);
  void CreateFolders();
  void RemoveStaleTemporaries();
  void CopyFiles();
  void ShowCompleted();
  bool AskYesNo(const std::string& text, const std::string& caption);

  std::string name;
  std::string basename;
  std::string newversion;
  std::string oldversion;
  std::string installFolder;  // ends with "/"
  std::string dataFolder;     // the program's folder + "data", no trailing "/"
  int32_t fileTotal = 0;
  ProgressView* progressDialog = nullptr;  // kept by the interface
  EntryMap installEntries;
  EntryMap dataEntries;
  std::vector<std::string> foldersToCreate;

 private:
  UniqueFd installFd;
  UniqueFd dataFd;
};

extern CUpdater* gUpdater;

// The pause of 1 ms after each copied file; on by default (the benchmark turns it off).
void SetCopyPause(bool on);

// The abort box around a reason text.
void ShowAbortMessage(const std::string& reason);

// The entry's whole run with its handlers; always 0.
int RunPatcher(PatcherUi& ui);

}  // namespace patcher
