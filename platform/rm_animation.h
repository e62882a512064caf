// Animation sets: the keyed animations of a model file, bound at load time to the frame
// objects the file created, posed with SetTime in the file's own key-time units.
// Rotation keys (w, x, y, z) = (cos t/2, axis sin t/2) turn by t about the axis in the same
// sense as Frame::SetRotation (a positive turn about +y takes -z toward -x).
#pragma once
#include <vector>

#include "platform/math3d.h"
#include "platform/rm_frame.h"

namespace plat {

class AnimationSet : public Object {
 public:
  static AnimationSet* Create();
  // Builds the file's frames (names, transforms, meshes) under parent and binds its
  // animations to them. False (nothing added) for a missing, bad or truncated file.
  bool Load(const char* path, Frame* parent);
  // Poses every bound frame at time t: linear position and scale, spherical rotation,
  // clamped to the first and last keys.
  bool SetTime(float t);
  int AnimationCount() const { return static_cast<int>(anims_.size()); }

  struct VecKey {
    float time;
    Vec3 value;
  };
  struct RotKey {
    float time;
    Quat value;
  };
  struct MatKey {
    float time;
    Mat4 value;
  };
  struct Animation {
    Frame* frame = nullptr;  // held
    std::vector<RotKey> rotation;
    std::vector<VecKey> scale, position;
    std::vector<MatKey> matrix;
  };
  // Takes a reference to the frame.
  void AddAnimation(Animation a);

 private:
  AnimationSet() = default;
  ~AnimationSet() override;
  std::vector<Animation> anims_;
};

}  // namespace plat
