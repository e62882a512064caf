// Collision faces of a room layer, sorted into floor, ceiling and wall lists.
#pragma once
#include <cstdint>

namespace plat {
class Face;
}

struct FaceSet {
  plat::Face** floorFaces;
  plat::Face** ceilingFaces;
  plat::Face** wallFaces;
  uint32_t floorCount;
  uint32_t wallCount;
  uint32_t ceilingCount;
};

extern FaceSet gActorFaceSet;
extern FaceSet gCameraFaceSet;

// Releases every face held and the lists, leaving the set empty.
void FreeFaceSet(FaceSet* set);
