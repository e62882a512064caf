/*
 * Builds the reference-counted materials, textures, faces and meshes that the viewport draws.
 * Materials and textures register themselves in handle tables when constructed and leave them when
 * destroyed, and textures loaded from disk are also shared through a map keyed by path. Those
 * tables hold plain pointers without references, so the destructors must keep them in step. A mesh
 * owns one reference to each face, and a face owns one to its material and one to its texture.
 * Mesh bounds are computed on demand and cached until a face is added.
 */
#include "platform/rm_mesh.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <unordered_map>

#include "platform/bmp.h"
#include "platform/file_io.h"
#include "platform/testing.h"

namespace plat {

namespace {
// Handle tables: handle = index + 1; freed slots are reused.
template <typename T>
struct HandleTable {
  std::vector<T*> slots;
  // Takes the lowest free slot before growing the table. If handles 1 to 3 exist and 2 is removed,
  // the next object gets 2, so a handle kept after its object is gone may name a later one.
  uint32_t Add(T* p) {
    for (size_t i = 0; i < slots.size(); ++i)
      if (!slots[i]) {
        slots[i] = p;
        return static_cast<uint32_t>(i + 1);
      }
    slots.push_back(p);
    return static_cast<uint32_t>(slots.size());
  }
  void Remove(uint32_t h) {
    if (h >= 1 && h <= slots.size()) slots[h - 1] = nullptr;
  }
  // Handle 0, a handle past the end and a freed slot all give null.
  T* Get(uint32_t h) const { return (h >= 1 && h <= slots.size()) ? slots[h - 1] : nullptr; }
};
HandleTable<Material>& Materials() {
  static HandleTable<Material> t;
  return t;
}
HandleTable<Texture>& Textures() {
  static HandleTable<Texture> t;
  return t;
}
// Entries carry no reference, so the map does not keep a texture alive; the destructor removes the
// entry.
std::unordered_map<std::string, Texture*>& TextureFiles() {
  static std::unordered_map<std::string, Texture*> m;
  return m;
}

}  // namespace

Material::Material() { handle_ = Materials().Add(this); }
Material::~Material() { Materials().Remove(handle_); }
Material* Material::Create() { return new Material(); }
Material* Material::FromHandle(uint32_t h) { return Materials().Get(h); }

Texture::Texture() { handle_ = Textures().Add(this); }
Texture::~Texture() {
  Textures().Remove(handle_);
  if (!file_.empty()) {
    auto it = TextureFiles().find(file_);
    // The entry is erased only if it still points here, so a texture never removes another one
    // registered under the same path.
    if (it != TextureFiles().end() && it->second == this) TextureFiles().erase(it);
  }
}
Texture* Texture::FromHandle(uint32_t h) { return Textures().Get(h); }

Texture* Texture::Create(int width, int height, const uint16_t* pixels, int pitchBytes, bool hasKey, uint16_t key) {
  // Beyond the size limits, a pitch shorter than one row of 2-byte pixels is refused, which also
  // rules out negative pitches.
  if (width <= 0 || height <= 0 || width > 8192 || height > 8192 || !pixels || pitchBytes < width * 2) return nullptr;
  Texture* t = new Texture();
  t->texels_.resize(static_cast<size_t>(width) * height);
  t->texels565_.resize(static_cast<size_t>(width) * height + 1);  // a spare texel for wide loads
  for (int y = 0; y < height; ++y) {
    // The pitch counts bytes, so the row address is stepped through a char pointer. With width 3
    // and pitch 8, row 1 starts 8 bytes in, at pixel 4, skipping one padding pixel.
    const uint16_t* row = reinterpret_cast<const uint16_t*>(reinterpret_cast<const char*>(pixels) +
                                                            static_cast<std::ptrdiff_t>(y) * pitchBytes);
    for (int x = 0; x < width; ++x) {
      uint32_t c = Expand565(row[x]);
      // A keyed texel keeps its colour bits and gets alpha 0. The 565 copy has no alpha and keeps
      // the key value itself.
      if (hasKey && row[x] == key) c &= 0x00FFFFFFu;
      t->texels_[static_cast<size_t>(y) * width + x] = c;
      t->texels565_[static_cast<size_t>(y) * width + x] = row[x];
    }
  }
  // data_ points into the two vectors, so they must not be resized after this.
  t->data_ = {width, height, t->texels_.data(), hasKey, t->texels565_.data()};
  return t;
}

namespace {
std::function<void(const std::string&)>& TextureLoadHook() {
  static std::function<void(const std::string&)> hook;
  return hook;
}
}  // namespace

// An empty function turns normal loading back on, because LoadBmp tests whether the hook is set.
void SetTextureLoadHook(std::function<void(const std::string& name)> hook) { TextureLoadHook() = std::move(hook); }

Texture* Texture::LoadBmp(const std::string& path) {
  // With a hook set, the path is only reported: neither the shared map nor the disk is consulted,
  // and the caller gets null.
  if (TextureLoadHook()) {
    TextureLoadHook()(path);
    return nullptr;
  }
  // The key is the path string exactly as given, so two spellings of one file load two textures. A
  // hit adds a reference for the caller to release.
  auto it = TextureFiles().find(path);
  if (it != TextureFiles().end()) {
    it->second->AddRef();
    return it->second;
  }
  std::vector<uint8_t> f;
  // A texture that cannot be read says which file and why; its faces stay untextured.
  if (ReadWholeFile(path, &f) != FileResult::Ok) {
    std::fprintf(stderr, "texture: %s: cannot be read\n", path.c_str());
    return nullptr;
  }
  BmpImage img;
  const char* why = nullptr;
  // The size test must come before the signature bytes are read. The first check that fails
  // supplies the reason printed.
  if (f.size() < 2 || f[0] != 'B' || f[1] != 'M') why = "not a BMP file";
  else if (!DecodeBmpFile(f, &img)) why = img.error ? img.error : "cannot be decoded";
  else if (!img.hasPixels) why = "bit count other than 8 or 24";
  if (why) {
    std::fprintf(stderr, "texture: %s: %s\n", path.c_str(), why);
    return nullptr;
  }
  const int32_t w = img.width, ah = img.height;
  std::vector<uint16_t> px(static_cast<size_t>(w) * ah);
  for (size_t i = 0; i < px.size(); ++i) px[i] = PackRgb565(img.rgb[i * 3], img.rgb[i * 3 + 1], img.rgb[i * 3 + 2]);
  Texture* t = Create(w, ah, px.data(), w * 2, false, 0);
  if (t) {
    // Only loaded textures get a file name, which is how the destructor knows whether to look in
    // the map.
    t->file_ = path;
    TextureFiles()[path] = t;
  }
  return t;
}

Face* Face::Create(const FaceVertex* verts, int count) {
  if (!verts || count < 3) return nullptr;
  Face* f = new Face();
  f->verts_.assign(verts, verts + count);
  // Only the first three vertices decide the normal. If they lie on one line, it becomes zero even
  // when later vertices span a plane.
  Vec3 n = Cross(verts[1].pos - verts[0].pos, verts[2].pos - verts[0].pos);
  if (!Normalize(n, &f->normal_)) f->normal_ = {0, 0, 0};
  return f;
}

Face::~Face() {
  if (material_) material_->Release();
  if (texture_) texture_->Release();
}

bool Face::GetVertex(int i, Vec3* pos, Vec3* normal) const {
  if (i < 0 || i >= GetVertexCount()) return false;
  if (pos) *pos = verts_[i].pos;
  if (normal) *normal = verts_[i].normal;
  return true;
}

bool Face::GetNormal(Vec3* out) const {
  if (!out) return false;
  *out = normal_;
  return true;
}

Material* Face::GetMaterial() const {
  if (material_) material_->AddRef();
  return material_;
}

void Face::SetMaterial(Material* m) {
  // The new reference is taken before the old one is dropped, so setting the same material again
  // cannot destroy it in between. SetTexture keeps the same order.
  if (m) m->AddRef();
  if (material_) material_->Release();
  material_ = m;
}

void Face::SetTexture(Texture* t) {
  if (t) t->AddRef();
  if (texture_) texture_->Release();
  texture_ = t;
}

bool Face::SetTextureCoordinates(int i, float u, float v) {
  if (i < 0 || i >= GetVertexCount()) return false;
  verts_[i].u = u;
  verts_[i].v = v;
  return true;
}

FaceArray* FaceArray::Create(const std::vector<Face*>& faces) {
  FaceArray* a = new FaceArray();
  // The array is a snapshot: faces added to the mesh later do not appear in it. Its entries must
  // not be null.
  a->faces_ = faces;
  for (Face* f : faces) f->AddRef();
  return a;
}

FaceArray::~FaceArray() {
  for (Face* f : faces_) f->Release();
}

Face* FaceArray::GetElement(int i) const {
  if (i < 0 || i >= GetSize()) return nullptr;
  faces_[i]->AddRef();
  return faces_[i];
}

Mesh* Mesh::Create() { return new Mesh(); }

Mesh::~Mesh() {
  for (Face* f : faces_) f->Release();
}

// The reference from Face::Create passes to the mesh, so a caller who keeps the face beyond the
// mesh must add one.
Face* Mesh::AddFace(const FaceVertex* verts, int count, uint32_t color, Material* material, Texture* texture) {
  Face* f = Face::Create(verts, count);
  if (!f) return nullptr;
  f->SetColor(color);
  f->SetMaterial(material);
  f->SetTexture(texture);
  faces_.push_back(f);
  // Any code that adds to faces_ directly must clear this flag too, or culling uses the old
  // sphere.
  boundsValid_ = false;
  return f;
}

void Mesh::SetColor(uint32_t argb) {
  for (Face* f : faces_) f->SetColor(argb);
}

void Mesh::SetColorRGB(float r, float g, float b) {
  // Adding 0.5 rounds to nearest: 0.5 becomes 127.5, then 128. Clamping first keeps each channel
  // within its byte.
  auto c = [](float v) { return static_cast<uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  SetColor(0xFF000000u | (c(r) << 16) | (c(g) << 8) | c(b));
}

// Reaches only the faces present now; a face added later brings its own material.
void Mesh::SetMaterial(Material* m) {
  for (Face* f : faces_) f->SetMaterial(m);
}

void Mesh::SetTexture(Texture* t) {
  for (Face* f : faces_) f->SetTexture(t);
}

void Mesh::Bounds(Vec3* centre, float* radius) const {
  if (!boundsValid_) {
    Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
    bool any = false;
    for (const Face* f : faces_)
      for (const FaceVertex& v : f->Vertices()) {
        lo = {std::min(lo.x, v.pos.x), std::min(lo.y, v.pos.y), std::min(lo.z, v.pos.z)};
        hi = {std::max(hi.x, v.pos.x), std::max(hi.y, v.pos.y), std::max(hi.z, v.pos.z)};
        any = true;
      }
    if (any) {
      // The sphere surrounds the bounding box rather than fitting the vertices tightly. A box from
      // (0,0,0) to (2,2,1) gives centre (1,1,0.5) and radius 1.5.
      centre_ = (lo + hi) * 0.5f;
      radius_ = Length(hi - centre_);
    } else {
      centre_ = {};
      // Negative marks a mesh without vertices, since a mesh whose vertices coincide has a valid
      // radius of 0.
      radius_ = -1;
    }
    boundsValid_ = true;
  }
  *centre = centre_;
  *radius = radius_;
}

MeshBuilder* MeshBuilder::Create() { return new MeshBuilder(); }

}  // namespace plat
