// The sixteen story cut scenes and the five door scenes: a small set, one moving figure and the
// named camera frame (looking along its +z, up +y), all animated over the times the scripts use.
#include <algorithm>
#include <cmath>

#include "common.h"
#include "lists.h"
#include "xfile.h"

namespace mk {
namespace {

// Position keys every `step` units from 0 to `last` (and at `last`), from a path function.
template <typename Path>
AnimationTrack Keys(const std::string& frame, int last, int step, Path path) {
  AnimationTrack t{frame, {}, {}};
  for (int time = 0;; time += step) {
    if (time > last) time = last;
    t.positions.push_back({time, path(static_cast<float>(time) / static_cast<float>(last))});
    if (time == last) break;
  }
  return t;
}

void MakeEvent(const std::string& root, int index, const CutScene& ev) {
  const std::string tag = Format("ev%02d", index + 1);
  const float y = ev.floorY;
  Frame set;
  set.name = "Frame1_" + tag + "_set";
  {
    // Four pillars and a low stage in room coordinates; the room's own map is the backdrop.
    Mesh m("Mesh1_" + tag + "_set");
    int stone = m.AddMaterial(Colour(0.6f, 0.55f + 0.02f * index, 0.5f));
    int stage = m.AddMaterial(Colour(0.5f, 0.2f, 0.25f + 0.03f * index));
    for (float x : {-7.0f, 7.0f})
      for (float z : {-2.0f, 8.0f}) m.Box({x - 0.6f, y, z - 0.6f}, {x + 0.6f, y + 6, z + 0.6f}, stone);
    m.Box({-4, y, 2}, {4, y + 0.3f, 7}, stage);
    set.meshes.push_back(std::move(m));
  }
  Frame* actor = set.Add("Frame2_" + tag + "_actor", Vec3{0, y + 0.3f, 4});
  {
    Mesh m("Mesh2_" + tag + "_actor");
    int body = m.AddMaterial(Colour(0.9f, 0.5f + 0.03f * index, 0.2f));
    int head = m.AddMaterial(Colour(1, 0.85f, 0.7f));
    m.Box({-0.3f, 0, -0.2f}, {0.3f, 1.4f, 0.2f}, body);
    m.Box({-0.2f, 1.4f, -0.2f}, {0.2f, 1.8f, 0.2f}, head);
    actor->meshes.push_back(std::move(m));
  }
  Frame camera;
  camera.name = ev.cameraFrame;
  camera.transform.origin = {-3, y + 3, -12};
  const int last = ev.lastTime;
  const int step = std::max(1, last / 12);
  std::vector<AnimationTrack> tracks;
  tracks.push_back(Keys(camera.name, last, step, [&](float p) { return Vec3{-3 + 6 * p, y + 3 + p, -12 + 3 * p}; }));
  tracks.push_back(Keys(actor->name, last, step, [&](float p) {
    return Vec3{3 * std::sin(6.2831853f * p), y + 0.3f, 4 + std::cos(6.2831853f * p)};
  }));
  WriteOut(root, ev.file, WriteFrameFile({&set, &camera}, tracks, "Anim_" + tag));
}

// Door scenes stand alone: a floor, a wall with a doorway and a door that slides up between
// times 0 and 4, then holds while the camera keeps moving in until 8.
void MakeDoor(const std::string& root, int index, const char* file) {
  const std::string tag = Format("door%d", index + 7);
  Frame hall;
  hall.name = "Frame1_" + tag + "_hall";
  {
    Mesh m("Mesh1_" + tag + "_hall");
    int floorMat = m.AddMaterial(Colour(0.35f, 0.3f, 0.3f));
    int wallMat = m.AddMaterial(Colour(0.55f, 0.5f, 0.6f - 0.05f * index));
    m.Quad({-8, 0, -12}, {8, 0, -12}, {8, 0, 4}, {-8, 0, 4}, {0, 1, 0}, floorMat);
    // Front wall at z = 0 facing the camera (-z), with a 3 x 4 doorway.
    m.Quad({-8, 0, 0}, {-1.5f, 0, 0}, {-1.5f, 8, 0}, {-8, 8, 0}, {0, 0, -1}, wallMat);
    m.Quad({1.5f, 0, 0}, {8, 0, 0}, {8, 8, 0}, {1.5f, 8, 0}, {0, 0, -1}, wallMat);
    m.Quad({-1.5f, 4, 0}, {1.5f, 4, 0}, {1.5f, 8, 0}, {-1.5f, 8, 0}, {0, 0, -1}, wallMat);
    m.Quad({-8, 0, 4}, {8, 0, 4}, {8, 8, 4}, {-8, 8, 4}, {0, 0, -1}, wallMat);  // beyond the door
    hall.meshes.push_back(std::move(m));
  }
  Frame* door = hall.Add("Frame3_" + tag + "_door", Vec3{0, 0, -0.1f});
  {
    Mesh m("Mesh3_" + tag + "_door");
    int mat = m.AddMaterial(Colour(0.6f, 0.35f + 0.05f * index, 0.15f));
    m.Box({-1.5f, 0, -0.1f}, {1.5f, 4, 0.1f}, mat);
    door->meshes.push_back(std::move(m));
  }
  Frame camera;
  camera.name = kDoorCameraFrame;
  camera.transform.origin = {0, 2, -9};
  std::vector<AnimationTrack> tracks;
  tracks.push_back(Keys(camera.name, kDoorLastTime, 1, [](float p) { return Vec3{0, 2, -9 + 6 * p}; }));
  tracks.push_back(Keys(door->name, kDoorLastTime, 1, [](float p) {
    return Vec3{0, std::min(1.0f, p * 2) * 3.9f, -0.1f};
  }));
  WriteOut(root, file, WriteFrameFile({&hall, &camera}, tracks, "Anim_" + tag));
}

}  // namespace

void MakeCutSceneModels(const std::string& root) {
  for (size_t i = 0; i < kEventScenes.size(); ++i) MakeEvent(root, static_cast<int>(i), kEventScenes[i]);
  for (size_t i = 0; i < kDoorScenes.size(); ++i) MakeDoor(root, static_cast<int>(i), kDoorScenes[i]);
}

}  // namespace mk
