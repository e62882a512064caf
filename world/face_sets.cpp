#include "world/face_sets.h"

#include "platform/rm_mesh.h"

FaceSet gActorFaceSet{};
FaceSet gCameraFaceSet{};

namespace {
void FreeList(plat::Face**& list, uint32_t& count) {
  if (list) {
    for (uint32_t i = 0; i < count; ++i)
      if (list[i]) list[i]->Release();
    delete[] list;
  }
  list = nullptr;
  count = 0;
}
}  // namespace

void FreeFaceSet(FaceSet* set) {
  FreeList(set->floorFaces, set->floorCount);
  FreeList(set->wallFaces, set->wallCount);
  FreeList(set->ceilingFaces, set->ceilingCount);
}
