/*
 * Keeps the frame tree and converts positions, directions and rates between a reference frame, the
 * world and a frame's parent. Setters bring their input into parent space, going through the world
 * when the reference is neither the parent nor the frame itself, and store it in local_ or in the
 * rate fields that Move applies. WorldOf caches world matrices and their inverses, and Changed and
 * the link epoch tell it when to compute again. A parent holds a reference to each child, while
 * parent_ is a bare pointer that is cleared on detaching.
 */
#include "platform/rm_frame.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace plat {

namespace {
// Moves on every change of a frame that has children, on every parent link and on every frame's
// birth and death: a world matrix stays good while the epoch and its own frame's version hold.
uint64_t gLinkEpoch = 1;
}  // namespace

// A frame without children affects no world matrix but its own, so its version is enough; with
// children the epoch moves too, which outdates the cached entries of all frames, descendants
// included.
void Frame::Changed() {
  ++version_;
  if (!children_.empty()) ++gLinkEpoch;
}

// The result refers to a slot of a small per-thread cache. A later call for another frame that
// falls into the same slot overwrites it, so copy what is needed before asking for a second frame.
const Frame::World& Frame::WorldOf(const Frame* f) {
  struct Entry {
    const Frame* frame = nullptr;
    uint64_t epoch = 0, version = 0;
    World world{};
  };
  thread_local std::array<Entry, 8> cache;
  // The slot comes from the address: one ending in 0x1230 gives 0x123 = 291, and 291 % 8 = 3 when
  // only those digits are set.
  Entry& e = cache[(reinterpret_cast<uintptr_t>(f) >> 4) % cache.size()];
  if (e.frame != f || e.epoch != gLinkEpoch || e.version != f->version_) {
    e.frame = f;
    e.epoch = gLinkEpoch;
    e.version = f->version_;
    e.world.matrix = f->WorldMatrix();
    e.world.invertible = InverseAffine(e.world.matrix, &e.world.inverse);
  }
  return e.world;
}

UserVisual* UserVisual::Create(UserVisualCallback callback, void* arg) {
  // Call invokes the callback without a test, so a null one is refused here.
  if (!callback) return nullptr;
  return new UserVisual(callback, arg);
}

Frame* Frame::Create(Frame* parent) {
  Frame* f = new Frame();
  // A new frame can get the address of a dead one and starts at version 0, so without a new epoch
  // an old cache entry could match it.
  ++gLinkEpoch;
  if (parent) {
    f->AddRef();
    f->parent_ = parent;
    parent->children_.push_back(f);
  }
  return f;
}

