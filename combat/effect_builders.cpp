/*
 * Gives the parts of a spawned effect slot their frames, strips and starting poses, for the
 * per-tick kind updates to move later. Every builder reaches BuildPart, directly or through
 * BuildParts, and works on the shared gEffectSlots, so the slot's partCount, frame and refFrame
 * must be set before one is called. Steps that change a part's texture coordinates, turn or scale
 * come after the build, because they act on what BuildPart has just stored. Most builders then
 * park the slot frame; BuildEffectQuads3 places it at the spawn offset instead. Code that spawns
 * an effect picks its builder by index in gEffectBuilders.
 */
#include "combat/effect_builders.h"

#include <algorithm>

#include "engine/effect_visual.h"
#include "engine/graph_root.h"
#include "engine/shapes.h"
#include "platform/rm_frame.h"

namespace {

constexpr int kBlendAdditive = 1;
constexpr int kBlendMultiply = 2;
constexpr int kSwordTexture = 12;

// One part: its frame under the slot frame, the scaled strip, and the axes of the reference
// frame as they are now.
void BuildPart(int slot, int j, const ShapeTemplate& shape, float size, int texture, int blend) {
  EffectSlot& s = gEffectSlots[slot];
  EffectPart& p = s.parts[j];
  p.frame = plat::Frame::Create(s.frame);
  AttachEffectVisual(p.frame, &p.visual, slot, j, shape.vertices, shape.count, size, texture, blend, true);
  // Facing (0, 0, 1) with up (0, 1, 0) in the reference frame gives the part that frame's own
  // axes; a part without a frame is left unturned.
  if (p.frame) p.frame->SetOrientation(s.refFrame, 0, 0, 1, 0, 1, 0);
}

void BuildParts(int slot, const ShapeTemplate& shape, float size, int texture, int blend) {
  for (int j = 0; j < gEffectSlots[slot].partCount; ++j) BuildPart(slot, j, shape, size, texture, blend);
}

void ParkSlot(int slot) {
  plat::Frame* f = gEffectSlots[slot].frame;
  // The slot frame is used without a null test, so it must exist. Parts keep their offsets from it
  // and are carried up with it.
  f->SetPosition(gSceneRoot, 0, kEffectParkHeight, 0);
  f->SetOrientation(gSceneRoot, 0, 0, 1, 0, 1, 0);
}

// Parts not started yet: life 0, parked above the slot frame, vec their parked world place.
void ParkParts(int slot) {
  // Call this after ParkSlot, since vec is read in scene coordinates. With the slot at height 100
  // and the part 100 above it, vec becomes (0, 200, 0).
  EffectSlot& s = gEffectSlots[slot];
  for (int j = 0; j < s.partCount; ++j) {
    EffectPart& p = s.parts[j];
    // The kinds that start parts one by one look for life 0, so it is set even for a part without
    // a frame.
    p.life = 0;
    if (!p.frame) continue;
    p.frame->SetPosition(s.frame, 0, kEffectParkHeight, 0);
    plat::Vec3 v;
    if (p.frame->GetPosition(gSceneRoot, &v)) {
      p.vec[0] = v.x;
      p.vec[1] = v.y;
      p.vec[2] = v.z;
    }
  }
}

// Texture coordinates of a 2 x 2 sheet's quarters, by part index mod 4, for the quad's
// vertices top right, bottom right, top left, bottom left.
struct Uv {
  float u, v;
};
// The quarters run upper left, lower right, upper right, lower left, so neighbouring parts differ
// in both halves of the sheet or in one.
constexpr auto kSheetQuarters = std::to_array<std::array<Uv, 4>>({
    {{{0, 0}, {0, 0.5f}, {0.5f, 0}, {0.5f, 0.5f}}},
    {{{0.5f, 0.5f}, {0.5f, 1}, {1, 0.5f}, {1, 1}}},
    {{{0.5f, 0}, {0.5f, 0.5f}, {1, 0}, {1, 0.5f}}},
    {{{0, 0.5f}, {0, 1}, {0.5f, 0.5f}, {0.5f, 1}}},
});
static_assert(kSheetQuarters.size() == 4);

// The coordinates stay 0.01 inside the texture's side and lower edges.
constexpr auto kMirroredShard = std::to_array<Uv>({{0.5f, 0.01f}, {0.01f, 0.99f}, {0.99f, 0.99f}});
static_assert(kMirroredShard.size() == 3);

template <size_t N>
void SetUv(EffectVisual& v, const std::array<Uv, N>& uv) {
  if (!v.vertices) return;
  // The shorter of strip and table decides: a strip with fewer vertices is not overrun, and
  // further vertices of a longer one keep their coordinates.
  const int n = std::min(v.count, static_cast<int>(N));
  for (int i = 0; i < n; ++i) {
    v.vertices[i].tu = uv[static_cast<size_t>(i)].u;
    v.vertices[i].tv = uv[static_cast<size_t>(i)].v;
  }
}

}  // namespace

void BuildEffectShadowQuads(int slot, float size, int texture) {
  // No ParkParts here: the quads stay where BuildPart left them under the slot frame, and life and
  // vec are not set.
  BuildParts(slot, kShapeFlatQuad, size, texture, kBlendMultiply);
  ParkSlot(slot);
}

void BuildEffectQuads(int slot, float size, int texture) {
  BuildParts(slot, kShapeFlatQuad, size, texture, kBlendAdditive);
  ParkSlot(slot);
  // The parts are parked as well as the slot, so placing the slot frame shows none of them until
  // each is placed itself.
  ParkParts(slot);
}

