// The catalogue of shape templates that effect parts copy their strips from.
#pragma once
#include "platform/im_draw.h"
#include "platform/math3d.h"

struct ShapeTemplate {
  const plat::Vec3* positions;   // the position table
  const plat::Vertex* vertices;  // the same positions with the shared normal and own u, v
  int count;
};

inline constexpr plat::Vec3 kShapeNormal{0, 0, 1};

extern const ShapeTemplate kShapeQuad;
extern const ShapeTemplate kShapeFlatQuad;
extern const ShapeTemplate kShapeShard;
extern const ShapeTemplate kShapeRibbon;      // its position table also serves the lightning kinds
extern const ShapeTemplate kShapeBoltRibbon;  // shares the ribbon's position table
extern const ShapeTemplate kShapePrismA;
extern const ShapeTemplate kShapePrismB;
extern const ShapeTemplate kShapeCone;