Frame::~Frame() {
  ++gLinkEpoch;
  std::vector<DestroyHook> hooks;
  // The lists are swapped into locals before the loops, so a callback or a release that reaches
  // back into this frame can't disturb the iteration.
  hooks.swap(destroyHooks_);
  for (const DestroyHook& h : hooks) h.cb(this, h.arg);
  std::vector<Visual*> visuals;
  visuals.swap(visuals_);
  for (Visual* v : visuals) v->Release();
  std::vector<Frame*> children;
  children.swap(children_);
  for (Frame* c : children) {
    // A child that someone else still holds lives on as a root, so its link to this dying frame
    // has to go first.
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
  // The walk starts at this frame, so adding a frame to itself is refused as well.
  for (Frame* a = this; a; a = a->parent_)
    if (a == child) return false;  // would make a cycle
  // Taken before the old parent lets go, whose reference may be the last one. Adding a child to
  // its present parent again moves it to the end of the list.
  child->AddRef();
  if (Frame* old = child->parent_) {
    auto it = std::find(old->children_.begin(), old->children_.end(), child);
    if (it != old->children_.end()) old->children_.erase(it);
    child->parent_ = nullptr;
    child->Release();
  }
  child->parent_ = this;
  children_.push_back(child);
  ++gLinkEpoch;
  return true;
}

bool Frame::DeleteChild(Frame* child) {
  auto it = std::find(children_.begin(), children_.end(), child);
  if (!child || it == children_.end()) return false;
  children_.erase(it);
  // Unlinked before the release, which may delete the child; it isn't touched afterwards.
  child->parent_ = nullptr;
  child->Release();
  ++gLinkEpoch;
  return true;
}

bool Frame::AddVisual(Visual* visual) {
  if (!visual) return false;
  visual->AddRef();
  visuals_.push_back(visual);
  return true;
}

bool Frame::DeleteVisual(Visual* visual) {
  // A visual may be attached several times, each with its own reference; the first match goes.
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
  for (const Frame* p = parent_; p; p = p->parent_) m = m * p->local_;
  return m;
}

Vec3 Frame::WorldOrigin() const {
  float v[4] = {local_.m[3][0], local_.m[3][1], local_.m[3][2], local_.m[3][3]};
  for (const Frame* p = parent_; p; p = p->parent_) {
    const float(*b)[4] = p->local_.m;
    float r[4];
    // Row 3 of a product depends on row 3 of the left factor alone, so each ancestor costs 4 sums
    // instead of 16.
    for (int j = 0; j < 4; ++j) r[j] = v[0] * b[0][j] + v[1] * b[1][j] + v[2] * b[2][j] + v[3] * b[3][j];
    std::copy(r, r + 4, v);
  }
  return {v[0], v[1], v[2]};
}

// World point to the parent space (world itself for a root).
bool Frame::ToParentPoint(Vec3 world, Vec3* out) const {
  if (!parent_) {
    *out = world;
    return true;
  }
  const World& pw = WorldOf(parent_);
  if (!pw.invertible) return false;
  *out = TransformPoint(world, pw.inverse);
  return true;
}
bool Frame::ToParentVector(Vec3 world, Vec3* out) const {
  if (!parent_) {
    *out = world;
    return true;
  }
  const World& pw = WorldOf(parent_);
  if (!pw.invertible) return false;
  *out = TransformVector(world, pw.inverse);
  return true;
}

bool Frame::SetPosition(Frame* ref, float x, float y, float z) {
  Vec3 p;
  if (ref && ref == parent_) {
    p = {x, y, z};  // exact, and fine under a parent without an inverse (zero scale)
  } else if (ref == this) {
    // The point is given in the frame's own axes, so this moves it relative to where it is: an
    // unrotated frame at (5, 0, 0) given (0, 0, 1) goes to (5, 0, 1).
    p = TransformPoint({x, y, z}, local_);
  } else {
    Vec3 w = ref ? TransformPoint({x, y, z}, WorldOf(ref).matrix) : Vec3{x, y, z};
    if (!ToParentPoint(w, &p)) return false;
  }
  local_.m[3][0] = p.x;
  local_.m[3][1] = p.y;
  local_.m[3][2] = p.z;
  Changed();
  return true;
}

bool Frame::GetPosition(Frame* ref, Vec3* out) const {
  if (!out) return false;
  if (ref && ref == parent_) {
    *out = {local_.m[3][0], local_.m[3][1], local_.m[3][2]};
    return true;
  }
  const Vec3 origin = WorldOrigin();
  if (!ref) {
    *out = origin;
    return true;
  }
  const World& rw = WorldOf(ref);
  if (!rw.invertible) return false;
  *out = TransformPoint(origin, rw.inverse);
  return true;
}

namespace {
// Rows 0-2 of a * b by the same sums as operator*; row 3 is left as a's.
Mat4 MulTopRows(const Mat4& a, const Mat4& b) {
  Mat4 r = a;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 4; ++j)
      r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] + a.m[i][3] * b.m[3][j];
  return r;
}
}  // namespace

