// Render time of a stand-in game scene: a textured room of a few thousand faces, four posed
// characters and 0, 100 or 400 additive effect strips, at 320x240 to 1024x768, nearest and
// bilinear, on one core and across the raster pool (whose output is checked to match).
// Options: --frames N (medians of N frames), --threads N (pool workers), --filter
// nearest|linear, --only WIDTH, --strips N, --bmp FILE (the 800x600 frame with 100 strips),
// --scene FILE (the drawn scene as a plain triangle list, for drawing the same scene with
// another renderer; 100 strips unless --strips says otherwise), --isa sse2|avx2|wide (the
// most the fast rows may use: SSE2, AVX2, AVX2 with AVX-512VL's registers; the default is the
// best the processor has).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "combat/effects.h"
#include "engine/effect_visual.h"
#include "engine/shapes.h"
#include "engine/textures.h"
#include "game/program.h"
#include "platform/detail/raster_pool.h"
#include "platform/rm_animation.h"
#include "platform/rm_mesh.h"
#include "platform/rm_viewport.h"
#include "tests/harness/bmp_fixture.h"
#include "tests/platform/xfile_writer.h"

using namespace plat;
using xw::F;
using xw::I;
using xw::O;
using xw::R;
using xw::S;

namespace {

// ---- stand-in data ------------------------------------------------------------------------------
// rgb: w x h pixels, top row first, three bytes each.
void WriteBmp24(const std::string& path, int w, int h, const std::vector<uint8_t>& rgb) {
  const std::string f = harness::Bmp24(w, h, [&](int x, int y) {
    const uint8_t* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
    return harness::Rgb{p[0], p[1], p[2]};
  });
  std::ofstream(path, std::ios::binary).write(f.data(), static_cast<std::streamsize>(f.size()));
}

void WriteTextures(const std::string& dir) {
  std::vector<uint8_t> rgb(64 * 64 * 3);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      // Squares are 8 pixels wide and the parity of their column plus row picks the shade: pixel
      // (9, 3) gives 1 + 0, so it is dark.
      bool dark = ((x / 8) + (y / 8)) % 2;
      uint8_t* p = &rgb[(y * 64 + x) * 3];
      p[0] = dark ? 90 : 200;
      p[1] = dark ? 80 : 180;
      p[2] = dark ? 70 : 150;
    }
  WriteBmp24(dir + "/room.bmp", 64, 64, rgb);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      float d = std::sqrt(float((x - 32) * (x - 32) + (y - 32) * (y - 32))) / 32.0f;
      // Brightness falls from 255 at pixel (32, 32) to 0 at a distance of 32. The corners lie
      // farther out, where 1 - d is negative, so max keeps the value in range for the cast and
      // leaves them black, which adds nothing when the strip is blended additively.
      uint8_t v = static_cast<uint8_t>(255.0f * std::max(0.0f, 1.0f - d));
      uint8_t* p = &rgb[(y * 64 + x) * 3];
      p[0] = v;
      p[1] = static_cast<uint8_t>(v * 3 / 4);
      p[2] = static_cast<uint8_t>(v / 3);
    }
  WriteBmp24(dir + "/flash.bmp", 64, 64, rgb);
}

