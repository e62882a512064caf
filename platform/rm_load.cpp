// Scene objects built from model files read by the .x reader.
#include <cstdio>
#include <map>

#include "platform/rm_animation.h"
#include "platform/rm_mesh.h"
#include "platform/detail/xfile.h"

namespace plat {

namespace {
// Reads a model file; a failure says which file and why on standard error, beside the
// caller's box.
XLoadResult LoadModelFile(const char* path) {
  XLoadResult r = LoadXFile(path);
  if (!r.ok) std::fprintf(stderr, "model: %s: %s\n", path, r.error.c_str());
  return r;
}
}  // namespace

namespace {

// The 16 values are read row by row, so x[12] to x[14] land in row 3, which holds the translation.
Mat4 ToMat4(const XMatrix& x) {
  Mat4 m;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) m.m[i][j] = x[static_cast<size_t>(i * 4 + j)];
  return m;
}

uint32_t ToArgb(const XColorRGBA& c) {
  // Written as !(v > 0) so that a NaN becomes 0 too. Rounds to nearest: 0.5 gives 127.5 + 0.5 =
  // 128, so (r, g, b, a) = (1, 0.5, 0, 1) packs to 0xFFFF8000.
  auto b = [](float v) { return static_cast<uint32_t>((!(v > 0) ? 0 : (v > 1 ? 1 : v)) * 255.0f + 0.5f); };
  return (b(c.a) << 24) | (b(c.r) << 16) | (b(c.g) << 8) | b(c.b);
}

// Materials and textures of one file, made once and shared by its faces.
class Builder {
 public:
  // Keeps a reference to the file, which has to outlive the builder.
  explicit Builder(const XFile& f) : file_(f) {}
  // Meshes are not released here: whoever calls MeshFor must call ReleaseMeshes before the builder
  // goes.
  ~Builder() {
    for (auto& [i, m] : materials_) m->Release();
    for (auto& [i, t] : textures_)
      if (t) t->Release();
  }

  // Both pointers are lent: the builder keeps the references and drops them in its destructor. An
  // index outside the file's list gives null for both.
  Material* MaterialFor(uint32_t index, Texture** texture) {
    *texture = nullptr;
    if (index >= file_.materials.size()) return nullptr;
    const XMaterial& xm = file_.materials[index];
    auto it = materials_.find(index);
    // The texture entry is filled together with the material, so a null one is remembered as well
    // and a failed load isn't tried again for the next face.
    if (it == materials_.end()) {
      Material* m = Material::Create();
      m->diffuse = {xm.faceColor.r, xm.faceColor.g, xm.faceColor.b, xm.faceColor.a};
      m->emissive = {xm.emissive.r, xm.emissive.g, xm.emissive.b, 0};
      m->specular = {xm.specular.r, xm.specular.g, xm.specular.b, 0};
      m->power = xm.power;
      if (!xm.name.empty()) m->SetName(xm.name.c_str());
      it = materials_.emplace(index, m).first;
      // A texture that does not load leaves the faces untextured.
      textures_[index] = xm.hasTexture ? Texture::LoadBmp(xm.textureFilename) : nullptr;
    }
    *texture = textures_[index];
    return it->second;
  }

