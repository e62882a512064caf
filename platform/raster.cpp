#include "platform/detail/raster.h"

#include "platform/detail/raster_pool.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#include <immintrin.h>
#define RZ_RASTER_SSE2 1
#endif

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
  int room;  // pixels from color (and depth) to the end of the buffer's row
  float at[kAttrs];
  const float* dx;  // per-pixel steps, shared by the triangle's rows
};

struct Ctx {
  const TextureData* tex;
  bool perspective, zTest, zWrite;
  BlendFactor sf, df;
  int cr, cg, cb, ca;  // the colour when it is the same all over the triangle
  const uint8_t* lut;  // for a flat colour: 3 x 256 texel channel values modulated by it, or null
  bool reference;      // every pixel through the plain per-pixel path
};

std::atomic<bool> gReferencePath{false};
std::atomic<bool> gNoAvx2{false};

// Rounded v / 255 for 0 <= v <= 65280 (exact over that range).
inline int Div255(int v) { return static_cast<int>(((static_cast<uint32_t>(v) + 127u) * 0x8081u) >> 23); }
inline int Div255Wide(int v) { return (v + 127) / 255; }

inline int WrapIndex(int i, int n) {
  if ((n & (n - 1)) == 0) return i & (n - 1);
  i %= n;
  return i < 0 ? i + n : i;
}

// floor and ceil for values well inside the int range, without a library call.
inline int FastFloor(double v) {
  int i = static_cast<int>(v);
  return i > v ? i - 1 : i;
}
inline int FastCeil(double v) {
  int i = static_cast<int>(v);
  return i < v ? i + 1 : i;
}

inline float SafeCoord(float f) { return (f > -1e7f && f < 1e7f) ? f : 0.0f; }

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

// v scaled to fixed point, clamped first so that neither the conversion nor a few thousand
// steps of it can overflow (only garbage input reaches the limits).
inline int64_t ToFixed(double v, double scale) {
  double f = v * scale;
  const double lim = 1e14;
  f = f < -lim ? -lim : (f > lim ? lim : f);
  return static_cast<int64_t>(f);
}

inline int Clamp8(int64_t fixed16) {
  int64_t v = fixed16 >> 16;
  return v < 0 ? 0 : (v > 255 ? 255 : static_cast<int>(v));
}

// Bilinear sample at 16.16 texel coordinates (already shifted by half a texel); the four
// weights sum to exactly 256, so a uniform texture samples to itself.
template <bool Pow2>
inline uint32_t Bilinear(const uint32_t* texels, int tw, int th, int64_t U, int64_t V) {
  const int iu = static_cast<int>(U >> 16), iv = static_cast<int>(V >> 16);
  const uint32_t a = static_cast<uint32_t>((U >> 8) & 255), b = static_cast<uint32_t>((V >> 8) & 255);
  int x0, x1, y0, y1;
  if constexpr (Pow2) {
    x0 = iu & (tw - 1);
    x1 = (iu + 1) & (tw - 1);
    y0 = (iv & (th - 1)) * tw;
    y1 = ((iv + 1) & (th - 1)) * tw;
  } else {
    x0 = WrapIndex(iu, tw);
    x1 = WrapIndex(iu + 1, tw);
    y0 = WrapIndex(iv, th) * tw;
    y1 = WrapIndex(iv + 1, th) * tw;
  }
  const uint32_t p00 = texels[y0 + x0], p10 = texels[y0 + x1], p01 = texels[y1 + x0], p11 = texels[y1 + x1];
  const uint32_t w11 = (a * b + 128) >> 8, w10 = a - w11, w01 = b - w11, w00 = 256 - a - b + w11;
  const uint32_t rb = (((p00 & 0xFF00FFu) * w00 + (p10 & 0xFF00FFu) * w10 + (p01 & 0xFF00FFu) * w01 +
                        (p11 & 0xFF00FFu) * w11 + 0x800080u) >> 8) & 0xFF00FFu;
  const uint32_t g = (((p00 & 0xFF00u) * w00 + (p10 & 0xFF00u) * w10 + (p01 & 0xFF00u) * w01 + (p11 & 0xFF00u) * w11 +
                       0x8000u) >> 8) & 0xFF00u;
  return 0xFF000000u | rb | g;
}

#if RZ_RASTER_SSE2
// Eight pixels at a time of the fast rows, for nearest samples of a power-of-two RGB565
// texture: the same pixels as the scalar rows. The caller makes sure that every depth of the
// run lies in [0, 65536), every coordinate fits 32 bits and every texel index 16 bits.
struct NearestRun {
  uint16_t* out;
  uint16_t* zp;
  int count;  // the memory of count rounded up to 8 pixels may be read and rewritten
  uint32_t z, dz;  // 16.16 depth
  int32_t u, du, v, dv;  // 16.16 texel coordinates
  const uint16_t* t565;
  int shift, mu, mv;  // log2 of the width, the coordinate masks
};

inline __m128i Steps(uint32_t base, uint32_t step) {
  return _mm_add_epi32(_mm_set1_epi32(static_cast<int>(base)),
                       _mm_setr_epi32(0, static_cast<int>(step), static_cast<int>(2 * step), static_cast<int>(3 * step)));
}

// Rounded c8 * f / 255 for c8, f in 0..255, in 16-bit lanes.
inline __m128i Modulate(__m128i c8, __m128i f) {
  __m128i x = _mm_add_epi16(_mm_mullo_epi16(c8, f), _mm_set1_epi16(128));
  return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
}