// Collects geometry in the flat layout that Mesh writes out: three floats per position, two per
// texture coordinate, and four numbers per face, the corner count 3 followed by three vertex
// indices. Several Grid calls can add to one object, since each quad indexes from the vertices
// already present.
struct MeshData {
  std::vector<float> verts, uvs;
  std::vector<uint32_t> faces;
  uint32_t faceCount = 0;
  // A grid of quads (two triangles each) from o along u (nu cells) and v (nv cells), seen
  // from the side opposite u x v.
  void Grid(const float o[3], const float u[3], const float v[3], int nu, int nv, float tile) {
    for (int j = 0; j < nv; ++j)
      for (int i = 0; i < nu; ++i) {
        uint32_t base = static_cast<uint32_t>(verts.size() / 3);
        const float cu[4] = {0, 0, 1, 1}, cv[4] = {0, 1, 0, 1};
        for (int k = 0; k < 4; ++k) {
          // Positions are computed from whole cell numbers, so the right edge of cell i and the
          // left edge of cell i + 1 get the same value and no gap opens between quads, although
          // they share no vertices.
          float a = (i + cu[k]) / nu, b = (j + cv[k]) / nv;
          for (int c = 0; c < 3; ++c) verts.push_back(o[c] + u[c] * a + v[c] * b);
          // Texture coordinates advance by tile per cell and are not limited to 1: 24 cells at 0.5
          // repeat the texture 12 times.
          uvs.push_back((i + cu[k]) * tile);
          uvs.push_back((j + cv[k]) * tile);
        }
        // Corners: 0 = o, 1 = o+v, 2 = o+u, 3 = o+u+v.
        faces.insert(faces.end(), {3, base, base + 1, base + 2, 3, base + 2, base + 1, base + 3});
        // Must grow in step with the index list, because Mesh writes it as the face count and
        // sizes the material list by it.
        faceCount += 2;
      }
  }
  xw::Item Mesh(const std::string& name, const std::string& material) const {
    // One entry per face, all zero, since the list holds a single material.
    std::vector<uint32_t> faceMats(faceCount, 0);
    return O("Mesh", name,
             {I({static_cast<uint32_t>(verts.size() / 3)}), F(verts), I({faceCount}), I(faces),
              O("MeshTextureCoords", "", {I({static_cast<uint32_t>(uvs.size() / 2)}), F(uvs)}),
              O("MeshMaterialList", "", {I({1}), I({faceCount}), I(faceMats), R(material)})});
  }
};

// Takes a centre and half sizes, so sy = 0.4 makes a box 0.8 high. Each of the six sides is a
// one-cell grid with its own four vertices, which comes to 24 vertices and 12 triangles.
void Box(MeshData& m, float cx, float cy, float cz, float sx, float sy, float sz) {
  float x0 = cx - sx, x1 = cx + sx, y0 = cy - sy, y1 = cy + sy, z0 = cz - sz, z1 = cz + sz;
  float X[3] = {2 * sx, 0, 0}, Y[3] = {0, 2 * sy, 0}, Z[3] = {0, 0, 2 * sz};
  float nX[3] = {-2 * sx, 0, 0}, nZ[3] = {0, 0, -2 * sz};
  float top[3] = {x0, y1, z0}, bottom[3] = {x0, y0, z1};
  m.Grid(bottom, X, nZ, 1, 1, 1);  // -y side: u x v = +y... seen from below
  m.Grid(top, Z, X, 1, 1, 1);
  float front[3] = {x0, y0, z0}, back[3] = {x1, y0, z1};
  m.Grid(front, Y, X, 1, 1, 1);
  m.Grid(back, Y, nX, 1, 1, 1);
  float left[3] = {x0, y0, z1}, right[3] = {x1, y0, z0};
  m.Grid(left, Y, nZ, 1, 1, 1);
  m.Grid(right, Y, Z, 1, 1, 1);
}

xw::Item MaterialItem(const std::string& name, const std::string& texture, float alpha = 1) {
  return O("Material", name,
           {F({1, 1, 1, alpha}), F({0}), F({0, 0, 0}), F({1, 1, 1}), O("TextureFilename", "", {S(texture)})});
}

