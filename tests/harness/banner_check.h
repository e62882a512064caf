// The move banner as the game draws it, made apart in the game process to compare with a
// back buffer the same run saved.
#pragma once
#include <cstdio>
#include <string>
#include <string_view>

#include "engine/graphics.h"
#include "engine/pictures.h"
#include "engine/text_font.h"
#include "harness/game_run.h"
#include "platform/surface.h"
#include "platform/text_dc.h"

namespace harness {

constexpr uint16_t kBannerUnset = 0x0821;  // a colour neither the banner picture nor its text has

// The "pic/words" picture and the CP932 name over it, drawn by the banner's own calls on a
// buffer of the back buffer's size filled with kBannerUnset; kept under key.
inline void SaveExpectedBanner(Context& c, const std::string& key, std::string_view sjisName) {
  const int w = gBackBuffer->Width(), h = gBackBuffer->Height();
  plat::Surface* s = plat::Surface::Create(w, h, plat::SurfaceKind::Offscreen, gBackBuffer->Format());
  if (!s) return;
  plat::BltFx fx{sizeof(plat::BltFx), kBannerUnset};
  s->Blt(nullptr, nullptr, nullptr, plat::kBltColorFill, &fx);
  const plat::Rect src = {0, 0, 96, 24};
  const plat::Rect dst = {40 * w / 320, 0, 136 * w / 320, 24 * h / 240};
  s->Blt(&dst, gGamePictures[2].surface, &src, plat::kBltKeySrc | plat::kBltWait, nullptr);
  if (plat::TextDC* dc = s->GetDC()) {
    dc->SelectObject(gTextFont);
    dc->SetTextColor(0);
    dc->SetBkMode(plat::kTransparent);
    dc->SetTextAlign(plat::kTaCenter);
    dc->TextOut(11 * w / 40, h / 30, sjisName);
    s->ReleaseDC(dc);
  }
  const uint16_t* p = s->Pixels16();
  std::string bytes;
  for (int i = 0; i < w * h; ++i) {
    bytes.push_back(static_cast<char>(p[i] & 0xFF));
    bytes.push_back(static_cast<char>(p[i] >> 8));
  }
  c.Save(key, bytes);
  s->Release();
}

// Compares the banner area (design rows 0-16, x 40-136) of a saved frame with the expected
// banner wherever that one is set: "" when equal, else where the first pixel differs and how
// many do. compared gets the number of pixels compared.
inline std::string BannerDifference(const BackBufferImage& shown, const std::string& expected, int* compared) {
  *compared = 0;
  if (expected.size() != shown.pixels.size() * 2) return "no expected banner of the frame's size";
  int differing = 0;
  std::string first;
  for (int y = 0; y < 16 * shown.height / 240; ++y)
    for (int x = 40 * shown.width / 320; x < 136 * shown.width / 320; ++x) {
      const size_t i = static_cast<size_t>(y) * shown.width + x;
      const uint16_t v =
          static_cast<uint16_t>(static_cast<uint8_t>(expected[2 * i]) | static_cast<uint8_t>(expected[2 * i + 1]) << 8);
      if (v == kBannerUnset) continue;  // the scene shows through the picture's key colour
      ++*compared;
      if (shown.At(x, y) != v && differing++ == 0) {
        char at[96];
        std::snprintf(at, sizeof at, "first at (%d, %d): %04x, expected %04x", x, y, shown.At(x, y), v);
        first = at;
      }
    }
  return differing ? first + "; " + std::to_string(differing) + " differ" : "";
}

}  // namespace harness
