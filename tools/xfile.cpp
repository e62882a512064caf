/*
 * Builds meshes out of separate triangles and writes them, alone or inside a tree of frames with
 * animation tracks, as text model files. The shape methods all end in Tri or Quad, which order the
 * corners so that the cross product of the first two edges points to the wanted front. WriteMesh
 * later takes the normals from that same corner order, so nothing else has to store them. Both
 * public writers begin with the header and its template declarations, then append objects to one
 * string, with the indent passed down. Materials are referred to by index, so a mesh needs its
 * materials in place before it is written.
 */
#include "xfile.h"

#include <cmath>

#include "common.h"

namespace mk {

// A zero vector comes back unchanged, which avoids a division by zero; a triangle without area
// therefore gets the normal (0, 0, 0).
Vec3 Normalize(Vec3 v) {
  float len = std::sqrt(Dot(v, v));
  return len > 0 ? v * (1.0f / len) : v;
}

// facing needs neither unit length nor the exact normal, only to lie on the front side. With a =
// (0,0,0), b = (1,0,0), c = (0,1,0) the cross product is (0,0,1), so a facing of (0,0,-1) swaps b
// and c.
void Mesh::Tri(Vec3 a, Vec3 b, Vec3 c, Vec3 facing, int material) {
  Triangle t;
  if (Dot(Cross(b - a, c - a), facing) < 0) std::swap(b, c);
  t.v = {a, b, c};
  t.material = material;
  tris.push_back(t);
}

// Corners must run around the edge, in either direction, since the quad is cut along the diagonal
// from a to c.
void Mesh::Quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 facing, int material) {
  // Reverse the corner order when it runs the wrong way round for the wanted front.
  std::array<float, 8> uv = {0, 0, 1, 0, 1, 1, 0, 1};
  if (Dot(Cross(b - a, c - a), facing) < 0) {
    std::swap(b, d);
    // Pairs 2-3 and 6-7 belong to b and d, so they move along with the corners and the texture
    // stays where it was.
    std::swap(uv[2], uv[6]);
    std::swap(uv[3], uv[7]);
  }
  Triangle t1;
  t1.v = {a, b, c};
  t1.uv = {uv[0], uv[1], uv[2], uv[3], uv[4], uv[5]};
  t1.material = material;
  Triangle t2;
  t2.v = {a, c, d};
  t2.uv = {uv[0], uv[1], uv[4], uv[5], uv[6], uv[7]};
  t2.material = material;
  tris.push_back(t1);
  tris.push_back(t2);
}