// Floor and ceiling give 1152 triangles each and the four walls 384 each, 3840 in all. The order
// of the two axes in each Grid call decides which side is visible; here each one faces into the
// room, where the camera stands. Swapping a pair would turn that surface away.
void WriteRoom(const std::string& dir) {
  MeshData m;
  const float H = 8;
  float floorO[3] = {-15, 0, -15}, ceilO[3] = {-15, H, -15};
  float X[3] = {30, 0, 0}, Y[3] = {0, H, 0}, Z[3] = {0, 0, 30};
  m.Grid(floorO, X, Z, 24, 24, 0.5f);
  m.Grid(ceilO, Z, X, 24, 24, 0.5f);
  float n[3] = {-15, 0, 15}, s[3] = {-15, 0, -15}, e[3] = {15, 0, -15}, w[3] = {-15, 0, -15};
  m.Grid(n, X, Y, 24, 8, 0.5f);
  m.Grid(s, Y, X, 8, 24, 0.5f);
  m.Grid(e, Y, Z, 8, 24, 0.5f);
  m.Grid(w, Z, Y, 24, 8, 0.5f);
  xw::Scene sc;
  sc.objects.push_back({"Header", "", {I({1}), I({0}), I({1})}});
  // The name given here has to match the one passed to Mesh on the next line, which is how the
  // mesh finds its material.
  sc.objects.push_back(MaterialItem("RoomMat", dir + "/room.bmp").obj);
  sc.objects.push_back(m.Mesh("RoomMesh", "RoomMat").obj);
  xw::Bytes b = xw::WriteText(sc);
  std::ofstream(dir + "/room", std::ios::binary)
      .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

void WriteCharacter(const std::string& dir) {
  struct Part {
    const char* name;
    float pos[3], half[3];
  } parts[] = {
      {"body", {0, 1.2f, 0}, {0.3f, 0.4f, 0.2f}},          {"head", {0, 0.6f, 0}, {0.18f, 0.18f, 0.18f}},
      {"armL", {-0.45f, 0.2f, 0}, {0.1f, 0.35f, 0.1f}},    {"armR", {0.45f, 0.2f, 0}, {0.1f, 0.35f, 0.1f}},
      {"legL", {-0.15f, -0.8f, 0}, {0.12f, 0.4f, 0.12f}},  {"legR", {0.15f, -0.8f, 0}, {0.12f, 0.4f, 0.12f}},
      {"handL", {0, -0.4f, 0}, {0.08f, 0.08f, 0.08f}},     {"handR", {0, -0.4f, 0}, {0.08f, 0.08f, 0.08f}},
      {"footL", {0, -0.45f, -0.1f}, {0.1f, 0.05f, 0.18f}}, {"footR", {0, -0.45f, -0.1f}, {0.1f, 0.05f, 0.18f}}};
  // Each part has a lower-numbered parent, and the loop below depends on it: going from 9 down to
  // 0, a frame is complete with its own children before its parent takes it in.
  const int parent[] = {-1, 0, 0, 0, 0, 0, 2, 3, 4, 5};
  std::vector<xw::Item> frames(10);
  for (int i = 9; i >= 0; --i) {
    MeshData m;
    Box(m, 0, 0, 0, parts[i].half[0], parts[i].half[1], parts[i].half[2]);
    std::vector<xw::Item> items = {
        O("FrameTransformMatrix", "",
          {F({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, parts[i].pos[0], parts[i].pos[1], parts[i].pos[2], 1})}),
        m.Mesh(std::string("Mesh_") + parts[i].name, "Skin")};
    for (int c = 9; c > i; --c)
      if (parent[c] == i) items.push_back(frames[c]);
    frames[i] = O("Frame", std::string("Frame_") + parts[i].name, items);
  }
  // Children were added in reverse; order does not matter for the bench.
  xw::Scene sc;
  sc.objects.push_back({"Header", "", {I({1}), I({0}), I({1})}});
  sc.objects.push_back(MaterialItem("Skin", dir + "/room.bmp").obj);
  sc.objects.push_back(frames[0].obj);
  std::vector<xw::Item> anims;
  // Parts 2 to 5 are the arms and legs. Hands and feet need no keys because they hang below these
  // frames and move with them.
  for (int i = 2; i < 6; ++i) {
    std::vector<xw::Item> keyItems = {I({0}), I({3})};
    for (int k = 0; k < 3; ++k) {
      // The middle key swings opposite to the first and last, and odd parts opposite to even ones,
      // so left and right limbs alternate. The keys lie at times 1, 21 and 41 with equal ends, so
      // the motion repeats every 40 units without a jump.
      float a = (k == 1 ? 0.6f : -0.6f) * ((i % 2) ? 1.0f : -1.0f);
      keyItems.push_back(I({static_cast<uint32_t>(1 + k * 20), 4}));
      // For an angle of 0.6 this writes 0.955, -0.296, 0, 0: the real part first, then a turn
      // about the x axis.
      keyItems.push_back(F({std::cos(a / 2), -std::sin(a / 2), 0, 0}));  // the inverse's quaternion
    }
    anims.push_back(O("Animation", "", {R(std::string("Frame_") + parts[i].name), O("AnimationKey", "", keyItems)}));
  }
  sc.objects.push_back({"AnimationSet", "Walk", anims});
  xw::Bytes b = xw::WriteText(sc);
  std::ofstream(dir + "/chr", std::ios::binary)
      .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// ---- the scene ---------------------------------------------------------------------------------
constexpr int kPartsPerSlot = 4;  // up to 400 strips
// Owns the frames, meshes and animations that are drawn, and also fills the global gEffectSlots
// and gTextures[25], so two of these must not exist at once. Build comes first; after it
// ShowStrips and Pose change what the next render draws, and the destructor clears the globals
// again.
struct BenchScene {
  Frame* root = Frame::Create(nullptr);
  Frame* world = Frame::Create(root);
  Frame* camera = Frame::Create(root);
  Frame* target = Frame::Create(root);
  MeshBuilder* room = MeshBuilder::Create();
  std::vector<Frame*> bodies;
  std::vector<AnimationSet*> sets;
  Texture* flash = nullptr;
  // Storage behind the parts pointer of every slot. Its elements must not move after Build, since
  // the slots and the attached visuals keep addresses into it.
  std::vector<std::vector<EffectPart>> parts;
  // How many strips hang in the frame tree now; strips numbered below this are attached and the
  // rest are detached.
  int shown = 0;

  bool Build(const std::string& dir) {
    if (!room->Load((dir + "/room").c_str())) return false;
    room->SetPerspective(true);
    world->AddVisual(room);
    for (int i = 0; i < 4; ++i) {
      Frame* body = Frame::Create(world);
      // The four bodies stand at x = -4.5, -1.5, 1.5 and 4.5, with z alternating between 4 and 6.
      body->SetPosition(root, -4.5f + 3.0f * i, 0.8f, 4.0f + (i % 2) * 2.0f);
      body->SetOrientation(root, std::sin(i * 1.3f), 0, std::cos(i * 1.3f), 0, 1, 0);
      AnimationSet* set = AnimationSet::Create();
      if (!set->Load((dir + "/chr").c_str(), body)) return false;
      bodies.push_back(body);
      sets.push_back(set);
    }
    flash = Texture::LoadBmp(dir + "/flash.bmp");
    if (!flash) return false;
    // The same number 25 is passed to AttachEffectVisual below, so the two must change together.
    gTextures[25] = {flash, flash->GetHandle()};
    camera->SetPosition(root, 0, 3.5f, -9);
    target->SetPosition(root, 0, 1.5f, 4);
    // The camera has to be in place before the strips are built, as each of them is turned towards
    // it.
    camera->LookAt(target, root);
    parts.resize(kEffectSlotCount);
    for (int s = 0; s < kEffectSlotCount; ++s) {
      EffectSlot& slot = gEffectSlots[s];
      slot = {};
      slot.frame = Frame::Create(root);
      parts[s].resize(kPartsPerSlot);
      slot.parts = parts[s].data();
      slot.partCount = kPartsPerSlot;
      for (int k = 0; k < kPartsPerSlot; ++k) {
        // Numbers run across all slots before moving to the next part, so a small count is spread
        // over many slots. With 100 slots, strip 205 is part 2 of slot 5. ShowStrips and Shows use
        // the same formula.
        const int i = s + kEffectSlotCount * k;  // strip number
        EffectPart& p = slot.parts[k];
        p = {};
        p.frame = Frame::Create(slot.frame);
        p.material = Material::Create();
        p.material->emissive = {0.6f, 0.5f, 0.4f, 0};
        AttachEffectVisual(p.frame, &p.visual, s, k, kShapeQuad.vertices, 4, 6.0f + (i % 5), 25, 1, true);
        if (k > 0) {
          float a = i * 0.37f;
          p.frame->SetPosition(root, std::sin(a) * (1 + i % 9), 0.3f + (i % 7) * 0.6f, 4 + std::cos(a) * (1 + i % 6));
        }
      }
      float a = s * 0.7f;
      slot.frame->SetPosition(root, std::sin(a) * (2 + s % 7), 0.5f + (s % 6) * 0.5f, 4 + std::cos(a) * (2 + s % 5));
      // Turning comes after the slot frame has been moved, because a later move would carry the
      // parts along and leave them facing past the camera.
      for (int k = 0; k < kPartsPerSlot; ++k) slot.parts[k].frame->LookAt(camera, root);
    }
    // Every part frame was created under its slot frame, so all strips start out attached.
    shown = kEffectSlotCount * kPartsPerSlot;
    return true;
  }
  // Shows the first n strips and hides the others.
  void ShowStrips(int n) {
    // Touches just the strips whose state changes, so none is added or removed twice: going from
    // 400 to 100 detaches numbers 100 to 399. A detached frame stays alive through the reference
    // from Create, which the destructor gives back.
    for (int s = 0; s < kEffectSlotCount; ++s)
      for (int k = 0; k < kPartsPerSlot; ++k) {
        const int i = s + kEffectSlotCount * k;
        Frame* f = gEffectSlots[s].parts[k].frame;
        if (i < shown && i >= n) gEffectSlots[s].frame->DeleteChild(f);
        if (i >= shown && i < n) gEffectSlots[s].frame->AddChild(f);
      }
    shown = n;
  }
  bool Shows(int slot, int part) const { return slot + kEffectSlotCount * part < shown; }
  void Pose(float t) {
    for (AnimationSet* s : sets) s->SetTime(t);
  }
  ~BenchScene() {
    // Attaches all strips again so that each DeleteChild below finds its frame in the tree. Parts
    // then go before their slot frames, and the root goes last.
    ShowStrips(kEffectSlotCount * kPartsPerSlot);
    for (int s = 0; s < static_cast<int>(parts.size()); ++s) {
      EffectSlot& slot = gEffectSlots[s];
      for (int k = 0; k < kPartsPerSlot; ++k) {
        EffectPart& p = slot.parts[k];
        p.material->Release();
        slot.frame->DeleteChild(p.frame);
        p.frame->Release();
      }
      root->DeleteChild(slot.frame);
      slot.frame->Release();
      // Clears the pointers into the parts vectors, which are freed right after this destructor.
      slot = {};
    }
    for (AnimationSet* s : sets) s->Release();
    for (Frame* b : bodies) b->Release();
    room->Release();
    // The table entry is emptied before the texture it points to is released.
    gTextures[25] = {nullptr, 0};
    if (flash) flash->Release();
    camera->Release();
    target->Release();
    world->Release();
    root->Release();
  }
};

// ---- scene dump ------------------------------------------------------------------------------------
const char* BlendName(int blend) {
  return blend == 0 ? "alpha" : blend == 1 ? "add" : blend == 2 ? "multiply" : "keep";
}

// Walks the frame tree and prints each mesh face in world coordinates. Vectors are rows here, so
// the local matrix stands to the left of the parent's; the product is passed down to the children.
void DumpFrame(std::FILE* out, Frame* f, const Mat4& parent) {
  Mat4 world = f->GetLocalMatrix() * parent;
  for (Visual* v : f->GetVisuals()) {
    if (v->VisualKind() == Visual::Kind::Mesh) {
      for (const Face* face : static_cast<Mesh*>(v)->Faces()) {
        const auto& vs = face->Vertices();
        const Material* m = face->PeekMaterial();
        // Clamps to 0..1 and rounds to the nearest byte. An emissive colour of 0.6, 0.5, 0.4
        // becomes 153, 128, 102, or 998066 in hex.
        auto c = [](float x) { return static_cast<unsigned>(std::clamp(x, 0.0f, 1.0f) * 255.0f + 0.5f); };
        // Alpha comes from the face colour and the other channels from the material's emissive
        // colour; a face without a material is written as black.
        unsigned argb = (face->GetColor() & 0xFF000000u) |
                        (m ? (c(m->emissive.r) << 16) | (c(m->emissive.g) << 8) | c(m->emissive.b) : 0);
        const char* blend = (face->GetColor() >> 24) < 255 ? "alpha" : "opaque";
        // Just the file name is kept, so the dump does not depend on where the temporary folder
        // lies.
        std::string tex =
            face->GetTexture() ? std::filesystem::path(face->GetTexture()->FileName()).filename().string() : "-";
        // Splits a face into a fan around vertex 0: four corners give 0-1-2 and 0-2-3. Writing the
        // test as k + 1 < size also skips faces with fewer than three vertices without wrapping
        // below zero.
        for (size_t k = 1; k + 1 < vs.size(); ++k) {
          std::fprintf(out, "tri");
          for (size_t idx : {size_t(0), k, k + 1}) {
            Vec3 p = TransformPoint(vs[idx].pos, world);
            std::fprintf(out, " %.6g %.6g %.6g %.6g %.6g", p.x, p.y, p.z, vs[idx].u, vs[idx].v);
          }
          std::fprintf(out, " %s %08X %s cull\n", tex.c_str(), argb, blend);
        }
      }
    }
  }
  for (Frame* c : f->GetChildren()) DumpFrame(out, c, world);
}

// Writes the camera and then the triangles as text lines. Positions are taken relative to the
// root, and if the file cannot be opened nothing is written.
void DumpScene(const std::string& path, BenchScene& s, float field) {
  std::FILE* out = std::fopen(path.c_str(), "w");
  if (!out) return;
  Vec3 p, d, u;
  s.camera->GetPosition(s.root, &p);
  s.camera->GetOrientation(s.root, &d, &u);
  std::fprintf(out, "# left-handed, y up; clockwise faces are front faces; tan(half angle of width) = field\n");
  std::fprintf(out, "camera %.6g %.6g %.6g dir %.6g %.6g %.6g up %.6g %.6g %.6g field %.6g front 1 back 100\n", p.x,
               p.y, p.z, d.x, d.y, d.z, u.x, u.y, u.z, field);
  // Opaque meshes first, then the strips in slot order (no depth writes, two-sided).
  DumpFrame(out, s.world, s.world->GetParent()->GetLocalMatrix());
  // Parts are the outer loop and slots the inner one, which matches the strip numbering used by
  // ShowStrips.
  for (int k = 0; k < kPartsPerSlot; ++k)
    for (int i = 0; i < kEffectSlotCount; ++i) {
      if (!s.Shows(i, k)) continue;
      const EffectPart& part = gEffectSlots[i].parts[k];
      const EffectVisual& v = part.visual;
      if (!v.vertices) continue;
      Mat4 world = part.frame->WorldMatrix();
      auto c = [](float x) { return static_cast<unsigned>(std::clamp(x, 0.0f, 1.0f) * 255.0f + 0.5f); };
      unsigned rgb =
          (c(part.material->emissive.r) << 16) | (c(part.material->emissive.g) << 8) | c(part.material->emissive.b);
      // The vertices form a triangle strip, so four of them give 0-1-2 and 1-2-3. The winding
      // flips from one triangle to the next, which does no harm because the lines are marked
      // nocull.
      for (int k = 0; k + 2 < v.count; ++k) {
        std::fprintf(out, "tri");
        for (int idx = k; idx < k + 3; ++idx) {
          Vec3 q = TransformPoint({v.vertices[idx].x, v.vertices[idx].y, v.vertices[idx].z}, world);
          std::fprintf(out, " %.6g %.6g %.6g %.6g %.6g", q.x, q.y, q.z, v.vertices[idx].tu, v.vertices[idx].tv);
        }
        std::fprintf(out, " flash.bmp %08X %s nocull\n", rgb, BlendName(v.blend));
      }
    }
  std::fclose(out);
}

// Widens each 16-bit 565 pixel to three bytes, red first, as WriteBmp24 expects; px must hold w *
// h pixels.
void SaveFrame(const std::string& path, const std::vector<uint16_t>& px, int w, int h) {
  std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
  for (size_t i = 0; i < px.size(); ++i) {
    uint32_t c = Expand565(px[i]);
    rgb[i * 3] = (c >> 16) & 255;
    rgb[i * 3 + 1] = (c >> 8) & 255;
    rgb[i * 3 + 2] = c & 255;
  }
  WriteBmp24(path, w, h, rgb);
}

// Sorts its own copy. With an even number of samples it takes the upper of the two middle ones, so
// 40 values give the 21st smallest.
double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// Where two buffers first differ, or "identical".
std::string Compare(const std::vector<uint16_t>& a, const std::vector<uint16_t>& b, int w) {
  // Both buffers must have the same size. The index is turned back into column and row: 1000 at
  // width 320 is (40, 3).
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) {
      char buf[96];
      std::snprintf(buf, sizeof buf, "differs at (%zu, %zu): %04X vs %04X", i % w, i / w, a[i], b[i]);
      return buf;
    }
  return "identical";
}

void Usage() {
  std::fprintf(stderr, "usage: render_bench [--frames N] [--threads N] [--filter nearest|linear] [--only WIDTH]\n"
                       "                    [--strips 0|100|400] [--bmp FILE] [--scene FILE] [--isa sse2|avx2|wide]\n");
}

}  // namespace

