/*
 * Runs full-picture transitions on the working picture in slot 0, one step per call. The first
 * call of a run sets up the state and each call changes the pixels; the return is 1 while running
 * and 0 on the call that ends it. A cross-fade moves the whole picture toward a target, while the
 * band effects work on lines that spread up, down and sideways. Each effect has its own state, but
 * all draw into slot 0 and keep its saved copy in step with the surface. The pixel layout must
 * have been read by CheckPixelFormat beforehand.
 */
#include "engine/transitions.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "engine/pictures.h"
#include "platform/random.h"

namespace {
constexpr int kPicW = 320;
constexpr int kPicH = 240;
constexpr size_t kPicPixels = static_cast<size_t>(kPicW) * kPicH;

// One row of a band: start is inclusive and end exclusive, and the span widens only while active
// is nonzero.
struct LineState {
  int32_t active, start, end;
};

struct CrossFadeState {
  int32_t running = 0, counter = 0;
  std::array<int32_t, 3> steps{};
};

struct BandState {
  int32_t running = 0, counter = 0;
  std::array<int32_t, 3> steps{};
  int32_t top = 0, bottom = 0;
  std::array<LineState, kPicH> lines{};
};

CrossFadeState gCross;
BandState gBandOut;
BandState gBandIn;

// Turns steps counted in units of the narrowest channel into amounts that can be added to a masked
// pixel in place. In a 5-6-5 format the narrowest has 5 bits, so a green step of 1 becomes 2 to
// match its sixth bit, then 64 after the shift by 5. Red and blue thus fade at the same pace as
// green.
std::array<int32_t, 3> ChannelSteps(int r, int g, int b) {
  const int32_t m =
      static_cast<int32_t>(Min3(static_cast<uint32_t>(gPixelBits[0]), static_cast<uint32_t>(gPixelBits[1]),
                                static_cast<uint32_t>(gPixelBits[2])));
  const int s[3] = {r, g, b};
  std::array<int32_t, 3> out{};
  for (int c = 0; c < 3; ++c) out[c] = (s[c] << (gPixelBits[c] - m)) << gPixelShift[c];
  return out;
}

// A negative id cast to size_t becomes huge and fails the first test.
bool HasPicture(size_t slot) { return slot < kPictureSlotCount && gPictureSlots[slot].savedCopy.size() >= kPicPixels; }

// Slot 0's pixels while locked; null when the working picture cannot be used.
uint16_t* LockWorking() {
  PictureSlot& w = gPictureSlots[0];
  // The effects address pixels as y * 320 + x, so the width must match exactly; extra rows below
  // 240 are left alone.
  if (!w.surface || w.surface->Width() != kPicW || w.surface->Height() < kPicH) return nullptr;
  void* p = nullptr;
  int32_t pitch = 0;
  if (!w.surface->Lock(&p, &pitch) || pitch != kPicW * 2) return nullptr;
  // Sized here so that UnlockWorking can copy into it without a check.
  if (w.savedCopy.size() < kPicPixels) w.savedCopy.assign(kPicPixels, 0);
  return static_cast<uint16_t*>(p);
}

void UnlockWorking(uint16_t* px) {
  PictureSlot& w = gPictureSlots[0];
  // The saved copy is taken before Unlock, while the pixel pointer is still valid.
  std::memcpy(w.savedCopy.data(), px, kPicPixels * 2);
  w.surface->Unlock();
}

// Loads a slot's saved copy into the working picture.
void CopyIntoWorking(int source) {
  if (!HasPicture(static_cast<size_t>(source))) return;
  uint16_t* px = LockWorking();
  if (!px) return;
  std::memcpy(px, gPictureSlots[source].savedCopy.data(), kPicPixels * 2);
  UnlockWorking(px);
}

void FillWorking(uint16_t value) {
  uint16_t* px = LockWorking();
  if (!px) return;
  std::fill(px, px + kPicPixels, value);
  UnlockWorking(px);
}

// One channel moved toward a target by step, never past it.
inline int32_t Toward(int32_t cur, int32_t tgt, int32_t step) {
  if (cur < tgt) return std::min(cur + step, tgt);
  if (cur > tgt) return std::max(cur - step, tgt);
  return cur;
}

// Steps the band's lines; pixelFn(index, pixel) returns the new pixel.
template <typename PixelFn>
void BandStep(BandState& st, uint16_t* px, int left, int right, int dTop, int dLeft, int dBottom, int dRight,
              int randDiv, int forceFrame, PixelFn pixelFn) {
  ++st.counter;
  // The band grows by dTop and dBottom on each call, clipped to the picture, so more rows join as
  // it runs.
  st.top = std::max(st.top - dTop, 0);
  st.bottom = std::min(st.bottom + dBottom, kPicH);
  for (int y = st.top; y < st.bottom; ++y) {
    LineState& ln = st.lines[y];
    // From forceFrame on, each row in the band covers the full width, whatever the random draw
    // did.
    if (st.counter >= forceFrame) ln = {1, 0, kPicW};
    if (ln.active) {
      ln.end = std::min(ln.end + dRight, kPicW);
      ln.start = std::max(ln.start - dLeft, 0);
    } else {
      // A waiting row shows the starting span. Once drawn, with a chance of about one in randDiv,
      // it widens from the next call: left 150 with dLeft 10 becomes 140. A randDiv of 0 or less
      // leaves the widening to forceFrame.
      ln.start = left;
      ln.end = right;
      if (randDiv > 0 && plat::Random() % randDiv == 0) ln.active = 1;
    }
    // Without pixels the counter and rows still advance, so the effect ends at the same call.
    if (!px) continue;
    const int x1 = std::max(ln.start, 0), x2 = std::min(ln.end, kPicW);
    for (int x = x1; x < x2; ++x) {
      const size_t i = static_cast<size_t>(y) * kPicW + x;
      px[i] = pixelFn(i, px[i]);
    }
  }
}

void StartBand(BandState& st, int top, int bottom, int r, int g, int b) {
  st.running = 1;
  st.lines.fill({0, 0, 0});
  st.top = top;
  st.bottom = bottom;
  st.counter = 0;
  st.steps = ChannelSteps(r, g, b);
}
}  // namespace

