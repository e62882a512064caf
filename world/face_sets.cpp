/*
 * Sorts the triangles of a collision mesh into floors, walls and ceilings for the code that tests
 * against them. BuildFaceSet empties the set, counts each class, allocates lists of exactly that
 * size and fills them in a second pass. The set owns one reference per stored face until
 * FreeFaceSet gives it back.
 */
#include "world/face_sets.h"

#include "engine/map_frames.h"
#include "platform/message_box.h"
#include "platform/rm_mesh.h"

FaceSet gActorFaceSet{};
FaceSet gCameraFaceSet{};

namespace {

constexpr float kFloorNormalY = 0.5f;

enum FaceClass { kFloor, kCeiling, kWall };

// For a unit normal the limit of 0.5 lies 60 degrees from vertical; exactly 0.5 still counts as a
// wall.
FaceClass Classify(const plat::Face* face) {
  plat::Vec3 n;
  face->GetNormal(&n);
  if (n.y > kFloorNormalY) return kFloor;
  if (n.y < -kFloorNormalY) return kCeiling;
  return kWall;
}

void FreeList(plat::Face**& list, uint32_t& count) {
  if (list) {
    for (uint32_t i = 0; i < count; ++i)
      if (list[i]) list[i]->Release();
    delete[] list;
  }
  list = nullptr;
  // MENDED: the count goes with its list, so no walk ever runs over a freed one.
  count = 0;
}

}  // namespace

bool FreeFaceSet(FaceSet* set) {
  FreeList(set->wallFaces, set->wallCount);
  FreeList(set->floorFaces, set->floorCount);
  FreeList(set->ceilingFaces, set->ceilingCount);
  return true;
}

// The counts must be set and the old lists freed beforehand. Slots start as null, which FreeList
// skips.
bool AllocFaceSet(FaceSet* set) {
  if (set->floorCount > 0) set->floorFaces = new plat::Face*[set->floorCount]();
  if (set->wallCount > 0) set->wallFaces = new plat::Face*[set->wallCount]();
  if (set->ceilingCount > 0) set->ceilingFaces = new plat::Face*[set->ceilingCount]();
  return true;
}

bool BuildFaceSet(FaceSet* set, int source) {
  FreeFaceSet(set);
  set->floorCount = set->wallCount = set->ceilingCount = 0;
  plat::MeshBuilder* mesh = source == 0 ? gActorCollisionMesh : gCameraCollisionMesh;
  plat::FaceArray* faces = mesh ? mesh->GetFaces() : nullptr;
  if (!faces) {
    plat::MessageBox("地面フェイス登録失敗", "", plat::kBoxTopmost);
    return false;
  }
  const int n = faces->GetSize();
  // This pass only counts, so it releases each reference it gets; the second one keeps them.
  for (int i = 0; i < n; ++i) {
    plat::Face* f = faces->GetElement(i);
    if (!f) continue;
    switch (Classify(f)) {
      case kFloor: ++set->floorCount; break;
      case kCeiling: ++set->ceilingCount; break;
      case kWall: ++set->wallCount; break;
    }
    f->Release();
  }
  AllocFaceSet(set);
  uint32_t floors = 0, ceilings = 0, walls = 0;
  for (int i = 0; i < n; ++i) {
    plat::Face* f = faces->GetElement(i);  // the list keeps this reference
    if (!f) continue;
    switch (Classify(f)) {
      case kFloor: set->floorFaces[floors++] = f; break;
      case kCeiling: set->ceilingFaces[ceilings++] = f; break;
      case kWall: set->wallFaces[walls++] = f; break;
    }
  }
  faces->Release();
  return true;
}
