// Building models in memory and writing them as text .x files ("xof 0303txt 0032").
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/math3d.h"

namespace mk {

using plat::Cross;
using plat::Dot;
using plat::Vec3;
// For a face V0, V1, V2 the normal is Cross(V1 - V0, V2 - V0); seen from the side it points
// to, the face runs clockwise.
Vec3 Normalize(Vec3 v);

struct Material {
  float r = 1, g = 1, b = 1, a = 1;  // face colour; the emissive colour is the same (no lights in the game)
  float emissive = 1.0f;             // emissive = face colour x this
};
inline Material Colour(float r, float g, float b) { return Material{r, g, b, 1, 1}; }

struct Triangle {
  std::array<Vec3, 3> v;
  std::array<float, 6> uv{};  // u0 v0 u1 v1 u2 v2
  int material = 0;
};

class Mesh {
 public:
  explicit Mesh(std::string name = "") : name(std::move(name)) {}
  int AddMaterial(Material m) {
    materials.push_back(m);
    return static_cast<int>(materials.size()) - 1;
  }
  // A triangle whose front (the side it is seen from, its normal) faces along `facing`.
  void Tri(Vec3 a, Vec3 b, Vec3 c, Vec3 facing, int material);
  // A planar quad a-b-c-d (in order around its edge), front along `facing`, texture 0..1.
  void Quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 facing, int material);
  // An axis-aligned box with outward faces.
  void Box(Vec3 lo, Vec3 hi, int material);
  // A pyramid with a square base and its apex along the base normal.
  void Pyramid(Vec3 baseCentre, float halfSize, Vec3 apex, int material);
  Mesh Scaled(float s) const;

  std::string name;
  std::vector<Material> materials;
  std::vector<Triangle> tris;
};

// Row-vector transform as the file stores it: rows 0-2 the local axes in the parent, row 3 the origin.
struct Transform {
  Vec3 xAxis{1, 0, 0}, yAxis{0, 1, 0}, zAxis{0, 0, 1}, origin{};
};

struct Frame {
  std::string name;
  Transform transform;
  std::vector<Mesh> meshes;
  std::vector<std::unique_ptr<Frame>> children;
  Frame* Add(std::string childName, Vec3 origin) {
    children.push_back(std::make_unique<Frame>());
    children.back()->name = std::move(childName);
    children.back()->transform.origin = origin;
    return children.back().get();
  }
};

// Keys of one animated frame: rotation quaternions (w, x, y, z) and positions, at integer times.
struct AnimationTrack {
  std::string frame;
  std::vector<std::pair<int, std::array<float, 4>>> rotations;
  std::vector<std::pair<int, Vec3>> positions;
};

// The rotation key of a turn by `degrees` about the vertical axis, as model files store it
// (the quaternion of the inverse turn).
std::array<float, 4> YawQuaternion(float degrees);

std::string WriteMeshFile(const Mesh& mesh);
std::string WriteFrameFile(const std::vector<const Frame*>& roots, const std::vector<AnimationTrack>& tracks,
                           const std::string& setName);

}  // namespace mk