uint32_t Min3(uint32_t a, uint32_t b, uint32_t c) {
  if (a <= b && a <= c) return a;
  if (b <= a && b <= c) return b;
  return c;
}

// Abandons runs in progress so that the next call of each effect starts afresh; the pictures are
// not changed.
void ResetTransitions() {
  gCross = {};
  gBandOut = {};
  gBandIn = {};
}

int CrossFadePicture(int target, int source, int step) {
  // The channel steps are fixed on the first call, but the end test below uses the step passed
  // each time, so callers should keep it constant through a run.
  if (!gCross.running) {
    gCross.running = 1;
    gCross.counter = 0;
    CopyIntoWorking(source);
    gCross.steps = ChannelSteps(step, step, step);
  }
  if (HasPicture(static_cast<size_t>(target))) {
    if (uint16_t* px = LockWorking()) {
      const uint16_t* tgt = gPictureSlots[target].savedCopy.data();
      for (size_t i = 0; i < kPicPixels; ++i) {
        int32_t out = 0;
        // Each result lies between two values of the same channel, so it stays inside its mask and
        // the sum cannot carry into a neighbour.
        for (int c = 0; c < 3; ++c) out += Toward(px[i] & gPixelMask[c], tgt[i] & gPixelMask[c], gCross.steps[c]);
        px[i] = static_cast<uint16_t>(out);
      }
      UnlockWorking(px);
    }
  }
  ++gCross.counter;
  // A step of 0 would never arrive; it ends at once.
  if (step <= 0 || gCross.counter > 32 / step) {
    // With step 4 the ninth call ends the run. A 5-bit channel is at most 31 levels away, so eight
    // moves of 4 have already arrived.
    gCross.running = 0;
    return 0;
  }
  return 1;
}

int BandFadeOut(int brighten, int source, int stepRed, int stepGreen, int stepBlue, int top, int left, int bottom,
                int right, int dTop, int dLeft, int dBottom, int dRight, int randDiv, int forceFrame) {
  BandState& st = gBandOut;
  if (!st.running) {
    st.running = 1;
    // Source 0 is the working picture itself, so the fade starts from what it already shows.
    if (source != 0) CopyIntoWorking(source);
    StartBand(st, top, bottom, stepRed, stepGreen, stepBlue);
  }
  uint16_t* px = LockWorking();
  BandStep(st, px, left, right, dTop, dLeft, dBottom, dRight, randDiv, forceFrame, [&](size_t, uint16_t p) {
    int32_t out = 0;
    for (int c = 0; c < 3; ++c) {
      const int32_t cur = p & gPixelMask[c];
      // Limited to the full mask or to 0, so a channel cannot spill into the next.
      out += brighten ? std::min(cur + st.steps[c], gPixelMask[c]) : std::max(cur - st.steps[c], 0);
    }
    return static_cast<uint16_t>(out);
  });
  if (px) UnlockWorking(px);
  // Leaves time after the rows are forced open for small steps to finish: with forceFrame 30 the
  // call numbered 91 returns 0.
  if (st.counter > forceFrame + 60) {
    st.running = 0;
    return 0;
  }
  return 1;
}

int BandFadeIn(int fromWhite, int target, int stepRed, int stepGreen, int stepBlue, int top, int left, int bottom,
               int right, int dTop, int dLeft, int dBottom, int dRight, int randDiv, int forceFrame) {
  BandState& st = gBandIn;
  if (!st.running) {
    st.running = 1;
    // Starts from plain white or black, except for target 0, which is the working picture and
    // would lose its own pixels.
    if (target != 0) FillWorking(fromWhite ? static_cast<uint16_t>(gPixelMask[0] | gPixelMask[1] | gPixelMask[2]) : 0);
    StartBand(st, top, bottom, stepRed, stepGreen, stepBlue);
  }
  uint16_t* px = LockWorking();
  const uint16_t* tgt = HasPicture(static_cast<size_t>(target)) ? gPictureSlots[target].savedCopy.data() : nullptr;
  // Without a target the pixel pointer is withheld, so the function below never reads through a
  // null tgt.
  BandStep(st, tgt ? px : nullptr, left, right, dTop, dLeft, dBottom, dRight, randDiv, forceFrame,
           [&](size_t i, uint16_t p) {
             int32_t out = 0;
             for (int c = 0; c < 3; ++c) {
               const int32_t cur = p & gPixelMask[c], t = tgt[i] & gPixelMask[c];
               // One-sided limits are enough because white is at or above the target in every
               // channel and black at or below it.
               out += fromWhite ? std::max(cur - st.steps[c], t) : std::min(cur + st.steps[c], t);
             }
             return static_cast<uint16_t>(out);
           });
  if (px) UnlockWorking(px);
  if (st.counter > forceFrame + 32) {
    st.running = 0;
    return 0;
  }
  return 1;
}
