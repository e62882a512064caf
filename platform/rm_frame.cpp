/*
 * Keeps the scene tree's links and reference counts, converts positions and directions between
 * frames, and advances motion. A parent holds a reference on its children and visuals, while the
 * pointer back to the parent is not counted. Each frame stores only its transform relative to its
 * parent, and world matrices are worked out on demand by walking up the tree. Setters turn values
 * given in a reference frame into parent space once; Move later applies the stored rates without
 * that frame.
 */
#include "platform/rm_frame.h"

#include <algorithm>

namespace plat {

UserVisual* UserVisual::Create(UserVisualCallback callback, void* arg) {
  // Call invokes the callback without testing it, so a null one is refused here.
  if (!callback) return nullptr;
  return new UserVisual(callback, arg);
}

Frame* Frame::Create(Frame* parent) {
  Frame* f = new Frame();
  if (parent) {
    f->AddRef();
    f->parent_ = parent;
    parent->children_.push_back(f);
  }
  return f;
}

Frame::~Frame() {
  std::vector<DestroyHook> hooks;
  // Hooks run while visuals and children are still attached. Taking the list out first lets a
  // callback add or remove hooks without upsetting the loop.
  hooks.swap(destroyHooks_);
  for (const DestroyHook& h : hooks) h.cb(this, h.arg);
  std::vector<Visual*> visuals;
  visuals.swap(visuals_);
  for (Visual* v : visuals) v->Release();
  std::vector<Frame*> children;
  children.swap(children_);
  for (Frame* c : children) {
    // A child still referenced elsewhere outlives this frame and becomes a root.
    c->parent_ = nullptr;
    c->Release();
  }
}

Frame* Frame::Root() {
  Frame* f = this;
  while (f->parent_) f = f->parent_;
  return f;
}

bool Frame::AddChild(Frame* child) {
  if (!child) return false;
  for (Frame* a = this; a; a = a->parent_)
    if (a == child) return false;  // would make a cycle
  // Taken before the old parent lets go, since that Release could otherwise drop the last
  // reference. Adding a child to its present parent just moves it to the end.
  child->AddRef();
  if (Frame* old = child->parent_) {
    auto it = std::find(old->children_.begin(), old->children_.end(), child);
    if (it != old->children_.end()) old->children_.erase(it);
    child->parent_ = nullptr;
    child->Release();
  }
  child->parent_ = this;
  children_.push_back(child);
  return true;
}

bool Frame::DeleteChild(Frame* child) {
  auto it = std::find(children_.begin(), children_.end(), child);
  if (!child || it == children_.end()) return false;
  children_.erase(it);
  child->parent_ = nullptr;
  child->Release();
  return true;
}

bool Frame::AddVisual(Visual* visual) {
  if (!visual) return false;
  // Duplicates are not checked: a visual added twice is held twice and needs two DeleteVisual
  // calls.
  visual->AddRef();
  visuals_.push_back(visual);
  return true;
}

bool Frame::DeleteVisual(Visual* visual) {
  auto it = std::find(visuals_.begin(), visuals_.end(), visual);
  if (!visual || it == visuals_.end()) return false;
  visuals_.erase(it);
  visual->Release();
  return true;
}

bool Frame::AddDestroyCallback(FrameDestroyCallback cb, void* arg) {
  if (!cb) return false;
  destroyHooks_.push_back({cb, arg});
  return true;
}

bool Frame::DeleteDestroyCallback(FrameDestroyCallback cb, void* arg) {
  for (auto it = destroyHooks_.begin(); it != destroyHooks_.end(); ++it) {
    if (it->cb == cb && it->arg == arg) {
      destroyHooks_.erase(it);
      return true;
    }
  }
  return false;
}

Mat4 Frame::WorldMatrix() const {
  Mat4 m = local_;
  // With row vectors the nearest transform goes on the left. A frame at x = 1 under a root at x =
  // 10, neither turned nor scaled, ends up at x = 11.
  for (const Frame* p = parent_; p; p = p->parent_) m = m * p->local_;
  return m;
}

namespace {
// World point to the parent space of f (world itself for a root).
bool ToParentPoint(const Frame* parent, Vec3 world, Vec3* out) {
  if (!parent) {
    *out = world;
    return true;
  }
  Mat4 inv;
  if (!InverseAffine(parent->WorldMatrix(), &inv)) return false;
  *out = TransformPoint(world, inv);
  return true;
}
bool ToParentVector(const Frame* parent, Vec3 world, Vec3* out) {
  if (!parent) {
    *out = world;
    return true;
  }
  Mat4 inv;
  if (!InverseAffine(parent->WorldMatrix(), &inv)) return false;
  *out = TransformVector(world, inv);
  return true;
}
Vec3 RefVectorToWorld(const Frame* ref, Vec3 v) {
  return ref ? TransformVector(v, ref->WorldMatrix()) : v;
}
}  // namespace

bool Frame::SetPosition(Frame* ref, float x, float y, float z) {
  Vec3 p;
  if (ref && ref == parent_) {
    p = {x, y, z};  // exact, and fine under a parent without an inverse (zero scale)
  } else if (ref == this) {
    // Relative to where the frame stands now: at (5, 0, 0) and unturned, (0, 0, 1) moves it to (5,
    // 0, 1).
    p = TransformPoint({x, y, z}, local_);
  } else {
    Vec3 w = ref ? TransformPoint({x, y, z}, ref->WorldMatrix()) : Vec3{x, y, z};
    if (!ToParentPoint(parent_, w, &p)) return false;
  }
  local_.m[3][0] = p.x;
  local_.m[3][1] = p.y;
  local_.m[3][2] = p.z;
  return true;
}

bool Frame::GetPosition(Frame* ref, Vec3* out) const {
  if (!out) return false;
  if (ref && ref == parent_) {
    *out = {local_.m[3][0], local_.m[3][1], local_.m[3][2]};
    return true;
  }
  Mat4 w = WorldMatrix();
  Vec3 origin = {w.m[3][0], w.m[3][1], w.m[3][2]};
  if (!ref) {
    *out = origin;
    return true;
  }
  Mat4 inv;
  if (!InverseAffine(ref->WorldMatrix(), &inv)) return false;
  *out = TransformPoint(origin, inv);
  return true;
}

bool Frame::SetOrientation(Frame* ref, float dx, float dy, float dz, float ux, float uy, float uz) {
  // The axes are an orthonormal basis in ref's space (so they carry ref's scale, if any).
  Vec3 d{dx, dy, dz}, u{ux, uy, uz};
  Vec3 zAxis, yAxis;
  if (!Normalize(d, &zAxis)) return false;
  // Removes the part of up that lies along z. With dir (0, 0, 1) and up (0, 1, 1) the dot product
  // is 1, which leaves (0, 1, 0). Nothing is left when the two are parallel, hence the failure.
  if (!Normalize(u - zAxis * Dot(u, zAxis), &yAxis)) return false;
  Vec3 xAxis = Cross(yAxis, zAxis);
  Mat4 r;
  r.SetRow(0, xAxis);
  r.SetRow(1, yAxis);
  r.SetRow(2, zAxis);
  if (ref == this) {
    Mat4 own = local_;
    own.m[3][0] = own.m[3][1] = own.m[3][2] = 0;
    r = r * own;
  } else if (ref != parent_) {
    // Goes from ref's axes to world axes, then through the parent's inverse. local_ is written
    // only after every step that can fail.
    if (ref) {
      Mat4 rw = ref->WorldMatrix();
      rw.m[3][0] = rw.m[3][1] = rw.m[3][2] = 0;
      r = r * rw;
    }
    if (parent_) {
      Mat4 inv;
      if (!InverseAffine(parent_->WorldMatrix(), &inv)) return false;
      inv.m[3][0] = inv.m[3][1] = inv.m[3][2] = 0;
      r = r * inv;
    }
  }
  for (int i = 0; i < 3; ++i) local_.SetRow(i, r.Row(i));
  return true;
}

bool Frame::GetOrientation(Frame* ref, Vec3* dir, Vec3* up) const {
  Mat4 w = WorldMatrix();
  Vec3 z = w.Row(2), y = w.Row(1);
  if (ref) {
    Mat4 inv;
    if (!InverseAffine(ref->WorldMatrix(), &inv)) return false;
    z = TransformVector(z, inv);
    y = TransformVector(y, inv);
  }
  Vec3 nz = z, ny = y;
  // The result is ignored, so an axis without length, as under a zero scale, does not fail the
  // call.
  Normalize(z, &nz);
  Normalize(y, &ny);
  if (dir) *dir = nz;
  if (up) *up = ny;
  return true;
}

bool Frame::LookAt(Frame* target, Frame* ref) {
  if (!target) return false;
  Vec3 tp, own;
  if (!target->GetPosition(ref, &tp) || !GetPosition(ref, &own)) return false;
  Vec3 d = tp - own;
  // A target straight along ref's y axis makes dir parallel to up, so SetOrientation refuses it.
  return SetOrientation(ref, d.x, d.y, d.z, 0, 1, 0);
}

// Only the last case needs the parent's inverse, so rates given in parent or own axes work under a
// zero-scaled parent too.
bool Frame::RefToParentVector(Frame* ref, Vec3 v, Vec3* out) const {
  if (ref && ref == parent_) {
    *out = v;
    return true;
  }
  if (ref == this) {
    *out = TransformVector(v, local_);
    return true;
  }
  return ToParentVector(parent_, RefVectorToWorld(ref, v), out);
}

bool Frame::SetRotation(Frame* ref, float ax, float ay, float az, float theta) {
  Vec3 a;
  if (!RefToParentVector(ref, {ax, ay, az}, &a)) return false;
  Vec3 n;
  if (!Normalize(a, &n)) {
    // An axis without length stops any rotation already running, although the call reports false.
    rotating_ = false;
    rotTheta_ = 0;
    return false;
  }
  rotAxis_ = n;
  rotTheta_ = theta;
  rotating_ = theta != 0.0f;
  return true;
}

bool Frame::SetVelocity(Frame* ref, float x, float y, float z) {
  Vec3 v;
  if (!RefToParentVector(ref, {x, y, z}, &v)) return false;
  // Converted once, so a later turn of this frame or of ref does not bend the path.
  velocity_ = v;
  return true;
}

bool Frame::Move(float delta) {
  if (rotating_) {
    Mat4 r = Mat4::Rotation(rotAxis_, rotTheta_ * delta);
    // Only the three axis rows are turned. Row 3 holds the position, so the frame spins in place
    // instead of circling its parent's origin.
    for (int i = 0; i < 3; ++i) local_.SetRow(i, TransformVector(local_.Row(i), r));
  }
  if (velocity_.x != 0 || velocity_.y != 0 || velocity_.z != 0) {
    local_.m[3][0] += velocity_.x * delta;
    local_.m[3][1] += velocity_.y * delta;
    local_.m[3][2] += velocity_.z * delta;
  }
  for (Frame* c : children_) c->Move(delta);
  return true;
}

// Before applies m in the frame's own space, After in the parent's. For a frame at x = 10, scaling
// by 2 with Before leaves it at 10, while After moves it to 20.
void Frame::ApplyCombine(Combine c, const Mat4& m) {
  switch (c) {
    case Combine::Replace:
      local_ = m;
      break;
    case Combine::Before:
      local_ = m * local_;
      break;
    case Combine::After:
      local_ = local_ * m;
      break;
  }
}

bool Frame::AddScale(Combine c, float sx, float sy, float sz) {
  ApplyCombine(c, Mat4::Scale(sx, sy, sz));
  return true;
}

bool Frame::AddRotation(Combine c, float ax, float ay, float az, float theta) {
  Vec3 n;
  if (!Normalize({ax, ay, az}, &n)) return false;
  ApplyCombine(c, Mat4::Rotation(n, theta));
  return true;
}

bool Frame::AddTranslation(Combine c, float x, float y, float z) {
  ApplyCombine(c, Mat4::Translation(x, y, z));
  return true;
}

bool Frame::AddTransform(Combine c, const Mat4& m) {
  ApplyCombine(c, m);
  return true;
}

bool Frame::Transform(Vec3 local, Vec3* world) const {
  if (!world) return false;
  *world = TransformPoint(local, WorldMatrix());
  return true;
}

bool Frame::InverseTransform(Vec3 world, Vec3* local) const {
  if (!local) return false;
  Mat4 inv;
  if (!InverseAffine(WorldMatrix(), &inv)) return false;
  *local = TransformPoint(world, inv);
  return true;
}

}  // namespace plat
