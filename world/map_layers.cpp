/*
 * Builds the names of the room map files at compile time, creates the frames the layers hang on
 * and swaps the layers when a room is loaded. CreateMapFrames must come before LoadRoomMap, which
 * needs its two frames. LoadRoomMap replaces the visible room and its miniature, then the
 * collision meshes, then builds the face sets and, with the lightmap option at 1, calls
 * LoadRoomLightmapLayers. The frames stay while the meshes on them change.
 */
#include "world/map_layers.h"

#include <string_view>

#include "engine/options.h"
#include "engine/scene_release.h"
#include "engine/scene_root.h"
#include "platform/rm_frame.h"
#include "platform/rm_mesh.h"
#include "world/face_sets.h"

namespace {

// Indexed by MapLayer, so the order must follow that enum.
constexpr std::array<std::string_view, kMapLayerCount> kLayerSuffix = {"", "_v", "_j", "_c", "_m", "_a"};

constexpr void Append(MapLayerName& name, size_t& at, std::string_view s) {
  for (char c : s) name[at++] = c;
}

constexpr std::array<std::array<MapLayerName, kMapRoomCount>, kMapLayerCount> MakeLayerNames() {
  // Zero-filled, which terminates each name: the longest, such as "obj/map/05/47_a", takes 15 of
  // the 32 characters.
  std::array<std::array<MapLayerName, kMapRoomCount>, kMapLayerCount> t{};
  for (int layer = 0; layer < kMapLayerCount; ++layer)
    for (int index = 0; index < kMapRoomCount; ++index) {
      MapLayerName& name = t[layer][index];
      size_t at = 0;
      if (index == kMapRoomCount - 1) {
        Append(name, at, "obj/map/p");
      } else {
        // Room 48 shows its own room with room 1's other layers.
        const int room = (index == 47 && layer != kLayerBase) ? 1 : index + 1;
        Append(name, at, "obj/map/05/");
        name[at++] = static_cast<char>('0' + room / 10);
        name[at++] = static_cast<char>('0' + room % 10);
      }
      Append(name, at, kLayerSuffix[layer]);
    }
  return t;
}

constexpr bool NameIs(const MapLayerName& name, std::string_view s) { return std::string_view(name.data()) == s; }

plat::MeshBuilder* LoadLayer(int layer, int index) {
  plat::MeshBuilder* m = plat::MeshBuilder::Create();
  // A mesh that fails to load is released here, so the caller gets either a loaded mesh that it
  // must release or null.
  if (m && !m->Load(kMapLayerNames[layer][index].data())) {
    m->Release();
    return nullptr;
  }
  return m;
}

// Takes the layer's old mesh off its frame and hangs the freshly loaded one there.
bool ReplaceShownLayer(plat::Frame* frame, plat::MeshBuilder*& mesh, int layer, int index, bool perspective) {
  if (mesh) {
    frame->DeleteVisual(mesh);
    ReleaseAndClear(mesh);
  }
  // A failed load leaves the pointer null and the layer blank; the next call then skips the
  // removal above.
  mesh = LoadLayer(layer, index);
  if (!mesh) return false;
  if (perspective) mesh->SetPerspective(true);
  return frame->AddVisual(mesh);
}

bool ReplaceCollisionLayer(plat::MeshBuilder*& mesh, int layer, int index) {
  ReleaseAndClear(mesh);
  mesh = LoadLayer(layer, index);
  return mesh != nullptr;
}

// A new frame under the world frame at ref's origin with ref's orientation.
plat::Frame* CreateLayerFrame(plat::Frame* ref) {
  // The new frame is a child of gWorldFrame whatever ref is; ref only supplies place and
  // direction. Forward (0, 0, 1) and up (0, 1, 0) in ref's axes copy its orientation.
  plat::Frame* f = plat::Frame::Create(gWorldFrame);
  if (!f) return nullptr;
  if (!f->SetPosition(ref, 0, 0, 0) || !f->SetOrientation(ref, 0, 0, 1, 0, 1, 0)) {
    gWorldFrame->DeleteChild(f);
    f->Release();
    return nullptr;
  }
  return f;
}

}  // namespace

const std::array<std::array<MapLayerName, kMapRoomCount>, kMapLayerCount> kMapLayerNames = MakeLayerNames();

static_assert(NameIs(MakeLayerNames()[kLayerBase][0], "obj/map/05/01"));
static_assert(NameIs(MakeLayerNames()[kLayerLightmap1][46], "obj/map/05/47_a"));
static_assert(NameIs(MakeLayerNames()[kLayerBase][47], "obj/map/05/48"));
static_assert(NameIs(MakeLayerNames()[kLayerCameraCollision][47], "obj/map/05/01_c"));
static_assert(NameIs(MakeLayerNames()[kLayerMiniMap][48], "obj/map/p_v"));

bool CreateMapFrames() {
  if (!gWorldFrame) return false;
  gMapFrame = CreateLayerFrame(gSceneRoot);
  if (!gMapFrame) return false;
  gMiniMapFrame = CreateLayerFrame(gSceneRoot);
  if (!gMiniMapFrame) return false;
  // Without lightmaps the compass is not created either, and this counts as success.
  if (gOptions.lightmap == 0) return true;
  for (plat::Frame*& f : gLightmapFrames) {
    f = CreateLayerFrame(gMapFrame);
    if (!f) return false;
  }
  gCompassMesh = plat::MeshBuilder::Create();
  if (!gCompassMesh || !gCompassMesh->Load("obj/map/compass")) return false;
  gCompassMesh->SetPerspective(true);
  return gMiniMapFrame->AddVisual(gCompassMesh);
}

bool LoadRoomMap(int index) {
  // MENDED: an index outside the 49 rooms names no layer.
  if (index < 0 || index >= kMapRoomCount || !gMapFrame || !gMiniMapFrame) return false;
  if (!ReplaceShownLayer(gMapFrame, gMapMesh, kLayerBase, index, true)) return false;
  if (!ReplaceShownLayer(gMiniMapFrame, gMiniMapMesh, kLayerMiniMap, index, false)) return false;
  if (!ReplaceCollisionLayer(gActorCollisionMesh, kLayerActorCollision, index)) return false;
  if (!ReplaceCollisionLayer(gCameraCollisionMesh, kLayerCameraCollision, index)) return false;
  // Built once both collision meshes are in place: the actor set serves UpdateActorPhysics, the
  // camera set UpdateCamera.
  BuildFaceSet(&gActorFaceSet, 0);
  BuildFaceSet(&gCameraFaceSet, 1);
  // The result is not passed on, so a room whose lightmap layers fail to load still counts as
  // loaded.
  if (gOptions.lightmap == 1) LoadRoomLightmapLayers(index);
  return true;
}

bool LoadRoomLightmapLayers(int index) {
  if (index < 0 || index >= kMapRoomCount) return false;
  for (int i = 0; i < 2; ++i) {
    plat::Frame* frame = gLightmapFrames[i];
    if (!frame) return false;
    plat::MeshBuilder*& mesh = gLightmapMeshes[i];
    if (mesh) {
      if (!frame->DeleteVisual(mesh)) return false;
      ReleaseAndClear(mesh);
    }
    // Relies on the two lightmap layers being neighbours in the enum: i = 0 loads "_m", i = 1
    // loads "_a".
    mesh = LoadLayer(kLayerLightmap0 + i, index);
    if (!mesh) return false;
    mesh->SetPerspective(true);
    if (!frame->AddVisual(mesh)) return false;
  }
  return true;
}
