// Swords, skill books, bag items and the ring-menu stars. All are single meshes in white with
// full emissive colour: the game recolours them while they rise and then forces white.
#include "common.h"
#include "lists.h"
#include "xfile.h"

namespace mk {
namespace {

const Material kWhite{1, 1, 1, 1, 1};

// Blade from the hilt at the origin along -z to the tip at (0, 0, -length); the grip runs along +z.
// KEPT: a sword lying in a room is turned with its z axis up and placed 2 lengths above the
// floor, so it hangs tip down; a blade along +z would stand, but then a held sword would point
// back past the hand while its strike point and trail stay at (0, 0, -length) in front.
Mesh Sword(int id) {
  Mesh m(Format("Sword_%d", id));
  int mat = m.AddMaterial(kWhite);
  const float len = kSwordLength[static_cast<size_t>(id)];
  const float half = 0.025f + 0.005f * (id % 4);
  m.Box({-half, -0.012f, -len + 0.08f}, {half, 0.012f, 0}, mat);
  m.Pyramid({0, 0, -len + 0.08f}, half, {0, 0, -len}, mat);
  m.Box({-0.1f - 0.01f * (id % 3), -0.02f, 0}, {0.1f + 0.01f * (id % 3), 0.02f, 0.04f}, mat);
  m.Box({-0.018f, -0.018f, 0.04f}, {0.018f, 0.018f, 0.2f}, mat);
  return m;
}

// A closed book with a mark on its cover that differs per book.
Mesh SkillBook(int n) {
  Mesh m(Format("Skill_%02d", n));
  int mat = m.AddMaterial(kWhite);
  m.Box({-0.15f, 0, -0.2f}, {0.15f, 0.07f, 0.2f}, mat);
  float x = -0.1f + 0.02f * (n % 6), z = -0.12f + 0.025f * (n % 5);
  m.Pyramid({x, 0.07f, z}, 0.04f, {x, 0.07f + 0.03f * (1 + n % 3), z}, mat);
  return m;
}

Mesh Item(int index) {
  Mesh m(Format("Item_%d", index + 1));
  int mat = m.AddMaterial(kWhite);
  switch (index) {
    case 0:  // dia
      m.Pyramid({0, 0.25f, 0}, 0.18f, {0, 0.5f, 0}, mat);
      m.Pyramid({0, 0.25f, 0}, 0.18f, {0, 0, 0}, mat);
      break;
    case 1:  // leaf
    case 2:  // leaf2
      m.Quad({0, 0.02f, -0.3f}, {0.15f, 0.02f, 0}, {0, 0.02f, 0.3f}, {-0.15f, 0.02f, 0}, {0, 1, 0}, mat);
      m.Quad({0, 0.01f, -0.3f}, {0.15f, 0.01f, 0}, {0, 0.01f, 0.3f}, {-0.15f, 0.01f, 0}, {0, -1, 0}, mat);
      if (index == 2) m.Box({-0.02f, 0, 0.3f}, {0.02f, 0.03f, 0.45f}, mat);
      break;
    case 3:  // crystal
      m.Pyramid({0, 0.15f, 0}, 0.1f, {0, 0.6f, 0}, mat);
      m.Pyramid({0, 0.15f, 0}, 0.1f, {0, 0, 0}, mat);
      break;
    case 4:  // mumu doll
      m.Box({-0.12f, 0, -0.08f}, {0.12f, 0.3f, 0.08f}, mat);
      m.Box({-0.1f, 0.3f, -0.1f}, {0.1f, 0.5f, 0.1f}, mat);
      break;
    case 5:  // se
      m.Box({-0.2f, 0, -0.2f}, {0.2f, 0.1f, 0.2f}, mat);
      m.Pyramid({0, 0.1f, 0}, 0.12f, {0, 0.35f, 0}, mat);
      break;
    case 6:  // book
    case 7:  // book2
      m.Box({-0.15f, 0, -0.2f}, {0.15f, index == 6 ? 0.08f : 0.12f, 0.2f}, mat);
      break;
    default: {  // keys: a bow and a shaft, the bow's shape differing per key
      float bow = 0.08f + 0.03f * (index - 8);
      m.Box({-bow, 0, -0.35f}, {bow, 0.04f, -0.35f + 2 * bow}, mat);
      m.Box({-0.025f, 0, -0.35f + 2 * bow}, {0.025f, 0.04f, 0.3f}, mat);
      m.Box({0.025f, 0, 0.2f}, {0.1f, 0.04f, 0.26f}, mat);
      break;
    }
  }
  return m;
}

// Ring-menu markers: a double pyramid; the side markers point out to +x or -x. They are drawn
// unscaled beside items shown at the ring's scale of 0.15, so they stay small.
Mesh Star(int n) {
  Mesh m(Format("Star_%d", n));
  int mat = m.AddMaterial(kWhite);
  if (n == 0) {
    m.Pyramid({0, 0, 0}, 0.025f, {0, 0.05f, 0}, mat);
    m.Pyramid({0, 0, 0}, 0.025f, {0, -0.05f, 0}, mat);
  } else {
    float dir = n == 1 ? 1.0f : -1.0f;
    m.Pyramid({0, 0, 0}, 0.025f, {0.06f * dir, 0, 0}, mat);
  }
  return m;
}

}  // namespace

void MakePropModels(const std::string& root) {
  for (int id = 0; id < 16; ++id) WriteOut(root, Format("obj/sword/sword_%d", id), WriteMeshFile(Sword(id)));
  for (int n = 1; n <= 10; ++n) WriteOut(root, Format("obj/skill/skill%02d", n), WriteMeshFile(SkillBook(n)));
  for (size_t i = 0; i < kItemModelFiles.size(); ++i)
    WriteOut(root, kItemModelFiles[i], WriteMeshFile(Item(static_cast<int>(i))));
  for (size_t i = 0; i < kStarModelFiles.size(); ++i)
    WriteOut(root, kStarModelFiles[i], WriteMeshFile(Star(static_cast<int>(i))));
}

}  // namespace mk
