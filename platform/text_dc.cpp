/*
 * Draws CP932 text into 16-bit surfaces, using fontconfig to find a Japanese face and FreeType to
 * turn its characters into one-bit glyphs. CreateFont opens the face that Face() found once for
 * the program, and each Font caches the glyphs it has rendered. TextOut and DrawText work out
 * positions and line breaks from byte counts, then both hand single lines to DrawLine, which clips
 * and writes the pixels. Measuring and drawing share the advance of half the height per byte, so a
 * change to one must be made to the other.
 */
#include "platform/text_dc.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/sjis.h"

namespace plat {

namespace {

// left and top are FreeType's bearings: left runs from the pen to the first column, top from the
// baseline up to the first row. A default Glyph has no rows and so draws nothing.
struct Glyph {
  int left = 0, top = 0, width = 0, rows = 0;
  std::vector<uint8_t> on;  // width x rows, 1 = ink
};

struct FaceInfo {
  bool looked = false;
  std::string file, family;
};

// The result is kept for the life of the program, failure included: looked is set before the
// search, so a missing face is reported once and not searched for again. An empty file means no
// usable face.
FaceInfo& Face() {
  static FaceInfo info;
  if (info.looked) return info;
  info.looked = true;
  if (!FcInit()) {
    std::fprintf(stderr, "text: fontconfig cannot start\n");
    return info;
  }
  // fontconfig always answers with some face; only one that really covers Japanese will do.
  for (const char* query : {"IPAGothic:lang=ja", ":lang=ja:spacing=mono", ":lang=ja"}) {
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(query));
    if (!pat) continue;
    // Both substitutions have to come before FcFontMatch, which expects a pattern completed by the
    // configuration and the defaults.
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult res;
    FcPattern* m = FcFontMatch(nullptr, pat, &res);
    FcPatternDestroy(pat);
    if (!m) continue;
    FcChar8* file = nullptr;
    FcChar8* family = nullptr;
    FcCharSet* cs = nullptr;
    FcLangSet* ls = nullptr;
    // The file is fetched first, so ok implies that it is set. A face listing Japanese for another
    // territory still passes, since only FcLangDifferentLang is refused.
    bool ok = FcPatternGetString(m, FC_FILE, 0, &file) == FcResultMatch &&
              FcPatternGetCharSet(m, FC_CHARSET, 0, &cs) == FcResultMatch && FcCharSetHasChar(cs, 0x3042) &&
              FcCharSetHasChar(cs, 0x30A2) && FcCharSetHasChar(cs, 0x6F22) &&
              FcPatternGetLangSet(m, FC_LANG, 0, &ls) == FcResultMatch &&
              FcLangSetHasLang(ls, reinterpret_cast<const FcChar8*>("ja")) != FcLangDifferentLang;
    if (ok) {
      // The strings belong to the pattern m, so they are copied before it is destroyed.
      info.file = reinterpret_cast<const char*>(file);
      if (FcPatternGetString(m, FC_FAMILY, 0, &family) == FcResultMatch)
        info.family = reinterpret_cast<const char*>(family);
    }
    FcPatternDestroy(m);
    if (ok) return info;
  }
  std::fprintf(stderr, "text: no Japanese font face is installed (install fonts-ipafont-gothic); text is not drawn\n");
  return info;
}

// Started on first use and shared by the fonts; a failed start stays null, which makes CreateFont
// return null.
FT_Library Library() {
  static FT_Library lib = [] {
    FT_Library l = nullptr;
    if (FT_Init_FreeType(&l) != 0) {
      std::fprintf(stderr, "text: FreeType cannot start\n");
      return static_cast<FT_Library>(nullptr);
    }
    return l;
  }();
  return lib;
}

}  // namespace

class Font {
 public:
  FT_Face face = nullptr;
  int height = 0;    // cell height
  int baseline = 0;  // from the cell top
  std::unordered_map<uint32_t, Glyph> glyphs;

  ~Font() {
    if (face) FT_Done_Face(face);
  }

  // Renders a character on first use and caches it. A failed load is cached too, as an empty
  // glyph, so it is not tried again. The reference survives later insertions, because
  // unordered_map does not move its elements.
  const Glyph& GlyphOf(uint32_t cp) {
    auto it = glyphs.find(cp);
    if (it != glyphs.end()) return it->second;
    Glyph g;
    if (cp && FT_Load_Char(face, cp, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME) == 0) {
      const FT_Bitmap& bm = face->glyph->bitmap;
      g.left = face->glyph->bitmap_left;
      g.top = face->glyph->bitmap_top;
      g.width = static_cast<int>(bm.width);
      g.rows = static_cast<int>(bm.rows);
      g.on.assign(static_cast<size_t>(g.width) * g.rows, 0);
      for (int y = 0; y < g.rows; ++y) {
        const uint8_t* row = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
        for (int x = 0; x < g.width; ++x) {
          // One-bit rows are packed with the leftmost pixel in the highest bit: x = 10 reads byte
          // 1, shifted right by 5. Rows are pitch bytes apart, which can be more than the width
          // needs.
          bool ink = bm.pixel_mode == FT_PIXEL_MODE_MONO ? (row[x >> 3] >> (7 - (x & 7))) & 1 : row[x] >= 128;
          g.on[static_cast<size_t>(y) * g.width + x] = ink;
        }
      }
    }
    return glyphs.emplace(cp, std::move(g)).first->second;
  }
};

