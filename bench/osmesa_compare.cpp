// Draws a render_bench --scene dump through Mesa's CPU OpenGL driver (llvmpipe, by OSMesa)
// into an RGB565 buffer with a 16-bit depth buffer, with the same depth test, texture filter
// and blending, and prints its ms per frame (median).
// Usage: osmesa_compare SCENE [--textures DIR] [--frames N] [--filter nearest|linear]
//                             [--threads N] [--size WxH] [--bmp FILE]
// --threads sets llvmpipe's rasterizer threads (0: drawing on the calling thread alone).
#include <GL/osmesa.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Vtx {
  float x, y, z, u, v;
};
// One tri line of the scene: three vertices, a texture name ("-" for none), a colour as
// 0xAARRGGBB, the blend name and whether back faces are culled.
struct Tri {
  Vtx p[3];
  std::string texture;
  unsigned argb;
  std::string blend;
  bool cull;
};
struct Batch {  // consecutive triangles of one state
  GLuint texture;
  std::string blend;
  bool cull;
  // Per vertex there are three floats in xyz, two in uv and four bytes in rgba. The arrays must
  // grow together, since one index reads all three.
  std::vector<float> xyz, uv;
  std::vector<unsigned char> rgba;
};

// A 24-bit bottom-up BMP as RGB565 texels, top row first.
bool LoadBmp(const std::string& path, int* w, int* h, std::vector<uint16_t>* out) {
  std::ifstream in(path, std::ios::binary);
  std::string f((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // 54 bytes are the 14-byte file header and the 40-byte info header, so the header reads below
  // stay inside the data.
  if (f.size() < 54 || f[0] != 'B' || f[1] != 'M') return false;
  // Assembles a little-endian number byte by byte, whatever the byte order or alignment of the
  // host.
  auto u32 = [&](size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(f[at + i]);
    return v;
  };
  const uint32_t off = u32(10);
  const int iw = static_cast<int>(u32(18)), ih = static_cast<int>(u32(22));
  // A top-down BMP stores a negative height and is refused here. The size limit also bounds the
  // row and buffer calculations that follow.
  if (iw <= 0 || ih <= 0 || iw > 4096 || ih > 4096 || (u32(28) & 0xFFFF) != 24) return false;
  // BMP rows are padded to a multiple of four bytes: 5 pixels take 15 bytes and occupy 16.
  const size_t stride = (static_cast<size_t>(iw) * 3 + 3) & ~size_t(3);
  if (off + stride * ih > f.size()) return false;
  out->resize(static_cast<size_t>(iw) * ih);
  for (int y = 0; y < ih; ++y)
    for (int x = 0; x < iw; ++x) {
      // The row index is flipped because the file starts with the bottom row. Bytes come as blue,
      // green, red: 255, 128, 0 packs to 0x041F.
      const unsigned char* p = reinterpret_cast<const unsigned char*>(&f[off + (ih - 1 - y) * stride + x * 3]);
      (*out)[y * iw + x] = static_cast<uint16_t>(((p[2] >> 3) << 11) | ((p[1] >> 2) << 5) | (p[0] >> 3));
    }
  *w = iw;
  *h = ih;
  return true;
}

// Sorts its own copy, so the caller's order is kept. An empty list gives 0.
double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: osmesa_compare SCENE [--textures DIR] [--frames N] [--filter nearest|linear] "
                         "[--threads N] [--size WxH] [--bmp FILE]\n");
    return 2;
  }
  std::string scene = argv[1], bmp;
  std::string texDir = (std::filesystem::temp_directory_path() / "render_bench_data").string();
  int frames = 40, threads = 0, W = 800, H = 600;
  bool linear = false;
  for (int i = 2; i < argc; ++i) {
    const char* a = argv[i];
    const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
    // Every option takes a value, so a last word without one ends the parsing. An unknown option
    // is skipped together with its value.
    if (!v) break;
    ++i;
    if (!std::strcmp(a, "--textures")) texDir = v;
    else if (!std::strcmp(a, "--frames")) frames = std::max(1, std::atoi(v));
    else if (!std::strcmp(a, "--threads")) threads = std::max(0, std::atoi(v));
    else if (!std::strcmp(a, "--filter")) linear = !std::strcmp(v, "linear");
    else if (!std::strcmp(a, "--size")) std::sscanf(v, "%dx%d", &W, &H);
    else if (!std::strcmp(a, "--bmp")) bmp = v;
  }
  W = std::clamp(W, 1, 4096);
  H = std::clamp(H, 1, 4096);
  // Read by llvmpipe when its screen is made.
  setenv("LP_NUM_THREADS", std::to_string(threads).c_str(), 1);
  // The last argument replaces a value already in the environment, so the shell's settings do not
  // decide which driver is measured.
  setenv("GALLIUM_DRIVER", "llvmpipe", 1);

  std::ifstream in(scene);
  if (!in) {
    std::fprintf(stderr, "osmesa_compare: cannot read %s\n", scene.c_str());
    return 1;
  }
  // Position, view direction and up vector, three floats each. Field, front and back keep these
  // defaults if the scene has no camera line.
  float cam[9] = {}, field = 0.8f, front = 1, back = 100;
  std::vector<Tri> tris;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream s(line);
    std::string kind;
    s >> kind;
    if (kind == "camera") {
      // w swallows the label words between the groups of numbers.
      std::string w;
      s >> cam[0] >> cam[1] >> cam[2] >> w >> cam[3] >> cam[4] >> cam[5] >> w >> cam[6] >> cam[7] >> cam[8] >> w >>
          field >> w >> front >> w >> back;
    } else if (kind == "tri") {
      Tri t;
      for (Vtx& p : t.p) s >> p.x >> p.y >> p.z >> p.u >> p.v;
      std::string hex, cull;
      s >> t.texture >> hex >> t.blend >> cull;
      t.argb = static_cast<unsigned>(std::strtoul(hex.c_str(), nullptr, 16));
      t.cull = cull == "cull";
      // A line with missing or unreadable fields leaves the stream failed, and its triangle is
      // dropped.
      if (s) tris.push_back(t);
    }
  }

  OSMesaContext ctx = OSMesaCreateContextExt(OSMESA_RGB_565, 16, 0, 0, nullptr);
  if (!ctx) {
    std::fprintf(stderr, "osmesa_compare: no OSMesa context\n");
    return 1;
  }
  // OSMesa draws straight into this memory, so it must keep its size and place while the context
  // is in use.
  std::vector<uint16_t> buffer(static_cast<size_t>(W) * H);
  if (!OSMesaMakeCurrent(ctx, buffer.data(), GL_UNSIGNED_SHORT_5_6_5, W, H)) {
    std::fprintf(stderr, "osmesa_compare: cannot bind the buffer\n");
    return 1;
  }
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));

  std::map<std::string, GLuint> textures;
  // Loads a texture on first use and caches its id by name. A failed load is cached as 0 too, so
  // the message appears once per name and those triangles are drawn with their vertex colours
  // alone.
  auto texture = [&](const std::string& name) -> GLuint {
    if (name == "-") return 0;
    auto it = textures.find(name);
    if (it != textures.end()) return it->second;
    int tw = 0, th = 0;
    std::vector<uint16_t> px;
    GLuint id = 0;
    if (LoadBmp(texDir + "/" + name, &tw, &th, &px)) {
      glGenTextures(1, &id);
      glBindTexture(GL_TEXTURE_2D, id);
      // Rows of 16-bit texels are packed without padding. With GL's default alignment of 4, a row
      // 5 texels wide would be read as 12 bytes instead of 10.
      glPixelStorei(GL_UNPACK_ALIGNMENT, 2);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, tw, th, 0, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, px.data());
      // The default minifying filter expects mipmaps, and only level 0 is uploaded, so a filter
      // without them has to be set.
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, linear ? GL_LINEAR : GL_NEAREST);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    } else {
      std::fprintf(stderr, "osmesa_compare: no texture %s/%s\n", texDir.c_str(), name.c_str());
    }
    textures[name] = id;
    return id;
  };
  std::vector<Batch> batches;
  for (const Tri& t : tris) {
    const GLuint id = texture(t.texture);
    // Only neighbouring triangles are merged, which keeps the scene's order; blended results
    // depend on it. States A, A, B, A make three batches, not two.
    if (batches.empty() || batches.back().texture != id || batches.back().blend != t.blend ||
        batches.back().cull != t.cull)
      batches.push_back({id, t.blend, t.cull, {}, {}, {}});
    // Taken after the push, which may move the batches in memory.
    Batch& b = batches.back();
    for (const Vtx& p : t.p) {
      b.xyz.insert(b.xyz.end(), {p.x, p.y, p.z});
      b.uv.insert(b.uv.end(), {p.u, p.v});
      const unsigned a = t.argb >> 24;
      b.rgba.insert(b.rgba.end(), {static_cast<unsigned char>(t.argb >> 16), static_cast<unsigned char>(t.argb >> 8),
                                   static_cast<unsigned char>(t.argb), static_cast<unsigned char>(a)});
    }
  }

  // The camera as a left-handed frame (x right, y up, z ahead) into GL's eye space.
  const float* p = cam;
  const float d[3] = {cam[3], cam[4], cam[5]}, u[3] = {cam[6], cam[7], cam[8]};
  // Right is up cross direction: up (0,1,0) and direction (0,0,1) give (1,0,0). Nothing is
  // normalised, so the scene's vectors must be perpendicular and of unit length.
  const float r[3] = {u[1] * d[2] - u[2] * d[1], u[2] * d[0] - u[0] * d[2], u[0] * d[1] - u[1] * d[0]};
  auto dot = [&](const float* a) { return a[0] * p[0] + a[1] * p[1] + a[2] * p[2]; };
  // Stored column by column. The direction is negated because GL looks along negative z, and the
  // last column moves the camera position to the origin.
  const GLfloat view[16] = {r[0], u[0], -d[0], 0, r[1],    u[1],    -d[1],  0,
                            r[2], u[2], -d[2], 0, -dot(r), -dot(u), dot(d), 1};
  // The field is the half extent of the longer side at distance 1. For 800 x 600 and 0.8 the scale
  // is 500, so the frustum reaches 0.8 * front sideways and 0.6 * front up and down.
  const float scale = std::max(W, H) * 0.5f / field;
  glViewport(0, 0, W, H);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glFrustum(-W * 0.5 / scale * front, W * 0.5 / scale * front, -H * 0.5 / scale * front, H * 0.5 / scale * front, front,
            back);
  glMatrixMode(GL_MODELVIEW);
  glLoadMatrixf(view);
  glEnable(GL_DEPTH_TEST);
  // Equal depth passes, so a later triangle on the same plane is drawn over an earlier one.
  glDepthFunc(GL_LEQUAL);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  // The dump's front faces, as the software renderer culls them.
  glFrontFace(GL_CW);
  glCullFace(GL_BACK);
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glEnableClientState(GL_COLOR_ARRAY);
  glClearColor(0, 0, 0, 1);
  glClearDepth(1);

  std::vector<double> times;
  // The first two frames are drawn but not recorded, which keeps one-time start-up work out of the
  // median.
  for (int f = 0; f < frames + 2; ++f) {
    auto t0 = std::chrono::steady_clock::now();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    for (const Batch& b : batches) {
      if (b.texture) {
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, b.texture);
      } else {
        glDisable(GL_TEXTURE_2D);
      }
      if (b.cull) glEnable(GL_CULL_FACE);
      else glDisable(GL_CULL_FACE);
      // Opaque triangles write depth. Blended ones are tested against it but leave it unchanged,
      // so they do not hide what is drawn after them.
      if (b.blend == "opaque") {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
      } else {
        glEnable(GL_BLEND);
        glDepthMask(GL_FALSE);
        // Add sums source and target, multiply scales the target by the source colour, and any
        // other name falls through to ordinary alpha blending.
        if (b.blend == "add") glBlendFunc(GL_ONE, GL_ONE);
        else if (b.blend == "multiply") glBlendFunc(GL_ZERO, GL_SRC_COLOR);
        else glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      }
      // GL reads these client arrays during the draw call, so the batches must stay unchanged
      // until then. A stride of 0 means tightly packed.
      glVertexPointer(3, GL_FLOAT, 0, b.xyz.data());
      glTexCoordPointer(2, GL_FLOAT, 0, b.uv.data());
      glColorPointer(4, GL_UNSIGNED_BYTE, 0, b.rgba.data());
      glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(b.xyz.size() / 3));
    }
    // Waits until the drawing is complete; otherwise the clock could stop while work is still
    // queued.
    glFinish();
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    if (f >= 2) times.push_back(ms);
  }
  // The clear colour is 0, so this counts pixels of the last frame that ended up other than black.
  size_t lit = 0;
  for (uint16_t c : buffer) lit += c != 0;
  std::printf("%s, %d thread%s, %dx%d, %s: %zu triangles, %.2f ms per frame (median of %d), %.1f Mpixel/s, "
              "%.0f%% of pixels drawn\n",
              renderer ? renderer : "?", threads, threads == 1 ? "" : "s", W, H, linear ? "linear" : "nearest",
              tris.size(), Median(times), frames, W * H / Median(times) / 1000.0, 100.0 * lit / buffer.size());
  if (!bmp.empty()) {
    // Rows come bottom-up from GL, as a BMP stores them.
    const size_t stride = (static_cast<size_t>(W) * 3 + 3) & ~size_t(3);
    // Zero filling also covers the row padding and the header fields not set below.
    std::string out(54 + stride * H, '\0');
    auto put = [&](size_t at, uint32_t v) {
      for (int i = 0; i < 4; ++i) out[at + i] = static_cast<char>(v >> (8 * i));
    };
    out[0] = 'B';
    out[1] = 'M';
    put(2, static_cast<uint32_t>(out.size()));
    put(10, 54);
    put(14, 40);
    put(18, W);
    put(22, H);
    out[26] = 1;
    out[28] = 24;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        const uint16_t c = buffer[y * W + x];
        char* q = &out[54 + y * stride + x * 3];
        // Channels are shifted back up with their low bits left at zero, so full white is stored
        // as 248, 252, 248.
        q[0] = static_cast<char>((c & 31) << 3);
        q[1] = static_cast<char>(((c >> 5) & 63) << 2);
        q[2] = static_cast<char>((c >> 11) << 3);
      }
    std::ofstream(bmp, std::ios::binary).write(out.data(), static_cast<std::streamsize>(out.size()));
  }
  // Done last, since the renderer name printed above belongs to the context.
  OSMesaDestroyContext(ctx);
  return 0;
}
