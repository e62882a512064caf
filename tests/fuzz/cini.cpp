// The update tool's INI reader with the tool's list and value sizes.
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "patcher/ini.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::WriteFile("update.ini", data, size);
  try {
    patcher::CINI ini("./update.ini", 4096, 4096, 1024);
    if (!ini.Read()) return 0;
    for (const char* key : {"name", "basename", "newversion", "oldversion", ""}) {
      std::string value;
      if (ini.GetString("ApplicationInfo", key, value)) FUZZ_CHECK(value.size() < 1024);
      ini.IsExist("ApplicationInfo", key);
    }
  } catch (const std::exception&) {
    // A section or key given twice.
  }
  return 0;
}
