// The fast row paths against the plain per-pixel path, and batches drawn across the pool's
// workers against the same triangles drawn at once.
#include <gtest/gtest.h>

#include <cstdint>
#include <sys/wait.h>
#include <unistd.h>
#include <string>
#include <vector>

#include "platform/detail/raster.h"
#include "platform/detail/raster_pool.h"
#include "platform/rm_mesh.h"
#include "platform/surface.h"
#include "platform/testing.h"

using namespace plat;

namespace {

constexpr int kW = 160, kH = 120;

// A fixed seed gives the same sequence on each run, so the triangle number in a failure message is
// enough to reproduce it. Adding or removing a Next() call changes everything drawn after it.
struct Rng {
  uint32_t seed;
  uint32_t Next() {
    seed = seed * 1103515245u + 12345u;
    // Bits 8 to 23 of the state, so the result lies in 0 to 65535 and Unit() covers 0 to 1 with
    // both ends included.
    return (seed >> 8) & 0xFFFF;
  }
  float Unit() { return static_cast<float>(Next()) / 65535.0f; }
};

// state.texture may point into a Textures object, which therefore has to outlive the triangle.
struct Triangle {
  RasterState state;
  RasterVertex v[3];
};

// Owns the textures and releases them at the end. RandomTriangle hands out addresses of elements
// of views, so that vector must not grow once the constructor is done.
struct Textures {
  std::vector<Texture*> all;
  std::vector<TextureData> views;  // a few without RGB565 texels, to reach the 32-bit paths
  explicit Textures(Rng& rng) {
    auto make = [&](int w, int h, bool keyed) {
      std::vector<uint16_t> px(static_cast<size_t>(w) * h);
      for (uint16_t& p : px) p = static_cast<uint16_t>(rng.Next());
      // Random texels would seldom hit the key colour, so two texels of the first row are set to
      // it.
      if (keyed) px[0] = px[3] = 0x001F;
      all.push_back(Texture::Create(w, h, px.data(), w * 2, keyed, 0x001F));
    };
    make(16, 16, false);
    make(64, 32, false);
    make(8, 8, true);
    make(3, 5, false);
    for (Texture* t : all) views.push_back(t->Data());
    // A copy of the first view that shares its texture; clearing the RGB565 pointer in the copy
    // leaves the original view on the 16-bit path.
    TextureData narrow = all[0]->Data();
    narrow.texels565 = nullptr;
    views.push_back(narrow);
  }
  ~Textures() {
    for (Texture* t : all) t->Release();
  }
};

// Sizes from below a pixel to several screens, every blend, filter and depth mode, centres
// inside and just outside the clip.
Triangle RandomTriangle(Rng& rng, const Textures& tex) {
  static const float kSizes[] = {0.4f, 2.5f, 9, 40, 150, 700};
  Triangle t;
  RasterState& st = t.state;
  st.zTest = rng.Next() % 4 != 0;
  st.zWrite = rng.Next() & 1;
  // 0 turns blending off, 1 to 4 take a fixed pair, and 5 draws both factors at random from ten.
  // Value 4 is One and Zero with blending on, a plain copy that still goes through the blend code.
  const uint32_t blend = rng.Next() % 6;
  using F = BlendFactor;
  static const F kPairs[5][2] = {
      {F::One, F::Zero}, {F::SrcAlpha, F::InvSrcAlpha}, {F::One, F::One}, {F::Zero, F::SrcColor}, {F::One, F::Zero}};
  st.blend = blend != 0;
  if (blend < 5) {
    st.src = kPairs[blend][0];
    st.dst = kPairs[blend][1];
  } else {
    st.src = static_cast<F>(rng.Next() % 10);
    st.dst = static_cast<F>(rng.Next() % 10);
  }
  // One value more than there are views stands for no texture: with five views, k runs from 0 to 5
  // and 5 draws untextured.
  const uint32_t k = rng.Next() % (tex.views.size() + 1);
  st.texture = k == tex.views.size() ? nullptr : &tex.views[k];
  st.linear = rng.Next() & 1;
  st.perspective = rng.Next() % 4 != 0;
  const float size = kSizes[rng.Next() % 6];
  // With kW = 160 the centre lies between -20 and 180, so triangles also cross the clip edges or
  // miss the canvas.
  const float cx = rng.Unit() * (kW + 40) - 20, cy = rng.Unit() * (kH + 40) - 20;
  const uint32_t colour = rng.Next() % 3;  // white, one flat colour, or shaded
  const float fr = static_cast<float>(rng.Next() % 256), fg = static_cast<float>(rng.Next() % 256);
  // Now and then texel coordinates beyond the int range, where the conversions overflow.
  const uint32_t scale = rng.Next() % 16;
  // The coordinates reach half the scale in either direction: 3e10 gives up to 1.5e10, past the
  // int limit of about 2.1e9.
  const float uvScale = scale == 0 ? 3e10f : (scale < 3 ? 3000.0f : 4.0f);
  for (RasterVertex& p : t.v) {
    float r = 255, g = 255, b = 255, a = 255;
    if (colour == 1) {
      r = fr;
      g = fg;
      b = 90;
      a = 128;
    } else if (colour == 2) {
      // Red runs from -20 to 280, so interpolated values leave 0 to 255 at both ends and the
      // clamping is compared too.
      r = rng.Unit() * 300 - 20;
      g = rng.Unit() * 255;
      b = rng.Unit() * 255;
      a = rng.Unit() * 255;
    }
    // Depth runs from -0.1 to 1.1, beyond both ends of the range, while the fourth value stays
    // between 0.2 and 2.2 and so never reaches zero.
    p = {cx + (rng.Unit() - 0.5f) * size,
         cy + (rng.Unit() - 0.5f) * size,
         rng.Unit() * 1.2f - 0.1f,
         0.2f + rng.Unit() * 2,
         r,
         g,
         b,
         a,
         (rng.Unit() - 0.5f) * uvScale,
         (rng.Unit() - 0.5f) * uvScale};
  }
  return t;
}

// Starts with noise, so blending and depth tests meet many different stored values. Copying a
// Canvas gives an independent second buffer with the same contents.
struct Canvas {
  std::vector<uint16_t> color, depth;
  explicit Canvas(Rng& rng) : color(kW * kH), depth(kW * kH) {
    for (int i = 0; i < kW * kH; ++i) {
      color[i] = static_cast<uint16_t>(rng.Next());
      depth[i] = static_cast<uint16_t>(rng.Next() | 0x4000);
    }
  }
  // The target points into this canvas's vectors, so the canvas must stay alive and in place until
  // an open batch has ended. x1 and y1 are exclusive.
  RenderTarget Target(int x0 = 0, int y0 = 0, int x1 = kW, int y1 = kH) {
    return {color.data(), kW, depth.data(), kW, kW, kH, x0, y0, x1, y1};
  }
};

// "" when equal, else the first pixel that differs.
std::string FirstDifference(const Canvas& a, const Canvas& b) {
  // Pixels are stored row by row: index 325 is x = 325 % 160 = 5 and y = 325 / 160 = 2.
  for (int i = 0; i < kW * kH; ++i) {
    if (a.color[i] != b.color[i] || a.depth[i] != b.depth[i]) {
      return "pixel " + std::to_string(i % kW) + "," + std::to_string(i / kW) + ": colour " +
             std::to_string(a.color[i]) + " vs " + std::to_string(b.color[i]) + ", depth " +
             std::to_string(a.depth[i]) + " vs " + std::to_string(b.depth[i]);
    }
  }
  return "";
}

// The instruction set, reference path and worker count are process-wide settings. Resetting them
// after each test, a failed one included, keeps them from reaching the next.
class RasterPool : public ::testing::Test {
 protected:
  void TearDown() override {
    LimitRasterIsa(RasterIsa::Avx2Wide);
    SetRasterReferencePath(false);
    SetRasterThreads(-1);
    StopRasterPool();
  }
};

}  // namespace