inline void Expand8(__m128i p, __m128i* r, __m128i* g, __m128i* b) {
  __m128i r5 = _mm_srli_epi16(p, 11), g6 = _mm_and_si128(_mm_srli_epi16(p, 5), _mm_set1_epi16(63)),
          b5 = _mm_and_si128(p, _mm_set1_epi16(31));
  *r = _mm_or_si128(_mm_slli_epi16(r5, 3), _mm_srli_epi16(r5, 2));
  *g = _mm_or_si128(_mm_slli_epi16(g6, 2), _mm_srli_epi16(g6, 4));
  *b = _mm_or_si128(_mm_slli_epi16(b5, 3), _mm_srli_epi16(b5, 2));
}

// Eight 8-bit channel triples back into RGB565.
inline __m128i Pack8(__m128i r, __m128i g, __m128i b) {
  return _mm_or_si128(_mm_or_si128(_mm_slli_epi16(_mm_srli_epi16(r, 3), 11), _mm_slli_epi16(_mm_srli_epi16(g, 2), 5)),
                      _mm_srli_epi16(b, 3));
}

template <Mode M, bool ZWrite>
void NearestRows(const NearestRun& r, int fr, int fg, int fb) {
  __m128i zA = Steps(r.z, r.dz), zB = _mm_add_epi32(zA, _mm_set1_epi32(static_cast<int>(4 * r.dz)));
  __m128i uA = Steps(static_cast<uint32_t>(r.u), static_cast<uint32_t>(r.du));
  __m128i uB = _mm_add_epi32(uA, _mm_set1_epi32(4 * r.du));
  __m128i vA = Steps(static_cast<uint32_t>(r.v), static_cast<uint32_t>(r.dv));
  __m128i vB = _mm_add_epi32(vA, _mm_set1_epi32(4 * r.dv));
  const __m128i z8 = _mm_set1_epi32(static_cast<int>(8 * r.dz)), u8 = _mm_set1_epi32(8 * r.du),
                v8 = _mm_set1_epi32(8 * r.dv);
  const __m128i mu = _mm_set1_epi32(r.mu), mv = _mm_set1_epi32(r.mv), shift = _mm_cvtsi32_si128(r.shift);
  const __m128i half = _mm_set1_epi32(32768), bias = _mm_set1_epi16(static_cast<int16_t>(0x8000));
  const __m128i cr = _mm_set1_epi16(static_cast<int16_t>(fr)), cg = _mm_set1_epi16(static_cast<int16_t>(fg)),
                cb = _mm_set1_epi16(static_cast<int16_t>(fb)), top = _mm_set1_epi16(255);
  const uint16_t* t = r.t565;
  for (int i = 0; i < r.count; i += 8) {
    // Depths biased by 0x8000 so that a signed compare orders them as unsigned.
    __m128i zi = _mm_packs_epi32(_mm_sub_epi32(_mm_srli_epi32(zA, 16), half), _mm_sub_epi32(_mm_srli_epi32(zB, 16), half));
    __m128i* zp = reinterpret_cast<__m128i*>(r.zp + i);
    __m128i* out = reinterpret_cast<__m128i*>(r.out + i);
    const __m128i zOld = _mm_loadu_si128(zp);
    __m128i fail = _mm_cmpgt_epi16(zi, _mm_xor_si128(zOld, bias));
    if (r.count - i < 8)  // lanes past the run keep their pixels
      fail = _mm_or_si128(fail, _mm_cmpgt_epi16(_mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7),
                                                _mm_set1_epi16(static_cast<int16_t>(r.count - i - 1))));
    __m128i ia = _mm_or_si128(_mm_sll_epi32(_mm_and_si128(_mm_srai_epi32(vA, 16), mv), shift),
                              _mm_and_si128(_mm_srai_epi32(uA, 16), mu));
    __m128i ib = _mm_or_si128(_mm_sll_epi32(_mm_and_si128(_mm_srai_epi32(vB, 16), mv), shift),
                              _mm_and_si128(_mm_srai_epi32(uB, 16), mu));
    __m128i tx = _mm_cvtsi32_si128(t[_mm_extract_epi16(ia, 0)]);
    tx = _mm_insert_epi16(tx, t[_mm_extract_epi16(ia, 2)], 1);
    tx = _mm_insert_epi16(tx, t[_mm_extract_epi16(ia, 4)], 2);
    tx = _mm_insert_epi16(tx, t[_mm_extract_epi16(ia, 6)], 3);
    tx = _mm_insert_epi16(tx, t[_mm_extract_epi16(ib, 0)], 4);
    tx = _mm_insert_epi16(tx, t[_mm_extract_epi16(ib, 2)], 5);
    tx = _mm_insert_epi16(tx, t[_mm_extract_epi16(ib, 4)], 6);
    tx = _mm_insert_epi16(tx, t[_mm_extract_epi16(ib, 6)], 7);
    const __m128i old = _mm_loadu_si128(out);
    __m128i px;
    if constexpr (M == Mode::Opaque) {
      px = tx;
    } else {
      __m128i sr, sg, sb, dr, dg, db;
      Expand8(tx, &sr, &sg, &sb);
      Expand8(old, &dr, &dg, &db);
      sr = _mm_min_epi16(_mm_add_epi16(Modulate(sr, cr), dr), top);
      sg = _mm_min_epi16(_mm_add_epi16(Modulate(sg, cg), dg), top);
      sb = _mm_min_epi16(_mm_add_epi16(Modulate(sb, cb), db), top);
      px = Pack8(sr, sg, sb);
    }
    _mm_storeu_si128(out, _mm_or_si128(_mm_and_si128(fail, old), _mm_andnot_si128(fail, px)));
    if constexpr (ZWrite)
      _mm_storeu_si128(zp, _mm_or_si128(_mm_and_si128(fail, zOld), _mm_andnot_si128(fail, _mm_xor_si128(zi, bias))));
    zA = _mm_add_epi32(zA, z8);
    zB = _mm_add_epi32(zB, z8);
    uA = _mm_add_epi32(uA, u8);
    uB = _mm_add_epi32(uB, u8);
    vA = _mm_add_epi32(vA, v8);
    vB = _mm_add_epi32(vB, v8);
  }
}