int main(int argc, char** argv) {
  int frames = 40;
  std::string bmp, sceneFile;
  int filterOnly = -1;  // -1 both, 0 nearest, 1 linear
  int only = 0;         // a width: run that size only
  // Below zero all three counts run. A value other than 0, 100 or 400 matches no timed row but
  // still sets how many strips the scene file gets.
  int stripsOnly = -1;
  int threads = DefaultRasterThreads();
  for (int i = 1; i < argc; ++i) {
    // Steps i on to the option's value, or gives null at the end of the line. A missing or unknown
    // value therefore fails every branch below and ends in Usage.
    auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    const char* a = argv[i];
    const char* v = nullptr;
    // At least one frame is kept, so the median has a sample and the rates are not divided by an
    // empty result.
    if (!std::strcmp(a, "--frames") && (v = next())) frames = std::max(1, std::atoi(v));
    else if (!std::strcmp(a, "--bmp") && (v = next())) bmp = v;
    else if (!std::strcmp(a, "--scene") && (v = next())) sceneFile = v;
    else if (!std::strcmp(a, "--only") && (v = next())) only = std::atoi(v);
    else if (!std::strcmp(a, "--strips") && (v = next())) stripsOnly = std::clamp(std::atoi(v), 0, 400);
    else if (!std::strcmp(a, "--threads") && (v = next())) threads = std::clamp(std::atoi(v), 0, 64);
    else if (!std::strcmp(a, "--filter") && (v = next()) && (!std::strcmp(v, "nearest") || !std::strcmp(v, "linear")))
      filterOnly = !std::strcmp(v, "linear");
    else if (!std::strcmp(a, "--linear")) filterOnly = 1;
    else if (!std::strcmp(a, "--isa") && (v = next()) &&
             (!std::strcmp(v, "sse2") || !std::strcmp(v, "avx2") || !std::strcmp(v, "wide")))
      LimitRasterIsa(!std::strcmp(v, "sse2") ? RasterIsa::Sse2
                                             : (!std::strcmp(v, "avx2") ? RasterIsa::Avx2 : RasterIsa::Avx2Wide));
    else {
      Usage();
      return 2;
    }
  }
  ConnectSubsystems();  // the strips find their materials as in the game
  std::string dir = (std::filesystem::temp_directory_path() / "render_bench_data").string();
  std::filesystem::create_directories(dir);
  WriteTextures(dir);
  WriteRoom(dir);
  WriteCharacter(dir);
  BenchScene scene;
  if (!scene.Build(dir)) {
    std::fprintf(stderr, "render_bench: could not build the stand-in scene in %s\n", dir.c_str());
    return 1;
  }
  // Asked after the options are read, so a limit set by --isa shows in the heading.
  const RasterIsa isa = RasterIsaUsed();
  std::printf("scene: %d room faces, 4 characters, up to 400 effect strips; pool: %d workers + the caller; "
              "rows in %s; medians of %d frames\n",
              scene.room->GetFaceCount(), threads,
              isa == RasterIsa::Sse2 ? "SSE2" : (isa == RasterIsa::Avx2 ? "AVX2" : "AVX2 with AVX-512VL's registers"),
              frames);
  std::printf("%-9s %6s %-7s | %9s %9s | %9s %9s | %6s | pool vs one core\n", "size", "strips", "filter", "1 core ms",
              "Mpixel/s", "pool ms", "Mpixel/s", "gain");
  // Shared by the viewports and the scene file, so both describe the same view.
  const float field = 0.8f;
  const int sizes[4][2] = {{320, 240}, {640, 480}, {800, 600}, {1024, 768}};
  const int stripCounts[3] = {0, 100, 400};
  for (const auto& sz : sizes) {
    const int w = sz[0], h = sz[1];
    if (only && only != w) continue;
    for (int strips : stripCounts) {
      if (stripsOnly >= 0 && strips != stripsOnly) continue;
      scene.ShowStrips(strips);
      for (int filter = 0; filter < 2; ++filter) {
        if (filterOnly >= 0 && filter != filterOnly) continue;
        // Both passes keep their buffers so that the pool's picture and depth can be compared with
        // those of one core.
        std::vector<uint16_t> color[2], depth[2];
        double ms[2];
        for (int pass = 0; pass < 2; ++pass) {
          // Pass 0 runs without workers, on the calling thread alone; pass 1 uses the requested
          // number.
          SetRasterThreads(pass == 0 ? 0 : threads);
          color[pass].assign(static_cast<size_t>(w) * h, 0);
          depth[pass].assign(static_cast<size_t>(w) * h, 0);
          ImDevice dev;
          // The device draws straight into these vectors, so they must not be resized until the
          // pass is over. Both strides equal w, as the rows are packed.
          dev.SetTarget({color[pass].data(), w, depth[pass].data(), w, w, h, 0, 0, w, h});
          dev.scene.linearTextures = filter == 1;
          // The filter is set both here and in the scene flag above; the two must agree for a row
          // to measure one filter.
          dev.SetRenderState(RenderState::TextureFilter, filter);
          Viewport* vp = Viewport::Create(&dev, scene.camera, 0, 0, w, h);
          vp->SetField(field);
          std::vector<double> times;
          for (int f = 0; f < frames + 2; ++f) {
            // Posing stays outside the timed part. Both passes go through the same poses, so their
            // last frames can be compared: with 40 frames the last f is 41, which gives time 2.
            scene.Pose(1.0f + static_cast<float>(f % 40));
            auto t0 = std::chrono::steady_clock::now();
            vp->Clear();
            vp->Render(scene.root);
            double t = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
            if (f >= 2) times.push_back(t);  // the first frames warm caches and start threads
          }
          ms[pass] = Median(times);
          vp->Release();
        }
        // Pixels divided by milliseconds and by 1000 are megapixels per second: 640x480 in 2 ms is
        // 153.6. A gain above 1 means the pool was faster.
        std::printf("%4dx%-4d %6d %-7s | %9.2f %9.1f | %9.2f %9.1f | %5.2fx | colour %s, depth %s\n", w, h, strips,
                    filter ? "linear" : "nearest", ms[0], w * h / ms[0] / 1000.0, ms[1], w * h / ms[1] / 1000.0,
                    ms[0] / ms[1], Compare(color[0], color[1], w).c_str(), Compare(depth[0], depth[1], w).c_str());
        std::fflush(stdout);
        // When both filters run, max turns -1 into 0 and the nearest picture is saved; otherwise
        // the chosen filter's is. The file is thus written once, from the one-core pass.
        if (w == 800 && strips == 100 && !bmp.empty() && filter == std::max(filterOnly, 0))
          SaveFrame(bmp, color[0], w, h);
      }
    }
  }
  SetRasterThreads(-1);
  StopRasterPool();
  // The loops leave whichever count ran last, so the number for the scene file is set again here.
  scene.ShowStrips(stripsOnly >= 0 ? stripsOnly : 100);
  if (!sceneFile.empty()) DumpScene(sceneFile, scene, field);
  return 0;
}