TEST_F(RasterPool, FastRowsMatchTheReferencePath) {
  // Each instruction set up to the best the processor has.
  for (const RasterIsa isa : {RasterIsa::Sse2, RasterIsa::Avx2, RasterIsa::Avx2Wide}) {
    LimitRasterIsa(isa);
    // The limit is an upper bound, so a processor without this set reports a lesser one and the
    // round is skipped.
    if (RasterIsaUsed() != isa) continue;
    SCOPED_TRACE("instruction set " + std::to_string(static_cast<int>(isa)));
    Rng rng{2024};
    Textures tex(rng);
    // Both canvases start alike and keep what was drawn, so later triangles blend over earlier
    // ones. Comparing after each draw pins a difference to the triangle that caused it.
    Canvas fast(rng), ref = fast;
    SetRasterThreads(0);
    for (int i = 0; i < 4000; ++i) {
      const Triangle t = RandomTriangle(rng, tex);
      // Some draws clipped to an inner rectangle.
      const bool inner = i % 5 == 0;
      const RenderTarget ft = inner ? fast.Target(7, 5, 131, 97) : fast.Target();
      const RenderTarget rt = inner ? ref.Target(7, 5, 131, 97) : ref.Target();
      SetRasterReferencePath(false);
      DrawTriangle(ft, t.state, t.v[0], t.v[1], t.v[2]);
      SetRasterReferencePath(true);
      DrawTriangle(rt, t.state, t.v[0], t.v[1], t.v[2]);
      const std::string diff = FirstDifference(fast, ref);
      ASSERT_EQ(diff, "") << "triangle " << i;
    }
  }
}