  // Appends the faces of one mesh, transformed by m, to out. False for bad indices.
  bool AddFaces(const XMesh& xm, const Mat4& m, Mesh* out) {
    std::vector<FaceVertex> verts;
    for (size_t i = 0; i < xm.faces.size(); ++i) {
      const auto& face = xm.faces[i];
      if (face.size() < 3) return false;
      const std::vector<uint32_t>* nf = i < xm.normalFaces.size() ? &xm.normalFaces[i] : nullptr;
      // Normals have their own index list per face. If its corner count differs from the face's,
      // the list is ignored and the vertices keep their default normal, rather than failing the
      // file.
      if (nf && nf->size() != face.size()) nf = nullptr;
      verts.clear();
      for (size_t k = 0; k < face.size(); ++k) {
        uint32_t idx = face[k];
        if (idx >= xm.vertices.size()) return false;
        FaceVertex v;
        const XVector& p = xm.vertices[idx];
        v.pos = TransformPoint({p.x, p.y, p.z}, m);
        if (nf && (*nf)[k] < xm.normals.size()) {
          const XVector& n = xm.normals[(*nf)[k]];
          v.normal = TransformVector({n.x, n.y, n.z}, m);
        }
        if (idx < xm.textureCoords.size()) {
          v.u = xm.textureCoords[idx].u;
          v.v = xm.textureCoords[idx].v;
        }
        verts.push_back(v);
      }
      Material* mat = nullptr;
      Texture* tex = nullptr;
      uint32_t color = 0xFFFFFFFFu;
      if (xm.hasMaterialList && !xm.faceMaterials.empty()) {
        // A list shorter than the faces repeats its last entry: with 10 faces and {0, 1}, faces 1
        // to 9 all use slot 1.
        uint32_t slot = i < xm.faceMaterials.size() ? xm.faceMaterials[i] : xm.faceMaterials.back();
        if (slot < xm.materials.size()) {
          // Two lookups: the slot picks an entry in the mesh's list, and that entry is an index
          // into the file's materials.
          mat = MaterialFor(xm.materials[slot], &tex);
          // MaterialFor returns null for an index out of range, so this test also guards the
          // lookup; such a face stays white.
          if (mat) color = ToArgb(file_.materials[xm.materials[slot]].faceColor);
        }
      }
      out->AddFace(verts.data(), static_cast<int>(verts.size()), color, mat, tex);
    }
    return true;
  }

  // One named mesh object per mesh of the file, shared by the frames that show it.
  Mesh* MeshFor(uint32_t index) {
    auto it = meshes_.find(index);
    if (it != meshes_.end()) return it->second;
    if (index >= file_.meshes.size()) return nullptr;
    Mesh* m = Mesh::Create();
    if (!AddFaces(file_.meshes[index], Mat4::Identity(), m)) {
      m->Release();
      return nullptr;
    }
    if (!file_.meshes[index].name.empty()) m->SetName(file_.meshes[index].name.c_str());
    meshes_[index] = m;
    return m;
  }
  // Drops the builder's own references to the meshes (frames keep theirs).
  void ReleaseMeshes() {
    for (auto& [i, m] : meshes_) m->Release();
    meshes_.clear();
  }

 private:
  const XFile& file_;
  std::map<uint32_t, Material*> materials_;
  std::map<uint32_t, Texture*> textures_;
  std::map<uint32_t, Mesh*> meshes_;
};

// World transform of every frame in pre-order, and the first frame showing each mesh.
void CollectMeshTransforms(const XFrame& f, const Mat4& parent, std::map<uint32_t, Mat4>* out) {
  Mat4 world = ToMat4(f.transform) * parent;
  // emplace doesn't overwrite, so a mesh shown by two frames keeps the transform of the first one
  // visited.
  for (uint32_t m : f.meshes) out->emplace(m, world);
  for (const XFrame& c : f.children) CollectMeshTransforms(c, world, out);
}

// On false the frames made so far stay under parent; BuildScene removes them.
bool BuildFrames(const XFrame& xf, Frame* parent, Builder& b, std::vector<Frame*>* byIndex) {
  Frame* f = Frame::Create(parent);
  f->Release();  // the parent holds it
  if (!xf.name.empty()) f->SetName(xf.name.c_str());
  f->SetLocalMatrix(ToMat4(xf.transform));
  // These are bare pointers without a reference, good as long as the tree holds the frames.
  if (xf.index >= 0 && static_cast<size_t>(xf.index) < byIndex->size()) (*byIndex)[xf.index] = f;
  for (uint32_t mi : xf.meshes) {
    Mesh* m = b.MeshFor(mi);
    if (!m) return false;
    f->AddVisual(m);
  }
  for (const XFrame& c : xf.children)
    if (!BuildFrames(c, f, b, byIndex)) return false;
  return true;
}

}  // namespace

