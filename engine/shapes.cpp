/*
 * Builds constant vertex tables for effect shapes at compile time and publishes them as templates
 * of two pointers and a count. Each position table is combined with u and v tables by
 * MakeVertices, so both pointers of a template describe the same points in the same order.
 * Vertices run in strip order, two to a rung for the longer shapes. Texture coordinates stay
 * between 0.02 and 0.98, just inside the texture's edges.
 */
#include "engine/shapes.h"

#include <array>
#include <cstddef>

namespace {

using plat::Vec3;
using plat::Vertex;

// All three tables share the length N, so a u or v table of another length does not compile.
template <size_t N>
constexpr std::array<Vertex, N> MakeVertices(const std::array<Vec3, N>& p, const std::array<float, N>& u,
                                             const std::array<float, N>& v) {
  std::array<Vertex, N> out{};
  for (size_t i = 0; i < N; ++i)
    out[i] = {p[i].x, p[i].y, p[i].z, kShapeNormal.x, kShapeNormal.y, kShapeNormal.z, u[i], v[i]};
  return out;
}

// Pairs with the corner order of both quads: the +x corners get u 0.98 and the -x corners 0.02,
// while v alternates within each pair.
constexpr std::array<float, 4> kQuadU{0.98f, 0.98f, 0.02f, 0.02f};
constexpr std::array<float, 4> kQuadV{0.02f, 0.98f, 0.02f, 0.98f};

constexpr std::array<Vec3, 4> kQuadPos{{{0.1f, 0.1f, 0}, {0.1f, -0.1f, 0}, {-0.1f, 0.1f, 0}, {-0.1f, -0.1f, 0}}};
constexpr auto kQuadVerts = MakeVertices(kQuadPos, kQuadU, kQuadV);

constexpr std::array<Vec3, 4> kFlatQuadPos{{{0.1f, 0, 0.1f}, {0.1f, 0, -0.1f}, {-0.1f, 0, 0.1f}, {-0.1f, 0, -0.1f}}};
constexpr auto kFlatQuadVerts = MakeVertices(kFlatQuadPos, kQuadU, kQuadV);

// The tip at y 0.2 takes the middle of the texture's top (0.5, 0.02). The two lower corners differ
// in height, -0.2 and -0.3, so the base is slanted.
constexpr std::array<Vec3, 3> kShardPos{{{0, 0.2f, 0}, {0.1f, -0.2f, 0}, {-0.1f, -0.3f, 0}}};
constexpr auto kShardVerts = MakeVertices(kShardPos, {0.5f, 0.98f, 0.02f}, {0.02f, 0.98f, 0.98f});

// Eleven rungs of width 1, spaced 0.5 apart in y. Rung k fills vertices 2k and 2k + 1, so k = 10
// writes 20 and 21 at y = 5, the last of the 22.
constexpr std::array<Vec3, 22> MakeRibbonPositions() {
  std::array<Vec3, 22> p{};
  for (int k = 0; k <= 10; ++k) {
    p[2 * k] = {-0.5f, 0.5f * static_cast<float>(k), 0};
    p[2 * k + 1] = {0.5f, 0.5f * static_cast<float>(k), 0};
  }
  return p;
}
constexpr std::array<Vec3, 22> kRibbonPos = MakeRibbonPositions();
// Per rung; written out as literals (1 - 0.1k computed in float would differ in low bits).
constexpr std::array<float, 11> kRibbonRungV{0.98f, 0.9f, 0.8f, 0.7f, 0.6f, 0.5f, 0.4f, 0.3f, 0.2f, 0.1f, 0.02f};
// Runs the texture's height back and forth: two rungs cover it once and the next two mirror it,
// five passes over the ribbon, so v has no jump between passes.
constexpr std::array<float, 11> kBoltRungV{0.98f, 0.5f, 0.02f, 0.5f, 0.98f, 0.5f, 0.02f, 0.5f, 0.98f, 0.5f, 0.02f};
// Both ends of a rung get the same v: rung 3 sets entries 6 and 7.
constexpr std::array<float, 22> RungsToVertices(const std::array<float, 11>& rung) {
  std::array<float, 22> v{};
  for (size_t k = 0; k < 11; ++k) v[2 * k] = v[2 * k + 1] = rung[k];
  return v;
}
// even, odd, even, odd, ...
template <size_t N>
constexpr std::array<float, N> Alternating(float even, float odd) {
  std::array<float, N> a{};
  for (size_t k = 0; k < N; ++k) a[k] = k % 2 ? odd : even;
  return a;
}
constexpr auto kRibbonVerts = MakeVertices(kRibbonPos, Alternating<22>(0.98f, 0.02f), RungsToVertices(kRibbonRungV));
constexpr auto kBoltRibbonVerts = MakeVertices(kRibbonPos, Alternating<22>(0.98f, 0.02f), RungsToVertices(kBoltRungV));

constexpr std::array<float, 8> kPrismU{0.98f, 0.98f, 0.02f, 0.02f, 0.98f, 0.98f, 0.02f, 0.02f};
constexpr std::array<float, 8> kPrismV{0.02f, 0.98f, 0.02f, 0.98f, 0.02f, 0.98f, 0.02f, 0.98f};
// Four upright pairs around a triangle. The last pair repeats the first to close the third side,
// and there are no end caps.
constexpr std::array<Vec3, 8> kPrismAPos{{{0, 0.5f, -0.5f},
                                          {0, 0, -0.5f},
                                          {-0.43f, 0.5f, 0.25f},
                                          {-0.43f, 0, 0.25f},
                                          {0.43f, 0.5f, 0.25f},
                                          {0.43f, 0, 0.25f},
                                          {0, 0.5f, -0.5f},
                                          {0, 0, -0.5f}}};
// Prism A with x and z negated, which is a half turn about the y axis.
constexpr std::array<Vec3, 8> kPrismBPos{{{0, 0.5f, 0.5f},
                                          {0, 0, 0.5f},
                                          {0.43f, 0.5f, -0.25f},
                                          {0.43f, 0, -0.25f},
                                          {-0.43f, 0.5f, -0.25f},
                                          {-0.43f, 0, -0.25f},
                                          {0, 0.5f, 0.5f},
                                          {0, 0, 0.5f}}};
constexpr auto kPrismAVerts = MakeVertices(kPrismAPos, kPrismU, kPrismV);
constexpr auto kPrismBVerts = MakeVertices(kPrismBPos, kPrismU, kPrismV);

// Rung directions from -30 degrees, 30 degrees per rung toward negative z; 0.86 as it stands.
constexpr std::array<float, 13> kConeCx{0.86f, 0.5f, 0, -0.5f, -0.86f, -1, -0.86f, -0.5f, 0, 0.5f, 0.86f, 1, 0.86f};
constexpr std::array<float, 13> kConeCz{-0.5f, -0.86f, -1, -0.86f, -0.5f, 0, 0.5f, 0.86f, 1, 0.86f, 0.5f, 0, -0.5f};
// Each direction gives an upper point at radius 1, y 1, and a lower one at radius 0.5, y 0. Rung 1
// becomes (0.5, 1, -0.86) and (0.25, 0, -0.43). Rung 12 repeats rung 0 to close the ring.
constexpr std::array<Vec3, 26> MakeConePositions() {
  std::array<Vec3, 26> p{};
  for (size_t k = 0; k < 13; ++k) {
    p[2 * k] = {kConeCx[k], 1, kConeCz[k]};
    p[2 * k + 1] = {0.5f * kConeCx[k], 0, 0.5f * kConeCz[k]};
  }
  return p;
}
// The four-rung cycle mirrors the texture three times around the ring. Rung 12 gets the same u as
// rung 0 (12 % 4 = 0), so the seam matches.
constexpr std::array<float, 26> ConeU() {
  constexpr float byRung[4] = {0.98f, 0.5f, 0.02f, 0.5f};
  std::array<float, 26> u{};
  for (size_t k = 0; k < 13; ++k) u[2 * k] = u[2 * k + 1] = byRung[k % 4];
  return u;
}
constexpr std::array<Vec3, 26> kConePos = MakeConePositions();
constexpr auto kConeVerts = MakeVertices(kConePos, ConeU(), Alternating<26>(0.02f, 0.98f));

}  // namespace

// The templates only point into the static tables above, which last for the whole program.
// Constant initialization makes them usable from other static initializers. A count must equal the
// length of its table.
constinit const ShapeTemplate kShapeQuad{kQuadPos.data(), kQuadVerts.data(), 4};
constinit const ShapeTemplate kShapeFlatQuad{kFlatQuadPos.data(), kFlatQuadVerts.data(), 4};
constinit const ShapeTemplate kShapeShard{kShardPos.data(), kShardVerts.data(), 3};
constinit const ShapeTemplate kShapeRibbon{kRibbonPos.data(), kRibbonVerts.data(), 22};
constinit const ShapeTemplate kShapeBoltRibbon{kRibbonPos.data(), kBoltRibbonVerts.data(), 22};
constinit const ShapeTemplate kShapePrismA{kPrismAPos.data(), kPrismAVerts.data(), 8};
constinit const ShapeTemplate kShapePrismB{kPrismBPos.data(), kPrismBVerts.data(), 8};
constinit const ShapeTemplate kShapeCone{kConePos.data(), kConeVerts.data(), 26};
