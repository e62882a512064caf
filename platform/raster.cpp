/*
 * Turns one triangle into 16-bit colour and depth pixels, and fills rectangles in the same
 * buffers. DrawTriangleRows rejects unusable vertices, works out edges and attribute planes into a
 * TriSetup on its stack, then picks a row function for the blend mode, sampling and colour. In the
 * scalar rows, RowSpan gives each row's pixel range, RowStart the attributes at its left end, and
 * Pixel tests, samples, blends and stores. Flat-coloured triangles may take vector rows instead,
 * chosen by the processor and two process-wide atomics.
 */
#include "platform/detail/raster.h"

#include "platform/detail/raster_pool.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#include <immintrin.h>
#define RZ_RASTER_SSE2 1
#endif

namespace plat {

namespace {

// The first four are shortcuts for common factor pairs; Generic evaluates both factors per channel
// for every other pair.
enum class Mode { Opaque, Alpha, Add, Mul, Generic };
enum TexMode { kNoTex = 0, kNearest = 1, kLinear = 2 };

// Attribute slots interpolated across a triangle: depth, 1/w, the texel coordinates (times
// 1/w when perspective-correct), colour.
enum { kZ, kW, kU, kV, kR, kG, kB, kA, kAttrs };

// One triangle ready for its rows: target, edges, attribute planes and what the pixels need.
struct TriSetup {
  uint16_t* color;
  uint16_t* depth;  // null: no depth buffer
  // Pitches count 16-bit elements, not bytes, since they are added to uint16_t pointers.
  int colorPitch, depthPitch, width;
  int clipX0, clipX1;
  // y1 is exclusive, and both are already cut to the clip and the band.
  int y0, y1;                     // rows to draw
  double topX, topY, midX, midY;  // the highest vertex and the middle one
  double sLong, sTop, sBottom;    // x per row along the edges top-bottom, top-middle, middle-bottom
  double ax, ay;                  // the first vertex, where the planes start
  float fa[kAttrs], dx[kAttrs], dy[kAttrs];
  const uint32_t* texels;
  const uint16_t* t565;
  int tw, th, shift, mu, mv;  // shift, mu and mv for power-of-two textures
  // depthWork is zTest or zWrite; both are off when depth is null, so the depth pointer is never
  // read then.
  bool pow2, keyed, perspective, zTest, zWrite, depthWork;
  BlendFactor sf, df;
  int cr, cg, cb, ca;  // the colour when it is the same all over the triangle
};

using RowsFn = void (*)(const TriSetup&);

// Helpers of the rows, inlined also into the AVX2 rows (a call out of them to plain SSE code
// would cost a state transition).
#define RZ_INLINE inline __attribute__((always_inline))

// Relaxed order is enough for these two: each is a lone setting that publishes no other data.
std::atomic<bool> gReferencePath{false};
std::atomic<RasterIsa> gIsaLimit{RasterIsa::Avx2Wide};

// Rounded v / 255 for 0 <= v <= 65280 (exact over that range).
RZ_INLINE int Div255(int v) { return static_cast<int>(((static_cast<uint32_t>(v) + 127u) * 0x8081u) >> 23); }
// For Generic blending, where two full products can add up to 130050, beyond the range of Div255;
// the caller then cuts the result to 255.
RZ_INLINE int Div255Wide(int v) { return (v + 127) / 255; }

// The mask also wraps negatives: -1 & 7 is 7. For other sizes % keeps the sign, so with n = 6 an
// index of -1 stays -1 and gets 6 added, giving 5. n must be positive.
RZ_INLINE int WrapIndex(int i, int n) {
  if ((n & (n - 1)) == 0) return i & (n - 1);
  i %= n;
  return i < 0 ? i + n : i;
}

// The cast truncates toward zero, which is already the ceiling for negatives: -2.3 gives -2, while
// 2.3 gives 2 and then 3. v must fit an int, so callers clamp it first.
RZ_INLINE int FastCeil(double v) {
  int i = static_cast<int>(v);
  return i < v ? i + 1 : i;
}

// Scalar float steps with the vector instructions' results, NaN and overflow included, so
// that the vector rows and the plain rows agree on every pixel.
RZ_INLINE int TruncI(float f) {  // cvttps: INT32_MIN when out of range
  // NaN fails both comparisons and so also gives INT32_MIN; casting such values directly would be
  // undefined.
  return (f >= -2147483648.0f && f < 2147483648.0f) ? static_cast<int>(f) : INT32_MIN;
}
RZ_INLINE int FloorI(float f) {  // INT32_MIN when out of range, as TruncI
  const int t = TruncI(f);
  // Truncation rounds negatives up, so -1.25 becomes -1 and is stepped down to -2. INT32_MIN is
  // left alone because subtracting from it would overflow.
  return t != INT32_MIN && static_cast<float>(t) > f ? t - 1 : t;
}
// Adds as unsigned so that the step is defined for every int.
RZ_INLINE int Next(int i) { return static_cast<int>(static_cast<uint32_t>(i) + 1u); }
// Operand order matters: a NaN in a fails the comparison and yields b, so MaxS(z, 0.0f) turns NaN
// into 0.
RZ_INLINE float MaxS(float a, float b) { return a > b ? a : b; }  // maxps
RZ_INLINE float MinS(float a, float b) { return a < b ? a : b; }  // minps

// z is set up as depth * 65535 + 0.5.
RZ_INLINE uint16_t DepthAt(float z) { return static_cast<uint16_t>(TruncI(MinS(MaxS(z, 0.0f), 65535.0f))); }

// s and d are the source and destination values of the one channel being blended; sa and da are
// the same for all three.
RZ_INLINE int Factor(BlendFactor f, int s, int sa, int d, int da) {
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

RZ_INLINE int Column(const TriSetup& s, int iu) { return s.pow2 ? (iu & s.mu) : WrapIndex(iu, s.tw); }
// Already multiplied by the width, so adding Column gives the texel index.
RZ_INLINE int RowOffset(const TriSetup& s, int iv) { return (s.pow2 ? (iv & s.mv) : WrapIndex(iv, s.th)) * s.tw; }

// Bilinear sample at texel iu, iv plus the 8-bit fractions a, b: across, then down, each step
// rounded; a uniform texture samples to itself.
RZ_INLINE uint32_t Lerp8(uint32_t c0, uint32_t c1, uint32_t w) { return (c0 * (256 - w) + c1 * w + 128) >> 8; }
RZ_INLINE uint32_t Bilinear(const TriSetup& s, int iu, int iv, uint32_t a, uint32_t b) {
  // The right and lower neighbours wrap too, so the last column blends with the first.
  const int x0 = Column(s, iu), x1 = Column(s, Next(iu)), y0 = RowOffset(s, iv), y1 = RowOffset(s, Next(iv));
  const uint32_t* t = s.texels;
  const uint32_t p00 = t[y0 + x0], p10 = t[y0 + x1], p01 = t[y1 + x0], p11 = t[y1 + x1];
  // Alpha is fixed at 255 and the loop covers only the three colour bytes, so a bilinear texel
  // carries no key information.
  uint32_t out = 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    auto c = [&](uint32_t p) { return (p >> shift) & 255; };
    out |= Lerp8(Lerp8(c(p00), c(p10), a), Lerp8(c(p01), c(p11), a), b) << shift;
  }
  return out;
}

// The pixels [*x0, *x1) of row y inside the clip; false when there are none.
RZ_INLINE bool RowSpan(const TriSetup& s, int y, int* x0, int* x1) {
  const double fy = y;
  double xl = s.topX + (fy - s.topY) * s.sLong;
  // A row exactly at midY uses the lower edge. With a flat top, no row reaches the top-middle
  // edge, and with a flat bottom none reaches the middle-bottom one, so their zero slopes are
  // never used.
  double xs = fy < s.midY ? s.topX + (fy - s.topY) * s.sTop : s.midX + (fy - s.midY) * s.sBottom;
  // The middle vertex may lie on either side of the long edge, so left and right are settled per
  // row.
  if (xs < xl) std::swap(xs, xl);
  const double c0 = s.clipX0, c1 = s.clipX1;
  // Clamping before the ceiling keeps the casts in int range. A span from 2.3 to 5.0 then covers
  // pixels 3 and 4, and a span starting at 5.0 begins at pixel 5; a span wholly outside the clip
  // collapses to nothing.
  xl = xl < c0 ? c0 : (xl > c1 ? c1 : xl);
  xs = xs < c0 ? c0 : (xs > c1 ? c1 : xs);
  *x0 = FastCeil(xl);
  *x1 = FastCeil(xs);
  return *x0 < *x1;
}

// The first `count` attributes at pixel x0 of row y.
RZ_INLINE void RowStart(const TriSetup& s, int x0, int y, float* at, int count = kR) {
  // Each row is computed from the first vertex rather than from the row above, so errors do not
  // build up and a band can start at any row. The default count relies on the colour slots coming
  // last; flat rows leave them unset.
  const float ox = static_cast<float>(x0 - s.ax), oy = static_cast<float>(y - s.ay);
  for (int k = 0; k < count; ++k) at[k] = s.fa[k] + s.dx[k] * ox + s.dy[k] * oy;
}

// Pixel i of a row whose attributes start at `at`: the reference for every faster path.
// Flat: the colour is s.cr..s.ca; White: flat and 255, 255, 255.
template <int TM, Mode M, bool Flat, bool White>
RZ_INLINE void Pixel(const TriSetup& s, const float* at, int i, uint16_t* out, uint16_t* zp) {
  const float fi = static_cast<float>(i);
  uint16_t zi = 0;
  if (s.depthWork) {
    zi = DepthAt(at[kZ] + s.dx[kZ] * fi);
    // Equal depth passes. Depth is stored only with the colour, so a pixel rejected here or by the
    // key changes neither buffer.
    if (s.zTest && zi > *zp) return;
  }
  int tr = 255, tg = 255, tb = 255;
  if constexpr (TM != kNoTex) {
    float tu = at[kU] + s.dx[kU] * fi, tv = at[kV] + s.dx[kV] * fi;
    if (s.perspective) {
      // at[kW] holds 1/w and the coordinates were multiplied by it, so one reciprocal per pixel
      // recovers the texel position.
      const float inv = 1.0f / (at[kW] + s.dx[kW] * fi);
      tu = tu * inv;
      tv = tv * inv;
    }
    const int iu = FloorI(tu), iv = FloorI(tv);
    uint32_t tx;
    if constexpr (TM == kNearest) {
      const int idx = RowOffset(s, iv) + Column(s, iu);
      tx = s.texels[idx];
      if (s.keyed && (tx >> 24) == 0) return;
      // White times the texel is the texel and an opaque pixel ignores the destination, so it can
      // be stored at once.
      if constexpr (White && M == Mode::Opaque) {
        *out = PackRgb565((tx >> 16) & 255, (tx >> 8) & 255, tx & 255);
        if (s.zWrite) *zp = zi;
        return;
      }
    } else {
      // The fraction in 256ths: 0.75 of a texel gives 192. The mask keeps the weight within 0 to
      // 255 even when the coordinate was out of range.
      const uint32_t a = static_cast<uint32_t>(TruncI((tu - static_cast<float>(iu)) * 256.0f) & 255);
      const uint32_t b = static_cast<uint32_t>(TruncI((tv - static_cast<float>(iv)) * 256.0f) & 255);
      tx = Bilinear(s, iu, iv, a, b);
    }
    tr = (tx >> 16) & 255;
    tg = (tx >> 8) & 255;
    tb = tx & 255;
  }
  int cr, cg, cb, ca;
  if constexpr (Flat) {
    cr = s.cr;
    cg = s.cg;
    cb = s.cb;
    ca = s.ca;
  } else {
    // Interpolated colour can slightly overshoot the vertex values, so it is rounded and clamped
    // to 0 to 255 before use.
    auto channel = [&](int k) { return TruncI(MinS(MaxS(at[k] + s.dx[k] * fi + 0.5f, 0.0f), 255.0f)); };
    cr = channel(kR);
    cg = channel(kG);
    cb = channel(kB);
    ca = channel(kA);
  }
  int sr, sg, sb;
  if constexpr (White) {
    sr = tr;
    sg = tg;
    sb = tb;
  } else {
    sr = Div255(tr * cr);
    sg = Div255(tg * cg);
    sb = Div255(tb * cb);
  }
  // Source alpha is the vertex alpha alone; the texel's alpha byte serves only the key test.
  const int sa = ca;
  int r, g, b;
  if constexpr (M == Mode::Opaque) {
    r = sr;
    g = sg;
    b = sb;
  } else {
    const uint32_t d = Expand565(*out);
    const int dr = (d >> 16) & 255, dg = (d >> 8) & 255, db = d & 255;
    if constexpr (M == Mode::Alpha) {
      // The weights add up to 255, so the sum is at most 65025 and within the range of Div255.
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
      // The 565 target stores no alpha, so destination alpha counts as full.
      const int da = 255;
      r = std::min(255, Div255Wide(sr * Factor(s.sf, sr, sa, dr, da) + dr * Factor(s.df, sr, sa, dr, da)));
      g = std::min(255, Div255Wide(sg * Factor(s.sf, sg, sa, dg, da) + dg * Factor(s.df, sg, sa, dg, da)));
      b = std::min(255, Div255Wide(sb * Factor(s.sf, sb, sa, db, da) + db * Factor(s.df, sb, sa, db, da)));
    }
  }
  *out = PackRgb565(r, g, b);
  if (s.zWrite) *zp = zi;
}

// The scalar row loop, instantiated per sampling, mode and colour kind so that Pixel's choices are
// settled at compile time. The row offset is widened before multiplying so that a large buffer
// cannot overflow int.
template <int TM, Mode M, bool Flat, bool White>
void PlainRows(const TriSetup& s) {
  for (int y = s.y0; y < s.y1; ++y) {
    int x0, x1;
    if (!RowSpan(s, y, &x0, &x1)) continue;
    float at[kAttrs];
    RowStart(s, x0, y, at, Flat ? kR : kAttrs);
    uint16_t* out = s.color + static_cast<std::ptrdiff_t>(y) * s.colorPitch + x0;
    uint16_t* zp = s.depth ? s.depth + static_cast<std::ptrdiff_t>(y) * s.depthPitch + x0 : nullptr;
    for (int i = 0; i < x1 - x0; ++i) Pixel<TM, M, Flat, White>(s, at, i, out + i, zp ? zp + i : nullptr);
  }
}

// Maps the run-time mode to the matching instance of PlainRows.
template <int TM, bool Flat, bool White>
RowsFn PickMode(Mode m) {
  switch (m) {
    case Mode::Opaque: return PlainRows<TM, Mode::Opaque, Flat, White>;
    case Mode::Alpha: return PlainRows<TM, Mode::Alpha, Flat, White>;
    case Mode::Add: return PlainRows<TM, Mode::Add, Flat, White>;
    case Mode::Mul: return PlainRows<TM, Mode::Mul, Flat, White>;
    case Mode::Generic: return PlainRows<TM, Mode::Generic, Flat, White>;
  }
  return PlainRows<TM, Mode::Generic, Flat, White>;
}

template <int TM>
RowsFn PickColour(Mode m, bool flat, bool white) {
  // White implies flat, so only three of the four colour combinations are instantiated.
  if (!flat) return PickMode<TM, false, false>(m);
  return white ? PickMode<TM, true, true>(m) : PickMode<TM, true, false>(m);
}

#if RZ_RASTER_SSE2
namespace sse {
// The same row source is included once per instruction set, each time in its own namespace; these
// macros set its vector width and function attributes and are undefined again before the next
// inclusion.
#define RZ_WIDE 0
#define RZ_FN inline __attribute__((always_inline))
#define RZ_KERNEL
#define RZ_LAMBDA
#include "platform/detail/raster_rows.inc"
#undef RZ_WIDE
#undef RZ_FN
#undef RZ_KERNEL
#undef RZ_LAMBDA
}  // namespace sse

#if defined(__x86_64__) && defined(__GNUC__)
#define RZ_RASTER_AVX2 1
namespace avx {
#define RZ_WIDE 1
#define RZ_FN inline __attribute__((always_inline, target("avx2")))
// The target attribute enables AVX2 for these functions alone, so the rest of the file still runs
// on processors without it.
#define RZ_KERNEL __attribute__((target("avx2")))
#define RZ_LAMBDA __attribute__((always_inline, target("avx2")))
#include "platform/detail/raster_rows.inc"
#undef RZ_WIDE
#undef RZ_FN
#undef RZ_KERNEL
#undef RZ_LAMBDA
}  // namespace avx

// The same rows again where AVX-512VL gives them 32 registers (the vectors stay 256 bits).
namespace wide {
#define RZ_TARGET "avx2,avx512f,avx512vl,avx512bw,avx512dq"
#define RZ_WIDE 1
#define RZ_FN inline __attribute__((always_inline, target(RZ_TARGET)))
#define RZ_KERNEL __attribute__((target(RZ_TARGET)))
#define RZ_LAMBDA __attribute__((always_inline, target(RZ_TARGET)))
#include "platform/detail/raster_rows.inc"
#undef RZ_WIDE
#undef RZ_FN
#undef RZ_KERNEL
#undef RZ_LAMBDA
#undef RZ_TARGET
}  // namespace wide

// The best set the processor has.
const RasterIsa gIsaBest = [] {
  // This runs during static initialisation, possibly before the runtime has set up its processor
  // data, so that is requested explicitly.
  __builtin_cpu_init();
  // Every AVX-512 extension named in RZ_TARGET has to be present, as the compiler may use any of
  // them in the wide rows.
  if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512bw") &&
      __builtin_cpu_supports("avx512dq"))
    return RasterIsa::Avx2Wide;
  return __builtin_cpu_supports("avx2") ? RasterIsa::Avx2 : RasterIsa::Sse2;
}();
#endif
#endif
#if !defined(RZ_RASTER_AVX2)
const RasterIsa gIsaBest = RasterIsa::Sse2;
#endif

Mode BlendMode(const RasterState& st) {
  if (!st.blend) return Mode::Opaque;
  using F = BlendFactor;
  // One and Zero just replace the destination, so blending is skipped and the target is not read.
  if (st.src == F::One && st.dst == F::Zero) return Mode::Opaque;
  if (st.src == F::SrcAlpha && st.dst == F::InvSrcAlpha) return Mode::Alpha;
  if (st.src == F::One && st.dst == F::One) return Mode::Add;
  // Only this factor order is recognised; DestColor with Zero gives the same product but goes
  // through Generic.
  if (st.src == F::Zero && st.dst == F::SrcColor) return Mode::Mul;
  return Mode::Generic;
}

// Texel coordinates are set up in texels (less half a texel for bilinear samples), so the
// rows only divide by w; depth in steps of the 16-bit buffer, plus a half for rounding.
void Attrs(const RasterVertex& v, bool perspective, float tw, float th, float half, float out[kAttrs]) {
  const float u = v.u * tw - half, t = v.v * th - half;
  out[kZ] = v.z * 65535.0f + 0.5f;
  out[kW] = v.rhw;
  // Across the screen u/w and 1/w change linearly while u itself does not, so the products are
  // interpolated and Pixel divides them again.
  out[kU] = perspective ? u * v.rhw : u;
  out[kV] = perspective ? t * v.rhw : t;
  out[kR] = v.r;
  out[kG] = v.g;
  out[kB] = v.b;
  out[kA] = v.a;
}

// A NaN would break the ordering that the vertex sort needs, and infinities would spoil the slopes
// and planes.
bool Finite(const RasterVertex& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.rhw) && std::isfinite(v.u) &&
         std::isfinite(v.v) && std::isfinite(v.r) && std::isfinite(v.g) && std::isfinite(v.b) && std::isfinite(v.a);
}

}  // namespace

