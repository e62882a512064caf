// The stand-in data maker: the whole tree is there, every file has its format and size rules,
// the models carry the names the game looks up, the rooms keep their collision contract, and two
// runs write the same bytes.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "combat/enemies.h"
#include "engine/music.h"
#include "engine/sound.h"
#include "scenes/ending.h"
#include "scenes/game_over.h"
#include "scenes/result.h"
#include "scenes/select.h"
#include "scenes/title.h"
#include "harness/game_run.h"
#include "world/map_layers.h"
#include "world/rooms.h"

namespace fs = std::filesystem;

namespace {

// The single quotes keep a directory with spaces as one shell argument, so the path itself must
// not hold a single quote. The result is the raw status from std::system, which callers compare
// with 0 only.
int RunMaker(const std::string& dir) {
  const std::string cmd = std::string("'") + RZ_BIN_DIR + "/make-data' '" + dir + "'";
  return std::system(cmd.c_str());
}

// Uses EXPECT because an ASSERT needs a function that returns void. A failed run is therefore
// recorded while the path is still returned, and later reads of that tree fail in their own tests.
std::string MakeInto(const std::string& name) {
  std::string dir = harness::ScratchDir(name);
  EXPECT_EQ(RunMaker(dir), 0) << dir;
  return dir;
}

// The function-local static runs the maker once, on first use, and the tests then share that tree.
// Tests must treat it as read-only; one that changes files makes its own directory with MakeInto.
const std::string& Data() {
  static const std::string dir = MakeInto("make_data_tree");
  return dir;
}

std::string Read(const std::string& rel) { return harness::ReadFile(Data() + "/" + rel); }

// Little-endian, as BMP and RIFF store their numbers: bytes 0x34 0x12 give 0x1234. The cast to
// uint8_t stops a signed char from spreading its sign bit. The caller must know that at + 1 is
// inside the string.
uint32_t U16(const std::string& b, size_t at) {
  return static_cast<uint8_t>(b[at]) | (static_cast<uint8_t>(b[at + 1]) << 8);
}
uint32_t U32(const std::string& b, size_t at) { return U16(b, at) | (U16(b, at + 2) << 16); }
// MIDI stores its chunk lengths high byte first. The top bytes are widened to uint32_t before the
// shift so that a byte of 0x80 or more does not reach the sign bit of an int.
uint32_t U32Be(const std::string& b, size_t at) {
  return (uint32_t{static_cast<uint8_t>(b[at])} << 24) | (uint32_t{static_cast<uint8_t>(b[at + 1])} << 16) |
         (uint32_t{static_cast<uint8_t>(b[at + 2])} << 8) | static_cast<uint8_t>(b[at + 3]);
}

// ---- names the game reads --------------------------------------------------------------------

std::vector<std::string> Textures() {
  // The order matters: TexturesKeepTheSamplingRules picks entries by position, from 10
  // (pic/attack) to 26 (pic/blood). New names belong at the end, or the indices there must move
  // too.
  return {"pic/gauge_pow", "pic/gauge_pow2", "pic/gauge_hp", "pic/word",     "pic/figure",  "pic/complete",
          "pic/red",       "pic/window",     "pic/faceicon", "pic/shadow",   "pic/attack",  "pic/power",
          "pic/sword",     "pic/impact",     "pic/smoke",    "pic/fire",     "pic/thunder", "pic/ice",
          "pic/holy",      "pic/fire2",      "pic/thunder2", "pic/ice2",     "pic/holy2",   "pic/shine",
          "pic/ring",      "pic/flash",      "pic/blood",    "pic/faceicon2"};
}

// The pictures of the 2D scenes, from their own tables.
std::vector<std::string> FullScreenPictures() {
  // The set drops names that occur in more than one table, so each picture is parsed once.
  std::set<std::string> names;
  for (const char* n : kTitlePictureNames) names.insert(n);
  for (const char* n : kSelectPictureNames) names.insert(n);
  for (const char* n : kResultPictureNames) names.insert(n);
  for (const char* n : kGameOverPictureNames) names.insert(n);
  for (const char* n : kEndingPictureNames) names.insert(n);
  return {names.begin(), names.end()};
}

// The game's own tables.
std::vector<std::string> Sounds() { return {kWaveFiles.begin(), kWaveFiles.end()}; }
std::vector<std::string> Music() { return {kMidiFiles.begin(), kMidiFiles.end()}; }

std::vector<std::string> Enemies() { return {std::begin(gEnemyModelNames), std::end(gEnemyModelNames)}; }

// Pads to two digits: 5 gives "05" and 10 gives "10". Skills and events use it, while swords and
// doors carry plain numbers.
std::string Two(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

std::vector<std::string> MeshModels() {
  std::vector<std::string> v = {"obj/chr/Icon_hero", "obj/chr/Icon_enemy", "obj/etc/Star",
                                "obj/etc/star_R",    "obj/etc/star_L",     "obj/map/compass"};
  for (int i = 0; i < 16; ++i) v.push_back("obj/sword/sword_" + std::to_string(i));
  for (int i = 1; i <= 10; ++i) v.push_back("obj/skill/skill" + Two(i));
  for (const char* item :
       {"dia", "leaf", "leaf2", "crystal", "mumu", "se", "book", "book2", "key_crov", "key_heart", "key_dia"})
    v.push_back(std::string("obj/item/") + item);
  // The outer index of the table is the layer and the inner one the room, which Layer() below
  // relies on as well.
  for (const auto& layer : kMapLayerNames)
    for (const MapLayerName& name : layer) v.push_back(name.data());
  return v;
}

// The camera is the frame name without the "Frame " keyword. lastTime is the least time that
// frame's animation keys must reach, in the key units of the file.
struct CutScene {
  std::string file, camera;
  int lastTime;
};
std::vector<CutScene> CutScenes() {
  // Entry i belongs to event5_(i + 1), so the first pair describes event5_01 and the third, with
  // Frame28_camera and 65, describes event5_03. Reordering the pairs would test the wrong files.
  const std::array<std::pair<const char*, int>, 16> events = {{{"Frame0_camera", 180},
                                                               {"Frame0_camera", 40},
                                                               {"Frame28_camera", 65},
                                                               {"Frame0_camera", 15},
                                                               {"Frame28_camera", 17},
                                                               {"Frame35_camera", 37},
                                                               {"Frame21_camera", 12},
                                                               {"Frame0_camera", 18},
                                                               {"Frame32_camera", 46},
                                                               {"Frame15_camera", 30},
                                                               {"Frame0_camera", 41},
                                                               {"Frame0_camera", 30},
                                                               {"Frame0_camera", 18},
                                                               {"Frame0_camera", 30},
                                                               {"Frame0_camera", 66},
                                                               {"Frame0_camera", 97}}};
  std::vector<CutScene> v;
  for (int i = 0; i < 16; ++i) v.push_back({"obj/event/05/event5_" + Two(i + 1), events[i].first, events[i].second});
  for (int d = 7; d <= 11; ++d) v.push_back({"obj/event/door_" + std::to_string(d), "Frame2_door2", 8});
  return v;
}

// ---- a small reader for the text .x files ----------------------------------------------------

struct Token {
  std::string text;
  bool number = false;
};

// Splits the text into words and braces. Commas and semicolons count as blanks, so "1.0;2.0;;"
// yields just two tokens and the readers can step by fixed counts without caring about the
// separators.
std::vector<Token> Tokens(const std::string& s) {
  std::vector<Token> out;
  size_t i = 0;
  while (i < s.size()) {
    char c = s[i];
    if (std::isspace(static_cast<unsigned char>(c)) || c == ',' || c == ';') {
      ++i;
    } else if (c == '{' || c == '}') {
      // A brace is a token of its own even without blanks around it, since the readers find block
      // borders by comparing with "{" and "}".
      out.push_back({std::string(1, c)});
      ++i;
    } else if (c == '<') {
      i = s.find('>', i) + 1;  // template GUID
    } else {
      size_t j = i;
      while (j < s.size() && !std::isspace(static_cast<unsigned char>(s[j])) && s[j] != ',' && s[j] != ';' &&
             s[j] != '{' && s[j] != '}')
        ++j;
      std::string t = s.substr(i, j - i);
      // Looks at the first character only. That is enough to tell a data block, which opens with a
      // count or a colour value, from a template, which opens with a type name once its GUID is
      // dropped.
      bool num = !t.empty() && (std::isdigit(static_cast<unsigned char>(t[0])) || t[0] == '-' || t[0] == '.');
      out.push_back({t, num});
      i = j;
    }
  }
  return out;
}

struct V3 {
  double x, y, z;
};
V3 Sub(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
// Order matters: swapping the arguments flips the result and would turn floors into ceilings.
V3 CrossV(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

struct Face {
  V3 v[3];
  V3 n;  // unit, from the vertex order
};

// Every triangle of every Mesh in the file (data objects only, templates skipped).
std::vector<Face> Faces(const std::string& text) {
  // Reads the token stream by position: vertex count, three numbers per vertex, face count, then
  // an index count and the indices for each face. Vertices are copied into the faces, so callers
  // need no index table.
  std::vector<Token> t = Tokens(text);
  std::vector<Face> faces;
  for (size_t i = 0; i + 2 < t.size(); ++i) {
    if (t[i].text != "Mesh") continue;
    size_t k = i + 1;
    if (t[k].text != "{") ++k;  // name
    // A template's brace is followed by a type name, not a number, so its Mesh is passed over
    // here.
    if (t[k].text != "{" || !t[k + 1].number) continue;
    ++k;
    size_t nv = std::stoul(t[k++].text);
    std::vector<V3> verts;
    for (size_t n = 0; n < nv; ++n, k += 3)
      verts.push_back({std::stod(t[k].text), std::stod(t[k + 1].text), std::stod(t[k + 2].text)});
    size_t nf = std::stoul(t[k++].text);
    for (size_t f = 0; f < nf; ++f) {
      // A face such as "3;0,1,2;" is its corner count followed by that many indices. Stepping on
      // by the count keeps the reader aligned even when the expectation about triangles fails.
      size_t count = std::stoul(t[k++].text);
      EXPECT_EQ(count, 3u) << "collision layers are written as triangles";
      Face face;
      for (int c = 0; c < 3; ++c) face.v[c] = verts.at(std::stoul(t[k + c].text));
      k += count;
      // The vertex order decides the direction: corners (0,0,0), (0,0,1), (1,0,0) give edges
      // (0,0,1) and (1,0,0), whose cross product is (0,1,0), a floor facing up. Reversed corners
      // would give a face looking down.
      V3 n = CrossV(Sub(face.v[1], face.v[0]), Sub(face.v[2], face.v[0]));
      double len = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
      face.n = {n.x / len, n.y / len, n.z / len};
      faces.push_back(face);
    }
    // Goes on behind the face list, so the numbers just read are not scanned again.
    i = k;
  }
  return faces;
}

// The blank and brace after the name force a whole-name match: "Frame0_IL" does not match
// "Frame0_IL_pants". It also ties the test to that exact spacing in the files.
bool HasFrame(const std::string& text, const std::string& name) {
  return text.find("Frame " + name + " {") != std::string::npos;
}
bool HasMesh(const std::string& text, const std::string& name) {
  return text.find("Mesh " + name + " {") != std::string::npos;
}
// A plain text count, so "Material {" also matches inside "template Material {". Callers who want
// data objects alone subtract the template matches.
size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Highest key time of the animation of one frame, or -1.
int LastKeyTime(const std::string& text, const std::string& frame) {
  // Takes the maximum over all key lists of the frame's animation, whatever their type. When the
  // frame has no animation the -1 makes each "at least" check of the callers fail.
  std::vector<Token> t = Tokens(text);
  int best = -1;
  for (size_t i = 0; i + 2 < t.size(); ++i) {
    if (!(t[i].text == "{" && t[i + 1].text == frame && t[i + 2].text == "}")) continue;
    if (i == 0 || t[i - 1].text != "{") continue;  // the reference sits right inside "Animation {"
    size_t k = i + 3, depth = 0;
    // Walks to the brace that closes the Animation block. depth counts the blocks opened since the
    // frame reference, so a closing brace at depth 0 is the end of the animation and not of an
    // AnimationKey.
    for (; k < t.size(); ++k) {
      if (t[k].text == "{") ++depth;
      if (t[k].text == "}") {
        if (depth == 0) break;
        --depth;
      }
      if (t[k].text == "AnimationKey") {
        // After AnimationKey come "{", the key type and the number of keys, hence k + 3. Each key
        // is a time, a value count and the values: "10;3;1,2,3" takes five tokens, so the step is
        // 2 + 3.
        size_t nKeys = std::stoul(t[k + 3].text);
        size_t at = k + 4;
        for (size_t n = 0; n < nKeys; ++n) {
          best = std::max(best, std::stoi(t[at].text));
          at += 2 + std::stoul(t[at + 1].text);
        }
      }
    }
  }
  return best;
}

// ---- collision helpers like the game's -------------------------------------------------------

bool InXZ(const Face& f, double x, double z) {
  // Each side value tells on which side of an edge the point lies. For corners (0,0), (0,4), (4,0)
  // the point (1,1) gives -4, -8, -4 and is inside, while (5,1) gives -20 and 8 and is outside.
  // The test works for both windings.
  auto side = [&](V3 a, V3 b) { return (b.x - a.x) * (z - a.z) - (b.z - a.z) * (x - a.x); };
  double d1 = side(f.v[0], f.v[1]), d2 = side(f.v[1], f.v[2]), d3 = side(f.v[2], f.v[0]);
  bool neg = d1 < 0 || d2 < 0 || d3<0, pos = d1> 0 || d2 > 0 || d3 > 0;
  // A zero counts for neither sign, so a point on an edge is inside both neighbouring triangles
  // and no gap opens between them.
  return !(neg && pos);
}

// The highest floor at (x, z) no more than 1 above y.
std::optional<double> Ground(const std::vector<Face>& faces, double x, double y, double z) {
  std::optional<double> best;
  for (const Face& f : faces) {
    // A normal with y above 0.5 means a slope of less than 60 degrees. Steeper faces are treated
    // as walls and never carry anyone.
    if (f.n.y <= 0.5 || !InXZ(f, x, z)) continue;
    // Solves the triangle's plane for the height at (x, z). On a slope that rises 1 per unit of x
    // from the origin, the normal is proportional to (-1, 1, 0), so x = 2 gives a height of 2.
    double h = f.v[0].y + ((f.v[0].x - x) * f.n.x + (f.v[0].z - z) * f.n.z) / f.n.y;
    // From y = -40, a floor at -38 is too high to step on and is ignored, while one at -39 is
    // taken even if another lies at -40.
    if (h <= y + 1.0 && (!best || h > *best)) best = h;
  }
  return best;
}

// The game's own grid and layer names.
int RoomAt(int cell) { return RoomOfCell(cell); }
// Rooms count from 1 and the table from 0, so room 0 must not be passed.
std::string Layer(int room, int layer) { return kMapLayerNames[layer][room - 1].data(); }

// ---- tests -----------------------------------------------------------------------------------

TEST(MakeData, WritesEveryFileTheGameReads) {
  std::vector<std::string> all = {"dat/opt.dat"};
  // The lists are functions with the same signature, so they can be walked through pointers.
  for (auto* list : {&Textures, &FullScreenPictures, &Sounds, &Music, &Enemies, &MeshModels})
    for (const std::string& f : (*list)()) all.push_back(f);
  for (const char* f : {"pic/gauge", "pic/words", "pic/title_word", "obj/chr/IL", "obj/chr/tear"}) all.push_back(f);
  for (const CutScene& c : CutScenes()) all.push_back(c.file);
  // Collects the missing names first, so a single failure shows the whole list instead of stopping
  // at the first gap.
  std::vector<std::string> missing;
  for (const std::string& f : all)
    if (!fs::is_regular_file(Data() + "/" + f)) missing.push_back(f);
  EXPECT_TRUE(missing.empty()) << "missing: " << ::testing::PrintToString(missing);
  EXPECT_TRUE(fs::is_directory(Data() + "/dat"));
  EXPECT_TRUE(fs::is_directory(Data() + "/combo"));
  // The folder has to exist after a run, but the maker must not put anything into it.
  EXPECT_TRUE(fs::is_empty(Data() + "/combo"));
  std::string opt = Read("dat/opt.dat");
  EXPECT_NE(opt.find("[option]"), std::string::npos);
  EXPECT_NE(opt.find("screen=2"), std::string::npos);
  EXPECT_NE(opt.find("sound=1"), std::string::npos);
}

TEST(MakeData, TwoRunsWriteTheSameBytes) {
  // The shared test set is a second run of the same maker.
  const std::string again = harness::StandInData();
  ASSERT_FALSE(again.empty());
  size_t files = 0;
  for (const auto& e : fs::recursive_directory_iterator(Data())) {
    if (!e.is_regular_file()) continue;
    // The relative path is what links a file to its twin, since the two trees have different
    // roots.
    std::string rel = fs::relative(e.path(), Data()).string();
    ++files;
    // Asserting existence first keeps a missing twin from being reported as a difference in
    // content.
    ASSERT_TRUE(fs::exists(again + "/" + rel)) << rel;
    ASSERT_EQ(harness::ReadFile(e.path().string()), harness::ReadFile(again + "/" + rel)) << rel << " differs";
  }
  // Guards against a walk over a nearly empty tree, where the loop would compare little and still
  // pass.
  EXPECT_GT(files, 400u);
}

TEST(MakeData, SharedTestSetIsTheSameAsAFreshOne) {
  std::string shared = harness::StandInData();
  ASSERT_FALSE(shared.empty());
  // A small sample across file kinds: options, picture, player model, room layer and music.
  for (const char* f : {"dat/opt.dat", "pic/title", "obj/chr/IL", "obj/map/05/47_j", "midi/staff.mid"})
    EXPECT_EQ(harness::ReadFile(shared + "/" + f), Read(f)) << f;
}

TEST(MakeData, RerunKeepsThePlayersOptionsAndSaves) {
  // Needs a directory of its own, because the next lines overwrite files that other tests read
  // from the shared tree.
  std::string dir = MakeInto("make_data_rerun");
  harness::WriteFile(dir + "/dat/opt.dat", "[option]\nscreen=3\n");
  harness::WriteFile(dir + "/dat/itm05_0.dat", std::string(160, '\x01'));
  // The counterpart to the two kept files: a data file with wrong content must be replaced, so a
  // rerun repairs a damaged tree.
  harness::WriteFile(dir + "/pic/title", "broken");
  ASSERT_EQ(RunMaker(dir), 0);
  EXPECT_EQ(harness::ReadFile(dir + "/dat/opt.dat"), "[option]\nscreen=3\n");
  EXPECT_EQ(harness::ReadFile(dir + "/dat/itm05_0.dat"), std::string(160, '\x01'));
  EXPECT_EQ(harness::ReadFile(dir + "/pic/title"), Read("pic/title")) << "data files are written again";
}

// rgb stays empty when the file was too short or its size did not fit the header. At() does no
// bounds check, so pixel access needs a picture that was read in full.
struct Bmp {
  int width = 0, height = 0, bits = 0;
  std::vector<std::array<uint8_t, 3>> rgb;  // top row first
  std::array<uint8_t, 3> At(int x, int y) const { return rgb[static_cast<size_t>(y) * width + x]; }
};

// Checks the format while it reads, so a bare call with the result dropped is already a test. It
// expects a 14-byte file header and a 40-byte info header, 54 bytes in all.
Bmp ParseBmp(const std::string& name) {
  std::string b = Read(name);
  Bmp img;
  EXPECT_GE(b.size(), 54u) << name;
  if (b.size() < 54) return img;
  EXPECT_EQ(b.substr(0, 2), "BM") << name;
  EXPECT_EQ(U32(b, 2), b.size()) << name << ": file size field";
  EXPECT_EQ(U32(b, 14), 40u) << name << ": info header size";
  img.width = static_cast<int>(U32(b, 18));
  img.height = static_cast<int>(U32(b, 22));
  img.bits = static_cast<int>(U16(b, 28));
  EXPECT_GT(img.width, 0) << name;
  EXPECT_GT(img.height, 0) << name << ": rows must run bottom-up";
  EXPECT_EQ(U16(b, 26), 1u) << name;
  EXPECT_EQ(U32(b, 30), 0u) << name << ": compressed";
  EXPECT_TRUE(img.bits == 8 || img.bits == 24) << name << ": " << img.bits << " bits";
  uint32_t off = U32(b, 10);
  // An 8-bit picture carries 256 palette entries of 4 bytes between headers and pixels, so its
  // pixels start at 1078 instead of 54.
  EXPECT_EQ(off, img.bits == 8 ? 54u + 1024u : 54u) << name;
  // Rows are padded to a multiple of 4 bytes: 10 pixels at 24 bits are 30 bytes and take up 32.
  uint32_t stride = (static_cast<uint32_t>(img.width * img.bits / 8) + 3) & ~3u;
  EXPECT_EQ(b.size() - off, stride * static_cast<uint32_t>(img.height)) << name;
  // Leaves before the pixel loop, which would otherwise read past the end of a short file.
  if (b.size() - off != stride * static_cast<uint32_t>(img.height)) return img;
  img.rgb.resize(static_cast<size_t>(img.width) * img.height);
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      // Rows are stored from the bottom up, so row 0 of a picture 240 high is read from stored row
      // 239.
      size_t row = off + static_cast<size_t>(img.height - 1 - y) * stride;
      // For 8 bits the pixel byte is a palette index: index 3 points at byte 54 + 12 = 66. Palette
      // entries and 24-bit pixels both begin blue, green, red, so the next line serves both and
      // swaps them to RGB.
      size_t p = img.bits == 24 ? row + x * 3 : 54 + 4 * static_cast<uint8_t>(b[row + x]);
      img.rgb[static_cast<size_t>(y) * img.width + x] = {static_cast<uint8_t>(b[p + 2]), static_cast<uint8_t>(b[p + 1]),
                                                         static_cast<uint8_t>(b[p])};
    }
  return img;
}

// Keeps the top 5, 6 and 5 bits. Different colours can fall together: (7, 3, 7) becomes 0, the
// same as black.
uint16_t To565(std::array<uint8_t, 3> c) {
  return static_cast<uint16_t>(((c[0] >> 3) << 11) | ((c[1] >> 2) << 5) | (c[2] >> 3));
}
// Green loses one more bit than in To565: (0, 4, 0) gives 32 there and 0 here. That is why the key
// test has to try both.
uint16_t To555(std::array<uint8_t, 3> c) {
  return static_cast<uint16_t>(((c[0] >> 3) << 10) | ((c[1] >> 3) << 5) | (c[2] >> 3));
}

TEST(MakeData, PicturesHaveTheirSizesAndFormat) {
  for (const std::string& name : FullScreenPictures()) {
    Bmp img = ParseBmp(name);
    EXPECT_EQ(img.width, 320) << name;
    EXPECT_EQ(img.height, 240) << name;
  }
  // The sizes are free here; the format checks inside ParseBmp are the test.
  for (const std::string& name : Textures()) ParseBmp(name);
  Bmp word = ParseBmp("pic/title_word");
  EXPECT_EQ(word.width, 96);
  EXPECT_EQ(word.height, 42);
  Bmp gauge = ParseBmp("pic/gauge");
  EXPECT_GE(gauge.width, 320);
  EXPECT_GE(gauge.height, 128);
  Bmp words = ParseBmp("pic/words");
  EXPECT_GE(words.width, 96);
  EXPECT_GE(words.height, 24);
}

TEST(MakeData, KeyedPicturesUseTheirKeyOnlyForTransparentPixels) {
  // The key is the top-left pixel; a visible pixel that cuts to the same 16-bit value would vanish.
  for (const char* name : {"pic/faceicon", "pic/faceicon2", "pic/gauge", "pic/words", "pic/title_word"}) {
    Bmp img = ParseBmp(name);
    if (img.rgb.empty()) continue;
    auto key = img.At(0, 0);
    // keyed counts exact matches with the key. near counts colours that differ in 24 bits but meet
    // the key in one of the 16-bit formats, such as (4, 2, 5) beside a black key.
    int near = 0, keyed = 0;
    for (const auto& c : img.rgb) {
      if (c == key) ++keyed;
      else if (To565(c) == To565(key) || To555(c) == To555(key)) ++near;
    }
    EXPECT_EQ(near, 0) << name << ": pixels that turn into the key";
    EXPECT_GT(keyed, 0) << name;
    EXPECT_LT(keyed, static_cast<int>(img.rgb.size())) << name << ": nothing visible";
  }
  Bmp word = ParseBmp("pic/title_word");
  EXPECT_EQ(word.At(0, 0), (std::array<uint8_t, 3>{0, 0, 0})) << "halving keeps only a black key";
  // Both strips carry something.
  for (int strip = 0; strip < 2; ++strip) {
    bool lit = false;
    // Strip 0 covers rows 0 to 20 and strip 1 rows 21 to 41, which together fill the height of 42.
    for (int y = strip * 21; y < strip * 21 + 21; ++y)
      for (int x = 0; x < 96; ++x) lit |= !(word.At(x, y) == word.At(0, 0));
    EXPECT_TRUE(lit) << "strip " << strip;
  }
}

TEST(MakeData, TexturesKeepTheSamplingRules) {
  Bmp shadow = ParseBmp("pic/shadow");
  const std::array<uint8_t, 3> white{255, 255, 255};
  // One loop tests the four edges. The modulo keeps the row in range when the texture is wider
  // than it is high.
  for (int i = 0; i < shadow.width; ++i) {
    EXPECT_EQ(shadow.At(i, 0), white);
    EXPECT_EQ(shadow.At(i, shadow.height - 1), white);
    EXPECT_EQ(shadow.At(0, i % shadow.height), white);
    EXPECT_EQ(shadow.At(shadow.width - 1, i % shadow.height), white);
  }
  EXPECT_LT(shadow.At(shadow.width / 2, shadow.height / 2)[0], 128) << "dark centre";

  Bmp figure = ParseBmp("pic/figure");
  EXPECT_EQ(figure.width % 10, 0);
  // Takes the column at one hundredth of the width and one on each side: a width of 320 gives 3
  // and tests columns 2 to 4. For a narrow picture the lower bound stops at column 0.
  int blank = static_cast<int>(0.01 * figure.width);
  for (int y = 0; y < figure.height; ++y)
    for (int x = std::max(0, blank - 1); x <= blank + 1; ++x)
      EXPECT_EQ(figure.At(x, y), (std::array<uint8_t, 3>{0, 0, 0})) << "figure column " << x;

  // Additive effect textures sit on black.
  for (int id = 10; id <= 26; ++id) {
    // The ids are positions in Textures(), so 11 and 12 are pic/power and pic/sword.
    if (id == 11 || id == 12) continue;  // gradients across the whole texture
    Bmp fx = ParseBmp(Textures()[static_cast<size_t>(id)]);
    EXPECT_EQ(fx.At(0, 0), (std::array<uint8_t, 3>{0, 0, 0})) << Textures()[static_cast<size_t>(id)];
  }
  for (const char* sheet : {"pic/fire2", "pic/thunder2", "pic/ice2", "pic/holy2"}) {
    Bmp s = ParseBmp(sheet);
    EXPECT_EQ(s.width, s.height) << sheet;
    // An even side can be halved without splitting a pixel.
    EXPECT_EQ(s.width % 2, 0) << sheet;
  }
}

TEST(MakeData, SoundsAreRiffWavePcm) {
  std::set<std::string> distinct;
  for (const std::string& name : Sounds()) {
    std::string b = Read(name);
    // 44 bytes are the smallest header: 12 for RIFF and WAVE, 24 for the fmt chunk and 8 for the
    // head of the data chunk.
    ASSERT_GE(b.size(), 44u) << name;
    EXPECT_EQ(b.substr(0, 4), "RIFF") << name;
    EXPECT_EQ(U32(b, 4), b.size() - 8) << name;
    EXPECT_EQ(b.substr(8, 4), "WAVE") << name;
    size_t at = 12;
    bool fmt = false, data = false;
    // Steps from chunk to chunk instead of assuming fixed offsets, so further chunks may stand
    // between or after the two required ones.
    while (at + 8 <= b.size()) {
      std::string id = b.substr(at, 4);
      uint32_t size = U32(b, at + 4);
      if (id == "fmt ") {
        fmt = true;
        EXPECT_EQ(size, 16u) << name;
        EXPECT_EQ(U16(b, at + 8), 1u) << name << ": PCM";
        EXPECT_GT(U16(b, at + 10), 0u) << name;
        EXPECT_GT(U32(b, at + 12), 0u) << name;
      }
      if (id == "data") {
        EXPECT_TRUE(fmt) << name << ": data before fmt";
        EXPECT_GT(size, 0u) << name;
        EXPECT_LE(at + 8 + size, b.size()) << name;
        data = true;
      }
      // Chunks start on even offsets, but the size field leaves out the pad byte: a size of 5
      // moves on by 8 + 5 + 1 = 14.
      at += 8 + size + (size & 1);
    }
    EXPECT_TRUE(fmt && data) << name;
    distinct.insert(b);
  }
  // The set holds whole file contents, so two sounds with equal bytes make it smaller than the
  // list.
  EXPECT_EQ(distinct.size(), Sounds().size()) << "every sound is its own";
}

TEST(MakeData, MusicIsStandardMidiWithTempoAndMeterAtTheStart) {
  std::set<std::string> distinct;
  for (const std::string& name : Music()) {
    std::string b = Read(name);
    // 14 bytes of file header and 8 of track header come before the first event.
    ASSERT_GE(b.size(), 22u) << name;
    EXPECT_EQ(b.substr(0, 4), "MThd") << name;
    EXPECT_EQ(U32Be(b, 4), 6u) << name;
    uint32_t format = (static_cast<uint8_t>(b[8]) << 8) | static_cast<uint8_t>(b[9]);
    uint32_t division = (static_cast<uint8_t>(b[12]) << 8) | static_cast<uint8_t>(b[13]);
    EXPECT_LE(format, 1u) << name;
    EXPECT_EQ(division & 0x8000u, 0u) << name << ": ticks per quarter, not SMPTE";
    ASSERT_EQ(b.substr(14, 4), "MTrk") << name;
    size_t end = 22 + U32Be(b, 18);
    // The first track must reach the end of the file, so there is exactly one track and the walk
    // below sees all of the music.
    ASSERT_EQ(end, b.size()) << name;
    // Walk the events: tempo and time signature at tick 0, programs, notes, end of track last.
    size_t at = 22;
    uint64_t tick = 0;
    bool tempo0 = false, meter0 = false, program = false, eot = false;
    int notes = 0;
    uint8_t status = 0;
    uint64_t barTicks = 0;
    while (at < end && !eot) {
      uint32_t delta = 0;
      uint8_t c;
      // Delta times hold 7 bits per byte, and a set top bit means another byte follows: 0x83 0x60
      // gives 3 * 128 + 96 = 480.
      do {
        c = static_cast<uint8_t>(b[at++]);
        delta = (delta << 7) | (c & 0x7F);
      } while (c & 0x80);
      tick += delta;
      // A byte below 0x80 here is already data under running status, so the previous status stays
      // in force and nothing is consumed.
      if (static_cast<uint8_t>(b[at]) & 0x80) status = static_cast<uint8_t>(b[at++]);
      if (status == 0xFF) {
        uint8_t type = static_cast<uint8_t>(b[at++]);
        // The length is read as a single byte, so the walk relies on meta events shorter than 128
        // bytes.
        uint8_t len = static_cast<uint8_t>(b[at++]);
        if (type == 0x51 && tick == 0) tempo0 = true;
        if (type == 0x58 && tick == 0) {
          meter0 = true;
          // The denominator is stored as a power of two, hence the shift. With 480 ticks per
          // quarter, 3/4 gives 480 * 4 * 3 >> 2 = 1440, and 6/8 gives 480 * 4 * 6 >> 3 = 1440 too.
          barTicks = division * 4 * static_cast<uint8_t>(b[at]) >> static_cast<uint8_t>(b[at + 1]);
        }
        if (type == 0x2F) {
          eot = true;
          EXPECT_GT(tick, 0u) << name;
          // barTicks is still 0 if no meter came at tick 0; the test avoids a division by zero,
          // and meter0 reports that case below.
          if (barTicks) {
            EXPECT_EQ(tick % barTicks, 0u) << name << ": ends off the bar line";
          }
        }
        at += len;
      } else if ((status & 0xF0) == 0xC0) {
        program = true;
        at += 1;
      } else {
        // A note-on with velocity 0 is a note-off, so it does not count. This branch takes two
        // data bytes for granted, which holds for notes, controllers and pitch bend; other message
        // kinds would put the walk out of step.
        if ((status & 0xF0) == 0x90 && b[at + 1] != 0) ++notes;
        at += 2;
      }
    }
    EXPECT_TRUE(tempo0 && meter0) << name;
    EXPECT_TRUE(program) << name;
    EXPECT_TRUE(eot) << name;
    // The loop stops at the end-of-track event, so bytes behind it show up here as a gap between
    // at and end.
    EXPECT_EQ(at, end) << name << ": data after the end of track";
    EXPECT_GT(notes, 8) << name;
    distinct.insert(b);
  }
  EXPECT_EQ(distinct.size(), Music().size());
}

TEST(MakeData, ModelsAreTextXWithEmissiveMaterials) {
  std::vector<std::string> models = MeshModels();
  for (const std::string& e : Enemies()) models.push_back(e);
  models.push_back("obj/chr/IL");
  models.push_back("obj/chr/tear");
  for (const CutScene& c : CutScenes()) models.push_back(c.file);
  for (const std::string& name : models) {
    std::string text = Read(name);
    // rfind with position 0 can match at the start only, which makes it a prefix test.
    ASSERT_EQ(text.rfind("xof 0303txt 0032", 0), 0u) << name;
    EXPECT_NE(text.find("template Mesh {"), std::string::npos) << name;
    // Faces() also expects triangles, so that rule covers these models and not just the collision
    // layers.
    EXPECT_FALSE(Faces(text).empty()) << name;
    // Materials: face colour, power, specular, emissive; the emissive line is never black.
    std::vector<Token> t = Tokens(text);
    int materials = 0;
    for (size_t i = 0; i + 12 < t.size(); ++i) {
      if (t[i].text != "Material" || t[i + 1].text != "{" || !t[i + 2].number) continue;
      ++materials;
      // Counted from the brace, four numbers of face colour sit at i + 2, the power at i + 6,
      // three of specular at i + 7 and the emissive colour at i + 10. This needs materials without
      // a name.
      double e = std::stod(t[i + 10].text) + std::stod(t[i + 11].text) + std::stod(t[i + 12].text);
      EXPECT_GT(e, 0.0) << name << ": material without emissive colour";
    }
    EXPECT_GT(materials, 0) << name;
  }
}

TEST(MakeData, PlayerModelsCarryTheNamedFramesAndTimelines) {
  std::string il = Read("obj/chr/IL");
  for (const char* f :
       {"Frame0_IL_pants", "Frame13_IL_sword_0", "Frame14_IL_sword_1", "Frame11_IL_R_shoes", "Frame12_IL_L_shoes"})
    EXPECT_TRUE(HasFrame(il, f)) << f;
  EXPECT_TRUE(HasMesh(il, "Mesh13_IL_sword_0"));
  EXPECT_TRUE(HasMesh(il, "Mesh14_IL_sword_1"));
  EXPECT_GE(LastKeyTime(il, "Frame0_IL_pants"), 240);
  std::string tear = Read("obj/chr/tear");
  for (const char* f : {"Frame0_tear_pants", "Frame5_tear_R_hand", "Frame6_tear_L_hand", "Frame11_tear_R_shoes",
                        "Frame12_tear_L_shoes"})
    EXPECT_TRUE(HasFrame(tear, f)) << f;
  EXPECT_GE(LastKeyTime(tear, "Frame0_tear_pants"), 245);
  for (const std::string& e : Enemies()) {
    std::string text = Read(e);
    EXPECT_NE(text.find("AnimationSet"), std::string::npos) << e;
    // The line break in front skips "template AnimationSet", so the search lands on the first
    // Animation of the real set. Without a set the inner find gives npos, the outer one does too,
    // and the next line stops the test.
    size_t at = text.find("Animation {", text.find("\nAnimationSet "));
    ASSERT_NE(at, std::string::npos) << e;
    std::vector<Token> t = Tokens(text.substr(at));
    ASSERT_GT(t.size(), 3u);
    // The tokens begin Animation, {, {, name, so t[3] is the first animated frame. Its name varies
    // between enemies and is taken from the file.
    EXPECT_GE(LastKeyTime(text, t[3].text), 125) << e;
  }
}

TEST(MakeData, SwordBladesRunAlongMinusZToTheirLength) {
  // The index is the sword number: sword_3 must reach z = -0.7 and sword_5 z = -1.4.
  const std::array<double, 16> lengths = {1.0, 1.0, 1.0, 0.7, 1.0, 1.4, 1.4, 0.6,
                                          1.3, 1.0, 0.8, 1.1, 1.0, 1.0, 1.3, 1.0};
  for (int id = 0; id < 16; ++id) {
    std::vector<Face> faces = Faces(Read("obj/sword/sword_" + std::to_string(id)));
    double minZ = 0;
    for (const Face& f : faces)
      for (const V3& v : f.v) minZ = std::min(minZ, v.z);
    EXPECT_NEAR(minZ, -lengths[static_cast<size_t>(id)], 1e-4) << "sword " << id;
  }
}

TEST(MakeData, CutScenesCarryOneCameraFrameAndCoverTheirTimes) {
  for (const CutScene& c : CutScenes()) {
    std::string text = Read(c.file);
    EXPECT_EQ(Count(text, "Frame " + c.camera + " {"), 1u) << c.file;
    // A camera frame without keys yields -1 and fails here as well.
    EXPECT_GE(LastKeyTime(text, c.camera), c.lastTime) << c.file;
    // No frame name of a player model reappears in a cut scene.
    EXPECT_EQ(text.find("_IL_"), std::string::npos) << c.file;
    EXPECT_EQ(text.find("_tear_"), std::string::npos) << c.file;
  }
}

// Collision layers: only floors and walls, floors facing up, the floor heights the rooms need.
TEST(MakeData, CollisionLayersHaveFloorsWhereActorsStand) {
  // y is both the height the search starts from and the height it must find.
  struct Spot {
    int room;
    double x, y, z;
  };
  // clang-format off
  const Spot spots[] = {
      {1, 0, 8, -5},    {1, 0, 8, 0},      {1, -11, 0, 13},   {2, 7, -8, 0},     {2, -11, 0, 13},  {2, 10, 0, 13},
      {2, 0, -8, 0},    {2, -11, 0, -13},  {2, 5, -8, -13},   {3, 0, -8, 13},    {3, 7, -8, -2},   {4, 5, -16, -9},
      {5, 0, -24, 11},  {6, 6, -32, 10},   {7, -3, -40, -10}, {7, 7, -40, 0},    {15, 0, -40, 8},  {23, 8, -48, 5},
      {23, -8, -40, -9}, {23, -6, -48, 0}, {29, -6, -48, -5}, {29, 6, -40, 10},  {29, 6, -48, 0},  {33, 0, -48, 0},
      {33, 7, -48, 0},  {33, 0, -40, 0},   {33, 0, -40, -12}, {47, 0, -40, 8},   {49, 0, 0, -5},   {49, 0, 0, 5},
  };
  // clang-format on
  for (const Spot& s : spots) {
    std::vector<Face> faces = Faces(Read(Layer(s.room, kLayerActorCollision)));
    // Starting at the expected height separates levels of one room: in room 2 the spots at y = 0
    // and y = -8 are different floors, and a platform more than 1 above is left out.
    std::optional<double> g = Ground(faces, s.x, s.y, s.z);
    ASSERT_TRUE(g.has_value()) << "room " << s.room << " at " << s.x << "," << s.z;
    EXPECT_NEAR(*g, s.y, 1e-4) << "room " << s.room << " at " << s.x << "," << s.z;
  }
  for (int room = 8; room <= 47; ++room) {
    std::vector<Face> faces = Faces(Read(Layer(room, kLayerActorCollision)));
    // Where no ground is found the value becomes 1e9, which fails the comparison with a clear
    // number instead of reading an empty optional.
    EXPECT_NEAR(Ground(faces, 0, -40, 12).value_or(1e9), -40, 1e-4) << room;
  }
  for (int room = 1; room <= 49; ++room) {
    if (room == 48) continue;
    for (int layer : {kLayerActorCollision, kLayerCameraCollision}) {
      std::string text = Read(Layer(room, layer));
      EXPECT_EQ(Count(text, "Material {") - Count(text, "template Material {"), 1u)
          << "room " << room << " layer " << layer;
      for (const Face& f : Faces(text)) {
        EXPECT_GE(f.n.y, -0.5) << "room " << room << " layer " << layer << ": a face looking down";
        // Together with the check above, each face is either a floor of less than 60 degrees or a
        // wall that is vertical to within 1e-6.
        if (std::fabs(f.n.y) <= 0.5) {
          EXPECT_NEAR(f.n.y, 0.0, 1e-6) << "room " << room << ": sloped wall";
        }
      }
    }
  }
}

// A side of a room on the grid is open exactly when it leads to a real room, and outer walls face
// inward and stand high enough for the biggest enemy and the camera.
TEST(MakeData, OuterWallsCloseTheSidesThatLeadNowhere) {
  for (int cell = 0; cell < kRoomGridCells; ++cell) {
    int room = RoomAt(cell);
    // 100 marks a cell without a room here. The lower room numbers are left out, both as the
    // tested room and, further down, as an open neighbour.
    if (room == 100 || room < 7) continue;
    std::vector<Face> faces = Faces(Read(Layer(room, kLayerActorCollision)));
    // step is the change of the cell index, with rows of 7 cells. The wall of a side faces back
    // into the room, so step 1, the +x side, has the normal (-1, 0).
    struct SideCase {
      int step;
      double nx, nz;  // inward normal of that side's wall
    };
    for (SideCase side : {SideCase{1, -1, 0}, SideCase{-1, 1, 0}, SideCase{-7, 0, -1}, SideCase{7, 0, 1}}) {
      int next = RoomAt(cell + side.step);
      bool open = next != 100 && next >= 7;
      // Probe the middle of the side at the test points of the biggest enemy (radius 2.0) and of
      // the camera (3.1 above the feet); walls of that side facing inward must cover both or neither.
      const double px = -side.nx * 15, pz = -side.nz * 15, floorY = room == 49 ? 0 : -40;
      // The probe sits 15 out from the centre, against the inward normal: for step 1 that is x =
      // 15, z = 0. Testing two heights catches a wall that would stop the enemy but not the
      // camera.
      for (double lift : {2.0, 3.1}) {
        bool walled = false;
        for (const Face& f : faces) {
          if (std::fabs(f.n.x - side.nx) > 1e-6 || std::fabs(f.n.z - side.nz) > 1e-6) continue;
          // The distance from the probe to the wall's plane has to be zero, which drops inner
          // walls that face the same way but stand elsewhere.
          if (std::fabs((px - f.v[0].x) * f.n.x + (pz - f.v[0].z) * f.n.z) > 1e-4) continue;
          // Inside the triangle, in the wall's own plane (along the side, up).
          auto along = [&](const V3& v) { return side.nx != 0 ? v.z : v.x; };
          // The same sign test as InXZ, turned upright: one axis runs along the side, z for the x
          // walls and x for the z walls, and the other is the height.
          double pa = side.nx != 0 ? pz : px, py = floorY + lift;
          auto edge = [&](const V3& a, const V3& b) {
            return (along(b) - along(a)) * (py - a.y) - (b.y - a.y) * (pa - along(a));
          };
          double d1 = edge(f.v[0], f.v[1]), d2 = edge(f.v[1], f.v[2]), d3 = edge(f.v[2], f.v[0]);
          // One covering triangle is enough. Points on an edge count as covered, so the diagonal
          // between two triangles of a wall leaves no hole.
          walled |= !((d1 < 0 || d2 < 0 || d3 < 0) && (d1 > 0 || d2 > 0 || d3 > 0));
        }
        EXPECT_EQ(walled, !open) << "room " << room << " side step " << side.step << " at height +" << lift;
      }
    }
  }
}

TEST(MakeData, MiniMapIsTheRoomScaledDown) {
  for (int room : {1, 2, 7, 23, 49}) {
    std::vector<Face> faces = Faces(Read(Layer(room, kLayerMiniMap)));
    ASSERT_FALSE(faces.empty());
    double maxXZ = 0, minY = 1e9, maxY = -1e9;
    for (const Face& f : faces)
      for (const V3& v : f.v) {
        maxXZ = std::max({maxXZ, std::fabs(v.x), std::fabs(v.z)});
        minY = std::min(minY, v.y);
        maxY = std::max(maxY, v.y);
      }
    // Rooms reach 15 from their centre and the scale is 0.015, so the outermost vertex must lie at
    // 0.225.
    EXPECT_NEAR(maxXZ, 15 * 0.015, 1e-5) << room;
    std::vector<Face> ground = Faces(Read(Layer(room, kLayerActorCollision)));
    double groundMin = 1e9;
    for (const Face& f : ground)
      if (f.n.y > 0.5)
        for (const V3& v : f.v) groundMin = std::min(groundMin, v.y);
    // A lowest floor at -40 becomes -0.6, so the mini-map must reach down to -0.4 or lower; the
    // 0.2 is slack.
    EXPECT_LE(minY, groundMin * 0.015 + 0.2) << room;
  }
}

}  // namespace

namespace {

// The shaft: rooms 3-6 stacked 8 apart over room 7. Walking up a slope past the top of a room, or
// down past its bottom, lands on the same slope in the next room; a hole in a floor drops the
// actor below the room's bottom onto ground in the room beneath.
TEST(MakeData, ShaftStairsContinueFromRoomToRoom) {
  for (int upper = 3; upper <= 6; ++upper) {
    const int lower = upper + 1;
    // For room 3 the floor is at -8 and the bottom at -12; for room 6 they are at -32 and -36.
    const double top = -(upper - 2) * 8.0, boundary = top - 4;  // the upper room's floor and bottom
    std::vector<Face> up = Faces(Read(Layer(upper, kLayerActorCollision)));
    std::vector<Face> down = Faces(Read(Layer(lower, kLayerActorCollision)));
    int holes = 0, climbs = 0;
    // Samples 60 positions per axis, from -14.75 to 14.75. The quarter offsets keep them away from
    // edges on whole and half units.
    for (double x = -14.75; x < 15; x += 0.5)
      for (double z = -14.75; z < 15; z += 0.5) {
        // Standing at the upper floor's height: a hole's ground lies below the boundary.
        std::optional<double> g = Ground(up, x, top, z);
        ASSERT_TRUE(g.has_value()) << "room " << upper << " has no ground at " << x << "," << z;
        // For room 3 this means ground lower than -13. The unit of margin keeps a slope that just
        // dips under the bottom from counting as a hole.
        if (*g < boundary - 1) {
          ++holes;
          // The search in the lower room starts just under the boundary, where a falling actor
          // changes rooms.
          EXPECT_TRUE(Ground(down, x, boundary - 0.01, z).has_value())
              << "fall from " << upper << " at " << x << "," << z;
        }
        // A slope of the lower room that rises past the boundary goes on in the upper room.
        std::optional<double> h = Ground(down, x, boundary + 1, z);
        // The strict bounds pick slopes in the middle of the crossing: between rooms 3 and 4,
        // heights above -12 and below -11.
        if (h && *h > boundary && *h < boundary + 1) {
          ++climbs;
          // Searches from the slope's own height, so a higher floor of the upper room within 1
          // unit would be found instead and fail the comparison, just as it would lift a climbing
          // actor.
          std::optional<double> hu = Ground(up, x, *h, z);
          ASSERT_TRUE(hu.has_value()) << upper << " at " << x << "," << z;
          EXPECT_NEAR(*hu, *h, 1e-3) << "climb into " << upper << " at " << x << "," << z;
        }
      }
    // Without these counts a shaft with no holes or stairs would pass, since the checks inside the
    // loop would never run.
    EXPECT_GT(holes, 0) << "room " << upper << " has no way down";
    EXPECT_GT(climbs, 0) << "no way up from " << lower << " to " << upper;
  }
  // Room 7 reaches above -36, where the way back up to room 6 begins.
  std::vector<Face> seven = Faces(Read(Layer(7, kLayerActorCollision)));
  // Takes floor vertices alone, as a high wall would not help anyone to climb.
  double highest = -1e9;
  for (const Face& f : seven)
    if (f.n.y > 0.5)
      for (const V3& v : f.v) highest = std::max(highest, v.y);
  EXPECT_GT(highest, -36.0);
}

}  // namespace