// lo must not exceed hi on any axis, because the facings below are fixed per side and would
// otherwise point inward.
void Mesh::Box(Vec3 lo, Vec3 hi, int material) {
  Vec3 p[8];
  // The bits of i choose hi over lo: bit 0 for x, bit 1 for y, bit 2 for z. Corner 5 is thus
  // (hi.x, lo.y, hi.z), and neighbours around a side differ in one bit.
  for (int i = 0; i < 8; ++i) p[i] = {(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z};
  Quad(p[0], p[2], p[6], p[4], {-1, 0, 0}, material);
  Quad(p[1], p[3], p[7], p[5], {1, 0, 0}, material);
  Quad(p[0], p[1], p[5], p[4], {0, -1, 0}, material);
  Quad(p[2], p[3], p[7], p[6], {0, 1, 0}, material);
  Quad(p[0], p[1], p[3], p[2], {0, 0, -1}, material);
  Quad(p[4], p[5], p[7], p[6], {0, 0, 1}, material);
}

// h is half the side of the square base, not the height: 0.025 gives a base 0.05 wide. The height
// is the distance from baseCentre to apex.
void Mesh::Pyramid(Vec3 baseCentre, float h, Vec3 apex, int material) {
  Vec3 axis = Normalize(apex - baseCentre);
  // The helper must not be parallel to the axis, or the cross product below would vanish and the
  // base with it. Axes close to vertical use x instead of y.
  Vec3 side = std::fabs(axis.y) > 0.9f ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
  Vec3 u = Normalize(Cross(side, axis)) * h, w = Normalize(Cross(axis, u)) * h;
  Vec3 c[4] = {baseCentre + u + w, baseCentre - u + w, baseCentre - u - w, baseCentre + u - w};
  Quad(c[0], c[1], c[2], c[3], axis * -1.0f, material);
  for (int i = 0; i < 4; ++i) {
    Vec3 a = c[i], b = c[(i + 1) % 4];
    Vec3 mid = (a + b) * 0.5f;
    // Outward from the middle of the base edge with a slight lean to the apex. A side's true
    // normal has both parts too, so the test picks the outside for steep and flat pyramids alike.
    Tri(a, b, apex, Normalize(mid - baseCentre) + axis * 0.2f, material);
  }
}

// Works on a copy and scales about the origin. s should be positive: a negative one turns the
// points through the origin but keeps the normals, leaving the shape inside out.
Mesh Mesh::Scaled(float s) const {
  Mesh m = *this;
  for (Triangle& t : m.tris)
    for (Vec3& v : t.v) v = v * s;
  return m;
}

// The order is w, x, y, z. For 90 degrees the half angle is 45, giving (0.7071, 0, -0.7071, 0).
std::array<float, 4> YawQuaternion(float degrees) {
  // Dividing by 360 instead of 180 converts to radians and halves the angle in one step.
  double half = degrees * 3.14159265358979323846 / 360.0;
  // Model files store the inverse rotation's quaternion.
  return {static_cast<float>(std::cos(half)), 0.0f, -static_cast<float>(std::sin(half)), 0.0f};
}

namespace {

// Declares the members in the order in which WriteMesh and WriteFrame write them. A change to what
// those write has to be matched here, because a reader may parse the objects by these
// declarations.
const char* kTemplates = R"(template Vector {
 <3D82AB5E-62DA-11cf-AB39-0020AF71E433>
 FLOAT x;
 FLOAT y;
 FLOAT z;
}

template Coords2d {
 <F6F23F44-7686-11cf-8F52-0040333594A3>
 FLOAT u;
 FLOAT v;
}

template Matrix4x4 {
 <F6F23F45-7686-11cf-8F52-0040333594A3>
 array FLOAT matrix[16];
}

template ColorRGBA {
 <35FF44E0-6C7C-11cf-8F52-0040333594A3>
 FLOAT red;
 FLOAT green;
 FLOAT blue;
 FLOAT alpha;
}

template ColorRGB {
 <D3E16E81-7835-11cf-8F52-0040333594A3>
 FLOAT red;
 FLOAT green;
 FLOAT blue;
}

template Material {
 <3D82AB4D-62DA-11cf-AB39-0020AF71E433>
 ColorRGBA faceColor;
 FLOAT power;
 ColorRGB specularColor;
 ColorRGB emissiveColor;
 [...]
}

template TextureFilename {
 <A42790E1-7810-11cf-8F52-0040333594A3>
 STRING filename;
}

template MeshFace {
 <3D82AB5F-62DA-11cf-AB39-0020AF71E433>
 DWORD nFaceVertexIndices;
 array DWORD faceVertexIndices[nFaceVertexIndices];
}

template MeshTextureCoords {
 <F6F23F40-7686-11cf-8F52-0040333594A3>
 DWORD nTextureCoords;
 array Coords2d textureCoords[nTextureCoords];
}

template MeshMaterialList {
 <F6F23F42-7686-11cf-8F52-0040333594A3>
 DWORD nMaterials;
 DWORD nFaceIndexes;
 array DWORD faceIndexes[nFaceIndexes];
 [Material]
}

template MeshNormals {
 <F6F23F43-7686-11cf-8F52-0040333594A3>
 DWORD nNormals;
 array Vector normals[nNormals];
 DWORD nFaceNormals;
 array MeshFace faceNormals[nFaceNormals];
}

template Mesh {
 <3D82AB44-62DA-11cf-AB39-0020AF71E433>
 DWORD nVertices;
 array Vector vertices[nVertices];
 DWORD nFaces;
 array MeshFace faces[nFaces];
 [...]
}

template FrameTransformMatrix {
 <F6F23F41-7686-11cf-8F52-0040333594A3>
 Matrix4x4 frameMatrix;
}

template Frame {
 <3D82AB46-62DA-11cf-AB39-0020AF71E433>
 [...]
}
)";

// Added only when there are tracks; it builds on the same rule for the keys in WriteFrameFile.
const char* kAnimationTemplates = R"(
template FloatKeys {
 <10DD46A9-775B-11cf-8F52-0040333594A3>
 DWORD nValues;
 array FLOAT values[nValues];
}

template TimedFloatKeys {
 <F406B180-7B3B-11cf-8F52-0040333594A3>
 DWORD time;
 FloatKeys tfkeys;
}