void SetRasterReferencePath(bool on) { gReferencePath.store(on, std::memory_order_relaxed); }
void LimitRasterIsa(RasterIsa most) { gIsaLimit.store(most, std::memory_order_relaxed); }
// std::min compares by enumerator order, so a limit above what the processor has changes nothing.
RasterIsa RasterIsaUsed() { return std::min(gIsaBest, gIsaLimit.load(std::memory_order_relaxed)); }

// Draws the rows of the triangle that lie in both the clip and [bandY0, bandY1). extent, if given,
// is only widened, so the caller must initialise it; with shade false nothing is drawn.
void DrawTriangleRows(const RenderTarget& t, const RasterState& st, const RasterVertex& a, const RasterVertex& b,
                      const RasterVertex& c, DrawExtent* extent, int bandY0, int bandY1, bool shade) {
  if (!t.color || t.clipX1 <= t.clipX0 || t.clipY1 <= t.clipY0) return;
  if (!Finite(a) || !Finite(b) || !Finite(c)) return;
  // Twice the signed area. Its sign depends on the winding, but only the size is tested, so both
  // windings are drawn; near-zero areas are dropped because the planes divide by it.
  double area = (double(b.x) - a.x) * (double(c.y) - a.y) - (double(c.x) - a.x) * (double(b.y) - a.y);
  if (!(std::fabs(area) > 1e-9)) return;

  const RasterVertex* v[3] = {&a, &b, &c};
  // Only the pointers are sorted; a, b and c keep their order for the planes below.
  std::sort(v, v + 3, [](const RasterVertex* p, const RasterVertex* q) { return p->y < q->y; });
  TriSetup s;
  // The clamps to 1e9 keep FastCeil's cast in range for far-off vertices. With y from 10.2 to
  // 13.0, rows 11 and 12 are drawn.
  s.y0 = std::max({t.clipY0, bandY0, FastCeil(std::max(double(v[0]->y), -1e9))});
  s.y1 = std::min({t.clipY1, bandY1, FastCeil(std::min(double(v[2]->y), 1e9))});
  if (s.y0 >= s.y1) return;
  // Edges top-bottom (long), top-middle and middle-bottom as x = x0 + (y - y0) * slope.
  auto slope = [](const RasterVertex* p, const RasterVertex* q) {
    double dy = double(q->y) - p->y;
    return dy > 0 ? (double(q->x) - p->x) / dy : 0.0;
  };
  s.sLong = slope(v[0], v[2]);
  s.sTop = slope(v[0], v[1]);
  s.sBottom = slope(v[1], v[2]);
  s.topX = v[0]->x;
  s.topY = v[0]->y;
  s.midX = v[1]->x;
  s.midY = v[1]->y;
  s.clipX0 = t.clipX0;
  s.clipX1 = t.clipX1;

  if (extent)
    for (int y = s.y0; y < s.y1; ++y) {
      // Spans are measured before any depth or key test, so the extent may cover pixels that stay
      // unchanged. The maxima are exclusive, hence y + 1.
      int x0, x1;
      if (!RowSpan(s, y, &x0, &x1)) continue;
      extent->minX = std::min(extent->minX, float(x0));
      extent->maxX = std::max(extent->maxX, float(x1));
      extent->minY = std::min(extent->minY, float(y));
      extent->maxY = std::max(extent->maxY, float(y + 1));
    }
  if (!shade) return;

  const TextureData* tex = st.texture;
  // A texture without texels or with an empty size is treated as no texture.
  if (tex && (!tex->texels || tex->width <= 0 || tex->height <= 0)) tex = nullptr;
  // Keyed textures are sampled nearest even when linear is asked for, because Bilinear discards
  // the alpha that marks a cut-out texel.
  const int tm = !tex ? kNoTex : ((st.linear && !tex->keyed) ? kLinear : kNearest);
  s.perspective = tex && st.perspective;
  s.texels = tex ? tex->texels : nullptr;
  s.t565 = tex ? tex->texels565 : nullptr;
  s.tw = tex ? tex->width : 1;
  s.th = tex ? tex->height : 1;
  s.pow2 = (s.tw & (s.tw - 1)) == 0 && (s.th & (s.th - 1)) == 0;
  s.keyed = tex && tex->keyed;
  // For width 64 this is 6, so a shift can replace the multiplication by the width; it means
  // nothing unless pow2 holds.
  s.shift = std::countr_zero(static_cast<unsigned>(s.tw));
  s.mu = s.tw - 1;
  s.mv = s.th - 1;

  float fa[kAttrs], fb[kAttrs], fc[kAttrs];
  const float tw = static_cast<float>(s.tw), th = static_cast<float>(s.th), half = tm == kLinear ? 0.5f : 0.0f;
  Attrs(a, s.perspective, tw, th, half, fa);
  Attrs(b, s.perspective, tw, th, half, fb);
  Attrs(c, s.perspective, tw, th, half, fc);
  const double e1x = double(b.x) - a.x, e1y = double(b.y) - a.y, e2x = double(c.x) - a.x, e2y = double(c.y) - a.y;
  const double invArea = 1.0 / area;
  for (int k = 0; k < kAttrs; ++k) {
    const double d1 = double(fb[k]) - fa[k], d2 = double(fc[k]) - fa[k];
    s.fa[k] = fa[k];
    // Solves for the plane through the three vertex values. With a (0,0), b (10,0), c (0,10) and
    // values 0, 100, 0, area is 100, dx is (100 * 10 - 0) / 100 = 10 and dy is 0. Reversed winding
    // flips numerator and area alike, so the slopes hold.
    s.dx[k] = static_cast<float>((d1 * e2y - d2 * e1y) * invArea);
    s.dy[k] = static_cast<float>((d2 * e1x - d1 * e2x) * invArea);
  }
  s.ax = a.x;
  s.ay = a.y;

  s.color = t.color;
  s.depth = t.depth;
  s.colorPitch = t.colorPitch;
  s.depthPitch = t.depthPitch;
  s.width = t.width;
  s.zTest = st.zTest && t.depth;
  s.zWrite = st.zWrite && t.depth;
  s.depthWork = s.zTest || s.zWrite;
  s.sf = st.src;
  s.df = st.dst;
  auto ch = [](float f) { return f <= 0 ? 0 : (f >= 255 ? 255 : static_cast<int>(f + 0.5f)); };
  s.cr = ch(a.r);
  s.cg = ch(a.g);
  s.cb = ch(a.b);
  s.ca = ch(a.a);
  const Mode m = BlendMode(st);
  const bool flat =
      a.r == b.r && a.r == c.r && a.g == b.g && a.g == c.g && a.b == b.b && a.b == c.b && a.a == b.a && a.a == c.a;
  // Needs a texture, since the white shortcut uses the texel as the source colour.
  const bool white = flat && s.cr == 255 && s.cg == 255 && s.cb == 255 && tex;

  RowsFn fn = nullptr;
#if RZ_RASTER_SSE2
  // Triangles with varying colour go to the scalar rows whatever the processor.
  if (!gReferencePath.load(std::memory_order_relaxed) && flat) {
#if RZ_RASTER_AVX2
    // The last else binds to the sse line after the #endif; in a build without AVX2 that line
    // stands alone.
    const RasterIsa isa = RasterIsaUsed();
    if (isa == RasterIsa::Avx2Wide) fn = wide::FastRowsFor(s, tm, m, white);
    else if (isa == RasterIsa::Avx2) fn = avx::FastRowsFor(s, tm, m, white);
    else
#endif
      fn = sse::FastRowsFor(s, tm, m, white);
  }
#endif
  // Reached on the reference path, for varying colour, or when FastRowsFor returned null.
  if (!fn)
    fn = tm == kNoTex    ? PickColour<kNoTex>(m, flat, false)
         : tm == kLinear ? PickColour<kLinear>(m, flat, white)
                         : PickColour<kNearest>(m, flat, white);
  fn(s);
}

