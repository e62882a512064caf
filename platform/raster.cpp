#include "platform/raster.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace plat {

namespace {

enum class Mode { Opaque, Alpha, Add, Mul, Generic };
enum TexMode { kNoTex = 0, kNearest = 1, kLinear = 2 };

// Attribute slots interpolated across a triangle.
enum { kZ, kW, kU, kV, kR, kG, kB, kA, kAttrs };

struct Span {
  uint16_t* color;
  uint16_t* depth;
  int count;
  float at[kAttrs];
  float dx[kAttrs];
};

struct Ctx {
  const TextureData* tex;
  bool perspective, zTest, zWrite;
  BlendFactor sf, df;
};

inline int Div255(int v) { return (v + 127) / 255; }

inline int WrapIndex(int i, int n) {
  if ((n & (n - 1)) == 0) return i & (n - 1);
  i %= n;
  return i < 0 ? i + n : i;
}

inline float SafeCoord(float f) { return (f > -1e7f && f < 1e7f) ? f : 0.0f; }

inline uint32_t SampleNearest(const TextureData& t, float u, float v) {
  int iu = static_cast<int>(std::floor(SafeCoord(u * t.width)));
  int iv = static_cast<int>(std::floor(SafeCoord(v * t.height)));
  return t.texels[WrapIndex(iv, t.height) * t.width + WrapIndex(iu, t.width)];
}

inline uint32_t SampleLinear(const TextureData& t, float u, float v) {
  float fu = SafeCoord(u * t.width - 0.5f), fv = SafeCoord(v * t.height - 0.5f);
  float flu = std::floor(fu), flv = std::floor(fv);
  int iu = static_cast<int>(flu), iv = static_cast<int>(flv);
  int wu = static_cast<int>((fu - flu) * 256.0f), wv = static_cast<int>((fv - flv) * 256.0f);
  int x0 = WrapIndex(iu, t.width), x1 = WrapIndex(iu + 1, t.width);
  int y0 = WrapIndex(iv, t.height), y1 = WrapIndex(iv + 1, t.height);
  uint32_t p00 = t.texels[y0 * t.width + x0], p10 = t.texels[y0 * t.width + x1];
  uint32_t p01 = t.texels[y1 * t.width + x0], p11 = t.texels[y1 * t.width + x1];
  uint32_t out = 0xFF000000u;
  for (int sh = 0; sh <= 16; sh += 8) {
    int c00 = (p00 >> sh) & 255, c10 = (p10 >> sh) & 255, c01 = (p01 >> sh) & 255,
        c11 = (p11 >> sh) & 255;
    int top = c00 * (256 - wu) + c10 * wu, bot = c01 * (256 - wu) + c11 * wu;
    int c = (top * (256 - wv) + bot * wv + 32768) >> 16;
    out |= static_cast<uint32_t>(c) << sh;
  }
  return out;
}

inline int Factor(BlendFactor f, int s, int sa, int d, int da) {
  switch (f) {
    case BlendFactor::Zero: return 0;
    case BlendFactor::One: return 255;
    case BlendFactor::SrcColor: return s;
    case BlendFactor::InvSrcColor: return 255 - s;
    case BlendFactor::SrcAlpha: return sa;
    case BlendFactor::InvSrcAlpha: return 255 - sa;
    case BlendFactor::DestAlpha: return da;
    case BlendFactor::InvDestAlpha: return 255 - da;
    case BlendFactor::DestColor: return d;
    case BlendFactor::InvDestColor: return 255 - d;
  }
  return 0;
}

template <int TM, Mode M>
void DrawSpan(const Ctx& c, Span s) {
  for (int i = 0; i < s.count; ++i, ++s.color) {
    float* a = s.at;
    uint16_t zi = 0;
    if (c.zTest || c.zWrite) {
      float z = a[kZ];
      z = z < 0 ? 0 : (z > 1 ? 1 : z);
      zi = static_cast<uint16_t>(z * 65535.0f + 0.5f);
    }
    bool pass = !(c.zTest && s.depth && zi > s.depth[i]);
    if (pass) {
      int tr = 255, tg = 255, tb = 255;
      bool keep = true;
      if constexpr (TM != kNoTex) {
        float u = a[kU], v = a[kV];
        if (c.perspective) {
          float w = 1.0f / a[kW];
          u *= w;
          v *= w;
        }
        uint32_t t = TM == kLinear ? SampleLinear(*c.tex, u, v) : SampleNearest(*c.tex, u, v);
        if (TM == kNearest && c.tex->keyed && (t >> 24) == 0) keep = false;
        tr = (t >> 16) & 255;
        tg = (t >> 8) & 255;
        tb = t & 255;
      }
      if (keep) {
        auto ch = [](float f) { return f <= 0 ? 0 : (f >= 255 ? 255 : static_cast<int>(f + 0.5f)); };
        int sr = Div255(tr * ch(a[kR])), sg = Div255(tg * ch(a[kG])), sb = Div255(tb * ch(a[kB]));
        int sa = ch(a[kA]);
        int r, g, b;
        if constexpr (M == Mode::Opaque) {
          r = sr;
          g = sg;
          b = sb;
        } else {
          uint32_t d = Expand565(*s.color);
          int dr = (d >> 16) & 255, dg = (d >> 8) & 255, db = d & 255;
          if constexpr (M == Mode::Alpha) {
            r = Div255(sr * sa + dr * (255 - sa));
            g = Div255(sg * sa + dg * (255 - sa));
            b = Div255(sb * sa + db * (255 - sa));
          } else if constexpr (M == Mode::Add) {
            r = std::min(255, sr + dr);
            g = std::min(255, sg + dg);
            b = std::min(255, sb + db);
          } else if constexpr (M == Mode::Mul) {
            r = Div255(dr * sr);
            g = Div255(dg * sg);
            b = Div255(db * sb);
          } else {
            const int da = 255;
            r = std::min(255, Div255(sr * Factor(c.sf, sr, sa, dr, da) + dr * Factor(c.df, sr, sa, dr, da)));
            g = std::min(255, Div255(sg * Factor(c.sf, sg, sa, dg, da) + dg * Factor(c.df, sg, sa, dg, da)));
            b = std::min(255, Div255(sb * Factor(c.sf, sb, sa, db, da) + db * Factor(c.df, sb, sa, db, da)));
          }
        }
        *s.color = PackRgb565(r, g, b);
        if (c.zWrite && s.depth) s.depth[i] = zi;
      }
    }
    for (int k = 0; k < kAttrs; ++k) a[k] += s.dx[k];
  }
}

using SpanFn = void (*)(const Ctx&, Span);

template <int TM>
SpanFn PickMode(Mode m) {
  switch (m) {
    case Mode::Opaque: return DrawSpan<TM, Mode::Opaque>;
    case Mode::Alpha: return DrawSpan<TM, Mode::Alpha>;
    case Mode::Add: return DrawSpan<TM, Mode::Add>;
    case Mode::Mul: return DrawSpan<TM, Mode::Mul>;
    case Mode::Generic: return DrawSpan<TM, Mode::Generic>;
  }
  return DrawSpan<TM, Mode::Generic>;
}

Mode BlendMode(const RasterState& st) {
  if (!st.blend) return Mode::Opaque;
  using F = BlendFactor;
  if (st.src == F::One && st.dst == F::Zero) return Mode::Opaque;
  if (st.src == F::SrcAlpha && st.dst == F::InvSrcAlpha) return Mode::Alpha;
  if (st.src == F::One && st.dst == F::One) return Mode::Add;
  if (st.src == F::Zero && st.dst == F::SrcColor) return Mode::Mul;
  return Mode::Generic;
}

void Attrs(const RasterVertex& v, bool perspective, float out[kAttrs]) {
  out[kZ] = v.z;
  out[kW] = v.rhw;
  out[kU] = perspective ? v.u * v.rhw : v.u;
  out[kV] = perspective ? v.v * v.rhw : v.v;
  out[kR] = v.r;
  out[kG] = v.g;
  out[kB] = v.b;
  out[kA] = v.a;
}

bool Finite(const RasterVertex& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.rhw) &&
         std::isfinite(v.u) && std::isfinite(v.v) && std::isfinite(v.r) && std::isfinite(v.g) &&
         std::isfinite(v.b) && std::isfinite(v.a);
}

}  // namespace

