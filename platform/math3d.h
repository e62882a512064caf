// Small single-precision vector and matrix helpers for the scene graph and the renderer.
// Row vectors, left-handed, y up: a point p in frame space is p * M in its parent's space.
#pragma once
#include <cmath>

namespace plat {

struct Vec3 {
  float x = 0, y = 0, z = 0;
};

inline Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// Algebraic cross product; with left-handed axes y x z = x.
inline Vec3 Cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
inline float Length(Vec3 a) { return std::sqrt(Dot(a, a)); }
// False (and out untouched) for a zero or non-finite vector.
inline bool Normalize(Vec3 a, Vec3* out) {
  float len = Length(a);
  if (!(len > 1e-20f) || !std::isfinite(len)) return false;
  *out = a * (1.0f / len);
  return true;
}

struct Mat4 {
  float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

  static Mat4 Identity() { return Mat4{}; }
  static Mat4 Scale(float sx, float sy, float sz) {
    Mat4 r;
    r.m[0][0] = sx;
    r.m[1][1] = sy;
    r.m[2][2] = sz;
    return r;
  }
  static Mat4 Translation(float x, float y, float z) {
    Mat4 r;
    r.m[3][0] = x;
    r.m[3][1] = y;
    r.m[3][2] = z;
    return r;
  }
  // Rotation by theta about a unit axis; a positive angle about +y turns -z toward -x.
  static Mat4 Rotation(Vec3 axis, float theta) {
    float c = std::cos(theta), s = std::sin(theta), t = 1.0f - c;
    float x = axis.x, y = axis.y, z = axis.z;
    Mat4 r;
    // Row i is the image of the i-th unit vector: v' = v c + (a x v) s + a (a.v) t.
    r.m[0][0] = c + x * x * t;
    r.m[0][1] = z * s + x * y * t;
    r.m[0][2] = -y * s + x * z * t;
    r.m[1][0] = -z * s + x * y * t;
    r.m[1][1] = c + y * y * t;
    r.m[1][2] = x * s + y * z * t;
    r.m[2][0] = y * s + x * z * t;
    r.m[2][1] = -x * s + y * z * t;
    r.m[2][2] = c + z * z * t;
    return r;
  }

  Vec3 Row(int i) const { return {m[i][0], m[i][1], m[i][2]}; }
  void SetRow(int i, Vec3 v) {
    m[i][0] = v.x;
    m[i][1] = v.y;
    m[i][2] = v.z;
  }
};

// a then b: p * (a * b) == (p * a) * b.
inline Mat4 operator*(const Mat4& a, const Mat4& b) {
  Mat4 r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] + a.m[i][3] * b.m[3][j];
  return r;
}

inline Vec3 TransformPoint(Vec3 p, const Mat4& m) {
  return {p.x * m.m[0][0] + p.y * m.m[1][0] + p.z * m.m[2][0] + m.m[3][0],
          p.x * m.m[0][1] + p.y * m.m[1][1] + p.z * m.m[2][1] + m.m[3][1],
          p.x * m.m[0][2] + p.y * m.m[1][2] + p.z * m.m[2][2] + m.m[3][2]};
}
inline Vec3 TransformVector(Vec3 v, const Mat4& m) {
  return {v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0], v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1],
          v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2]};
}

// Inverse of an affine matrix (last column 0,0,0,1). False when the 3x3 part is singular.
inline bool InverseAffine(const Mat4& a, Mat4* out) {
  const float(*m)[4] = a.m;
  float c00 = m[1][1] * m[2][2] - m[1][2] * m[2][1];
  float c01 = m[1][2] * m[2][0] - m[1][0] * m[2][2];
  float c02 = m[1][0] * m[2][1] - m[1][1] * m[2][0];
  float det = m[0][0] * c00 + m[0][1] * c01 + m[0][2] * c02;
  if (!(std::fabs(det) > 1e-30f) || !std::isfinite(det)) return false;
  float id = 1.0f / det;
  Mat4 r;
  r.m[0][0] = c00 * id;
  r.m[0][1] = (m[0][2] * m[2][1] - m[0][1] * m[2][2]) * id;
  r.m[0][2] = (m[0][1] * m[1][2] - m[0][2] * m[1][1]) * id;
  r.m[1][0] = c01 * id;
  r.m[1][1] = (m[0][0] * m[2][2] - m[0][2] * m[2][0]) * id;
  r.m[1][2] = (m[0][2] * m[1][0] - m[0][0] * m[1][2]) * id;
  r.m[2][0] = c02 * id;
  r.m[2][1] = (m[0][1] * m[2][0] - m[0][0] * m[2][1]) * id;
  r.m[2][2] = (m[0][0] * m[1][1] - m[0][1] * m[1][0]) * id;
  Vec3 t = {m[3][0], m[3][1], m[3][2]};
  Vec3 it = TransformVector(t, r);
  r.m[3][0] = -it.x;
  r.m[3][1] = -it.y;
  r.m[3][2] = -it.z;
  *out = r;
  return true;
}

struct Quat {
  float w = 1, x = 0, y = 0, z = 0;
};

// The rotation a unit quaternion (cos t/2, axis sin t/2) stands for, as a row-vector matrix
// equal to Mat4::Rotation(axis, t).
inline Mat4 QuatToMatrix(Quat q) {
  float w = q.w, x = q.x, y = q.y, z = q.z;
  Mat4 r;
  r.m[0][0] = 1 - 2 * (y * y + z * z);
  r.m[0][1] = 2 * (x * y + w * z);
  r.m[0][2] = 2 * (x * z - w * y);
  r.m[1][0] = 2 * (x * y - w * z);
  r.m[1][1] = 1 - 2 * (x * x + z * z);
  r.m[1][2] = 2 * (y * z + w * x);
  r.m[2][0] = 2 * (x * z + w * y);
  r.m[2][1] = 2 * (y * z - w * x);
  r.m[2][2] = 1 - 2 * (x * x + y * y);
  return r;
}

// The rotation of a model file's rotation key: model files store the quaternion of the
// rotation's inverse, so a frame's first key reproduces its frame matrix (the transpose of
// QuatToMatrix).
inline Mat4 KeyQuatToMatrix(Quat q) { return QuatToMatrix({q.w, -q.x, -q.y, -q.z}); }

inline Quat Slerp(Quat a, Quat b, float t) {
  float d = a.w * b.w + a.x * b.x + a.y * b.y + a.z * b.z;
  if (d < 0) {
    d = -d;
    b = {-b.w, -b.x, -b.y, -b.z};
  }
  float ka, kb;
  if (d > 0.9995f) {
    ka = 1 - t;
    kb = t;
  } else {
    float th = std::acos(d), s = std::sin(th);
    ka = std::sin((1 - t) * th) / s;
    kb = std::sin(t * th) / s;
  }
  Quat r{a.w * ka + b.w * kb, a.x * ka + b.x * kb, a.y * ka + b.y * kb, a.z * ka + b.z * kb};
  float n = std::sqrt(r.w * r.w + r.x * r.x + r.y * r.y + r.z * r.z);
  if (n > 0) r = {r.w / n, r.x / n, r.y / n, r.z / n};
  return r;
}

}  // namespace plat