template AnimationKey {
 <10DD46A8-775B-11cf-8F52-0040333594A3>
 DWORD keyType;
 DWORD nKeys;
 array TimedFloatKeys keys[nKeys];
}

template AnimationOptions {
 <E2BF56C0-840F-11cf-8F52-0040333594A3>
 DWORD openclosed;
 DWORD positionquality;
}

template Animation {
 <3D82AB4F-62DA-11cf-AB39-0020AF71E433>
 [...]
}

template AnimationSet {
 <3D82AB50-62DA-11cf-AB39-0020AF71E433>
 [Animation]
}
)";

// Fixed six decimals; -0 is written as 0 so the text does not depend on the sign of zero.
std::string F(float v) {
  if (v == 0.0f) v = 0.0f;
  std::string s = Format("%.6f", static_cast<double>(v));
  // A tiny negative such as -0.0000002 passes the test above, as it is not equal to zero, yet
  // still rounds to this text.
  if (s == "-0.000000") s = "0.000000";
  return s;
}

// No vertices are shared: n triangles give 3n of them, and triangle 2 uses 6, 7 and 8. That lets
// each corner carry its own texture coordinates.
void WriteMesh(std::string& out, const Mesh& m, const std::string& indent) {
  const size_t n = m.tris.size();
  out += indent + "Mesh" + (m.name.empty() ? "" : " " + m.name) + " {\n";
  out += indent + " " + Format("%zu;\n", n * 3);
  for (size_t i = 0; i < n; ++i)
    for (int k = 0; k < 3; ++k) {
      const Vec3& v = m.tris[i].v[k];
      // A vector's last member has its own semicolon, followed by a comma between elements or a
      // second semicolon that closes the array.
      bool last = i == n - 1 && k == 2;
      out += indent + " " + F(v.x) + ";" + F(v.y) + ";" + F(v.z) + ";" + (last ? ";" : ",") + "\n";
    }
  out += indent + " " + Format("%zu;\n", n);
  for (size_t i = 0; i < n; ++i)
    out += indent + " " + Format("3;%zu,%zu,%zu;", i * 3, i * 3 + 1, i * 3 + 2) + (i == n - 1 ? ";" : ",") + "\n";

  out += indent + " MeshNormals {\n";
  // One normal per triangle, used for all three corners, so faces are shaded flat with hard edges.
  out += indent + "  " + Format("%zu;\n", n);
  for (size_t i = 0; i < n; ++i) {
    const Triangle& t = m.tris[i];
    Vec3 nv = Normalize(Cross(t.v[1] - t.v[0], t.v[2] - t.v[0]));
    out += indent + "  " + F(nv.x) + ";" + F(nv.y) + ";" + F(nv.z) + ";" + (i == n - 1 ? ";" : ",") + "\n";
  }
  out += indent + "  " + Format("%zu;\n", n);
  for (size_t i = 0; i < n; ++i)
    out += indent + "  " + Format("3;%zu,%zu,%zu;", i, i, i) + (i == n - 1 ? ";" : ",") + "\n";
  out += indent + " }\n";

  out += indent + " MeshTextureCoords {\n";
  // Coordinates pair up with vertices by position, so the count and the loop order must equal
  // those of the vertex list.
  out += indent + "  " + Format("%zu;\n", n * 3);
  for (size_t i = 0; i < n; ++i)
    for (int k = 0; k < 3; ++k) {
      bool last = i == n - 1 && k == 2;
      out +=
          indent + "  " + F(m.tris[i].uv[k * 2]) + ";" + F(m.tris[i].uv[k * 2 + 1]) + ";" + (last ? ";" : ",") + "\n";
    }
  out += indent + " }\n";

  out += indent + " MeshMaterialList {\n";
  out += indent + "  " + Format("%zu;\n", m.materials.size());
  out += indent + "  " + Format("%zu;\n", n);
  // Each index refers to the materials in the order they are written below.
  for (size_t i = 0; i < n; ++i)
    out += indent + "  " + Format("%d", m.tris[i].material) + (i == n - 1 ? ";;" : ",") + "\n";
  for (const Material& mat : m.materials) {
    out += indent + "  Material {\n";
    // The first of the two semicolons ends the alpha value, the second the colour as a member of
    // the material.
    out += indent + "   " + F(mat.r) + ";" + F(mat.g) + ";" + F(mat.b) + ";" + F(mat.a) + ";;\n";
    out += indent + "   0.000000;\n";
    out += indent + "   0.000000;0.000000;0.000000;;\n";
    // Emissive light is the face colour times the factor: 1 shows the full colour without any
    // lamp, 0 adds nothing.
    out += indent + "   " + F(mat.r * mat.emissive) + ";" + F(mat.g * mat.emissive) + ";" + F(mat.b * mat.emissive) +
           ";;\n";
    out += indent + "  }\n";
  }
  out += indent + " }\n";
  out += indent + "}\n";
}

