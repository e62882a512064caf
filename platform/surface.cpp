/*
 * Provides DirectDraw-style surfaces held in ordinary memory and the DirectDraw object that
 * creates them. A caller sets an exclusive cooperative level, then a 16-bit display mode, and only
 * then can get a primary surface with its back buffer. Successful Blt calls, Unlock and ReleaseDC
 * end in Changed, which presents the picture if the surface is the primary one. A table of failure
 * switches lets chosen calls be made to refuse.
 */
#include "platform/surface.h"

#include <array>
#include <cstring>

#include "platform/detail/raster_pool.h"
#include "platform/d3d_device.h"
#include "platform/display.h"
#include "platform/text_dc.h"
#include "platform/testing.h"

namespace plat {

namespace {
std::array<bool, static_cast<size_t>(GraphicsCall::Count)> gFailures{};
int gLive = 0;
}  // namespace

namespace detail {
void CountLive(int delta) { gLive += delta; }
}  // namespace detail

// The switch stays on until it is set to false or all are cleared; the matching calls then fail
// before they change anything.
void SetGraphicsFailure(GraphicsCall call, bool fail) { gFailures[static_cast<size_t>(call)] = fail; }
void ClearGraphicsFailures() { gFailures.fill(false); }
bool GraphicsCallFails(GraphicsCall call) { return gFailures[static_cast<size_t>(call)]; }
int LiveGraphicsObjects() { return gLive; }

uint16_t PackColor(PixelFormat f, uint8_t r, uint8_t g, uint8_t b) {
  auto put = [](uint32_t mask, uint8_t v) -> uint32_t {
    if (!mask) return 0;
    // Finds the lowest set bit and the length of the run above it, so a mask must be one unbroken
    // run of at most 8 bits.
    int shift = 0, bits = 0;
    while (!((mask >> shift) & 1)) ++shift;
    while ((mask >> (shift + bits)) & 1) ++bits;
    // Keeps the top bits of the channel: 200 with mask 0xF800 has shift 11 and 5 bits, so 200 >> 3
    // = 25 and the result is 0xC800.
    return (static_cast<uint32_t>(v) >> (8 - bits)) << shift;
  };
  return static_cast<uint16_t>(put(f.rMask, r) | put(f.gMask, g) | put(f.bMask, b));
}

// ---- Surface ----

Surface::Surface(int width, int height, SurfaceKind kind, PixelFormat format, int zDepth)
    : width_(width), height_(height), kind_(kind), format_(format), zDepth_(zDepth) {
  // A depth of 24 takes four bytes per pixel, just as 32 does; everything else takes two.
  bpp_ = (kind == SurfaceKind::ZBuffer && zDepth > 16) ? 4 : 2;
  data_.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * static_cast<size_t>(bpp_), 0);
}

// Drops the references this surface owns: the one added for the depth buffer and the back buffer's
// creation reference.
Surface::~Surface() {
  if (zAttached_) zAttached_->Release();
  if (backBuffer_) backBuffer_->Release();
}

Surface* Surface::Create(int width, int height, SurfaceKind kind, PixelFormat format, int zDepth) {
  // The largest picture the game makes is the screen; anything far above is a bad request.
  constexpr int kMaxSide = 16384;
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return nullptr;
  if (kind == SurfaceKind::ZBuffer && zDepth != 16 && zDepth != 24 && zDepth != 32) return nullptr;
  return new Surface(width, height, kind, format, zDepth);
}

// Hands out the surface's own storage, not a copy, with no padding between rows: 640 pixels at two
// bytes give a pitch of 1280. Writes to a primary surface are presented at Unlock.
bool Surface::Lock(void** pixels, int32_t* pitch) {
  FlushRasterBatch();  // pixels drawn so far in an open render batch are there first
  if (!pixels || !pitch) return false;
  *pixels = data_.data();
  *pitch = width_ * bpp_;
  return true;
}

void Surface::Unlock() { Changed(); }

void Surface::SetColorKey(uint16_t low, uint16_t high) {
  hasKey_ = true;
  keyLow_ = low;
  keyHigh_ = high;
}

