// Collision faces of a room layer, sorted into floor, ceiling and wall lists by the
// direction of their normals.
#pragma once
#include <cstdint>

namespace plat {
class Face;
}

struct FaceSet {
  plat::Face** floorFaces;    // normal y > 0.5
  plat::Face** ceilingFaces;  // normal y < -0.5
  plat::Face** wallFaces;     // the rest; each list holds one reference per face
  uint32_t floorCount;
  uint32_t wallCount;
  uint32_t ceilingCount;
};

extern FaceSet gActorFaceSet;   // from the _j layer
extern FaceSet gCameraFaceSet;  // from the _c layer

// Sorts the faces of gActorCollisionMesh (source 0) or gCameraCollisionMesh (any other) into
// the set; false, with a box and the set empty, when the mesh gives no faces.
bool BuildFaceSet(FaceSet* set, int source);
// A list for each class whose count is above 0; always true.
bool AllocFaceSet(FaceSet* set);
// Releases every face held and the lists, leaving the set empty; always true.
bool FreeFaceSet(FaceSet* set);
