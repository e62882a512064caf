// Scene-graph frames: a tree of reference-counted frames, each with a transform relative to
// its parent, visuals to draw, per-move rotation and velocity, and destroy callbacks.
// Left-handed, y up, row vectors: world = local * parent world. A frame faces its +z.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/math3d.h"
#include "platform/rm_fwd.h"
#include "platform/rm_object.h"

namespace plat {

class ImDevice;
class UserVisual;

// Anything a frame can show: meshes and user visuals.
class Visual : public Object {
 public:
  enum class Kind { Mesh, User };
  virtual Kind VisualKind() const = 0;
};

enum class UserVisualReason { CanSee, Render };
constexpr int kResultOk = 0;
constexpr int kResultFail = -1;

// Called while a viewport renders; for Render the device's world transform is the frame's.
using UserVisualCallback = int (*)(UserVisual* visual, void* arg, UserVisualReason reason, ImDevice* device,
                                   Viewport* viewport);

class UserVisual : public Visual {
 public:
  static UserVisual* Create(UserVisualCallback callback, void* arg);
  Kind VisualKind() const override { return Kind::User; }
  int Call(UserVisualReason reason, ImDevice* device, Viewport* viewport) {
    return callback_(this, arg_, reason, device, viewport);
  }

 private:
  UserVisual(UserVisualCallback cb, void* arg) : callback_(cb), arg_(arg) {}
  UserVisualCallback callback_;
  void* arg_;
};

enum class Combine { Replace, Before, After };

using FrameDestroyCallback = void (*)(Frame* frame, void* arg);

class Frame : public Object {
 public:
  // A new frame at the parent's origin with identity orientation; the caller owns one
  // reference and the parent (if any) holds another.
  static Frame* Create(Frame* parent);

  Frame* GetParent() const { return parent_; }
  // Children in attachment order (the draw order).
  const std::vector<Frame*>& GetChildren() const { return children_; }
  // Moves child here (appended last), keeping its local transform.
  bool AddChild(Frame* child);
  // Detaches a direct child; false (nothing changes) when it is not one.
  bool DeleteChild(Frame* child);

  bool AddVisual(Visual* visual);
  // Removes one attachment; false when the visual is not attached.
  bool DeleteVisual(Visual* visual);
  const std::vector<Visual*>& GetVisuals() const { return visuals_; }

  // Run once, in order of registration, when the frame is really destroyed.
  bool AddDestroyCallback(FrameDestroyCallback cb, void* arg);
  bool DeleteDestroyCallback(FrameDestroyCallback cb, void* arg);

  // A null reference means world (scene root) coordinates.
  bool SetPosition(Frame* ref, float x, float y, float z);
  bool GetPosition(Frame* ref, Vec3* out) const;
  // z axis = dir, y axis = up made orthogonal, both in ref's axes; keeps the position and
  // drops any scale. False and unchanged for a zero dir or dir parallel to up.
  bool SetOrientation(Frame* ref, float dx, float dy, float dz, float ux, float uy, float uz);
  bool GetOrientation(Frame* ref, Vec3* dir, Vec3* up) const;
  // Turns z toward the target's origin with ref's y as up (no roll); unchanged when degenerate.
  bool LookAt(Frame* target, Frame* ref);
  // A rotation rate (radians per unit of Move) about an axis given in ref's axes.
  bool SetRotation(Frame* ref, float ax, float ay, float az, float theta);
  bool SetVelocity(Frame* ref, float x, float y, float z);
  // Applies rotation rates and velocities to this frame and its whole subtree.
  bool Move(float delta);

  bool AddScale(Combine c, float sx, float sy, float sz);
  bool AddRotation(Combine c, float ax, float ay, float az, float theta);
  bool AddTranslation(Combine c, float x, float y, float z);
  bool AddTransform(Combine c, const Mat4& m);

  const Mat4& GetLocalMatrix() const { return local_; }
  void SetLocalMatrix(const Mat4& m) { local_ = m; }
  Mat4 WorldMatrix() const;
  // Local point to world, and world point to local.
  bool Transform(Vec3 local, Vec3* world) const;
  bool InverseTransform(Vec3 world, Vec3* local) const;

  void SetSceneBackground(uint32_t argb) { background_ = argb; }
  uint32_t GetSceneBackground() const { return background_; }

  // Builds a model file's frames and meshes (no animations) under this frame; false (nothing
  // added) for a missing, bad or truncated file.
  bool Load(const char* path);

  // The topmost ancestor (itself when it has no parent).
  Frame* Root();

 private:
  Frame() = default;
  ~Frame() override;
  bool RefToParentVector(Frame* ref, Vec3 v, Vec3* out) const;
  bool ToParentPoint(Vec3 world, Vec3* out) const;
  bool ToParentVector(Vec3 world, Vec3* out) const;
  void ApplyCombine(Combine c, const Mat4& m);
  // The world matrix's last row alone, by the same sums as WorldMatrix.
  Vec3 WorldOrigin() const;
  struct World {
    Mat4 matrix;
    Mat4 inverse;
    bool invertible;
  };
  // WorldMatrix and its inverse, kept while neither this frame nor any frame with children
  // changes (every effect part turning to the camera asks for the same few).
  static const World& WorldOf(const Frame* f);
  void Changed();

  Frame* parent_ = nullptr;
  std::vector<Frame*> children_;
  std::vector<Visual*> visuals_;
  struct DestroyHook {
    FrameDestroyCallback cb;
    void* arg;
  };
  std::vector<DestroyHook> destroyHooks_;
  Mat4 local_;
  bool rotating_ = false;
  Vec3 rotAxis_{0, 1, 0};  // in parent coordinates
  float rotTheta_ = 0;
  Vec3 velocity_{};  // in parent coordinates per unit of Move
  uint32_t background_ = 0xFF000000u;
  uint64_t version_ = 0;  // counts changes of local_
};

}  // namespace plat