// Eight bilinear samples of a power-of-two 32-bit texture, as three 8-lane channels: the
// same values as Bilinear<true>.
struct LinearTexels {
  const uint32_t* texels;
  int shift, mu, mv;
};

inline void Bilinear8(const LinearTexels& t, __m128i uA, __m128i uB, __m128i vA, __m128i vB, __m128i* r, __m128i* g,
                      __m128i* b) {
  alignas(16) int32_t i00[8], i10[8], i01[8], i11[8];
  const __m128i mu = _mm_set1_epi32(t.mu), mv = _mm_set1_epi32(t.mv), shift = _mm_cvtsi32_si128(t.shift),
                one = _mm_set1_epi32(1);
  auto indices = [&](__m128i u, __m128i v, int at) {
    const __m128i iu = _mm_srai_epi32(u, 16), iv = _mm_srai_epi32(v, 16);
    const __m128i x0 = _mm_and_si128(iu, mu), x1 = _mm_and_si128(_mm_add_epi32(iu, one), mu);
    const __m128i y0 = _mm_sll_epi32(_mm_and_si128(iv, mv), shift);
    const __m128i y1 = _mm_sll_epi32(_mm_and_si128(_mm_add_epi32(iv, one), mv), shift);
    _mm_store_si128(reinterpret_cast<__m128i*>(i00 + at), _mm_add_epi32(y0, x0));
    _mm_store_si128(reinterpret_cast<__m128i*>(i10 + at), _mm_add_epi32(y0, x1));
    _mm_store_si128(reinterpret_cast<__m128i*>(i01 + at), _mm_add_epi32(y1, x0));
    _mm_store_si128(reinterpret_cast<__m128i*>(i11 + at), _mm_add_epi32(y1, x1));
  };
  indices(uA, vA, 0);
  indices(uB, vB, 4);
  // Fractions in 16-bit lanes, pixels 0..7.
  const __m128i m255 = _mm_set1_epi32(255);
  const __m128i a = _mm_packs_epi32(_mm_and_si128(_mm_srai_epi32(uA, 8), m255), _mm_and_si128(_mm_srai_epi32(uB, 8), m255));
  const __m128i bf = _mm_packs_epi32(_mm_and_si128(_mm_srai_epi32(vA, 8), m255), _mm_and_si128(_mm_srai_epi32(vB, 8), m255));
  const __m128i w11 = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(a, bf), _mm_set1_epi16(128)), 8);
  const __m128i w10 = _mm_sub_epi16(a, w11), w01 = _mm_sub_epi16(bf, w11);
  const __m128i w00 = _mm_add_epi16(_mm_sub_epi16(_mm_sub_epi16(_mm_set1_epi16(256), a), bf), w11);
  const uint32_t* tx = t.texels;
  const __m128i zero = _mm_setzero_si128(), round = _mm_set1_epi16(128);
  __m128i packed[2];
  for (int h = 0; h < 2; ++h) {
    __m128i out[2];
    for (int q = 0; q < 2; ++q) {  // two pixels at a time, four 16-bit channels each
      const int k = h * 4 + q * 2;
      auto pair = [&](const int32_t* idx) {
        return _mm_unpacklo_epi8(_mm_set_epi32(0, 0, static_cast<int>(tx[idx[k + 1]]), static_cast<int>(tx[idx[k]])), zero);
      };
      __m128i w00k, w10k, w01k, w11k;
      {
        auto spread = [&](__m128i w) {
          const __m128i lo = (k & 4) ? _mm_unpackhi_epi16(w, w) : _mm_unpacklo_epi16(w, w);
          return (k & 2) ? _mm_unpackhi_epi32(lo, lo) : _mm_unpacklo_epi32(lo, lo);
        };
        w00k = spread(w00);
        w10k = spread(w10);
        w01k = spread(w01);
        w11k = spread(w11);
      }
      __m128i sum = _mm_add_epi16(_mm_mullo_epi16(pair(i00), w00k), _mm_mullo_epi16(pair(i10), w10k));
      sum = _mm_add_epi16(sum, _mm_mullo_epi16(pair(i01), w01k));
      sum = _mm_add_epi16(sum, _mm_mullo_epi16(pair(i11), w11k));
      out[q] = _mm_srli_epi16(_mm_add_epi16(sum, round), 8);
    }
    packed[h] = _mm_packus_epi16(out[0], out[1]);  // four pixels as 0x??RRGGBB
  }
  *r = _mm_packs_epi32(_mm_and_si128(_mm_srli_epi32(packed[0], 16), m255), _mm_and_si128(_mm_srli_epi32(packed[1], 16), m255));
  *g = _mm_packs_epi32(_mm_and_si128(_mm_srli_epi32(packed[0], 8), m255), _mm_and_si128(_mm_srli_epi32(packed[1], 8), m255));
  *b = _mm_packs_epi32(_mm_and_si128(packed[0], m255), _mm_and_si128(packed[1], m255));
}

