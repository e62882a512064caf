// Text on 16-bit surfaces: fonts and a drawing context in the manner of the game's text calls.
// Text is given in CP932 bytes (see sjis.h). The font is the installed Japanese gothic face
// used with fixed pitch: a cell is the font height high, each byte advances half the height
// (one-byte characters half width, two-byte characters full width). Glyphs are drawn without
// antialiasing, so text pixels are exactly the text colour.
#pragma once
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/surface.h"

namespace plat {

struct FontSpec {
  int height = 0;  // cell height in pixels (a negative value is taken by its size)
  int width = 0;
  int weight = 400;
  bool italic = false, underline = false, strikeOut = false;
  int charset = 128;              // Shift-JIS
  int quality = 2;                // proof quality
  int pitchAndFamily = 1 | 0x30;  // fixed pitch, modern family
  const char* face = "";          // any name: the Japanese gothic face is used
};

class Font;
// Null when the height is 0 or no Japanese face is installed (reported on standard error).
Font* CreateFont(const FontSpec& spec);
void DeleteFont(Font* font);
int FontHeight(const Font* font);
// The file and family of the face in use; empty when there is none.
const char* FontFaceFile();
const char* FontFaceFamily();

enum BkMode : int { kTransparent = 1, kOpaque = 2 };
enum TextAlign : unsigned { kTaLeft = 0, kTaRight = 2, kTaCenter = 6, kTaTop = 0, kTaBottom = 8, kTaBaseline = 24 };
enum DrawTextFlags : unsigned {
  kDtLeft = 0,
  kDtCenter = 1,
  kDtRight = 2,
  kDtWordBreak = 0x10,
  kDtSingleLine = 0x20,
  kDtNoClip = 0x100,
};

// Colour as 0x00BBGGRR.
constexpr uint32_t Rgb(uint8_t r, uint8_t g, uint8_t b) {
  return static_cast<uint32_t>(r) | (static_cast<uint32_t>(g) << 8) | (static_cast<uint32_t>(b) << 16);
}

// A drawing context on a surface, from Surface::GetDC, in the default state: the default
// font (16 pixels), black text, opaque white background, left/top alignment. Drawing goes
// straight into the surface's pixels.
class TextDC {
 public:
  explicit TextDC(Surface* surface);
  // Returns the font selected before; a null font changes nothing and returns null.
  Font* SelectObject(Font* font);
  uint32_t SetTextColor(uint32_t color);
  uint32_t SetBkColor(uint32_t color);
  int SetBkMode(int mode);
  unsigned SetTextAlign(unsigned align);
  // Draws one line at (x, y): y is the top of the cell; x is the left, centre or right end
  // of the line by the alignment.
  bool TextOut(int x, int y, std::string_view text);
  bool TextOut(int x, int y, const char* text, int length) { return TextOut(x, y, std::string_view(text, length)); }
  // Draws text inside rect, one cell height per line; with kDtWordBreak lines break at "\n",
  // at spaces and between two two-byte characters so that they fit the rectangle's width.
  // Returns the height of the text drawn.
  int DrawText(std::string_view text, const Rect& rect, unsigned format);
  // Width in pixels of text with the selected font.
  int TextWidth(std::string_view text) const;
  int LineHeight() const;

 private:
  const Font* CurrentFont() const;
  void DrawLine(int x, int y, std::string_view text, const Rect& clip);
  Surface* surface_;
  Font* font_ = nullptr;  // null: the default font
  uint32_t textColor_ = 0;
  uint32_t bkColor_ = 0xFFFFFF;
  int bkMode_ = kOpaque;
  unsigned align_ = kTaLeft;
};

}  // namespace plat