namespace {
void FillRect(uint16_t* buffer, int pitch, const RenderTarget& t, int x0, int y0, int x1, int y1, uint16_t value) {
  if (!buffer) return;
  x0 = std::max(x0, 0);
  y0 = std::max(y0, 0);
  x1 = std::min(x1, t.width);
  y1 = std::min(y1, t.height);
  // std::fill needs an ordered range, so an empty or reversed width must stop here; a reversed
  // height simply runs no rows. The limits are the target's size, not its clip rectangle.
  if (x0 >= x1) return;
  for (int y = y0; y < y1; ++y) std::fill(buffer + y * pitch + x0, buffer + y * pitch + x1, value);
}
}  // namespace

void FillDepth(const RenderTarget& t, int x0, int y0, int x1, int y1, uint16_t value) {
  // The flush comes before the buffer is touched, and happens even if the rectangle is empty;
  // FillColor keeps the same order.
  FlushRasterBatch();
  FillRect(t.depth, t.depthPitch, t, x0, y0, x1, y1, value);
}

void FillColor(const RenderTarget& t, int x0, int y0, int x1, int y1, uint16_t value) {
  FlushRasterBatch();
  FillRect(t.color, t.colorPitch, t, x0, y0, x1, y1, value);
}

}  // namespace plat