namespace {
bool RectInside(const Rect& r, int w, int h) {
  // Right and bottom are exclusive. Empty rectangles and those reaching outside are refused, not
  // clipped, so Blt's loops need no bounds checks.
  return r.left >= 0 && r.top >= 0 && r.right <= w && r.bottom <= h && r.left < r.right && r.top < r.bottom;
}
}  // namespace

bool Surface::Blt(const Rect* dst, Surface* src, const Rect* srcRect, uint32_t flags, const BltFx* fx) {
  FlushRasterBatch();  // pixels drawn so far in an open render batch are there first
  // Pixels are handled as 16-bit values throughout, so a surface with four bytes per pixel cannot
  // take part on either side.
  if (bpp_ != 2) return false;
  const Rect d = dst ? *dst : Rect{0, 0, width_, height_};
  if (!RectInside(d, width_, height_)) return false;
  uint16_t* out = Pixels16();
  const int dw = d.right - d.left, dh = d.bottom - d.top;

  if (flags & kBltColorFill) {
    if (!fx) return false;
    const uint16_t v = static_cast<uint16_t>(fx->fillColor);
    for (int y = d.top; y < d.bottom; ++y) {
      uint16_t* row = out + static_cast<size_t>(y) * width_;
      for (int x = d.left; x < d.right; ++x) row[x] = v;
    }
    Changed();
    return true;
  }

  if (!src || src->bpp_ != 2) return false;
  const Rect s = srcRect ? *srcRect : Rect{0, 0, src->width_, src->height_};
  if (!RectInside(s, src->width_, src->height_)) return false;
  const int sw = s.right - s.left, sh = s.bottom - s.top;
  // Asking for keying on a source without a colour key gives a plain copy.
  const bool keyed = (flags & kBltKeySrc) && src->hasKey_;
  const uint16_t lo = src->keyLow_, hi = src->keyHigh_;
  const uint16_t* in = src->Pixels16();

  // A copy onto itself with overlapping rectangles reads from a snapshot.
  std::vector<uint16_t> snapshot;
  if (src == this) {
    snapshot.assign(in, in + static_cast<size_t>(width_) * height_);
    in = snapshot.data();
  }

  // Point sampling: source offset = destination offset x source size / destination size.
  std::vector<int> xmap(static_cast<size_t>(dw));
  // Computed once per column and used for every row. Two source pixels over four give offsets 0,
  // 0, 1, 1; four over two give 0, 2. The product is taken in 64 bits so that it cannot overflow.
  for (int x = 0; x < dw; ++x) xmap[x] = s.left + static_cast<int>(static_cast<int64_t>(x) * sw / dw);
  for (int y = 0; y < dh; ++y) {
    const int sy = s.top + static_cast<int>(static_cast<int64_t>(y) * sh / dh);
    const uint16_t* srow = in + static_cast<size_t>(sy) * src->width_;
    uint16_t* drow = out + static_cast<size_t>(d.top + y) * width_ + d.left;
    // Equal widths allow whole rows to be copied, even when the height is scaled, because sy
    // already picks the source row.
    if (!keyed && sw == dw) {
      // memcpy needs ranges that do not overlap, which the snapshot ensures for a copy onto
      // itself.
      std::memcpy(drow, srow + s.left, static_cast<size_t>(dw) * 2);
      continue;
    }
    for (int x = 0; x < dw; ++x) {
      const uint16_t v = srow[xmap[x]];
      // The key range includes both ends and compares whole packed pixels, not separate channels.
      if (keyed && v >= lo && v <= hi) continue;
      drow[x] = v;
    }
  }
  Changed();
  return true;
}

bool Surface::AddAttachedSurface(Surface* z) {
  // Takes one depth buffer at most; a second is refused while the first is attached.
  if (!z || z->kind_ != SurfaceKind::ZBuffer || zAttached_ || z == this) return false;
  z->AddRef();
  zAttached_ = z;
  return true;
}

