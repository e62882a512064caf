/*
 * Turns triangle strips into culled DrawTriangle calls on the current target. DrawStrip moves its
 * vertices to camera space, clips each triangle by depth and projects what is left, while
 * DrawTLStrip takes vertices already in screen space and skips those steps. Both read the render
 * states once per call through CurrentRaster and meet in DrawTri, which culls.
 */
#include "platform/im_draw.h"

#include <algorithm>

#include "platform/rm_mesh.h"

namespace plat {

namespace {
CamVertex Lerp(const CamVertex& a, const CamVertex& b, float t) {
  CamVertex r;
  r.p = a.p + (b.p - a.p) * t;
  r.u = a.u + (b.u - a.u) * t;
  r.v = a.v + (b.v - a.v) * t;
  r.r = a.r + (b.r - a.r) * t;
  r.g = a.g + (b.g - a.g) * t;
  r.b = a.b + (b.b - a.b) * t;
  r.a = a.a + (b.a - a.a) * t;
  return r;
}

// Keeps the part of the polygon where sign * (z - plane) >= 0.
int ClipPlane(const CamVertex* in, int n, CamVertex* out, float plane, float sign) {
  // Walks the edges in order, so the winding survives; in and out must be separate arrays.
  int m = 0;
  for (int i = 0; i < n; ++i) {
    const CamVertex& a = in[i];
    const CamVertex& b = in[(i + 1) % n];
    float da = sign * (a.p.z - plane), db = sign * (b.p.z - plane);
    if (da >= 0) out[m++] = a;
    // The signs differ here, so the divisor is never zero. With plane 1, sign 1 and depths 0.5 and
    // 3, da is -0.5, db is 2 and t is 0.2, which lands on depth 1.
    if ((da >= 0) != (db >= 0)) out[m++] = Lerp(a, b, da / (da - db));
  }
  return m;
}

float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
}  // namespace

// Returns the number of projected vertices, 0 when nothing is visible. For a convex polygon out
// needs room for n + 2, and proj.front must be above zero because each depth is divided by.
int ClipAndProject(const Projection& proj, const CamVertex* in, int n, RasterVertex* out) {
  if (n < 3) return 0;
  bool inside = true, allFront = true, allBack = true;
  for (int i = 0; i < n; ++i) {
    float z = in[i].p.z;
    if (!(z >= proj.front && z <= proj.back)) inside = false;
    if (!(z < proj.front)) allFront = false;
    if (!(z > proj.back)) allBack = false;
  }
  if (allFront || allBack) return 0;
  const CamVertex* src = in;
  CamVertex bufA[16], bufB[16];
  std::vector<CamVertex> big;
  if (!inside) {
    // A convex polygon gains at most one vertex per plane, so 12 become at most 14 and fit the
    // 16-entry buffers.
    if (n > 12) {
      big.resize(static_cast<size_t>(n) * 2 + 4);
      int m = ClipPlane(in, n, big.data(), proj.front, 1.0f);
      std::vector<CamVertex> tmp(static_cast<size_t>(m) + 2);
      m = ClipPlane(big.data(), m, tmp.data(), proj.back, -1.0f);
      // tmp ends with this block, so the result goes back to big, which src can still point into
      // below.
      big.assign(tmp.begin(), tmp.begin() + m);
      src = big.data();
      n = m;
    } else {
      int m = ClipPlane(in, n, bufA, proj.front, 1.0f);
      m = ClipPlane(bufA, m, bufB, proj.back, -1.0f);
      src = bufB;
      n = m;
    }
    if (n < 3) return 0;
  }
  // Maps front to depth 0 and back to 1: with front 1 and back 5, zs is 1.25 and a z of 2 gives
  // 0.625.
  float zs = proj.back / (proj.back - proj.front);
  for (int i = 0; i < n; ++i) {
    const CamVertex& c = src[i];
    float rz = 1.0f / c.p.z;
    RasterVertex& o = out[i];
    o.x = proj.centreX + c.p.x * rz * proj.scale;
    // Subtracted because camera y points up while screen y grows downwards.
    o.y = proj.centreY - c.p.y * rz * proj.scale;
    o.z = zs * (1.0f - proj.front * rz);
    o.rhw = rz;
    o.r = c.r;
    o.g = c.g;
    o.b = c.b;
    o.a = c.a;
    o.u = c.u;
    o.v = c.v;
  }
  return n;
}

ImDevice::ImDevice() {
  states_[int(RenderState::ZEnable)] = 1;
  states_[int(RenderState::ZWriteEnable)] = 1;
  states_[int(RenderState::AlphaBlendEnable)] = 0;
  states_[int(RenderState::TexturePerspective)] = 1;
  states_[int(RenderState::SpecularEnable)] = 0;
  states_[int(RenderState::CullMode)] = uint32_t(CullMode::Ccw);
  states_[int(RenderState::SrcBlend)] = uint32_t(BlendFactor::One);
  states_[int(RenderState::DestBlend)] = uint32_t(BlendFactor::Zero);
  states_[int(RenderState::TextureHandle)] = 0;
  states_[int(RenderState::TextureFilter)] = 0;
}

// A refused value leaves the old state in place. Blend factors and cull modes are checked here
// because the draw path casts them back to enums unchecked.
bool ImDevice::SetRenderState(RenderState s, uint32_t value) {
  int i = static_cast<int>(s);
  if (i < 0 || i >= static_cast<int>(RenderState::Count)) return false;
  if ((s == RenderState::SrcBlend || s == RenderState::DestBlend) && value > uint32_t(BlendFactor::InvDestColor))
    return false;
  if (s == RenderState::CullMode && (value < 1 || value > 3)) return false;
  states_[i] = value;
  return true;
}

RasterState ImDevice::CurrentRaster() const {
  RasterState st;
  st.zTest = GetRenderState(RenderState::ZEnable) != 0;
  // Turning ZEnable off stops depth writes too, whatever ZWriteEnable holds.
  st.zWrite = st.zTest && GetRenderState(RenderState::ZWriteEnable) != 0;
  st.blend = GetRenderState(RenderState::AlphaBlendEnable) != 0;
  st.src = static_cast<BlendFactor>(GetRenderState(RenderState::SrcBlend));
  st.dst = static_cast<BlendFactor>(GetRenderState(RenderState::DestBlend));
  Texture* t = Texture::FromHandle(GetRenderState(RenderState::TextureHandle));
  // Borrowed, not copied: the texture must stay alive while this state is in use.
  st.texture = t ? &t->Data() : nullptr;
  st.linear = GetRenderState(RenderState::TextureFilter) != 0;
  st.perspective = GetRenderState(RenderState::TexturePerspective) != 0;
  return st;
}

void ImDevice::DrawTri(const RasterState& st, const RasterVertex& a, const RasterVertex& b, const RasterVertex& c,
                       bool odd) {
  float area = ScreenArea(a, b, c);
  // Every second triangle of a strip winds the other way, so its area is negated before the test:
  // an odd one with area -8 counts as 8 and passes Ccw culling.
  if (odd) area = -area;
  auto cull = static_cast<CullMode>(GetRenderState(RenderState::CullMode));
  if (cull == CullMode::Ccw && area < 0) return;
  if (cull == CullMode::Cw && area > 0) return;
  DrawTriangle(target_, st, a, b, c, &clip_);
}

bool ImDevice::DrawTLStrip(const TLVertex* v, int count) {
  if (!v || count < 3 || !target_.color) return false;
  RasterState st = CurrentRaster();
  auto toRaster = [](const TLVertex& t) {
    // The packed colour holds alpha in the top byte, then red, green and blue: 0x80FF4000 gives a
    // 128, r 255, g 64, b 0.
    return RasterVertex{t.sx,
                        t.sy,
                        t.sz,
                        t.rhw,
                        float((t.color >> 16) & 255),
                        float((t.color >> 8) & 255),
                        float(t.color & 255),
                        float(t.color >> 24),
                        t.tu,
                        t.tv};
  };
  for (int i = 0; i + 2 < count; ++i) DrawTri(st, toRaster(v[i]), toRaster(v[i + 1]), toRaster(v[i + 2]), i & 1);
  return true;
}

bool ImDevice::DrawStrip(const Vertex* v, int count) {
  if (!v || count < 3 || !target_.color) return false;
  RasterState st = CurrentRaster();
  Material* mat = Material::FromHandle(material_);
  // Without a material the strip is drawn with colour and alpha all zero.
  float r = 0, g = 0, b = 0, a = 0;
  if (mat) {
    r = Clamp01(mat->emissive.r) * 255.0f;
    g = Clamp01(mat->emissive.g) * 255.0f;
    b = Clamp01(mat->emissive.b) * 255.0f;
    a = Clamp01(mat->diffuse.a) * 255.0f;
  }
  Mat4 wv = world_ * proj_.view;
  // Each vertex is transformed once here, though up to three triangles share it.
  cam_.resize(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i)
    cam_[i] = {TransformPoint({v[i].x, v[i].y, v[i].z}, wv), v[i].tu, v[i].tv, r, g, b, a};
  // Three corners plus one for each of the two clip planes.
  RasterVertex poly[5];
  for (int i = 0; i + 2 < count; ++i) {
    CamVertex tri[3] = {cam_[i], cam_[i + 1], cam_[i + 2]};
    int n = ClipAndProject(proj_, tri, 3, poly);
    // Draws the clipped polygon as a fan around its first vertex, so five vertices give three
    // triangles. All pieces keep the parity of the strip triangle they came from.
    for (int k = 1; k + 1 < n; ++k) DrawTri(st, poly[0], poly[k], poly[k + 1], i & 1);
  }
  return true;
}

}  // namespace plat