// The same triangles, drawn at once and as one batch across 1, 2, 3 and 8 workers, give the
// same colour, depth and extents.
TEST_F(RasterPool, BatchesAcrossWorkersMatchDrawingAtOnce) {
  Rng rng{99};
  Textures tex(rng);
  std::vector<Triangle> tris;
  for (int i = 0; i < 1500; ++i) tris.push_back(RandomTriangle(rng, tex));
  const Canvas start(rng);

  Canvas once = start;
  // Sized up front, because the draws take addresses of single elements and a reallocation would
  // leave those dangling.
  std::vector<DrawExtent> onceExtents(tris.size());
  SetRasterThreads(0);
  for (size_t i = 0; i < tris.size(); ++i) {
    // One draw in three has a smaller clip, so a batch holds changing targets. The pooled loop
    // must use the same rule, or the pictures would differ for that reason alone.
    const RenderTarget t = i % 3 == 0 ? once.Target(3, 9, 150, 111) : once.Target();
    DrawTriangle(t, tris[i].state, tris[i].v[0], tris[i].v[1], tris[i].v[2], &onceExtents[i]);
  }
  for (int workers : {1, 2, 3, 8}) {
    SCOPED_TRACE("workers " + std::to_string(workers));
    SetRasterThreads(workers);
    Canvas pooled = start;
    std::vector<DrawExtent> extents(tris.size());
    BeginRasterBatch();
    ASSERT_TRUE(RasterBatchOpen());
    for (size_t i = 0; i < tris.size(); ++i) {
      const RenderTarget t = i % 3 == 0 ? pooled.Target(3, 9, 150, 111) : pooled.Target();
      DrawTriangle(t, tris[i].state, tris[i].v[0], tris[i].v[1], tris[i].v[2], &extents[i]);
    }
    EXPECT_EQ(FirstDifference(pooled, start), "") << "a batch draws nothing before it ends";
    EndRasterBatch();
    EXPECT_FALSE(RasterBatchOpen());
    EXPECT_EQ(RasterPoolThreadsRunning(), workers);
    EXPECT_EQ(FirstDifference(pooled, once), "");
    for (size_t i = 0; i < tris.size(); ++i) {
      ASSERT_EQ(extents[i].minX, onceExtents[i].minX) << "triangle " << i;
      ASSERT_EQ(extents[i].minY, onceExtents[i].minY) << "triangle " << i;
      ASSERT_EQ(extents[i].maxX, onceExtents[i].maxX) << "triangle " << i;
      ASSERT_EQ(extents[i].maxY, onceExtents[i].maxY) << "triangle " << i;
    }
  }
}

TEST_F(RasterPool, EmptyBatchesAndOneFullScreenTriangle) {
  Rng rng{5};
  Textures tex(rng);
  const Canvas start(rng);
  SetRasterThreads(3);
  Canvas empty = start;
  BeginRasterBatch();
  EndRasterBatch();
  EXPECT_EQ(FirstDifference(empty, start), "");

  RasterState st;
  st.texture = &tex.views[1];
  st.linear = true;
  // The triangle reaches well past the canvas: at the far corner (160, 120) the edge sum is
  // 165/485 + 125/365, about 0.68, and anything below 1 is inside.
  const RasterVertex a{-5, -5, 0.3f, 1, 255, 255, 255, 255, 0, 0}, b{3 * kW, -5, 0.3f, 1, 255, 255, 255, 255, 3, 0},
      c{-5, 3 * kH, 0.3f, 1, 255, 255, 255, 255, 0, 3};
  Canvas once = start, pooled = start;
  SetRasterThreads(0);
  DrawTriangle(once.Target(), st, a, b, c);
  SetRasterThreads(3);
  BeginRasterBatch();
  DrawTriangle(pooled.Target(), st, a, b, c);
  EndRasterBatch();
  EXPECT_EQ(FirstDifference(pooled, once), "");
  // The bottom right pixel shows that the triangle was really drawn, since two equally empty
  // canvases would also compare equal. Depth 0.3 is stored as 19661.
  EXPECT_EQ(once.depth[kW * kH - 1], static_cast<uint16_t>(0.3f * 65535 + 0.5f));
}

