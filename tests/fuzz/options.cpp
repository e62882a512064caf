// The options file: LoadOptions through the platform's INI integer read.
#include <cstdint>

#include "engine/options.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::WriteFile("dat/opt.dat", data, size);
  FUZZ_CHECK(LoadOptions());
  return 0;
}