#if defined(__x86_64__) && defined(__GNUC__)
#define RZ_RASTER_AVX2 1
// Bilinear8 with the four corners gathered eight at a time, for processors with AVX2.
__attribute__((target("avx2"))) void Bilinear8Avx2(const LinearTexels& t, __m128i uA, __m128i uB, __m128i vA,
                                                   __m128i vB, __m128i* r, __m128i* g, __m128i* b) {
  const __m256i u = _mm256_set_m128i(uB, uA), v = _mm256_set_m128i(vB, vA);
  const __m256i mu = _mm256_set1_epi32(t.mu), mv = _mm256_set1_epi32(t.mv), one = _mm256_set1_epi32(1);
  const __m128i shift = _mm_cvtsi32_si128(t.shift);
  const __m256i iu = _mm256_srai_epi32(u, 16), iv = _mm256_srai_epi32(v, 16);
  const __m256i x0 = _mm256_and_si256(iu, mu), x1 = _mm256_and_si256(_mm256_add_epi32(iu, one), mu);
  const __m256i y0 = _mm256_sll_epi32(_mm256_and_si256(iv, mv), shift);
  const __m256i y1 = _mm256_sll_epi32(_mm256_and_si256(_mm256_add_epi32(iv, one), mv), shift);
  const int* base = reinterpret_cast<const int*>(t.texels);
  const __m256i p00 = _mm256_i32gather_epi32(base, _mm256_add_epi32(y0, x0), 4);
  const __m256i p10 = _mm256_i32gather_epi32(base, _mm256_add_epi32(y0, x1), 4);
  const __m256i p01 = _mm256_i32gather_epi32(base, _mm256_add_epi32(y1, x0), 4);
  const __m256i p11 = _mm256_i32gather_epi32(base, _mm256_add_epi32(y1, x1), 4);
  const __m256i m255 = _mm256_set1_epi32(255);
  const __m256i a = _mm256_and_si256(_mm256_srai_epi32(u, 8), m255), bf = _mm256_and_si256(_mm256_srai_epi32(v, 8), m255);
  const __m256i w11 = _mm256_srli_epi32(_mm256_add_epi32(_mm256_mullo_epi32(a, bf), _mm256_set1_epi32(128)), 8);
  const __m256i w10 = _mm256_sub_epi32(a, w11), w01 = _mm256_sub_epi32(bf, w11);
  const __m256i w00 = _mm256_add_epi32(_mm256_sub_epi32(_mm256_sub_epi32(_mm256_set1_epi32(256), a), bf), w11);
  // Each weight in both 16-bit halves, the channels as 0x00RR00BB and 0x00AA00GG: every
  // 16-bit sum stays below 65536, as in the scalar form.
  const __m256i d00 = _mm256_or_si256(w00, _mm256_slli_epi32(w00, 16)), d10 = _mm256_or_si256(w10, _mm256_slli_epi32(w10, 16)),
                d01 = _mm256_or_si256(w01, _mm256_slli_epi32(w01, 16)), d11 = _mm256_or_si256(w11, _mm256_slli_epi32(w11, 16));
  const __m256i m = _mm256_set1_epi32(0x00FF00FF), round = _mm256_set1_epi32(0x00800080);
#define RZ_SUM4(q00, q10, q01, q11)                                                                               \
  _mm256_srli_epi16(                                                                                              \
      _mm256_add_epi16(_mm256_add_epi16(_mm256_add_epi16(_mm256_add_epi16(_mm256_mullo_epi16(q00, d00),          \
                                                                          _mm256_mullo_epi16(q10, d10)),         \
                                                         _mm256_mullo_epi16(q01, d01)),                          \
                                        _mm256_mullo_epi16(q11, d11)),                                           \
                       round),                                                                                    \
      8)
  const __m256i rb = RZ_SUM4(_mm256_and_si256(p00, m), _mm256_and_si256(p10, m), _mm256_and_si256(p01, m),
                             _mm256_and_si256(p11, m));
  const __m256i ga = RZ_SUM4(_mm256_and_si256(_mm256_srli_epi32(p00, 8), m), _mm256_and_si256(_mm256_srli_epi32(p10, 8), m),
                             _mm256_and_si256(_mm256_srli_epi32(p01, 8), m), _mm256_and_si256(_mm256_srli_epi32(p11, 8), m));
#undef RZ_SUM4
  const __m256i low = _mm256_set1_epi32(0xFFFF);
  const __m256i r32 = _mm256_srli_epi32(rb, 16), b32 = _mm256_and_si256(rb, low), g32 = _mm256_and_si256(ga, low);
  *r = _mm_packs_epi32(_mm256_castsi256_si128(r32), _mm256_extracti128_si256(r32, 1));
  *g = _mm_packs_epi32(_mm256_castsi256_si128(g32), _mm256_extracti128_si256(g32, 1));
  *b = _mm_packs_epi32(_mm256_castsi256_si128(b32), _mm256_extracti128_si256(b32, 1));
}

const bool gHasAvx2 = [] {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") != 0;
}();
#endif

