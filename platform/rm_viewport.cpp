/*
 * Projects a frame tree through a camera and draws it into the part of the device's target that
 * the viewport covers. Render fixes the projection and clip rectangle, then Visit walks the tree,
 * drawing meshes at once or queueing them with the user visuals. The queue runs next, and sorted
 * translucent faces come last. DrawMesh serves both mesh passes and fills the translucent list as
 * it goes. The work lists and the projection are members reused between renders, so a render must
 * not be started from within another on the same viewport.
 */
#include "platform/rm_viewport.h"

#include <algorithm>

#include "platform/detail/raster_pool.h"
#include "platform/rm_mesh.h"

namespace plat {

Viewport* Viewport::Create(ImDevice* device, Frame* camera, int x, int y, int width, int height) {
  // The device is stored without a reference, while the camera gets one that the destructor
  // releases.
  if (!device || !camera || width <= 0 || height <= 0 || x < 0 || y < 0) return nullptr;
  Viewport* v = new Viewport();
  v->device_ = device;
  camera->AddRef();
  v->camera_ = camera;
  v->x_ = x;
  v->y_ = y;
  v->width_ = width;
  v->height_ = height;
  return v;
}

Viewport::~Viewport() {
  if (camera_) camera_->Release();
}

bool Viewport::SetField(float field) {
  // Written as a negated comparison so that NaN is refused as well as zero and negatives.
  if (!(field > 0)) return false;
  field_ = field;
  return true;
}

bool Viewport::SetFront(float front) {
  // The two setters keep 0 < front < back, so back - front is never zero in Transform. Order
  // matters when moving both planes: from the defaults 1 and 100, reaching 200 and 500 takes
  // SetBack first.
  if (!(front > 0) || !(front < back_)) return false;
  front_ = front;
  return true;
}

bool Viewport::SetBack(float back) {
  if (!(back > front_)) return false;
  back_ = back;
  return true;
}

bool Viewport::SetCamera(Frame* camera) {
  if (!camera) return false;
  // Adding before releasing keeps the camera alive when the same one is set again.
  camera->AddRef();
  if (camera_) camera_->Release();
  camera_ = camera;
  return true;
}

Projection Viewport::MakeProjection() const {
  Projection p;
  if (camera_) {
    Mat4 inv;
    // If the camera's matrix cannot be inverted, the view stays as Projection initialises it.
    if (InverseAffine(camera_->WorldMatrix(), &inv)) p.view = inv;
  }
  // Pixels per unit of x/z, taken from the larger side. A 640 by 480 viewport with field 0.5 gives
  // 320 / 0.5 = 640, so a point with x/z = 0.5 lands 320 pixels from the centre, on the right
  // edge.
  p.scale = static_cast<float>(std::max(width_, height_)) * 0.5f / field_;
  p.centreX = x_ + width_ * 0.5f;
  p.centreY = y_ + height_ * 0.5f;
  p.front = front_;
  p.back = back_;
  p.x = x_;
  p.y = y_;
  p.width = width_;
  p.height = height_;
  return p;
}

bool Viewport::Clear() {
  const RenderTarget& t = device_->Target();
  // Without a colour buffer nothing is cleared, the depth buffer included.
  if (!t.color) return false;
  FillDepth(t, x_, y_, x_ + width_, y_ + height_, 0xFFFF);
  uint32_t bg = camera_ ? camera_->Root()->GetSceneBackground() : 0xFF000000u;
  FillColor(t, x_, y_, x_ + width_, y_ + height_, PackRgb565((bg >> 16) & 255, (bg >> 8) & 255, bg & 255));
  return true;
}

bool Viewport::Transform(Vec3 world, RasterVertex* out) const {
  if (!out) return false;
  Projection p = MakeProjection();
  CamVertex c{TransformPoint(world, p.view), 0, 0, 0, 0, 0, 0};
  // Rejects points in or behind the camera plane before the division by z. The front and back
  // planes are not tested: depth is 0 at front and 1 at back, and falls outside that range for
  // points beyond them.
  if (!(c.p.z > 0)) return false;
  float rz = 1.0f / c.p.z;
  *out = {p.centreX + c.p.x * rz * p.scale,
          p.centreY - c.p.y * rz * p.scale,
          p.back / (p.back - p.front) * (1.0f - p.front * rz),
          rz,
          0,
          0,
          0,
          0,
          0,
          0};
  return true;
}

bool Viewport::Render(Frame* root) {
  if (!root || !camera_ || !device_->Target().color) return false;
  proj_ = MakeProjection();
  clipTarget_ = device_->Target();
  // Narrows the device's own clip rectangle to the viewport, so drawing stays within both.
  clipTarget_.clipX0 = std::max(clipTarget_.clipX0, x_);
  clipTarget_.clipY0 = std::max(clipTarget_.clipY0, y_);
  clipTarget_.clipX1 = std::min(clipTarget_.clipX1, x_ + width_);
  clipTarget_.clipY1 = std::min(clipTarget_.clipY1, y_ + height_);
  visuals_.clear();
  translucent_.clear();
  translucentVerts_.clear();
  // The whole render is one batch: drawn across the pool's threads when it ends.
  BeginRasterBatch();

  Visit(root, Mat4::Identity());

  // User visuals draw through the device, so it needs this projection before their callbacks run.
  device_->SetProjection(proj_);
  for (Pending& p : visuals_) {
    if (p.visual->VisualKind() == Visual::Kind::Mesh) {
      DrawMesh(static_cast<const Mesh*>(p.visual), p.world, true);
      continue;
    }
    auto* uv = static_cast<UserVisual*>(p.visual);
    device_->SetWorld(p.world);
    if (uv->Call(UserVisualReason::CanSee, device_, this)) uv->Call(UserVisualReason::Render, device_, this);
  }
  // Visit took these references so that a callback that detaches a visual from its frame cannot
  // destroy it while it is still queued.
  for (Pending& p : visuals_) p.visual->Release();
  visuals_.clear();

  // Farthest first, so nearer faces blend over farther ones. The stable sort keeps faces of equal
  // depth in the order they were queued.
  std::stable_sort(translucent_.begin(), translucent_.end(),
                   [](const Translucent& a, const Translucent& b) { return a.depth > b.depth; });
  for (const Translucent& t : translucent_) {
    const RasterVertex* v = &translucentVerts_[t.first];
    for (int k = 1; k + 1 < t.count; ++k) DrawTriangle(clipTarget_, t.state, v[0], v[k], v[k + 1]);
  }
  translucent_.clear();
  EndRasterBatch();
  return true;
}

void Viewport::Visit(Frame* f, const Mat4& parentWorld) {
  // The local matrix comes first in the product, so a point is moved by its own frame before its
  // parents.
  Mat4 world = f->GetLocalMatrix() * parentWorld;
  for (Visual* v : f->GetVisuals()) {
    // A mesh is drawn at once until something has been queued. After that, if meshes inherit
    // visual state, it must wait its turn to see the state left by the visuals before it.
    if (v->VisualKind() == Visual::Kind::Mesh && (visuals_.empty() || !device_->scene.meshesInheritVisualState)) {
      DrawMesh(static_cast<const Mesh*>(v), world, false);
    } else {
      v->AddRef();
      visuals_.push_back({v, world});
    }
  }
  for (Frame* c : f->GetChildren()) Visit(c, world);
}

namespace {
float Clamp255(float v) { return v < 0 ? 0 : (v > 1 ? 255.0f : v * 255.0f); }
}  // namespace

void Viewport::DrawMesh(const Mesh* mesh, const Mat4& world, bool inheritState) {
  Mat4 wv = world * proj_.view;
  // Whole-mesh rejection by its bounding sphere against the view volume.
  Vec3 centre;
  float radius;
  mesh->Bounds(&centre, &radius);
  if (radius < 0) return;
  {
    Vec3 c = TransformPoint(centre, wv);
    // The longest matrix row is the largest axis scale, so radius 3 under a scale of 2 is tested
    // as 6.
    float s = std::max({Length(wv.Row(0)), Length(wv.Row(1)), Length(wv.Row(2))});
    float r = radius * s;
    if (c.z + r < proj_.front || c.z - r > proj_.back) return;
    float tx = (proj_.width * 0.5f) / proj_.scale, ty = (proj_.height * 0.5f) / proj_.scale;
    // These factors make the side plane normals unit length, so the left sides below are true
    // distances. With tx = 0.5, a centre at x = 10, z = 10 lies (10 - 5) * 0.894 = 4.47 outside,
    // and the mesh is skipped if r is smaller.
    float nx = 1.0f / std::sqrt(1 + tx * tx), ny = 1.0f / std::sqrt(1 + ty * ty);
    if ((c.x - tx * c.z) * nx > r || (-c.x - tx * c.z) * nx > r) return;
    if ((c.y - ty * c.z) * ny > r || (-c.y - ty * c.z) * ny > r) return;
  }
  const SceneSettings& scene = device_->scene;
  for (const Face* face : mesh->Faces()) {
    const auto& verts = face->Vertices();
    int n = static_cast<int>(verts.size());
    const Material* m = face->PeekMaterial();
    float r = 0, g = 0, b = 0;
    if (m) {
      r = Clamp255(m->emissive.r);
      g = Clamp255(m->emissive.g);
      b = Clamp255(m->emissive.b);
    }
    // Only the alpha of the face colour is used; red, green and blue come from the material's
    // emissive colour, or are black without a material.
    float a = float(face->GetColor() >> 24);
    cam_.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) cam_[i] = {TransformPoint(verts[i].pos, wv), verts[i].u, verts[i].v, r, g, b, a};
    projected_.resize(static_cast<size_t>(n) + 2);
    int pn = ClipAndProject(proj_, cam_.data(), n, projected_.data());
    if (pn < 3) continue;
    // Front faces run clockwise on screen; the others are culled.
    float area = 0;
    // Twice the signed area, as a fan around vertex 0. With y pointing down, (0,0), (10,0), (0,10)
    // gives 100 and is clockwise, so it is kept. Zero area is dropped too.
    for (int i = 0; i < pn; ++i) {
      const RasterVertex& p = projected_[i];
      const RasterVertex& q = projected_[(i + 1) % pn];
      area += (p.x - projected_[0].x) * (q.y - projected_[0].y) - (q.x - projected_[0].x) * (p.y - projected_[0].y);
    }
    if (!(area > 0)) continue;
    RasterState st;
    Texture* tex = face->GetTexture();
    st.texture = tex ? &tex->Data() : nullptr;
    st.linear = scene.linearTextures;
    st.perspective = mesh->GetPerspective();
    bool translucent = a < 255 && scene.blendedTransparency;
    // Translucent faces skip the device state and use the fixed blend below.
    if (inheritState && !translucent) {
      st.zTest = device_->GetRenderState(RenderState::ZEnable) != 0;
      st.zWrite = st.zTest && device_->GetRenderState(RenderState::ZWriteEnable) != 0;
      st.blend = device_->GetRenderState(RenderState::AlphaBlendEnable) != 0;
      st.src = static_cast<BlendFactor>(device_->GetRenderState(RenderState::SrcBlend));
      st.dst = static_cast<BlendFactor>(device_->GetRenderState(RenderState::DestBlend));
    }
    if (translucent) {
      st.blend = true;
      st.src = BlendFactor::SrcAlpha;
      st.dst = BlendFactor::InvSrcAlpha;
      // Without a depth write, a translucent face does not hide what is drawn behind it later.
      st.zWrite = false;
    }
    if (translucent && scene.sortedTransparency) {
      float depth = 0;
      // Averages camera z over the vertices before clipping: 4, 6 and 8 sort as 6.
      for (int i = 0; i < n; ++i) depth += cam_[i].p.z;
      depth /= static_cast<float>(n);
      translucent_.push_back({depth, st, static_cast<int>(translucentVerts_.size()), pn});
      // The vertices are copied because projected_ is overwritten by the next face. The entry
      // stores an index, which stays valid when this vector reallocates.
      translucentVerts_.insert(translucentVerts_.end(), projected_.begin(), projected_.begin() + pn);
      continue;
    }
    for (int k = 1; k + 1 < pn; ++k) DrawTriangle(clipTarget_, st, projected_[0], projected_[k], projected_[k + 1]);
  }
}

}  // namespace plat