Surface* Surface::GetAttachedBackBuffer() {
  if (GraphicsCallFails(GraphicsCall::GetAttachedBackBuffer) || !backBuffer_) return nullptr;
  // The caller gets its own reference and must release it.
  backBuffer_->AddRef();
  return backBuffer_;
}

TextDC* Surface::GetDC() {
  FlushRasterBatch();  // pixels drawn so far in an open render batch are there first
  if (bpp_ != 2) return nullptr;
  AddRef();  // the context keeps the surface alive until ReleaseDC
  return new TextDC(this);
}

void Surface::ReleaseDC(TextDC* dc) {
  if (!dc) return;
  // The context goes first, while its surface still exists. Release comes last because it may
  // destroy this surface, after which no member may be touched.
  delete dc;
  Changed();
  Release();
}

void Surface::Changed() {
  if (kind_ == SurfaceKind::Primary) PresentSurface(*this);
}

// ---- DirectDraw ----

DirectDraw* DirectDraw::Create() {
  if (GraphicsCallFails(GraphicsCall::DirectDrawCreate)) return nullptr;
  return new DirectDraw();
}

DirectDraw::~DirectDraw() {
  StopRasterPool();
  if (modeSet_) LeaveGameMode();
}

bool DirectDraw::SetCooperativeLevel(uint32_t flags) {
  if (GraphicsCallFails(GraphicsCall::SetCooperativeLevel)) return false;
  coop_ = flags;
  return true;
}

bool DirectDraw::SetDisplayMode(int width, int height, int bitsPerPixel) {
  if (GraphicsCallFails(GraphicsCall::SetDisplayMode)) return false;
  if (width <= 0 || height <= 0 || bitsPerPixel != 16) return false;
  // SetCooperativeLevel must have stored the exclusive flag before a mode can be set.
  if (!(coop_ & kCoopExclusive)) return false;
  if (!EnterGameMode(width, height)) return false;
  // Recorded only after the mode was entered, so the destructor and RestoreDisplayMode leave it
  // only if it was set. CreatePrimarySurface takes its size from these fields.
  modeSet_ = true;
  modeW_ = width;
  modeH_ = height;
  return true;
}

bool DirectDraw::RestoreDisplayMode() {
  if (GraphicsCallFails(GraphicsCall::RestoreDisplayMode)) return false;
  if (modeSet_) LeaveGameMode();
  modeSet_ = false;
  return true;
}

Surface* DirectDraw::CreatePrimarySurface(int backBufferCount) {
  if (GraphicsCallFails(GraphicsCall::CreatePrimarySurface)) return nullptr;
  // Needs a display mode in force and exactly one back buffer.
  if (!modeSet_ || backBufferCount != 1) return nullptr;
  Surface* primary = Surface::Create(modeW_, modeH_, SurfaceKind::Primary, Format());
  if (!primary) return nullptr;
  // The creation reference passes to the primary surface, whose destructor drops it.
  primary->backBuffer_ = Surface::Create(modeW_, modeH_, SurfaceKind::BackBuffer, Format());
  if (!primary->backBuffer_) {
    // Destroys the half-built primary, since this is its only reference; the destructor skips the
    // null back buffer.
    primary->Release();
    return nullptr;
  }
  return primary;
}

Surface* DirectDraw::CreateSurface(int width, int height, SurfaceKind kind, SurfaceMemory, int zDepth) {
  // These kinds come only as a pair from CreatePrimarySurface, which ties them to the display
  // mode. The memory argument has no effect here.
  if (kind == SurfaceKind::Primary || kind == SurfaceKind::BackBuffer) return nullptr;
  if (kind == SurfaceKind::ZBuffer && GraphicsCallFails(GraphicsCall::CreateZBuffer)) return nullptr;
  return Surface::Create(width, height, kind, Format(), zDepth);
}

// A fixed 64 MiB that does not shrink as surfaces are created.
uint32_t DirectDraw::GetAvailableVidMem() const { return 64u * 1024u * 1024u; }

Direct3D* DirectDraw::QueryDirect3D() {
  if (GraphicsCallFails(GraphicsCall::QueryDirect3D)) return nullptr;
  return new Direct3D();
}

}  // namespace plat