void BuildEffectQuads2(int slot, float size, int texture) {
  BuildParts(slot, kShapeQuad, size, texture, kBlendAdditive);
  ParkSlot(slot);
  ParkParts(slot);
}

void BuildEffectSheetQuads(int slot, float size, int texture) {
  EffectSlot& s = gEffectSlots[slot];
  BuildParts(slot, kShapeQuad, size, texture, kBlendAdditive);
  // Part 5, for example, takes quarter 5 % 4 = 1. ParkParts does not touch the coordinates.
  for (int j = 0; j < s.partCount; ++j) SetUv(s.parts[j].visual, kSheetQuarters[static_cast<size_t>(j % 4)]);
  ParkSlot(slot);
  ParkParts(slot);
}

void BuildEffectQuads3(int slot, float size, int texture) {
  EffectSlot& s = gEffectSlots[slot];
  BuildParts(slot, kShapeQuad, size, texture, kBlendAdditive);
  // The place is an offset from the reference frame but the axes are the scene's, so the effect
  // stands upright however the reference is turned.
  s.frame->SetPosition(s.refFrame, s.x, s.y, s.z);
  s.frame->SetOrientation(gSceneRoot, 0, 0, 1, 0, 1, 0);
  // Three quads facing the z, y and x axes. MENDED: only parts that exist are turned.
  struct Axes {
    float dx, dy, dz, ux, uy, uz;
  };
  // The second entry needs z as its up vector, because its facing direction is already y.
  static constexpr auto kPlanes = std::to_array<Axes>({{0, 0, 1, 0, 1, 0}, {0, 1, 0, 0, 0, 1}, {1, 0, 0, 0, 1, 0}});
  static_assert(kPlanes.size() == 3);
  for (int j = 0; j < std::min(s.partCount, 3); ++j) {
    const Axes& a = kPlanes[static_cast<size_t>(j)];
    if (s.parts[j].frame) s.parts[j].frame->SetOrientation(s.frame, a.dx, a.dy, a.dz, a.ux, a.uy, a.uz);
  }
}

void BuildEffectRings(int slot, float size, int texture) {
  EffectSlot& s = gEffectSlots[slot];
  BuildParts(slot, kShapeCone, size, texture, kBlendAdditive);
  ParkSlot(slot);
  // Three nested bands of one centre, the narrowest the tallest. KEPT: the scale replaces the
  // part's whole transform, its orientation with it. MENDED: only parts that exist.
  static constexpr auto kBands = std::to_array<plat::Vec3>({{0.7f, 1.0f, 0.7f}, {0.85f, 0.7f, 0.85f}, {1, 0.5f, 1}});
  static_assert(kBands.size() == 3);
  // With one part only the narrow, tall band is made; parts after the third keep the scale they
  // were built with.
  for (int j = 0; j < std::min(s.partCount, 3); ++j) {
    const plat::Vec3& k = kBands[static_cast<size_t>(j)];
    if (s.parts[j].frame) s.parts[j].frame->AddScale(plat::Combine::Replace, k.x, k.y, k.z);
  }
}

// The size and texture arguments are ignored and stand only to match EffectBuilder: the ribbon is
// built at scale 1 with its own texture.
void BuildEffectSwordRibbon(int slot, float, int) {
  BuildParts(slot, kShapeRibbon, 1.0f, kSwordTexture, kBlendAdditive);
  ParkSlot(slot);
}

void BuildEffectBoltRibbon(int slot, float size, int texture) {
  BuildParts(slot, kShapeBoltRibbon, size, texture, kBlendAdditive);
  ParkSlot(slot);
}

void BuildEffectShards(int slot, float size, int texture) {
  EffectSlot& s = gEffectSlots[slot];
  BuildParts(slot, kShapeShard, size, texture, kBlendAdditive);
  // Parts 0, 3, 6 and so on get the other coordinates; the two between keep those from the build.
  for (int j = 0; j < s.partCount; j += 3) SetUv(s.parts[j].visual, kMirroredShard);
  ParkSlot(slot);
}

void BuildEffectCrosses(int slot, float size, int texture) {
  EffectSlot& s = gEffectSlots[slot];
  // The division rounds down, so an odd count favours the second shape: of 5 parts, 0 and 1 are
  // kShapePrismA and 2 to 4 kShapePrismB. A single part is kShapePrismB.
  const int half = s.partCount / 2;
  for (int j = 0; j < half; ++j) BuildPart(slot, j, kShapePrismA, size, texture, kBlendAdditive);
  for (int j = half; j < s.partCount; ++j) BuildPart(slot, j, kShapePrismB, size, texture, kBlendAdditive);
  ParkSlot(slot);
}

// Spawn requests name builders by number, such as 5 for the rings of a pillar, so reordering the
// entries changes existing effects. A count other than kEffectBuilderCount does not compile.
const std::array<EffectBuilder, kEffectBuilderCount> gEffectBuilders = std::to_array<EffectBuilder>({
    BuildEffectShadowQuads,
    BuildEffectQuads,
    BuildEffectQuads2,
    BuildEffectSheetQuads,
    BuildEffectQuads3,
    BuildEffectRings,
    BuildEffectSwordRibbon,
    BuildEffectBoltRibbon,
    BuildEffectShards,
    BuildEffectCrosses,
});