template <Mode M, bool ZWrite>
void LinearRows(const NearestRun& r, const LinearTexels& t, int fr, int fg, int fb) {
  __m128i zA = Steps(r.z, r.dz), zB = _mm_add_epi32(zA, _mm_set1_epi32(static_cast<int>(4 * r.dz)));
  __m128i uA = Steps(static_cast<uint32_t>(r.u), static_cast<uint32_t>(r.du));
  __m128i uB = _mm_add_epi32(uA, _mm_set1_epi32(4 * r.du));
  __m128i vA = Steps(static_cast<uint32_t>(r.v), static_cast<uint32_t>(r.dv));
  __m128i vB = _mm_add_epi32(vA, _mm_set1_epi32(4 * r.dv));
  const __m128i z8 = _mm_set1_epi32(static_cast<int>(8 * r.dz)), u8 = _mm_set1_epi32(8 * r.du),
                v8 = _mm_set1_epi32(8 * r.dv);
  const __m128i half = _mm_set1_epi32(32768), bias = _mm_set1_epi16(static_cast<int16_t>(0x8000));
  const __m128i cr = _mm_set1_epi16(static_cast<int16_t>(fr)), cg = _mm_set1_epi16(static_cast<int16_t>(fg)),
                cb = _mm_set1_epi16(static_cast<int16_t>(fb)), top = _mm_set1_epi16(255);
  for (int i = 0; i < r.count; i += 8) {
    __m128i zi = _mm_packs_epi32(_mm_sub_epi32(_mm_srli_epi32(zA, 16), half), _mm_sub_epi32(_mm_srli_epi32(zB, 16), half));
    __m128i* zp = reinterpret_cast<__m128i*>(r.zp + i);
    __m128i* out = reinterpret_cast<__m128i*>(r.out + i);
    const __m128i zOld = _mm_loadu_si128(zp);
    __m128i fail = _mm_cmpgt_epi16(zi, _mm_xor_si128(zOld, bias));
    if (r.count - i < 8)  // lanes past the run keep their pixels
      fail = _mm_or_si128(fail, _mm_cmpgt_epi16(_mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7),
                                                _mm_set1_epi16(static_cast<int16_t>(r.count - i - 1))));
    const __m128i old = _mm_loadu_si128(out);
    // Fully hidden runs skip the samples.
    if (_mm_movemask_epi8(fail) != 0xFFFF) {
      __m128i sr, sg, sb;
#if RZ_RASTER_AVX2
      if (gHasAvx2 && !gNoAvx2.load(std::memory_order_relaxed)) Bilinear8Avx2(t, uA, uB, vA, vB, &sr, &sg, &sb);
      else
#endif
        Bilinear8(t, uA, uB, vA, vB, &sr, &sg, &sb);
      if constexpr (M == Mode::Add) {
        __m128i dr, dg, db;
        Expand8(old, &dr, &dg, &db);
        sr = _mm_min_epi16(_mm_add_epi16(Modulate(sr, cr), dr), top);
        sg = _mm_min_epi16(_mm_add_epi16(Modulate(sg, cg), dg), top);
        sb = _mm_min_epi16(_mm_add_epi16(Modulate(sb, cb), db), top);
      }
      const __m128i px = Pack8(sr, sg, sb);
      _mm_storeu_si128(out, _mm_or_si128(_mm_and_si128(fail, old), _mm_andnot_si128(fail, px)));
      if constexpr (ZWrite)
        _mm_storeu_si128(zp, _mm_or_si128(_mm_and_si128(fail, zOld), _mm_andnot_si128(fail, _mm_xor_si128(zi, bias))));
    }
    zA = _mm_add_epi32(zA, z8);
    zB = _mm_add_epi32(zB, z8);
    uA = _mm_add_epi32(uA, u8);
    uB = _mm_add_epi32(uB, u8);
    vA = _mm_add_epi32(vA, v8);
    vB = _mm_add_epi32(vB, v8);
  }
}

inline bool Fits32(int64_t start, int64_t step, int n) {
  const int64_t lim = int64_t(1) << 30, end = start + step * n;
  return start > -lim && start < lim && end > -lim && end < lim;
}
#endif

constexpr int kBlock = 16;  // texture coordinates are exact every kBlock pixels, affine between

