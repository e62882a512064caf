// The update tool from reading "update.ini" up to its confirmation box, answered No: the
// values read appear verbatim in the box, and nothing but the error log is written.
#include <cstdint>
#include <filesystem>
#include <string>

#include "fuzz_support.h"
#include "patcher/fake_ui.h"
#include "patcher/ini.h"
#include "patcher/updater.h"

// Writes the input as update.ini, runs the patcher against a fake interface that answers No, then
// reads the same file a second time to learn what the run should have shown. That second read
// decides whether a Yes/No box must have appeared and which texts it must hold. Last, the folder
// is listed to see that declining left no other file behind.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::WriteFile("update.ini", data, size);
  fake::FakeUi ui;
  ui.answers = {patcher::BoxAnswer::No, patcher::BoxAnswer::No};
  ui.folder = fuzz::PrivateDir() + "/nowhere";
  FUZZ_CHECK(patcher::RunPatcher(ui) == 0);
  FUZZ_CHECK(ui.browserRuns == 0);

  std::string name, newversion, oldversion;
  bool complete = false;
  try {
    patcher::CINI ini("./update.ini", 4096, 4096, 1024);
    // The basename value is overwritten by the next read, so only its presence counts. A throw
    // leaves complete false, the same as a missing key.
    complete = ini.Read() && ini.GetString("ApplicationInfo", "name", name) &&
               ini.GetString("ApplicationInfo", "basename", newversion) &&
               ini.GetString("ApplicationInfo", "newversion", newversion) &&
               ini.GetString("ApplicationInfo", "oldversion", oldversion);
  } catch (const std::exception&) {
  }
  bool asked = false;
  for (const fake::Box& b : ui.boxes) {
    if (b.style.buttons != patcher::BoxButtons::YesNo) continue;
    asked = true;
    FUZZ_CHECK(complete);
    FUZZ_CHECK(b.text.find(name) != std::string::npos);
    FUZZ_CHECK(b.text.find(newversion) != std::string::npos);
    FUZZ_CHECK(b.text.find(oldversion) != std::string::npos);
    FUZZ_CHECK(b.caption.find(name) != std::string::npos);
  }
  // Checked both ways: a full file must ask, and a partial one must not.
  FUZZ_CHECK(asked == complete);
  for (const auto& e : std::filesystem::directory_iterator(fuzz::PrivateDir())) {
    const std::string f = e.path().filename().string();
    FUZZ_CHECK(f == "update.ini" || f == "ErrorLog.txt");
  }
  fuzz::RemoveFile("ErrorLog.txt");
  return 0;
}