bool Frame::SetOrientation(Frame* ref, float dx, float dy, float dz, float ux, float uy, float uz) {
  // The axes are an orthonormal basis in ref's space (so they carry ref's scale, if any).
  Vec3 d{dx, dy, dz}, u{ux, uy, uz};
  Vec3 zAxis, yAxis;
  if (!Normalize(d, &zAxis)) return false;
  // Takes out the part of up that lies along z: dir (0, 0, 1) with up (0, 1, 1) leaves (0, 1, 0),
  // and the cross product then gives x = (1, 0, 0).
  if (!Normalize(u - zAxis * Dot(u, zAxis), &yAxis)) return false;
  Vec3 xAxis = Cross(yAxis, zAxis);
  Mat4 r;
  r.SetRow(0, xAxis);
  r.SetRow(1, yAxis);
  r.SetRow(2, zAxis);
  if (ref == this) {
    Mat4 own = local_;
    own.m[3][0] = own.m[3][1] = own.m[3][2] = 0;
    r = MulTopRows(r, own);
  } else if (ref != parent_) {
    if (ref) {
      Mat4 rw = WorldOf(ref).matrix;
      rw.m[3][0] = rw.m[3][1] = rw.m[3][2] = 0;
      r = MulTopRows(r, rw);
    }
    if (parent_) {
      const World& pw = WorldOf(parent_);
      // Local_ hasn't been written yet, so a failure leaves the frame as it was.
      if (!pw.invertible) return false;
      Mat4 inv = pw.inverse;
      inv.m[3][0] = inv.m[3][1] = inv.m[3][2] = 0;
      r = MulTopRows(r, inv);
    }
  }
  // Only rows 0-2 of r are kept.
  for (int i = 0; i < 3; ++i) local_.SetRow(i, r.Row(i));
  Changed();
  return true;
}

bool Frame::GetOrientation(Frame* ref, Vec3* dir, Vec3* up) const {
  Mat4 w = WorldMatrix();
  Vec3 z = w.Row(2), y = w.Row(1);
  if (ref) {
    const World& rw = WorldOf(ref);
    if (!rw.invertible) return false;
    z = TransformVector(z, rw.inverse);
    y = TransformVector(y, rw.inverse);
  }
  Vec3 nz = z, ny = y;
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
  // A target straight above or below, such as d = (0, 5, 0), is parallel to the up vector, and
  // SetOrientation refuses it.
  return SetOrientation(ref, d.x, d.y, d.z, 0, 1, 0);
}

bool Frame::RefToParentVector(Frame* ref, Vec3 v, Vec3* out) const {
  if (ref && ref == parent_) {
    *out = v;
    return true;
  }
  if (ref == this) {
    *out = TransformVector(v, local_);
    return true;
  }
  return ToParentVector(ref ? TransformVector(v, WorldOf(ref).matrix) : v, out);
}

bool Frame::SetRotation(Frame* ref, float ax, float ay, float az, float theta) {
  Vec3 a;
  // Converted once, here: if ref turns later, the stored axis doesn't follow it.
  if (!RefToParentVector(ref, {ax, ay, az}, &a)) return false;
  Vec3 n;
  // A zero axis stops a rotation already running and still returns false, whereas the failure
  // above leaves the old rate in place.
  if (!Normalize(a, &n)) {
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
  velocity_ = v;
  return true;
}

bool Frame::Move(float delta) {
  if (rotating_) {
    Mat4 r = Mat4::Rotation(rotAxis_, rotTheta_ * delta);
    // Row 3 is left out, so the frame turns about its own origin.
    for (int i = 0; i < 3; ++i) local_.SetRow(i, TransformVector(local_.Row(i), r));
    Changed();
  }
  if (velocity_.x != 0 || velocity_.y != 0 || velocity_.z != 0) {
    // The velocity is in parent coordinates, so the turn above doesn't bend its path; z velocity 2
    // with delta 0.5 adds 1 to z.
    local_.m[3][0] += velocity_.x * delta;
    local_.m[3][1] += velocity_.y * delta;
    local_.m[3][2] += velocity_.z * delta;
    Changed();
  }
  for (Frame* c : children_) c->Move(delta);
  return true;
}

// With row vectors, Before acts in the frame's own space and After in the parent's. For a frame at
// (5, 0, 0), a scale by 2 applied After moves it to (10, 0, 0); applied Before, it stays at 5 and
// only its contents grow.
void Frame::ApplyCombine(Combine c, const Mat4& m) {
  switch (c) {
    case Combine::Replace: local_ = m; break;
    case Combine::Before: local_ = m * local_; break;
    case Combine::After: local_ = local_ * m; break;
  }
  Changed();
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
  *world = TransformPoint(local, WorldOf(this).matrix);
  return true;
}

bool Frame::InverseTransform(Vec3 world, Vec3* local) const {
  if (!local) return false;
  const World& w = WorldOf(this);
  // A world matrix without an inverse, as after a zero scale, gives false and leaves the output
  // alone.
  if (!w.invertible) return false;
  *local = TransformPoint(world, w.inverse);
  return true;
}

}  // namespace plat
