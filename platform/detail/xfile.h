// Reader for Retained Mode model files (".x": text, binary and their MSZIP-compressed forms).
// Plain data only: frames, meshes, materials and animation sets exactly as the file holds them
// (no change of handedness, winding or texture coordinates; faces keep file and vertex order).
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace plat {

struct XVector {
  float x = 0, y = 0, z = 0;
};
struct XCoords2d {
  float u = 0, v = 0;
};
struct XColorRGBA {
  float r = 0, g = 0, b = 0, a = 0;
};
struct XColorRGB {
  float r = 0, g = 0, b = 0;
};

using XMatrix = std::array<float, 16>;  // 16 floats in file order (row-major, translation in 12..14)
inline constexpr XMatrix kXIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

struct XMaterial {
  std::string name;  // empty for an unnamed material
  XColorRGBA faceColor;
  float power = 0;
  XColorRGB specular;
  XColorRGB emissive;
  std::string textureFilename;  // TextureFilename child, bytes as stored; empty when none
  bool hasTexture = false;
};

struct XVertexColor {
  uint32_t index = 0;  // vertex index (checked < vertex count)
  XColorRGBA color;
};

struct XMesh {
  std::string name;  // empty for an unnamed mesh
  std::vector<XVector> vertices;
  // File order; each face its vertex indices in file order (n-gons kept, >= 3).
  std::vector<std::vector<uint32_t>> faces;
  // MeshNormals (empty when absent); normalFaces has one entry per face of the normals block.
  std::vector<XVector> normals;
  std::vector<std::vector<uint32_t>> normalFaces;
  std::vector<XCoords2d> textureCoords;    // MeshTextureCoords, as stored (empty when absent)
  std::vector<XVertexColor> vertexColors;  // MeshVertexColors, as stored
  // MeshMaterialList: materials are indices into XFile::materials (inline ones and those given
  // by reference {name}); faceMaterials has one entry per face, an index into materials. A list
  // with fewer face indexes than faces repeats its last index.
  bool hasMaterialList = false;
  std::vector<uint32_t> materials;
  std::vector<uint32_t> faceMaterials;
};

struct XFrame {
  std::string name;                // empty for an unnamed frame
  int index = -1;                  // position in XFramesInOrder (pre-order over the whole file)
  bool hasTransform = false;       // FrameTransformMatrix present
  XMatrix transform = kXIdentity;  // FrameTransformMatrix as stored, identity when absent
  std::vector<XFrame> children;    // child frames in file order
  std::vector<uint32_t> meshes;    // indices into XFile::meshes: inline meshes and {name} references, in file
                                   // order (one named before its definition comes last)
  std::vector<int> frameRefs;      // {name} references to other frames (frame index), in file order
};

enum class XKeyType : uint32_t { Rotation = 0, Scale = 1, Position = 2, Matrix = 4 };

struct XRotationKey {
  uint32_t time = 0;
  float w = 1, x = 0, y = 0, z = 0;  // quaternion as stored (w first)
};
struct XVectorKey {
  uint32_t time = 0;
  XVector value;
};
struct XMatrixKey {
  uint32_t time = 0;
  XMatrix value = kXIdentity;
};

struct XAnimation {
  std::string name;       // empty for an unnamed animation
  std::string frameName;  // the frame the animation drives
  int frameIndex = -1;    // that frame's XFrame::index (resolved; -1 only when the animation names no frame)
  // AnimationKey blocks, merged per type, keys in file order; times in the file's own units.
  std::vector<XRotationKey> rotationKeys;  // type 0
  std::vector<XVectorKey> scaleKeys;       // type 1
  std::vector<XVectorKey> positionKeys;    // type 2
  std::vector<XMatrixKey> matrixKeys;      // type 4 (type 3 is read as a matrix too)
  // AnimationOptions as stored: openClosed 0 closed, 1 open; positionQuality 0 spline, 1 linear.
  bool hasOptions = false;
  uint32_t openClosed = 1;
  uint32_t positionQuality = 1;
};

struct XAnimationSet {
  std::string name;
  std::vector<XAnimation> animations;  // file order
};

enum class XFormat { Text, Binary, TextZip, BinaryZip };

struct XFile {
  int versionMajor = 3, versionMinor = 2;
  XFormat format = XFormat::Text;
  int floatBits = 32;                        // 32 or 64
  std::vector<XFrame> frames;                // top-level frames in file order
  std::vector<XMesh> meshes;                 // every mesh of the file (top level and in frames), file order
  std::vector<XMaterial> materials;          // every material (top level and inline), file order
  std::vector<uint32_t> topLevelMeshes;      // indices into meshes
  std::vector<uint32_t> topLevelMaterials;   // indices into materials
  std::vector<XAnimationSet> animationSets;  // file order
  uint32_t ticksPerSecond = 0;               // AnimTicksPerSecond, 0 when absent
};

struct XLoadResult {
  bool ok = false;
  std::string error;  // set when !ok: what failed and near which byte offset of the (inflated) data
  XFile file;         // empty when !ok
};

// Reads the file at path (any of the four encodings).
XLoadResult LoadXFile(const std::string& path);
// Same, for the file's bytes in memory.
XLoadResult ParseXFile(const uint8_t* data, size_t size);

// Every frame of the file in pre-order (parents before children, file order); entry i has index i.
std::vector<const XFrame*> XFramesInOrder(const XFile& file);
// Last frame in pre-order with exactly this name, or nullptr.
const XFrame* FindXFrame(const XFile& file, const std::string& name);

}  // namespace plat