Font* CreateFont(const FontSpec& spec) {
  const int h = spec.height < 0 ? -spec.height : spec.height;
  if (h == 0) return nullptr;
  const FaceInfo& info = Face();
  if (info.file.empty() || !Library()) return nullptr;
  auto* f = new Font();
  if (FT_New_Face(Library(), info.file.c_str(), 0, &f->face) != 0 || FT_Set_Pixel_Sizes(f->face, 0, h) != 0) {
    std::fprintf(stderr, "text: cannot open %s\n", info.file.c_str());
    // Serves both failures: the destructor releases the face only if it was opened.
    delete f;
    return nullptr;
  }
  f->height = h;
  const FT_Long asc = f->face->ascender, desc = -f->face->descender;
  // Divides the cell in the ratio of ascender to descender, rounded to nearest. FreeType's
  // descender is normally negative, hence the sign change. With ascender 880, descender -120 and
  // height 16 this is (14080 + 500) / 1000 = 14.
  f->baseline = asc + desc > 0 ? static_cast<int>((h * asc + (asc + desc) / 2) / (asc + desc)) : h;
  return f;
}

void DeleteFont(Font* font) { delete font; }
int FontHeight(const Font* font) { return font ? font->height : 0; }
const char* FontFaceFile() { return Face().file.c_str(); }
const char* FontFaceFamily() { return Face().family.c_str(); }

namespace {
Font* DefaultFont() {
  static Font* font = CreateFont(FontSpec{.height = 16});
  return font;
}

uint16_t ToPixel(PixelFormat f, uint32_t colorref) {
  return PackColor(f, colorref & 0xFF, (colorref >> 8) & 0xFF, (colorref >> 16) & 0xFF);
}
}  // namespace

// The surface is held as a plain pointer without a reference, so it must outlive the context.
TextDC::TextDC(Surface* surface) : surface_(surface) {}

// The context does not own the font: it must stay alive while selected. With none selected before,
// the default font is returned, so the caller has something to select back.
Font* TextDC::SelectObject(Font* font) {
  if (!font) return nullptr;
  Font* old = font_ ? font_ : DefaultFont();
  font_ = font;
  return old;
}

uint32_t TextDC::SetTextColor(uint32_t color) { return std::exchange(textColor_, color & 0xFFFFFF); }
uint32_t TextDC::SetBkColor(uint32_t color) { return std::exchange(bkColor_, color & 0xFFFFFF); }
int TextDC::SetBkMode(int mode) { return std::exchange(bkMode_, mode); }
unsigned TextDC::SetTextAlign(unsigned align) { return std::exchange(align_, align); }

const Font* TextDC::CurrentFont() const { return font_ ? font_ : DefaultFont(); }

int TextDC::LineHeight() const {
  const Font* f = CurrentFont();
  return f ? f->height : 0;
}

int TextDC::TextWidth(std::string_view text) const {
  // Fixed pitch: every byte is half a cell wide.
  return static_cast<int>(text.size()) * (LineHeight() / 2);
}

void TextDC::DrawLine(int x, int y, std::string_view text, const Rect& clipIn) {
  // The cast is needed because GlyphOf adds to the font's cache.
  Font* f = const_cast<Font*>(CurrentFont());
  if (!f || text.empty()) return;
  const int h = f->height, half = h / 2;
  // Limiting the clip to the surface keeps the unchecked pixel writes below inside its memory.
  Rect clip{std::max(clipIn.left, 0), std::max(clipIn.top, 0), std::min(clipIn.right, surface_->Width()),
            std::min(clipIn.bottom, surface_->Height())};
  if (clip.left >= clip.right || clip.top >= clip.bottom) return;
  uint16_t* px = surface_->Pixels16();
  const int pitch = surface_->Width();
  const PixelFormat fmt = surface_->Format();
  const uint16_t ink = ToPixel(fmt, textColor_);

  if (bkMode_ == kOpaque) {
    const uint16_t bk = ToPixel(fmt, bkColor_);
    const int x1 = std::max(x, clip.left), x2 = std::min(x + TextWidth(text), clip.right);
    const int y1 = std::max(y, clip.top), y2 = std::min(y + h, clip.bottom);
    for (int yy = y1; yy < y2; ++yy)
      for (int xx = x1; xx < x2; ++xx) px[static_cast<size_t>(yy) * pitch + xx] = bk;
  }

  int pen = x;
  for (size_t i = 0; i < text.size();) {
    size_t n = 1;
    const uint32_t cp = SjisCharAt(text, i, &n);
    const int adv = static_cast<int>(n) * half;
    // Spaces, control characters and unmapped characters (code point 0) draw no ink but still
    // advance the pen.
    if (cp > ' ') {
      const Glyph& g = f->GlyphOf(cp);
      // Each glyph stays inside its own cell.
      const int cx1 = std::max(pen, clip.left), cx2 = std::min(pen + adv, clip.right);
      const int cy1 = std::max(y, clip.top), cy2 = std::min(y + h, clip.bottom);
      // FreeType measures top upwards from the baseline, so it is subtracted: y = 10, baseline 14
      // and top 12 put the first row at 12.
      const int gx = pen + g.left, gy = y + f->baseline - g.top;
      for (int r = 0; r < g.rows; ++r) {
        const int yy = gy + r;
        if (yy < cy1 || yy >= cy2) continue;
        for (int c = 0; c < g.width; ++c) {
          const int xx = gx + c;
          if (xx < cx1 || xx >= cx2 || !g.on[static_cast<size_t>(r) * g.width + c]) continue;
          px[static_cast<size_t>(yy) * pitch + xx] = ink;
        }
      }
    }
    pen += adv;
    i += n;
  }
}

