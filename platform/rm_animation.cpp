/*
 * Holds keyed animations and poses their frames for a given time. AddAnimation takes a reference
 * to the frame and sorts the keys; SetTime relies on that order to find the two keys around the
 * time, blends them and writes the result to the frame's local matrix.
 */
#include "platform/rm_animation.h"

#include <algorithm>

namespace plat {

AnimationSet* AnimationSet::Create() { return new AnimationSet(); }

AnimationSet::~AnimationSet() {
  for (Animation& a : anims_)
    if (a.frame) a.frame->Release();
}

void AnimationSet::AddAnimation(Animation a) {
  if (!a.frame) return;
  a.frame->AddRef();
  auto byTime = [](const auto& x, const auto& y) { return x.time < y.time; };
  // Locate needs ascending times; the stable sort keeps keys of equal time in the order they were
  // given.
  std::stable_sort(a.rotation.begin(), a.rotation.end(), byTime);
  std::stable_sort(a.scale.begin(), a.scale.end(), byTime);
  std::stable_sort(a.position.begin(), a.position.end(), byTime);
  std::stable_sort(a.matrix.begin(), a.matrix.end(), byTime);
  anims_.push_back(std::move(a));
}

namespace {
// Index k and fraction f with t between keys k and k+1 (f 0 when clamped to an end).
template <typename K>
bool Locate(const std::vector<K>& keys, float t, size_t* k, float* f) {
  if (keys.empty()) return false;
  if (keys.size() == 1 || t <= keys.front().time) {
    *k = 0;
    *f = 0;
    return true;
  }
  if (t >= keys.back().time) {
    *k = keys.size() - 1;
    *f = 0;
    return true;
  }
  // Here t lies strictly between the first and last times, so the loop stops with a later key at i
  // + 1. Times 0, 10, 20 and t = 15 give k = 1 and f = 0.5.
  size_t i = 0;
  while (i + 1 < keys.size() && keys[i + 1].time <= t) ++i;
  *k = i;
  float span = keys[i + 1].time - keys[i].time;
  *f = span > 0 ? (t - keys[i].time) / span : 0;
  return true;
}

Vec3 VecAt(const std::vector<AnimationSet::VecKey>& keys, size_t k, float f) {
  if (f == 0 || k + 1 >= keys.size()) return keys[k].value;
  return keys[k].value + (keys[k + 1].value - keys[k].value) * f;
}
}  // namespace

bool AnimationSet::SetTime(float t) {
  for (Animation& a : anims_) {
    Mat4 local = a.frame->GetLocalMatrix();
    size_t k;
    float f;
    // Matrix keys replace the whole local matrix, so the frame's other tracks are ignored.
    if (Locate(a.matrix, t, &k, &f)) {
      Mat4 m = a.matrix[k].value;
      if (f != 0 && k + 1 < a.matrix.size())
        for (int i = 0; i < 4; ++i)
          for (int j = 0; j < 4; ++j) m.m[i][j] += (a.matrix[k + 1].value.m[i][j] - m.m[i][j]) * f;
      a.frame->SetLocalMatrix(m);
      continue;
    }
    bool hasRot = !a.rotation.empty(), hasScale = !a.scale.empty();
    if (hasRot || hasScale) {
      Mat4 r;
      if (hasRot) {
        Locate(a.rotation, t, &k, &f);
        Quat q = a.rotation[k].value;
        if (f != 0 && k + 1 < a.rotation.size()) q = Slerp(q, a.rotation[k + 1].value, f);
        // MENDED: keys were turned the other way (the transpose), inverting every real model's pose.
        r = KeyQuatToMatrix(q);
      } else {
        // Without rotation keys the current axes are kept but brought to unit length, so the scale
        // below doesn't pile up from one call to the next.
        for (int i = 0; i < 3; ++i) {
          Vec3 row;
          if (Normalize(local.Row(i), &row)) r.SetRow(i, row);
        }
      }
      Vec3 s{1, 1, 1};
      if (hasScale) {
        Locate(a.scale, t, &k, &f);
        s = VecAt(a.scale, k, f);
      }
      local.SetRow(0, r.Row(0) * s.x);
      local.SetRow(1, r.Row(1) * s.y);
      local.SetRow(2, r.Row(2) * s.z);
    }
    // Without position keys the translation row keeps what the frame already had.
    if (Locate(a.position, t, &k, &f)) {
      Vec3 p = VecAt(a.position, k, f);
      local.m[3][0] = p.x;
      local.m[3][1] = p.y;
      local.m[3][2] = p.z;
    }
    a.frame->SetLocalMatrix(local);
  }
  return true;
}

}  // namespace plat