bool MeshBuilder::Load(const char* path) {
  if (!path) return false;
  XLoadResult r = LoadModelFile(path);
  if (!r.ok) return false;
  std::map<uint32_t, Mat4> placed;
  for (const XFrame& f : r.file.frames) CollectMeshTransforms(f, Mat4::Identity(), &placed);
  Builder b(r.file);
  // Faces are gathered in a temporary mesh, so a bad mesh anywhere in the file leaves faces_
  // untouched.
  Mesh* tmp = Mesh::Create();
  for (uint32_t i = 0; i < r.file.meshes.size(); ++i) {
    auto it = placed.find(i);
    // A mesh that no frame shows is taken as it stands, with the identity transform.
    if (!b.AddFaces(r.file.meshes[i], it != placed.end() ? it->second : Mat4::Identity(), tmp)) {
      tmp->Release();
      return false;
    }
  }
  for (Face* f : tmp->Faces()) {
    // Needed because releasing tmp below drops the references it holds on its faces.
    f->AddRef();
    faces_.push_back(f);
  }
  // The face list has grown, so bounds worked out earlier no longer hold.
  boundsValid_ = false;
  tmp->Release();
  if (GetName().empty() && !r.file.meshes.empty() && !r.file.meshes[0].name.empty())
    SetName(r.file.meshes[0].name.c_str());
  return true;
}

namespace {
// Builds the file's top-level meshes (as visuals of parent) and frames under parent; on
// failure takes back what it added.
bool BuildScene(const XFile& file, Frame* parent, std::vector<Frame*>* byIndex) {
  Builder b(file);
  byIndex->assign(XFramesInOrder(file).size(), nullptr);
  // New children and visuals are appended, so these two sizes mark where this load begins and tell
  // the rollback where to stop.
  size_t firstChild = parent->GetChildren().size();
  size_t firstVisual = parent->GetVisuals().size();
  bool ok = true;
  for (uint32_t mi : file.topLevelMeshes) {
    Mesh* m = b.MeshFor(mi);
    if (!m) {
      ok = false;
      break;
    }
    parent->AddVisual(m);
  }
  for (size_t i = 0; ok && i < file.frames.size(); ++i) ok = BuildFrames(file.frames[i], parent, b, byIndex);
  // Runs on success and failure alike. From here on the attached meshes are held by the frames
  // alone, so the rollback below really frees them.
  b.ReleaseMeshes();
  if (!ok) {
    while (parent->GetChildren().size() > firstChild) parent->DeleteChild(parent->GetChildren().back());
    while (parent->GetVisuals().size() > firstVisual) parent->DeleteVisual(parent->GetVisuals().back());
  }
  // After a failure byIndex may point at deleted frames and must not be read.
  return ok;
}
}  // namespace

bool Frame::Load(const char* path) {
  if (!path) return false;
  XLoadResult r = LoadModelFile(path);
  if (!r.ok) return false;
  std::vector<Frame*> byIndex;
  // The index table is needed for binding animations only, so it is dropped here.
  return BuildScene(r.file, this, &byIndex);
}

bool AnimationSet::Load(const char* path, Frame* parent) {
  if (!path || !parent) return false;
  XLoadResult r = LoadModelFile(path);
  if (!r.ok) return false;
  const XFile& file = r.file;
  std::vector<Frame*> byIndex;
  // Everything that can return false comes before the binding, so no animation is added for a
  // scene that was taken back.
  if (!BuildScene(file, parent, &byIndex)) return false;
  // All animation sets of the file end up in this one object, in file order.
  for (const XAnimationSet& set : file.animationSets) {
    for (const XAnimation& xa : set.animations) {
      // An animation that names no frame, or one that wasn't built, is skipped without failing the
      // load.
      if (xa.frameIndex < 0 || static_cast<size_t>(xa.frameIndex) >= byIndex.size() || !byIndex[xa.frameIndex])
        continue;
      Animation a;
      a.frame = byIndex[xa.frameIndex];
      for (const XRotationKey& k : xa.rotationKeys) a.rotation.push_back({float(k.time), {k.w, k.x, k.y, k.z}});
      for (const XVectorKey& k : xa.scaleKeys) a.scale.push_back({float(k.time), {k.value.x, k.value.y, k.value.z}});
      for (const XVectorKey& k : xa.positionKeys)
        a.position.push_back({float(k.time), {k.value.x, k.value.y, k.value.z}});
      for (const XMatrixKey& k : xa.matrixKeys) a.matrix.push_back({float(k.time), ToMat4(k.value)});
      AddAnimation(std::move(a));
    }
  }
  return true;
}

}  // namespace plat