// One row of a triangle. Flat: the colour is c.cr..c.ca; White: flat and 255,255,255.
template <int TM, Mode M, bool Flat, bool White>
void DrawSpan(const Ctx& c, const Span& s) {
  const int n = s.count;
  const bool zTest = c.zTest && s.depth, zWrite = c.zWrite && s.depth;
  const bool depthWork = zTest || zWrite;
  const int fr = c.cr, fg = c.cg, fb = c.cb, fa = c.ca;
  const bool perspective = c.perspective;
  const uint8_t* lut = c.lut;
  int64_t z = 0, dz = 0;
  if (depthWork) {
    z = ToFixed(s.at[kZ], 65535.0 * 65536.0) + 32768;
    dz = ToFixed(s.dx[kZ], 65535.0 * 65536.0);
  }
  int64_t cf[4] = {0, 0, 0, 0}, dcf[4] = {0, 0, 0, 0};
  if constexpr (!Flat) {
    for (int k = 0; k < 4; ++k) {
      cf[k] = ToFixed(s.at[kR + k], 65536.0) + 32768;
      dcf[k] = ToFixed(s.dx[kR + k], 65536.0);
    }
  }
  const TextureData* t = c.tex;
  const uint32_t* texels = TM != kNoTex ? t->texels : nullptr;
  const int tw = TM != kNoTex ? t->width : 1, th = TM != kNoTex ? t->height : 1;
  const bool pow2 = TM != kNoTex && (tw & (tw - 1)) == 0 && (th & (th - 1)) == 0;
  const bool keyed = TM != kNoTex && t->keyed;
  const uint16_t* t565 = TM != kNoTex ? t->texels565 : nullptr;
  const float halfTexel = TM == kLinear ? 0.5f : 0.0f;

  float w0 = s.at[kW], uw0 = s.at[kU], vw0 = s.at[kV];
  float u0 = 0, v0 = 0;
  if constexpr (TM != kNoTex) {
    float inv = perspective ? 1.0f / w0 : 1.0f;
    u0 = uw0 * inv;
    v0 = vw0 * inv;
  }
  uint16_t* out = s.color;
  uint16_t* zp = s.depth;
  for (int x = 0; x < n;) {
    const int len = std::min(kBlock, n - x);
    int64_t U = 0, V = 0, dU = 0, dV = 0;
    float u1 = 0, v1 = 0;
    if constexpr (TM != kNoTex) {
      float w1 = w0 + s.dx[kW] * len, uw1 = uw0 + s.dx[kU] * len, vw1 = vw0 + s.dx[kV] * len;
      float inv = perspective ? 1.0f / w1 : 1.0f;
      u1 = uw1 * inv;
      v1 = vw1 * inv;
      w0 = w1;
      uw0 = uw1;
      vw0 = vw1;
      float a = SafeCoord(u0 * tw - halfTexel), b = SafeCoord(v0 * th - halfTexel);
      float a1 = SafeCoord(u1 * tw - halfTexel), b1 = SafeCoord(v1 * th - halfTexel);
      // Move the start into the texture's first period so the fixed-point values stay small.
      if (a < 0 || a >= tw) {
        float ba = static_cast<float>(FastFloor(a / tw)) * tw;
        a -= ba;
        a1 -= ba;
      }
      if (b < 0 || b >= th) {
        float bb = static_cast<float>(FastFloor(b / th)) * th;
        b -= bb;
        b1 -= bb;
      }
      a1 = std::clamp(a1, a - 1e6f, a + 1e6f);
      b1 = std::clamp(b1, b - 1e6f, b + 1e6f);
      U = static_cast<int64_t>(a * 65536.0f);
      V = static_cast<int64_t>(b * 65536.0f);
      const float perPixel = 65536.0f / static_cast<float>(len);
      dU = static_cast<int64_t>((a1 - a) * perPixel);
      dV = static_cast<int64_t>((b1 - b) * perPixel);
    }
    // Fast rows: a power-of-two texture without key, flat colour, depth tested, depth inside
    // the buffer's range over the block.
    if constexpr (TM != kNoTex && Flat && (M == Mode::Add || (M == Mode::Opaque && White))) {
      const int64_t zLast = z + dz * (len - 1);
      if (!c.reference && pow2 && !keyed && zTest && (M == Mode::Add || TM == kLinear || t565) && z >= 0 && zLast >= 0 && (z >> 16) <= 65535 &&
          (zLast >> 16) <= 65535) {
        const int mu = tw - 1, mv = th - 1;
        int i = 0;
#if RZ_RASTER_SSE2
        // A short last group goes through the vector rows too when the row's memory holds it.
        const int up8 = (len + 7) & ~7;
        const int n8 = x + up8 <= s.room ? len : (len & ~7);
        if (TM == kNearest && t565 && n8 && tw * th <= 65536 && Fits32(U, dU, up8) && Fits32(V, dV, up8)) {
          const NearestRun run{out, zp, n8, static_cast<uint32_t>(z), static_cast<uint32_t>(dz),
                               static_cast<int32_t>(U), static_cast<int32_t>(dU), static_cast<int32_t>(V),
                               static_cast<int32_t>(dV), t565, std::countr_zero(static_cast<unsigned>(tw)), mu, mv};
          if (zWrite) NearestRows<M, true>(run, fr, fg, fb);
          else NearestRows<M, false>(run, fr, fg, fb);
          i = n8;
          z += dz * n8;
          U += dU * n8;
          V += dV * n8;
        } else if (TM == kLinear && n8 && Fits32(U, dU, up8) && Fits32(V, dV, up8)) {
          const NearestRun run{out, zp, n8, static_cast<uint32_t>(z), static_cast<uint32_t>(dz),
                               static_cast<int32_t>(U), static_cast<int32_t>(dU), static_cast<int32_t>(V),
                               static_cast<int32_t>(dV), nullptr, 0, mu, mv};
          const LinearTexels lt{texels, std::countr_zero(static_cast<unsigned>(tw)), mu, mv};
          if (zWrite) LinearRows<M, true>(run, lt, fr, fg, fb);
          else LinearRows<M, false>(run, lt, fr, fg, fb);
          i = n8;
          z += dz * n8;
          U += dU * n8;
          V += dV * n8;
        }
#endif
        for (; i < len; ++i) {
          const uint16_t zi = static_cast<uint16_t>(z >> 16);
          if (zi <= zp[i]) {
            const int idx = (static_cast<int>(V >> 16) & mv) * tw + (static_cast<int>(U >> 16) & mu);
            if constexpr (M == Mode::Opaque && TM == kNearest) {
              out[i] = t565[idx];
            } else if constexpr (M == Mode::Opaque) {
              const uint32_t tx = Bilinear<true>(texels, tw, th, U, V);
              out[i] = PackRgb565((tx >> 16) & 255, (tx >> 8) & 255, tx & 255);
            } else {
              const uint32_t tx = TM == kLinear ? Bilinear<true>(texels, tw, th, U, V) : texels[idx];
              int sr, sg, sb;
              if (lut) {
                sr = lut[(tx >> 16) & 255];
                sg = lut[256 + ((tx >> 8) & 255)];
                sb = lut[512 + (tx & 255)];
              } else {
                sr = Div255(static_cast<int>((tx >> 16) & 255) * fr);
                sg = Div255(static_cast<int>((tx >> 8) & 255) * fg);
                sb = Div255(static_cast<int>(tx & 255) * fb);
              }
              if (sr | sg | sb) {
                const uint32_t d = Expand565(out[i]);
                out[i] = PackRgb565(std::min(255, sr + static_cast<int>((d >> 16) & 255)),
                                    std::min(255, sg + static_cast<int>((d >> 8) & 255)),
                                    std::min(255, sb + static_cast<int>(d & 255)));
              }
            }
            if (zWrite) zp[i] = zi;
          }
          z += dz;
          U += dU;
          V += dV;
        }
        out += len;
        zp += len;
        x += len;
        u0 = u1;
        v0 = v1;
        continue;
      }
    }
    for (int i = 0; i < len; ++i, ++out) {
      uint16_t zi = 0;
      bool pass = true;
      if (depthWork) {
        int64_t zz = z >> 16;
        zi = static_cast<uint16_t>(zz < 0 ? 0 : (zz > 65535 ? 65535 : zz));
        if (zTest && zi > *zp) pass = false;
      }
      if (pass) {
        int tr = 255, tg = 255, tb = 255;
        bool keep = true;
        uint16_t direct = 0;
        if constexpr (TM == kNearest) {
          int iu = static_cast<int>(U >> 16), iv = static_cast<int>(V >> 16);
          int idx = pow2 ? ((iv & (th - 1)) * tw + (iu & (tw - 1))) : (WrapIndex(iv, th) * tw + WrapIndex(iu, tw));
          if constexpr (White && M == Mode::Opaque) {
            if (t565 && !keyed) {
              direct = t565[idx];
            } else {
              uint32_t tx = texels[idx];
              if (keyed && (tx >> 24) == 0) keep = false;
              direct = PackRgb565((tx >> 16) & 255, (tx >> 8) & 255, tx & 255);
            }
          } else {
            uint32_t tx = texels[idx];
            if (keyed && (tx >> 24) == 0) keep = false;
            tr = (tx >> 16) & 255;
            tg = (tx >> 8) & 255;
            tb = tx & 255;
          }
        } else if constexpr (TM == kLinear) {
          const uint32_t tx = pow2 ? Bilinear<true>(texels, tw, th, U, V) : Bilinear<false>(texels, tw, th, U, V);
          tr = (tx >> 16) & 255;
          tg = (tx >> 8) & 255;
          tb = tx & 255;
        }
        if (keep) {
          if constexpr (White && M == Mode::Opaque && TM == kNearest) {
            *out = direct;
          } else {
            int r, g, b;
            int cr, cg, cb, ca;
            if constexpr (Flat) {
              cr = fr;
              cg = fg;
              cb = fb;
              ca = fa;
            } else {
              cr = Clamp8(cf[0]);
              cg = Clamp8(cf[1]);
              cb = Clamp8(cf[2]);
              ca = Clamp8(cf[3]);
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
            const int sa = ca;
            if constexpr (M == Mode::Opaque) {
              r = sr;
              g = sg;
              b = sb;
            } else {
              uint32_t d = Expand565(*out);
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
                r = std::min(255, Div255Wide(sr * Factor(c.sf, sr, sa, dr, da) + dr * Factor(c.df, sr, sa, dr, da)));
                g = std::min(255, Div255Wide(sg * Factor(c.sf, sg, sa, dg, da) + dg * Factor(c.df, sg, sa, dg, da)));
                b = std::min(255, Div255Wide(sb * Factor(c.sf, sb, sa, db, da) + db * Factor(c.df, sb, sa, db, da)));
              }
            }
            *out = PackRgb565(r, g, b);
          }
          if (zWrite) *zp = zi;
        }
      }
      if (zp) ++zp;
      z += dz;
      U += dU;
      V += dV;
      if constexpr (!Flat)
        for (int k = 0; k < 4; ++k) cf[k] += dcf[k];
    }
    x += len;
    u0 = u1;
    v0 = v1;
  }
}

