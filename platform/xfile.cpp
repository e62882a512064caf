/*
 * Reads a model file into an XFile: checks the 16-byte header, inflates a compressed body, and
 * parses the tokens of the text or binary form with one recursive parser. LoadXFile reads the
 * bytes and passes them to ParseXFile, which picks the token source and runs Parser over it.
 * Meshes and materials are stored in flat lists and referred to by index, while frames form a tree
 * that is numbered after the whole file is read, when names still open are resolved. A failure at
 * any depth ends the load with one message.
 */
#include "platform/detail/xfile.h"

#include <cmath>
#include <cstring>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "platform/file_io.h"
#include "platform/detail/xfile_tokens.h"

namespace plat {
namespace {

using xfile::Tok;
using xfile::Token;
using xfile::TokenSource;

// Frames nest at most this deep (the parser recurses once per level).
constexpr int kMaxFrameDepth = 64;

// Compares without regard to case, for ASCII letters alone and independent of the locale, so
// "MESH" matches "Mesh". It serves for template identifiers; object names are looked up with their
// exact case.
bool SameName(const std::string& a, const char* b) {
  const size_t n = std::strlen(b);
  if (a.size() != n) return false;
  for (size_t i = 0; i < n; ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

const char* KindText(Tok k) {
  switch (k) {
    case Tok::End: return "end of data";
    case Tok::Name: return "a name";
    case Tok::String: return "a string";
    case Tok::Int:
    case Tok::Float: return "a number";
    case Tok::Guid: return "a GUID";
    case Tok::OBrace: return "'{'";
    case Tok::CBrace: return "'}'";
    case Tok::Template: return "'template'";
    case Tok::Other: return "punctuation";
  }
  return "?";
}

// Recursive descent parser with one token of lookahead. Methods that return bool give false once
// an error is recorded, and callers must pass that on at once. It keeps references to the token
// source and the XFile, so both must outlive it, and it is meant for a single Run.
class Parser {
 public:
  Parser(TokenSource& src, XFile& file) : src_(src), f_(file) {}

  bool Run() {
    for (;;) {
      Token t;
      if (!Get(t)) return false;
      if (t.kind == Tok::End) break;
      if (t.kind == Tok::Template) {
        if (!SkipTemplate()) return false;
        continue;
      }
      if (t.kind != Tok::Name) return Unexpected(t, "at top level");
      // An object reads as identifier, optional name, then the body; OpenObject takes everything
      // up to the first member, so each branch below starts inside the braces and must consume the
      // closing one.
      std::string ident = std::move(t.text), name;
      if (!OpenObject(name)) return false;
      if (SameName(ident, "Frame")) {
        XFrame fr;
        if (!ParseFrame(name, fr, 1)) return false;
        f_.frames.push_back(std::move(fr));
      } else if (SameName(ident, "Mesh")) {
        uint32_t idx;
        if (!ParseMesh(name, idx)) return false;
        f_.topLevelMeshes.push_back(idx);
      } else if (SameName(ident, "Material")) {
        uint32_t idx;
        if (!ParseMaterial(name, idx)) return false;
        f_.topLevelMaterials.push_back(idx);
      } else if (SameName(ident, "AnimationSet")) {
        XAnimationSet set;
        if (!ParseAnimationSet(name, set)) return false;
        f_.animationSets.push_back(std::move(set));
      } else if (SameName(ident, "Animation")) {
        // An animation outside any set forms a set of its own.
        XAnimationSet set;
        XAnimation a;
        if (!ParseAnimation(name, a)) return false;
        set.animations.push_back(std::move(a));
        f_.animationSets.push_back(std::move(set));
      } else if (SameName(ident, "AnimTicksPerSecond")) {
        if (!ReadUInt(f_.ticksPerSecond) || !SkipRest("AnimTicksPerSecond")) return false;
      } else {
        // Names of skipped objects are kept so that Resolve can tell a reference to something
        // ignored from one to something undefined.
        if (!name.empty()) otherNames_.insert(name);
        if (!SkipBody()) return false;
      }
    }
    // Names can refer to objects further on in the file, so they are settled after the last token.
    return Resolve();
  }

  const std::string& Error() const { return error_; }

 private:
  // ---- tokens -------------------------------------------------------------------------
  bool Get(Token& t) {
    // A token that was peeked at is delivered first; skipping this would lose it and return its
    // successor.
    if (havePeek_) {
      havePeek_ = false;
      t = std::move(peek_);
      return true;
    }
    if (!src_.Next(t)) return Fail(src_.Error());
    return true;
  }
  // The pointer refers to peek_, whose text the next Get moves away, so it must not be used after
  // that Get.
  bool Peek(const Token*& t) {
    if (!havePeek_) {
      if (!src_.Next(peek_)) return Fail(src_.Error());
      havePeek_ = true;
    }
    t = &peek_;
    return true;
  }
  bool Fail(const std::string& what) {
    // The first message wins, so a caller that adds its own failure on the way up cannot hide the
    // cause. The constant false lets callers write "return Fail(...)".
    if (error_.empty()) error_ = what;
    return false;
  }
  bool Fail(const Token& t, const std::string& what) { return Fail(what + " at byte " + std::to_string(t.offset)); }
  bool Unexpected(const Token& t, const char* where) {
    if (t.kind == Tok::End) return Fail(t, std::string("data ends early ") + where);
    return Fail(t, std::string("unexpected ") + KindText(t.kind) + " " + where);
  }

  bool ReadUInt(uint32_t& v) {
    Token t;
    if (!Get(t)) return false;
    if (t.kind != Tok::Int && t.kind != Tok::Float) return Unexpected(t, "where a whole number belongs");
    // The range test is negated so that NaN fails it too. A float token with a whole value passes:
    // 3.0 is read as 3, while 2.5 and -1 are refused. The check also keeps the cast below within
    // the range of uint32_t.
    if (!(t.num >= 0 && t.num <= 4294967295.0) || t.num != std::floor(t.num))
      return Fail(t, "number out of range for a count or index");
    v = static_cast<uint32_t>(t.num);
    return true;
  }
  bool ReadFloat(float& v) {
    Token t;
    if (!Get(t)) return false;
    if (t.kind != Tok::Int && t.kind != Tok::Float) return Unexpected(t, "where a number belongs");
    v = t.fnum;
    return true;
  }
  bool ReadFloats(float* v, int n) {
    for (int i = 0; i < n; ++i)
      if (!ReadFloat(v[i])) return false;
    return true;
  }
  bool ReadVector(XVector& v) { return ReadFloat(v.x) && ReadFloat(v.y) && ReadFloat(v.z); }
  bool ReadRGBA(XColorRGBA& c) { return ReadFloat(c.r) && ReadFloat(c.g) && ReadFloat(c.b) && ReadFloat(c.a); }
  bool ReadRGB(XColorRGB& c) { return ReadFloat(c.r) && ReadFloat(c.g) && ReadFloat(c.b); }

  // A declared count must fit in the data that is left: each item takes valuesPerItem values.
  bool CheckCount(uint64_t count, uint64_t valuesPerItem, const char* what) {
    // Runs before memory is set aside, so a damaged count cannot cause a huge allocation. With
    // 1000 vertices of 3 values and a minimum of 2 bytes per value, 6000 bytes must be left, less
    // a tolerance of 16. It is a lower bound; data that still runs short is caught while the
    // values are read.
    const uint64_t need = count * valuesPerItem * src_.MinValueBytes();
    if (count > 0xFFFFFFFFull || need > src_.Remaining() + 16) {
      return Fail(std::string(what) + " count " + std::to_string(count) + " exceeds the data left (" +
                  std::to_string(src_.Remaining()) + " bytes)");
    }
    return true;
  }

  // ---- object structure ---------------------------------------------------------------
  // After the identifier: optional name, '{', optional GUID.
  bool OpenObject(std::string& name) {
    const Token* p;
    if (!Peek(p)) return false;
    Token t;
    // An unnamed object leaves name as the caller passed it, which is empty at the calls here.
    if (p->kind == Tok::Name) {
      if (!Get(t)) return false;
      name = std::move(t.text);
    }
    if (!Get(t)) return false;
    if (t.kind != Tok::OBrace) return Unexpected(t, "after an object's name");
    if (!Peek(p)) return false;
    if (p->kind == Tok::Guid) return Get(t);
    return true;
  }

  // Skips to the '}' that closes the object whose '{' was read.
  bool SkipBody() {
    // Starts at 1 for the brace already read. In "{ a { b } }" the depth goes 1, 2, 1, 0, and the
    // last brace ends the skip.
    size_t depth = 1;
    for (;;) {
      Token t;
      if (!Get(t)) return false;
      if (t.kind == Tok::End) return Unexpected(t, "inside an object");
      if (t.kind == Tok::OBrace) ++depth;
      if (t.kind == Tok::CBrace && --depth == 0) return true;
    }
  }

  // Template declarations are read past, not interpreted: the member layouts are fixed in the
  // Parse methods below.
  bool SkipTemplate() {
    Token t;
    if (!Get(t)) return false;
    if (t.kind != Tok::Name) return Unexpected(t, "after 'template'");
    if (!Get(t)) return false;
    if (t.kind != Tok::OBrace) return Unexpected(t, "in a template declaration");
    return SkipBody();
  }

  // After '{' of a reference: name and/or GUID, then '}'.
  bool ReadReference(std::string& name) {
    Token t;
    if (!Get(t)) return false;
    if (t.kind == Tok::Name) {
      name = std::move(t.text);
      if (!Get(t)) return false;
    }
    // A reference by GUID alone leaves name empty, and the callbacks that use names have to expect
    // that.
    if (t.kind == Tok::Guid && !Get(t)) return false;
    if (t.kind != Tok::CBrace) return Unexpected(t, "in a reference");
    return true;
  }

  // The rest of an object after its members: child objects and references up to the '}'.
  // onChild(ident, name) parses the child body (or skips it); onRef(name) takes a reference.
  template <class Child, class Ref>
  bool Children(const char* what, Child&& onChild, Ref&& onRef) {
    // Consumes the closing brace, so the caller carries on after the object. Child callbacks must
    // do the same for their own object: one that stops early leaves its '}' here, where it would
    // end the parent instead.
    for (;;) {
      Token t;
      if (!Get(t)) return false;
      switch (t.kind) {
        case Tok::CBrace: return true;
        case Tok::OBrace: {
          std::string name;
          // t is still the '{' of the reference, so an error raised by onRef reports the offset
          // where the reference starts.
          if (!ReadReference(name) || !onRef(name, t)) return false;
          break;
        }
        case Tok::Name: {
          std::string ident = std::move(t.text), name;
          if (!OpenObject(name) || !onChild(ident, name)) return false;
          break;
        }
        case Tok::Int:
        case Tok::Float:
        case Tok::String:
        case Tok::Guid:
        case Tok::Other: break;  // members beyond the ones this reader knows
        // End of data and a nested 'template' arrive here.
        default: return Unexpected(t, (std::string("inside ") + what).c_str());
      }
    }
  }

  bool SkipChild(const std::string&, const std::string& name) {
    if (!name.empty()) otherNames_.insert(name);
    return SkipBody();
  }
  // Finishes an object whose known members have been read, dropping extra values, children and
  // references up to its '}'.
  bool SkipRest(const char* what) {
    return Children(
        what, [this](const std::string& i, const std::string& n) { return SkipChild(i, n); },
        [](const std::string&, const Token&) { return true; });
  }

  // ---- templates ------------------------------------------------------------------------
  bool ParseFrame(const std::string& name, XFrame& fr, int depth) {
    // Top-level frames have depth 1, so 64 levels pass and the 65th fails before the recursion can
    // exhaust the stack.
    if (depth > kMaxFrameDepth) return Fail("frames nested deeper than " + std::to_string(kMaxFrameDepth));
    fr.name = name;
    return Children(
        "a frame",
        [&](const std::string& ident, const std::string& childName) {
          if (SameName(ident, "FrameTransformMatrix")) {
            fr.hasTransform = true;
            return ReadFloats(fr.transform.data(), 16) && SkipRest("a frame transform");
          }
          if (SameName(ident, "Frame")) {
            XFrame child;
            if (!ParseFrame(childName, child, depth + 1)) return false;
            fr.children.push_back(std::move(child));
            return true;
          }
          if (SameName(ident, "Mesh")) {
            uint32_t idx;
            if (!ParseMesh(childName, idx)) return false;
            fr.meshes.push_back(idx);
            return true;
          }
          return SkipChild(ident, childName);
        },
        [&](const std::string& ref, const Token&) {
          if (ref.empty()) return true;  // a reference by GUID alone names nothing we keep
          // A mesh already read is linked at once. For any other name, frameRefs temporarily holds
          // a position in pendingFrameRefs_, not a frame index; Resolve replaces it.
          auto m = meshByName_.find(ref);
          if (m != meshByName_.end()) {
            fr.meshes.push_back(m->second);
          } else {
            // Frames get their indices at the end; keep the name until then.
            fr.frameRefs.push_back(static_cast<int>(pendingFrameRefs_.size()));
            pendingFrameRefs_.push_back(ref);
          }
          return true;
        });
  }

  bool ReadFaceList(std::vector<std::vector<uint32_t>>& faces, uint32_t limit, const char* what) {
    uint32_t n;
    // Four values per face is the least possible: the vertex count and three indexes. Each face's
    // own count is checked again below, before its vector is allocated.
    if (!ReadUInt(n) || !CheckCount(n, 4, what)) return false;
    faces.reserve(n);
    for (uint32_t i = 0; i < n; ++i) {
      uint32_t k;
      if (!ReadUInt(k)) return false;
      if (k < 3) return Fail(std::string(what) + " " + std::to_string(i) + " has " + std::to_string(k) + " vertices");
      if (!CheckCount(k, 1, what)) return false;
      std::vector<uint32_t> face(k);
      for (uint32_t j = 0; j < k; ++j) {
        if (!ReadUInt(face[j])) return false;
        // limit is the length of the list the indexes point into, so accepted faces can be used
        // later without a bounds check.
        if (face[j] >= limit)
          return Fail(std::string(what) + " " + std::to_string(i) + " uses index " + std::to_string(face[j]) + " of " +
                      std::to_string(limit));
      }
      faces.push_back(std::move(face));
    }
    return true;
  }

  bool ReadVectors(std::vector<XVector>& out, const char* what) {
    uint32_t n;
    if (!ReadUInt(n) || !CheckCount(n, 3, what)) return false;
    out.resize(n);
    for (auto& v : out)
      if (!ReadVector(v)) return false;
    return true;
  }

  // Vertices come before faces because their number bounds the face indexes. The mesh joins the
  // file's list after its children have parsed, so its index is the list size at that moment.
  bool ParseMesh(const std::string& name, uint32_t& index) {
    XMesh m;
    m.name = name;
    if (!ReadVectors(m.vertices, "mesh vertex")) return false;
    const auto nv = static_cast<uint32_t>(m.vertices.size());
    if (!ReadFaceList(m.faces, nv, "mesh face")) return false;
    const auto nf = m.faces.size();
    bool ok = Children(
        "a mesh",
        [&](const std::string& ident, const std::string& childName) {
          if (SameName(ident, "MeshNormals")) {
            // A repeated block replaces the earlier one instead of adding to it.
            m.normals.clear();
            m.normalFaces.clear();
            if (!ReadVectors(m.normals, "normal") ||
                !ReadFaceList(m.normalFaces, static_cast<uint32_t>(m.normals.size()), "normal face"))
              return false;
            // Normal faces run parallel to the mesh faces: face i and its normals must have the
            // same number of corners, so corner j of one belongs to corner j of the other.
            if (m.normalFaces.size() != nf) return Fail("normal face list does not match the mesh's faces");
            for (size_t i = 0; i < nf; ++i)
              if (m.normalFaces[i].size() != m.faces[i].size())
                return Fail("normal face " + std::to_string(i) + " does not match its face");
            return SkipRest("mesh normals");
          }
          if (SameName(ident, "MeshTextureCoords")) {
            uint32_t n;
            if (!ReadUInt(n) || !CheckCount(n, 2, "texture coordinate")) return false;
            // Coordinates are matched to vertices by position, so the counts must be equal.
            if (n != nv) return Fail("texture coordinate count differs from the vertex count");
            m.textureCoords.resize(n);
            for (auto& c : m.textureCoords)
              if (!ReadFloat(c.u) || !ReadFloat(c.v)) return false;
            return SkipRest("texture coordinates");
          }
          if (SameName(ident, "MeshVertexColors")) {
            uint32_t n;
            if (!ReadUInt(n) || !CheckCount(n, 5, "vertex colour")) return false;
            // Colours carry their own vertex index, so the list may be shorter than the vertex
            // list or in another order; just the index range is checked.
            m.vertexColors.resize(n);
            for (auto& c : m.vertexColors) {
              if (!ReadUInt(c.index) || !ReadRGBA(c.color)) return false;
              if (c.index >= nv) return Fail("vertex colour for vertex " + std::to_string(c.index) + " out of range");
            }
            return SkipRest("vertex colours");
          }
          if (SameName(ident, "MeshMaterialList")) return ParseMaterialList(m);
          return SkipChild(ident, childName);
        },
        [](const std::string&, const Token&) { return true; });
    if (!ok) return false;
    index = static_cast<uint32_t>(f_.meshes.size());
    // When two meshes share a name, later lookups find the newer one; both stay in the list.
    if (!m.name.empty()) meshByName_[m.name] = index;
    f_.meshes.push_back(std::move(m));
    return true;
  }

  bool ParseMaterialList(XMesh& m) {
    uint32_t declared, n;
    if (!ReadUInt(declared) || !ReadUInt(n) || !CheckCount(n, 1, "face material")) return false;
    (void)declared;  // the materials that follow are counted instead
    // The indexes precede the materials they select, so they are held here and checked once the
    // children have been read.
    std::vector<uint32_t> indexes(n);
    for (auto& i : indexes)
      if (!ReadUInt(i)) return false;
    m.hasMaterialList = true;
    m.materials.clear();
    bool ok = Children(
        "a material list",
        [&](const std::string& ident, const std::string& childName) {
          if (SameName(ident, "Material")) {
            uint32_t idx;
            if (!ParseMaterial(childName, idx)) return false;
            m.materials.push_back(idx);
            return true;
          }
          return SkipChild(ident, childName);
        },
        [&](const std::string& ref, const Token& at) {
          // A material must be defined before it is referred to. Unlike the references of frames,
          // these are not put off until the end.
          auto it = materialByName_.find(ref);
          if (it == materialByName_.end()) return Fail(at, "unresolved material reference '" + ref + "'");
          m.materials.push_back(it->second);
          return true;
        });
    if (!ok) return false;
    const size_t nf = m.faces.size();
    m.faceMaterials.clear();
    // Without any materials the indexes are dropped and faceMaterials stays empty, although
    // hasMaterialList is set.
    if (m.materials.empty()) return true;
    // Besides reporting the mismatch, this guards the loop below, where n - 1 would wrap around
    // for n = 0.
    if (n == 0 && nf > 0) return Fail("material list without face indexes");
    m.faceMaterials.reserve(nf);
    for (size_t i = 0; i < nf; ++i) {
      // Five faces with the indexes 0, 1 get the materials 0, 1, 1, 1, 1. Indexes beyond the
      // number of faces are ignored.
      const uint32_t k = indexes[i < n ? i : n - 1];  // a short list repeats its last index
      if (k >= m.materials.size())
        return Fail("face " + std::to_string(i) + " uses material " + std::to_string(k) + " of " +
                    std::to_string(m.materials.size()));
      m.faceMaterials.push_back(k);
    }
    return true;
  }

  bool ParseMaterial(const std::string& name, uint32_t& index) {
    XMaterial mat;
    mat.name = name;
    // Eleven numbers in fixed order: four for the face colour, one for power, three each for
    // specular and emissive.
    if (!ReadRGBA(mat.faceColor) || !ReadFloat(mat.power) || !ReadRGB(mat.specular) || !ReadRGB(mat.emissive))
      return false;
    bool ok = Children(
        "a material",
        [&](const std::string& ident, const std::string& childName) {
          if (SameName(ident, "TextureFilename")) {
            Token t;
            if (!Get(t)) return false;
            if (t.kind != Tok::String) return Unexpected(t, "where a texture file name belongs");
            mat.textureFilename = std::move(t.text);
            mat.hasTexture = true;
            return SkipRest("a texture file name");
          }
          return SkipChild(ident, childName);
        },
        [](const std::string&, const Token&) { return true; });
    if (!ok) return false;
    index = static_cast<uint32_t>(f_.materials.size());
    if (!mat.name.empty()) materialByName_[mat.name] = index;
    f_.materials.push_back(std::move(mat));
    return true;
  }

  bool ParseAnimationSet(const std::string& name, XAnimationSet& set) {
    set.name = name;
    return Children(
        "an animation set",
        [&](const std::string& ident, const std::string& childName) {
          if (SameName(ident, "Animation")) {
            XAnimation a;
            if (!ParseAnimation(childName, a)) return false;
            set.animations.push_back(std::move(a));
            return true;
          }
          return SkipChild(ident, childName);
        },
        [](const std::string&, const Token&) { return true; });
  }

  bool ParseKeys(XAnimation& a) {
    uint32_t type, n;
    if (!ReadUInt(type) || !ReadUInt(n)) return false;
    // Values per key, by type: rotation 4, scale 3, position 3, and a 16-value matrix for types 3
    // and 4.
    static constexpr uint32_t kValues[] = {4, 3, 3, 16, 16};
    if (type > 4) return Fail("unknown animation key type " + std::to_string(type));
    const uint32_t want = kValues[type];
    // Each key also stores its time and its own value count, hence the 2: a position key takes 5
    // values.
    if (!CheckCount(n, 2 + want, "animation key")) return false;
    for (uint32_t i = 0; i < n; ++i) {
      uint32_t time, count;
      if (!ReadUInt(time) || !ReadUInt(count)) return false;
      // The count must match before reading, because v has room for 16 floats and the branches
      // below rely on how many were filled.
      if (count != want)
        return Fail("animation key of type " + std::to_string(type) + " with " + std::to_string(count) + " values");
      float v[16];
      if (!ReadFloats(v, static_cast<int>(want))) return false;
      if (type == 0) {
        a.rotationKeys.push_back({time, v[0], v[1], v[2], v[3]});
      } else if (type == 1 || type == 2) {
        (type == 1 ? a.scaleKeys : a.positionKeys).push_back({time, {v[0], v[1], v[2]}});
      } else {
        XMatrixKey k;
        k.time = time;
        // Copies all 64 bytes of v, which are filled here because types 3 and 4 both read 16
        // values.
        std::memcpy(k.value.data(), v, sizeof v);
        a.matrixKeys.push_back(k);
      }
    }
    return SkipRest("an animation key");
  }

  bool ParseAnimation(const std::string& name, XAnimation& a) {
    a.name = name;
    return Children(
        "an animation",
        [&](const std::string& ident, const std::string& childName) {
          if (SameName(ident, "AnimationKey")) return ParseKeys(a);
          if (SameName(ident, "AnimationOptions")) {
            a.hasOptions = true;
            return ReadUInt(a.openClosed) && ReadUInt(a.positionQuality) && SkipRest("animation options");
          }
          if (SameName(ident, "Frame")) {
            // A frame given inside an animation becomes a top-level frame driven by it.
            XFrame fr;
            if (!ParseFrame(childName, fr, 1)) return false;
            // An unnamed inner frame leaves frameName untouched, so a reference read earlier still
            // counts.
            if (!fr.name.empty()) a.frameName = fr.name;
            f_.frames.push_back(std::move(fr));
            return true;
          }
          return SkipChild(ident, childName);
        },
        [&](const std::string& ref, const Token&) {
          // The last named reference wins. Resolve looks it up, so the frame may come later in the
          // file.
          if (!ref.empty()) a.frameName = ref;
          return true;
        });
  }

  // ---- references to frames -----------------------------------------------------------------
  bool Resolve() {
    // Numbers the frames parent first, with siblings in file order. Pushing in reverse makes the
    // first one pop first: A with children B and C, followed by D, gives A 0, B 1, C 2, D 3. The
    // pointers stay valid because no frame is added after parsing.
    std::vector<XFrame*> order;
    std::vector<XFrame*> stack;
    for (auto it = f_.frames.rbegin(); it != f_.frames.rend(); ++it) stack.push_back(&*it);
    while (!stack.empty()) {
      XFrame* fr = stack.back();
      stack.pop_back();
      fr->index = static_cast<int>(order.size());
      order.push_back(fr);
      for (auto it = fr->children.rbegin(); it != fr->children.rend(); ++it) stack.push_back(&*it);
    }
    std::unordered_map<std::string, int> byName;
    // The last frame in this order wins a duplicate name, and FindXFrame follows the same rule.
    for (XFrame* fr : order)
      if (!fr->name.empty()) byName[fr->name] = fr->index;
    for (XFrame* fr : order) {
      std::vector<int> refs;
      for (int id : fr->frameRefs) {
        // Turns the stored position into the name, then into a frame index. Frames are tried
        // before meshes; names of materials or skipped objects are dropped silently, and unknown
        // ones fail the load.
        const std::string& ref = pendingFrameRefs_[static_cast<size_t>(id)];
        auto it = byName.find(ref);
        if (it != byName.end()) {
          refs.push_back(it->second);
        } else if (auto m = meshByName_.find(ref); m != meshByName_.end()) {
          fr->meshes.push_back(m->second);  // a mesh defined after the frame that names it
        } else if (!otherNames_.count(ref) && !materialByName_.count(ref)) {
          return Fail("frame '" + fr->name + "' refers to unknown object '" + ref + "'");
        }
      }
      fr->frameRefs = std::move(refs);
    }
    for (auto& set : f_.animationSets) {
      for (auto& a : set.animations) {
        // An animation that names no frame is allowed and keeps its initial frameIndex.
        if (a.frameName.empty()) continue;
        auto it = byName.find(a.frameName);
        if (it == byName.end()) return Fail("animation refers to unknown frame '" + a.frameName + "'");
        a.frameIndex = it->second;
      }
    }
    return true;
  }

  TokenSource& src_;
  XFile& f_;
  Token peek_;
  bool havePeek_ = false;
  std::string error_;
  // Name to index in the XFile lists, for objects parsed so far; unnamed objects are not entered.
  std::unordered_map<std::string, uint32_t> meshByName_, materialByName_;
  std::unordered_set<std::string> otherNames_;
  // Names that frames referred to before a mesh of that name was known, in the order met.
  std::vector<std::string> pendingFrameRefs_;
};

// Reads exactly n decimal digits, with no sign or blanks: "0032" gives 32, while "  32" fails.
bool Digits(const uint8_t* p, int n, int& value) {
  value = 0;
  for (int i = 0; i < n; ++i) {
    if (p[i] < '0' || p[i] > '9') return false;
    value = value * 10 + (p[i] - '0');
  }
  return true;
}

}  // namespace

XLoadResult ParseXFile(const uint8_t* data, size_t size) {
  XLoadResult r;
  // Clears the file so that a failed load never hands out a half-filled model. It moves r away, so
  // its result must be returned at once.
  auto fail = [&r](std::string what) {
    r.ok = false;
    r.error = std::move(what);
    r.file = XFile{};
    return std::move(r);
  };
  if (data == nullptr || size < 16) return fail("not a model file: shorter than its 16-byte header");
  if (std::memcmp(data, "xof ", 4) != 0) return fail("not a model file: no \"xof \" signature");
  XFile& f = r.file;
  // Header layout: signature in bytes 0 to 3, major and minor version in 4 to 7, format in 8 to
  // 11, float size in 12 to 15. Version digits "0303" give 3 and 3.
  int major, minor;
  if (!Digits(data + 4, 2, major) || !Digits(data + 6, 2, minor)) return fail("bad model file version");
  f.versionMajor = major;
  f.versionMinor = minor;
  int bits;
  if (!Digits(data + 12, 4, bits) || (bits != 32 && bits != 64)) return fail("bad model file float size");
  f.floatBits = bits;
  const uint8_t* fmt = data + 8;
  if (std::memcmp(fmt, "txt ", 4) == 0) {
    f.format = XFormat::Text;
  } else if (std::memcmp(fmt, "bin ", 4) == 0) {
    f.format = XFormat::Binary;
  } else if (std::memcmp(fmt, "tzip", 4) == 0) {
    f.format = XFormat::TextZip;
  } else if (std::memcmp(fmt, "bzip", 4) == 0) {
    f.format = XFormat::BinaryZip;
  } else {
    return fail("unknown model file format");
  }

  // Declared outside the block that fills it because body may point into it for the rest of the
  // parse.
  std::vector<uint8_t> inflated;
  const uint8_t* body = data + 16;
  size_t bodySize = size - 16;
  // Where the body starts in the data, passed to the token source. It becomes 0 for inflated data,
  // and the error path below uses that to tell the two apart.
  size_t base = 16;
  if (f.format == XFormat::TextZip || f.format == XFormat::BinaryZip) {
    std::string err;
    if (!xfile::InflateMsZip(body, bodySize, inflated, err)) return fail(err);
    body = inflated.data();
    bodySize = inflated.size();
    base = 0;
  }
  const bool text = f.format == XFormat::Text || f.format == XFormat::TextZip;
  auto tokens =
      text ? xfile::MakeTextTokens(body, bodySize, base) : xfile::MakeBinaryTokens(body, bodySize, base, f.floatBits);
  Parser parser(*tokens, f);
  if (!parser.Run()) {
    std::string err = parser.Error();
    if (base == 0) err += " (of the inflated data)";
    return fail(err);
  }
  r.ok = true;
  return r;
}

XLoadResult LoadXFile(const std::string& path) {
  XLoadResult r;
  std::vector<uint8_t> bytes;
  const FileResult read = ReadWholeFile(path, &bytes);
  if (read == FileResult::OpenFailed) {
    r.error = "cannot open model file \"" + path + "\"";
    return r;
  }
  if (read != FileResult::Ok) {
    r.error = "cannot read model file \"" + path + "\"";
    return r;
  }
  r = ParseXFile(bytes.data(), bytes.size());
  // Adds the path, which ParseXFile does not know, in front of its message.
  if (!r.ok) r.error = "\"" + path + "\": " + r.error;
  return r;
}

// Walks the tree in the same order as Resolve, so an element's position equals its frame index.
// The two walks must change together. The pointers refer into file and last as long as its frames
// are neither moved nor changed.
std::vector<const XFrame*> XFramesInOrder(const XFile& file) {
  std::vector<const XFrame*> order;
  std::vector<const XFrame*> stack;
  for (auto it = file.frames.rbegin(); it != file.frames.rend(); ++it) stack.push_back(&*it);
  while (!stack.empty()) {
    const XFrame* fr = stack.back();
    stack.pop_back();
    order.push_back(fr);
    for (auto it = fr->children.rbegin(); it != fr->children.rend(); ++it) stack.push_back(&*it);
  }
  return order;
}

const XFrame* FindXFrame(const XFile& file, const std::string& name) {
  const XFrame* found = nullptr;
  // Goes on after a match so that the last frame of that name is returned, the one animations are
  // bound to as well. The comparison is case-sensitive, and no match gives null.
  for (const XFrame* fr : XFramesInOrder(file))
    if (fr->name == name) found = fr;
  return found;
}

}  // namespace plat
