// Immediate-mode drawing on the software rasterizer: pre-transformed and untransformed
// triangle strips with render states that persist between draws, and the shared
// camera-space clip-and-project step of the scene renderer.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/math3d.h"
#include "platform/detail/raster.h"

namespace plat {

// Untransformed vertex: position, normal, texture coordinates (32 bytes).
struct Vertex {
  float x, y, z;
  float nx, ny, nz;
  float tu, tv;
};
static_assert(sizeof(Vertex) == 32);

// Pre-transformed vertex: screen pixels (x right, y down), z 0..1, 1/w, ARGB colour.
struct TLVertex {
  float sx, sy, sz, rhw;
  uint32_t color, specular;
  float tu, tv;
};
static_assert(sizeof(TLVertex) == 32);

enum class RenderState {
  ZEnable,
  ZWriteEnable,
  AlphaBlendEnable,
  TexturePerspective,
  SpecularEnable,
  CullMode,
  SrcBlend,   // a BlendFactor
  DestBlend,  // a BlendFactor
  TextureHandle,
  TextureFilter,  // 0 nearest, 1 linear
  Count,
};

// Which screen winding is culled: Ccw culls faces whose vertices run counter-clockwise.
enum class CullMode : uint32_t { None = 1, Cw = 2, Ccw = 3 };

// Camera-to-screen mapping of one viewport. tan(half view angle of the larger viewport side)
// equals the field, whatever the front plane.
struct Projection {
  Mat4 view;        // world to camera
  float scale = 1;  // pixels per unit of x/z
  float centreX = 0, centreY = 0;
  float front = 1, back = 100;
  int x = 0, y = 0, width = 0, height = 0;
};

// The extent of what the draws since the last reset touched.
using ClipStatus = DrawExtent;

// A camera-space vertex with colour (0..255) and texture coordinates.
struct CamVertex {
  Vec3 p;
  float u, v;
  float r, g, b, a;
};

// Clips a convex camera-space polygon at the front and back planes and projects it.
// out must hold n + 2 vertices; returns the vertex count left (0 when nothing is in front).
int ClipAndProject(const Projection& proj, const CamVertex* in, int n, RasterVertex* out);

struct SceneSettings {
  bool linearTextures = false;
  bool blendedTransparency = true;
  bool sortedTransparency = true;
  // Meshes met after a user visual draw at their place among the visuals with the blend and
  // depth-write states the visuals left; off: every mesh draws in the opaque pass.
  bool meshesInheritVisualState = true;
};

class ImDevice {
 public:
  ImDevice();

  void SetTarget(const RenderTarget& t) { target_ = t; }
  const RenderTarget& Target() const { return target_; }

  bool SetRenderState(RenderState s, uint32_t value);
  uint32_t GetRenderState(RenderState s) const { return states_[static_cast<int>(s)]; }
  // The lighting material for untransformed draws (a material handle; 0 = none).
  bool SetMaterialHandle(uint32_t handle) {
    material_ = handle;
    return true;
  }
  uint32_t GetMaterialHandle() const { return material_; }

  void SetWorld(const Mat4& m) { world_ = m; }
  const Mat4& GetWorld() const { return world_; }
  void SetProjection(const Projection& p) { proj_ = p; }
  const Projection& GetProjection() const { return proj_; }

  bool SetClipStatus(const ClipStatus& c) {
    clip_ = c;
    return true;
  }
  bool GetClipStatus(ClipStatus* out) const {
    if (!out) return false;
    *out = clip_;
    return true;
  }

  bool BeginScene() { return true; }
  bool EndScene() { return true; }

  // Triangles (i, i+1, i+2) of a strip; odd triangles count as reversed for culling.
  bool DrawTLStrip(const TLVertex* v, int count);
  // Transformed by world, view and projection, lit by the current material (emissive, as
  // the scene has no lights), clipped at the front and back planes.
  bool DrawStrip(const Vertex* v, int count);

  SceneSettings scene;

 private:
  RasterState CurrentRaster() const;
  void DrawTri(const RasterState& st, const RasterVertex& a, const RasterVertex& b, const RasterVertex& c, bool odd);

  RenderTarget target_;
  uint32_t states_[static_cast<int>(RenderState::Count)];
  uint32_t material_ = 0;
  Mat4 world_;
  Projection proj_;
  ClipStatus clip_;
  std::vector<CamVertex> cam_;
};

}  // namespace plat
