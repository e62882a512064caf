/*
 * Drops the program's hold on scene frames; one routine does the work and the other only finds the
 * parent for it.
 */
#include "engine/graph_release.h"

#include "platform/rm_frame.h"

void ReleaseSceneFrame(plat::Frame*& frame, plat::Frame* parent) {
  if (!frame) return;
  // Done while our reference still keeps the frame alive.
  if (parent) parent->DeleteChild(frame);
  frame->Release();
  frame = nullptr;
}

void ReleaseDetachedFrame(plat::Frame*& frame) { ReleaseSceneFrame(frame, frame ? frame->GetParent() : nullptr); }
