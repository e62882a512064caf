// Materials, textures, faces and meshes of the scene graph.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/math3d.h"
#include "platform/detail/raster.h"
#include "platform/rm_frame.h"

namespace plat {

struct Color4 {
  float r = 0, g = 0, b = 0, a = 0;
};

// Lighting material, shared by mesh faces and immediate-mode draws. With no lights in the
// scene a face shows emissive (+ ambient light, which is black) clamped to 0..1.
class Material : public Object {
 public:
  static Material* Create();
  Color4 diffuse, ambient, specular, emissive;
  float power = 0;
  void SetEmissive(float r, float g, float b) { emissive = {r, g, b, emissive.a}; }
  void SetSpecular(float r, float g, float b) { specular = {r, g, b, specular.a}; }
  void SetPower(float p) { power = p; }
  // Non-zero handle for immediate-mode states; 0 never names a material.
  uint32_t GetHandle() const { return handle_; }
  static Material* FromHandle(uint32_t handle);

 private:
  Material();
  ~Material() override;
  uint32_t handle_ = 0;
};

// A texture made from 16-bit RGB565 pixels; with a colour key, texels equal to it are
// transparent.
class Texture : public Object {
 public:
  // pitchBytes: bytes from one row to the next. Null for a bad size.
  static Texture* Create(int width, int height, const uint16_t* pixels, int pitchBytes, bool hasKey, uint16_t key);
  // A BMP picture (8 or 24 bits, bottom-up), shared by file name while alive.
  static Texture* LoadBmp(const std::string& path);
  int Width() const { return data_.width; }
  int Height() const { return data_.height; }
  const TextureData& Data() const { return data_; }
  uint32_t GetHandle() const { return handle_; }
  static Texture* FromHandle(uint32_t handle);
  // The file a loaded texture came from; empty for one made from pixels.
  const std::string& FileName() const { return file_; }

 private:
  Texture();
  ~Texture() override;
  std::vector<uint32_t> texels_;
  std::vector<uint16_t> texels565_;
  TextureData data_;
  uint32_t handle_ = 0;
  std::string file_;
};

struct FaceVertex {
  Vec3 pos;
  Vec3 normal;
  float u = 0, v = 0;
};

// One polygon of a mesh with its own copy of its vertices (it outlives its mesh).
class Face : public Object {
 public:
  static Face* Create(const FaceVertex* verts, int count);
  int GetVertexCount() const { return static_cast<int>(verts_.size()); }
  bool GetVertex(int i, Vec3* pos, Vec3* normal) const;
  const std::vector<FaceVertex>& Vertices() const { return verts_; }
  // Unit plane normal (v1 - v0) x (v2 - v0); zero for a degenerate face.
  bool GetNormal(Vec3* out) const;
  uint32_t GetColor() const { return color_; }
  void SetColor(uint32_t argb) { color_ = argb; }
  // Returned with a reference added (null when none).
  Material* GetMaterial() const;
  Material* PeekMaterial() const { return material_; }
  void SetMaterial(Material* m);
  Texture* GetTexture() const { return texture_; }
  void SetTexture(Texture* t);
  bool SetTextureCoordinates(int i, float u, float v);

 private:
  Face() = default;
  ~Face() override;
  std::vector<FaceVertex> verts_;
  Vec3 normal_;
  uint32_t color_ = 0xFFFFFFFFu;
  Material* material_ = nullptr;
  Texture* texture_ = nullptr;
};

class FaceArray : public Object {
 public:
  static FaceArray* Create(const std::vector<Face*>& faces);
  int GetSize() const { return static_cast<int>(faces_.size()); }
  // Returned with a reference added; null out of range.
  Face* GetElement(int i) const;

 private:
  FaceArray() = default;
  ~FaceArray() override;
  std::vector<Face*> faces_;
};

// Polygons shown by frames; one mesh may hang on several frames at once.
class Mesh : public Visual {
 public:
  static Mesh* Create();
  Kind VisualKind() const override { return Kind::Mesh; }

  // Adds a face (3 or more vertices); returns it without an added reference.
  Face* AddFace(const FaceVertex* verts, int count, uint32_t color, Material* material, Texture* texture);
  int GetFaceCount() const { return static_cast<int>(faces_.size()); }
  const std::vector<Face*>& Faces() const { return faces_; }
  // Null only for an invalid mesh; the caller releases the array.
  FaceArray* GetFaces() const { return FaceArray::Create(faces_); }

  // Every face's colour, alpha included.
  void SetColor(uint32_t argb);
  void SetColorRGB(float r, float g, float b);
  void SetMaterial(Material* m);
  void SetTexture(Texture* t);
  void SetPerspective(bool on) { perspective_ = on; }
  bool GetPerspective() const { return perspective_; }
  void SetQuality(uint32_t q) { quality_ = q; }
  uint32_t GetQuality() const { return quality_; }
  // Bounding sphere in mesh space (radius < 0 for an empty mesh).
  void Bounds(Vec3* centre, float* radius) const;

 protected:
  Mesh() = default;
  ~Mesh() override;
  std::vector<Face*> faces_;
  bool perspective_ = false;
  uint32_t quality_ = 0;
  mutable bool boundsValid_ = false;
  mutable Vec3 centre_;
  mutable float radius_ = -1;
};

// A mesh that is loaded from a model file.
class MeshBuilder : public Mesh {
 public:
  static MeshBuilder* Create();
  // Loads every mesh of the file (no extension added), faces in file order. False leaves the
  // builder unchanged.
  bool Load(const char* path);

 private:
  MeshBuilder() = default;
};

}  // namespace plat
