// Release of 3D frame-graph objects held in program-wide pointers: each releases only an object
// that exists, detaches a frame from its parent first (when both exist) and clears the pointer.
#pragma once
#include "platform/rm_fwd.h"

void ReleaseSceneFrame(plat::Frame*& frame, plat::Frame* parent);
// The same with the frame's own parent, whatever it is.
void ReleaseDetachedFrame(plat::Frame*& frame);

// Releases the object, if any, and clears the pointer.
template <typename T>
void ReleaseAndClear(T*& p) {
  if (p) p->Release();
  p = nullptr;
}
