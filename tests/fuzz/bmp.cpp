// Pictures: the game's BMP loader into a 16-bit surface, in the 565 and the 555 format.
#include <cstdint>
#include <vector>

#include "engine/pictures.h"
#include "fuzz_support.h"
#include "platform/bmp.h"
#include "platform/surface.h"

// Passes the same bytes through the plain decoder and through the game's loader and compares. A
// picture the loader takes must decode too and have the same size; the reverse is not asked.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::WriteFile("pic.bmp", data, size);
  plat::BmpImage decoded;
  const bool decodes = plat::DecodeBmpFile(std::vector<uint8_t>(data, data + size), &decoded);
  static const plat::PixelFormat kFormats[2] = {{0xF800, 0x07E0, 0x001F}, {0x7C00, 0x03E0, 0x001F}};
  for (const plat::PixelFormat& format : kFormats) {
    // The probe sets the pixel format that the load after it works in.
    plat::Surface* probe = plat::Surface::Create(1, 1, plat::SurfaceKind::Offscreen, format);
    FUZZ_CHECK(probe && CheckPixelFormat(probe) == 1);
    probe->Release();
    plat::Surface* s = nullptr;
    const int loaded = LoadBmpToSurface("pic.bmp", &s, 1, 0);
    if (loaded) {
      FUZZ_CHECK(s != nullptr);
      FUZZ_CHECK(decodes);
      FUZZ_CHECK(s->Width() == decoded.width && s->Height() == decoded.height);
      s->Release();
    } else {
      FUZZ_CHECK(s == nullptr);
    }
  }
  return 0;
}