// Writes the transform, then the meshes, then the children by recursion. Child pointers must not
// be null.
void WriteFrame(std::string& out, const Frame& f, const std::string& indent) {
  out += indent + "Frame " + f.name + " {\n";
  const Transform& t = f.transform;
  out += indent + " FrameTransformMatrix {\n";
  // The axes are the rows of the matrix and the origin is its fourth row, so the fourth column
  // reads 0, 0, 0, 1.
  out += indent + "  " + F(t.xAxis.x) + "," + F(t.xAxis.y) + "," + F(t.xAxis.z) + ",0.000000,\n";
  out += indent + "  " + F(t.yAxis.x) + "," + F(t.yAxis.y) + "," + F(t.yAxis.z) + ",0.000000,\n";
  out += indent + "  " + F(t.zAxis.x) + "," + F(t.zAxis.y) + "," + F(t.zAxis.z) + ",0.000000,\n";
  out += indent + "  " + F(t.origin.x) + "," + F(t.origin.y) + "," + F(t.origin.z) + ",1.000000;;\n";
  out += indent + " }\n";
  for (const Mesh& m : f.meshes) WriteMesh(out, m, indent + " ");
  for (const auto& c : f.children) WriteFrame(out, *c, indent + " ");
  out += indent + "}\n";
}

std::string Header(bool animation) {
  // These 16 bytes are fixed in layout: the converter checks bytes 0 to 3 and 8 to 11 and starts
  // reading objects after byte 16.
  std::string out = "xof 0303txt 0032\n\n";
  out += kTemplates;
  if (animation) out += kAnimationTemplates;
  out += "\n";
  return out;
}

}  // namespace

std::string WriteMeshFile(const Mesh& mesh) {
  std::string out = Header(false);
  WriteMesh(out, mesh, "");
  return out;
}

// The roots are only read, not owned, and must not be null. Without tracks the result is a plain
// frame file and setName goes unused.
std::string WriteFrameFile(const std::vector<const Frame*>& roots, const std::vector<AnimationTrack>& tracks,
                           const std::string& setName) {
  std::string out = Header(!tracks.empty());
  for (const Frame* f : roots) WriteFrame(out, *f, "");
  if (tracks.empty()) return out;
  out += "\nAnimationSet " + setName + " {\n";
  for (const AnimationTrack& tr : tracks) {
    out += " Animation {\n";
    // A reference by name, so it must match the name of a frame written above.
    out += "  { " + tr.frame + " }\n";
    if (!tr.rotations.empty()) {
      out += "  AnimationKey {\n   0;\n   " + Format("%zu;\n", tr.rotations.size());
      for (size_t i = 0; i < tr.rotations.size(); ++i) {
        const auto& [time, q] = tr.rotations[i];
        // After the four values, one semicolon ends the array and one the nested key; the last
        // mark is a comma between keys or a semicolon after the final one.
        out += "   " + Format("%d;4;", time) + F(q[0]) + "," + F(q[1]) + "," + F(q[2]) + "," + F(q[3]) +
               (i == tr.rotations.size() - 1 ? ";;;" : ";;,") + "\n";
      }
      out += "  }\n";
    }
    if (!tr.positions.empty()) {
      // Positions use key type 2 with three values each, where rotations use type 0 with four.
      out += "  AnimationKey {\n   2;\n   " + Format("%zu;\n", tr.positions.size());
      for (size_t i = 0; i < tr.positions.size(); ++i) {
        const auto& [time, p] = tr.positions[i];
        out += "   " + Format("%d;3;", time) + F(p.x) + "," + F(p.y) + "," + F(p.z) +
               (i == tr.positions.size() - 1 ? ";;;" : ";;,") + "\n";
      }
      out += "  }\n";
    }
    out += "  AnimationOptions {\n   1;\n   1;\n  }\n";
    out += " }\n";
  }
  out += "}\n";
  return out;
}

}  // namespace mk