// Batches nest (the outer end draws); a fill inside a batch first draws what was recorded.
TEST_F(RasterPool, NestedBatchesAndFillsKeepTheirOrder) {
  Rng rng{17};
  Textures tex(rng);
  RasterState st;
  // The canvas holds random depth, so the test is switched off to let the triangle cover the
  // pixels checked below.
  st.zTest = false;
  const RasterVertex a{0, 0, 0.5f, 1, 255, 0, 0, 255, 0, 0}, b{kW * 2, 0, 0.5f, 1, 255, 0, 0, 255, 0, 0},
      c{0, kH * 2, 0.5f, 1, 255, 0, 0, 255, 0, 0};
  Canvas cv(rng);
  SetRasterThreads(2);
  BeginRasterBatch();
  BeginRasterBatch();
  DrawTriangle(cv.Target(), st, a, b, c);
  EndRasterBatch();
  EXPECT_NE(cv.color[0], PackRgb565(255, 0, 0)) << "the inner end does not draw";
  // The fill covers x and y from 0 to 9, so pixel (50, 50) shows the triangle and pixel (0, 0)
  // shows which of the two came last.
  FillColor(cv.Target(), 0, 0, 10, 10, 0x1234);
  EXPECT_EQ(cv.color[kW * 50 + 50], PackRgb565(255, 0, 0)) << "the fill drew the recorded triangle first";
  EXPECT_EQ(cv.color[0], 0x1234);
  // Recorded after the fill, so the outer end has to paint over it again.
  DrawTriangle(cv.Target(), st, a, b, c);
  EndRasterBatch();
  EXPECT_EQ(cv.color[0], PackRgb565(255, 0, 0));
}

// The workers stop with the display object, as the game's graphics release ends.
TEST_F(RasterPool, WorkersStopWithTheDisplay) {
  // Counted before the display object is created, so the final check shows that its release left
  // nothing behind.
  const int live = LiveGraphicsObjects();
  DirectDraw* dd = DirectDraw::Create();
  ASSERT_NE(dd, nullptr);
  Rng rng{3};
  Canvas cv(rng);
  SetRasterThreads(4);
  RasterState st;
  const RasterVertex a{0, 0, 0.5f, 1, 9, 9, 9, 255, 0, 0}, b{50, 0, 0.5f, 1, 9, 9, 9, 255, 0, 0},
      c{0, 50, 0.5f, 1, 9, 9, 9, 255, 0, 0};
  BeginRasterBatch();
  DrawTriangle(cv.Target(), st, a, b, c);
  EndRasterBatch();
  EXPECT_EQ(RasterPoolThreadsRunning(), 4);
  dd->Release();
  EXPECT_EQ(RasterPoolThreadsRunning(), 0);
  EXPECT_EQ(LiveGraphicsObjects(), live);
}

// A child made by fork after the workers started draws with workers of its own.
TEST_F(RasterPool, AForkedChildStartsItsOwnWorkers) {
  Rng rng{11};
  Canvas cv(rng);
  RasterState st;
  const RasterVertex a{0, 0, 0.5f, 1, 9, 9, 9, 255, 0, 0}, b{kW * 2, 0, 0.5f, 1, 9, 9, 9, 255, 0, 0},
      c{0, kH * 2, 0.5f, 1, 9, 9, 9, 255, 0, 0};
  SetRasterThreads(3);
  BeginRasterBatch();
  DrawTriangle(cv.Target(), st, a, b, c);
  EndRasterBatch();
  ASSERT_EQ(RasterPoolThreadsRunning(), 3);
  // fork copies the memory but only the calling thread, so the child inherits the pool's records
  // without running workers.
  const pid_t pid = fork();
  if (pid == 0) {
    alarm(20);  // a hang ends the child
    Canvas child(rng);
    BeginRasterBatch();
    DrawTriangle(child.Target(), st, a, b, c);
    EndRasterBatch();
    // The last pixel is drawn late in row order and lies just inside the long edge: 159.5/320 +
    // 119.5/240 is about 0.996.
    const bool ok = RasterPoolThreadsRunning() == 3 && child.color[kW * kH - 1] == PackRgb565(9, 9, 9);
    StopRasterPool();
    // _exit skips the exit handlers and buffered test output copied from the parent, which must
    // not run or print twice.
    _exit(ok ? 0 : 1);
  }
  ASSERT_GT(pid, 0);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  // A child ended by the alarm did not exit normally, so WIFEXITED turns a hang into a failure
  // here.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
  EXPECT_EQ(RasterPoolThreadsRunning(), 3);
}

TEST_F(RasterPool, DefaultWorkersLeaveACoreAndStopAtEight) {
  SetRasterThreads(-1);
  EXPECT_EQ(RasterThreads(), DefaultRasterThreads());
  EXPECT_GE(DefaultRasterThreads(), 0);
  EXPECT_LE(DefaultRasterThreads(), 8);
}