void DrawTriangle(const RenderTarget& t, const RasterState& st, const RasterVertex& a,
                  const RasterVertex& b, const RasterVertex& c, DrawExtent* extent) {
  if (!t.color || t.clipX1 <= t.clipX0 || t.clipY1 <= t.clipY0) return;
  if (!Finite(a) || !Finite(b) || !Finite(c)) return;
  double area = (double(b.x) - a.x) * (double(c.y) - a.y) - (double(c.x) - a.x) * (double(b.y) - a.y);
  if (!(std::fabs(area) > 1e-9)) return;

  const TextureData* tex = st.texture;
  if (tex && (!tex->texels || tex->width <= 0 || tex->height <= 0)) tex = nullptr;
  bool perspective = tex && st.perspective;
  float fa[kAttrs], fb[kAttrs], fc[kAttrs], dx[kAttrs], dy[kAttrs];
  Attrs(a, perspective, fa);
  Attrs(b, perspective, fb);
  Attrs(c, perspective, fc);
  double e1x = double(b.x) - a.x, e1y = double(b.y) - a.y, e2x = double(c.x) - a.x, e2y = double(c.y) - a.y;
  for (int k = 0; k < kAttrs; ++k) {
    double d1 = double(fb[k]) - fa[k], d2 = double(fc[k]) - fa[k];
    dx[k] = static_cast<float>((d1 * e2y - d2 * e1y) / area);
    dy[k] = static_cast<float>((d2 * e1x - d1 * e2x) / area);
  }

  const RasterVertex* v[3] = {&a, &b, &c};
  std::sort(v, v + 3, [](const RasterVertex* p, const RasterVertex* q) { return p->y < q->y; });
  int y0 = std::max(t.clipY0, static_cast<int>(std::ceil(std::max(double(v[0]->y), -1e9))));
  int y1 = std::min(t.clipY1, static_cast<int>(std::ceil(std::min(double(v[2]->y), 1e9))));
  if (y0 >= y1) return;

  int tm = !tex ? kNoTex : ((st.linear && !tex->keyed) ? kLinear : kNearest);
  Mode m = BlendMode(st);
  SpanFn fn = tm == kNoTex ? PickMode<kNoTex>(m) : (tm == kLinear ? PickMode<kLinear>(m) : PickMode<kNearest>(m));
  Ctx ctx{tex, perspective, st.zTest && t.depth != nullptr, st.zWrite && t.depth != nullptr, st.src, st.dst};

  auto edgeX = [](const RasterVertex* p, const RasterVertex* q, double y) {
    double dy = double(q->y) - p->y;
    if (dy <= 0) return double(p->x);
    return p->x + (y - p->y) * (double(q->x) - p->x) / dy;
  };
  for (int y = y0; y < y1; ++y) {
    double fy = y;
    double xl = edgeX(v[0], v[2], fy);
    double xs = fy < v[1]->y ? edgeX(v[0], v[1], fy) : edgeX(v[1], v[2], fy);
    if (xs < xl) std::swap(xs, xl);
    int x0 = static_cast<int>(std::ceil(std::max(xl, double(t.clipX0))));
    int x1 = static_cast<int>(std::ceil(std::min(xs, double(t.clipX1))));
    x0 = std::max(x0, t.clipX0);
    x1 = std::min(x1, t.clipX1);
    if (x0 >= x1) continue;
    Span s;
    s.color = t.color + static_cast<std::ptrdiff_t>(y) * t.colorPitch + x0;
    s.depth = t.depth ? t.depth + static_cast<std::ptrdiff_t>(y) * t.depthPitch + x0 : nullptr;
    s.count = x1 - x0;
    float ox = static_cast<float>(x0 - double(a.x)), oy = static_cast<float>(fy - a.y);
    for (int k = 0; k < kAttrs; ++k) {
      s.at[k] = fa[k] + dx[k] * ox + dy[k] * oy;
      s.dx[k] = dx[k];
    }
    fn(ctx, s);
    if (extent) {
      extent->minX = std::min(extent->minX, float(x0));
      extent->maxX = std::max(extent->maxX, float(x1));
      extent->minY = std::min(extent->minY, float(y));
      extent->maxY = std::max(extent->maxY, float(y + 1));
    }
  }
}

void FillDepth(const RenderTarget& t, int x0, int y0, int x1, int y1, uint16_t value) {
  if (!t.depth) return;
  x0 = std::max(x0, 0);
  y0 = std::max(y0, 0);
  x1 = std::min(x1, t.width);
  y1 = std::min(y1, t.height);
  for (int y = y0; y < y1; ++y) std::fill(t.depth + y * t.depthPitch + x0, t.depth + y * t.depthPitch + x1, value);
}

void FillColor(const RenderTarget& t, int x0, int y0, int x1, int y1, uint16_t value) {
  if (!t.color) return;
  x0 = std::max(x0, 0);
  y0 = std::max(y0, 0);
  x1 = std::min(x1, t.width);
  y1 = std::min(y1, t.height);
  for (int y = y0; y < y1; ++y) std::fill(t.color + y * t.colorPitch + x0, t.color + y * t.colorPitch + x1, value);
}

}  // namespace plat