bool TextDC::TextOut(int x, int y, std::string_view text) {
  const Font* f = CurrentFont();
  if (!f) return false;
  const int w = TextWidth(text);
  // kTaCenter contains the kTaRight bit, and kTaBaseline the kTaBottom bit, so the wider value is
  // tested first in both pairs.
  if ((align_ & kTaCenter) == kTaCenter) x -= w / 2;
  else if (align_ & kTaRight) x -= w;
  if ((align_ & kTaBaseline) == kTaBaseline) y -= f->baseline;
  else if (align_ & kTaBottom) y -= f->height;
  DrawLine(x, y, text, Rect{0, 0, surface_->Width(), surface_->Height()});
  return true;
}

// Splits the text into byte spans first, then draws them. The alignment set by SetTextAlign is not
// used here, only the format flags.
int TextDC::DrawText(std::string_view text, const Rect& rect, unsigned format) {
  const Font* f = CurrentFont();
  if (!f) return 0;
  const int h = f->height, half = h / 2;
  const int maxW = rect.right - rect.left;
  struct Span {
    size_t begin, end;
  };
  std::vector<Span> lines;
  auto unitLen = [&](size_t i) { return SjisUnitLen(text, i); };
  auto isDouble = [&](size_t i) { return unitLen(i) == 2; };

  size_t p = 0;
  // The <= lets empty text give one empty line, and text ending in a newline one more line after
  // it.
  while (p <= text.size()) {
    size_t e = p;
    while (e < text.size() && text[e] != '\n') e += unitLen(e);
    size_t lineEnd = (e > p && text[e - 1] == '\r') ? e - 1 : e;
    if (format & kDtSingleLine) lineEnd = e = text.size();
    if (!(format & kDtWordBreak)) {
      lines.push_back({p, lineEnd});
    } else {
      size_t start = p;
      do {
        size_t pos = start, brk = 0, brkNext = 0;
        bool haveBrk = false, prevDouble = false;
        int width = 0;
        while (pos < lineEnd) {
          const size_t n = unitLen(pos);
          const bool dbl = n == 2;
          if (pos > start && text[pos] == ' ') {
            haveBrk = true;
            brk = pos;
            brkNext = pos + 1;
          } else if (pos > start && prevDouble && dbl) {
            haveBrk = true;
            brk = brkNext = pos;
          }
          // A line takes at least one character even if the rectangle is narrower, so the loop
          // advances.
          if (width + static_cast<int>(n) * half > maxW && pos > start) break;
          width += static_cast<int>(n) * half;
          prevDouble = dbl;
          pos += n;
        }
        if (pos >= lineEnd) {
          lines.push_back({start, lineEnd});
          break;
        }
        size_t end = pos, next = pos;
        if (text[pos] == ' ') {
          next = pos + 1;
        } else if (prevDouble && isDouble(pos)) {
          // break between two two-byte characters
        } else if (haveBrk) {
          // Goes back to the last break. At height 16 and width 40, "ab cdef" overflows at "e" and
          // becomes "ab" and "cdef". A word without a break is cut where it overflows.
          end = brk;
          next = brkNext;
        }
        while (end > start && text[end - 1] == ' ') --end;
        lines.push_back({start, end});
        while (next < lineEnd && text[next] == ' ') ++next;
        start = next;
      } while (start < lineEnd);
    }
    if (e >= text.size()) break;
    p = e + 1;
  }

  const Rect clip = (format & kDtNoClip) ? Rect{0, 0, surface_->Width(), surface_->Height()} : rect;
  int y = rect.top;
  for (const Span& s : lines) {
    std::string_view line = text.substr(s.begin, s.end - s.begin);
    const int w = TextWidth(line);
    int x = rect.left;
    if (format & kDtCenter) x = rect.left + (maxW - w) / 2;
    else if (format & kDtRight) x = rect.right - w;
    DrawLine(x, y, line, clip);
    y += h;
  }
  // Counts lines that were clipped away as well.
  return static_cast<int>(lines.size()) * h;
}

}  // namespace plat