using SpanFn = void (*)(const Ctx&, const Span&);

template <int TM, bool Flat, bool White>
SpanFn PickMode(Mode m) {
  switch (m) {
    case Mode::Opaque: return DrawSpan<TM, Mode::Opaque, Flat, White>;
    case Mode::Alpha: return DrawSpan<TM, Mode::Alpha, Flat, White>;
    case Mode::Add: return DrawSpan<TM, Mode::Add, Flat, White>;
    case Mode::Mul: return DrawSpan<TM, Mode::Mul, Flat, White>;
    case Mode::Generic: return DrawSpan<TM, Mode::Generic, Flat, White>;
  }
  return DrawSpan<TM, Mode::Generic, Flat, White>;
}

template <int TM>
SpanFn PickColour(Mode m, bool flat, bool white) {
  if (!flat) return PickMode<TM, false, false>(m);
  return white ? PickMode<TM, true, true>(m) : PickMode<TM, true, false>(m);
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

void SetRasterReferencePath(bool on) { gReferencePath.store(on, std::memory_order_relaxed); }
void SetRasterAvx2(bool on) { gNoAvx2.store(!on, std::memory_order_relaxed); }

void DrawTriangleRows(const RenderTarget& t, const RasterState& st, const RasterVertex& a,
                      const RasterVertex& b, const RasterVertex& c, DrawExtent* extent, int bandY0,
                      int bandY1, bool shade) {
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
  const double invArea = 1.0 / area;
  for (int k = 0; k < kAttrs; ++k) {
    double d1 = double(fb[k]) - fa[k], d2 = double(fc[k]) - fa[k];
    dx[k] = static_cast<float>((d1 * e2y - d2 * e1y) * invArea);
    dy[k] = static_cast<float>((d2 * e1x - d1 * e2x) * invArea);
  }

  const RasterVertex* v[3] = {&a, &b, &c};
  std::sort(v, v + 3, [](const RasterVertex* p, const RasterVertex* q) { return p->y < q->y; });
  int y0 = std::max({t.clipY0, bandY0, FastCeil(std::max(double(v[0]->y), -1e9))});
  int y1 = std::min({t.clipY1, bandY1, FastCeil(std::min(double(v[2]->y), 1e9))});
  if (y0 >= y1) return;

  int tm = !tex ? kNoTex : ((st.linear && !tex->keyed) ? kLinear : kNearest);
  Mode m = BlendMode(st);
  auto ch = [](float f) { return f <= 0 ? 0 : (f >= 255 ? 255 : static_cast<int>(f + 0.5f)); };
  bool flat = a.r == b.r && a.r == c.r && a.g == b.g && a.g == c.g && a.b == b.b && a.b == c.b && a.a == b.a &&
              a.a == c.a;
  Ctx ctx{tex, perspective, st.zTest && t.depth != nullptr, st.zWrite && t.depth != nullptr, st.src, st.dst,
          ch(a.r), ch(a.g), ch(a.b), ch(a.a), nullptr, gReferencePath.load(std::memory_order_relaxed)};
  // Large flat-coloured blended triangles modulate through a table.
  uint8_t lut[768];
  if (shade && flat && tex && m != Mode::Opaque && std::fabs(area) > 2048) {
    for (int i = 0; i < 256; ++i) {
      lut[i] = static_cast<uint8_t>(Div255(i * ctx.cr));
      lut[256 + i] = static_cast<uint8_t>(Div255(i * ctx.cg));
      lut[512 + i] = static_cast<uint8_t>(Div255(i * ctx.cb));
    }
    ctx.lut = lut;
  }
  bool white = flat && ctx.cr == 255 && ctx.cg == 255 && ctx.cb == 255 && tex;
  SpanFn fn = tm == kNoTex    ? PickColour<kNoTex>(m, flat, false)
              : tm == kLinear ? PickColour<kLinear>(m, flat, white)
                              : PickColour<kNearest>(m, flat, white);

  // Only the attributes the row function reads are set up per row.
  int used[kAttrs], usedCount = 0;
  if (ctx.zTest || ctx.zWrite) used[usedCount++] = kZ;
  if (tex) {
    used[usedCount++] = kW;
    used[usedCount++] = kU;
    used[usedCount++] = kV;
  }
  if (!flat)
    for (int k = kR; k <= kA; ++k) used[usedCount++] = k;

  // Edges v0-v2 (long), v0-v1 and v1-v2 as x = x0 + (y - y0) * slope.
  auto slope = [](const RasterVertex* p, const RasterVertex* q) {
    double dy = double(q->y) - p->y;
    return dy > 0 ? (double(q->x) - p->x) / dy : 0.0;
  };
  const double sLong = slope(v[0], v[2]), sTop = slope(v[0], v[1]), sBottom = slope(v[1], v[2]);
  for (int y = y0; y < y1; ++y) {
    double fy = y;
    double xl = v[0]->x + (fy - v[0]->y) * sLong;
    double xs = fy < v[1]->y ? v[0]->x + (fy - v[0]->y) * sTop : v[1]->x + (fy - v[1]->y) * sBottom;
    if (xs < xl) std::swap(xs, xl);
    int x0 = FastCeil(std::clamp(xl, double(t.clipX0), double(t.clipX1)));
    int x1 = FastCeil(std::clamp(xs, double(t.clipX0), double(t.clipX1)));
    x0 = std::max(x0, t.clipX0);
    x1 = std::min(x1, t.clipX1);
    if (x0 >= x1) continue;
    if (!shade) {
      if (extent) {
        extent->minX = std::min(extent->minX, float(x0));
        extent->maxX = std::max(extent->maxX, float(x1));
        extent->minY = std::min(extent->minY, float(y));
        extent->maxY = std::max(extent->maxY, float(y + 1));
      }
      continue;
    }
    Span s{};
    s.color = t.color + static_cast<std::ptrdiff_t>(y) * t.colorPitch + x0;
    s.depth = t.depth ? t.depth + static_cast<std::ptrdiff_t>(y) * t.depthPitch + x0 : nullptr;
    s.count = x1 - x0;
    s.room = t.width - x0;
    s.dx = dx;
    float ox = static_cast<float>(x0 - double(a.x)), oy = static_cast<float>(fy - a.y);
    for (int i = 0; i < usedCount; ++i) {
      const int k = used[i];
      s.at[k] = fa[k] + dx[k] * ox + dy[k] * oy;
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

namespace {
void FillRect(uint16_t* buffer, int pitch, const RenderTarget& t, int x0, int y0, int x1, int y1, uint16_t value) {
  if (!buffer) return;
  x0 = std::max(x0, 0);
  y0 = std::max(y0, 0);
  x1 = std::min(x1, t.width);
  y1 = std::min(y1, t.height);
  if (x0 >= x1) return;
  for (int y = y0; y < y1; ++y) std::fill(buffer + y * pitch + x0, buffer + y * pitch + x1, value);
}
}  // namespace

void FillDepth(const RenderTarget& t, int x0, int y0, int x1, int y1, uint16_t value) {
  FlushRasterBatch();
  FillRect(t.depth, t.depthPitch, t, x0, y0, x1, y1, value);
}

void FillColor(const RenderTarget& t, int x0, int y0, int x1, int y1, uint16_t value) {
  FlushRasterBatch();
  FillRect(t.color, t.colorPitch, t, x0, y0, x1, y1, value);
}

}  // namespace plat
