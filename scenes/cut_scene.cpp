/*
 * Stages a story cut scene inside the game's own scene graph: an animated frame is loaded under
 * the world frame, the camera target can be swapped for one of its named frames, and ticks and
 * rendering run from here until EndEvent restores the normal view. The camera target is shared
 * with play and released in two different ways, depending on who supplied it, so a flag records
 * its origin. Rendering borrows the lightmap frames and gives them back before it returns.
 */
#include "scenes/cut_scene.h"

#include <cmath>

#include "combat/actor.h"
#include "combat/effect_pool.h"
#include "engine/frame_rate.h"
#include "engine/graphics.h"
#include "engine/map_frames.h"
#include "engine/options.h"
#include "engine/graph_release.h"
#include "engine/graph_root.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "platform/rm_animation.h"
#include "platform/rm_frame.h"
#include "platform/rm_object.h"
#include "platform/rm_viewport.h"
#include "platform/surface.h"
#include "scenes/dialogue.h"
#include "scenes/story_events.h"
#include "world/camera.h"
#include "world/face_sets.h"
#include "world/game_scene.h"
#include "world/render.h"

int32_t gCutSceneId = 0;
plat::Frame* gCutSceneFrame = nullptr;
plat::AnimationSet* gCutSceneAnimSet = nullptr;
float gEventAnimTime = 0.0f;

namespace {
// Whether gCameraTarget is the cut scene's named frame (held by the lookup's reference)
// rather than the player's own target under the root.
bool gCameraOnCutScene = false;

// The frame is taken out of the world frame while the pointer is still held, and released after
// that.
void ReleaseCutSceneObjects() {
  ReleaseAndClear(gCutSceneAnimSet);
  if (gCutSceneFrame) {
    if (gWorldFrame && !gWorldFrame->DeleteChild(gCutSceneFrame))
      plat::MessageBox("DeleteChild失敗", "", plat::kBoxTopmost);
    ReleaseAndClear(gCutSceneFrame);
  }
}

// The lightmap frames leave the world frame for the render: the first under the first part
// of effect slot 0, the second under the root.
void LendLightmapFrames() {
  if (gOptions.lightmap != 1 || !gWorldFrame) return;
  // Without parts in slot 0, or without a frame in its first part, the first lightmap frame stays
  // under the world frame.
  plat::Frame* first = gEffectSlots[0].parts ? gEffectSlots[0].parts[0].frame : nullptr;
  plat::Frame* hosts[2] = {first ? first : gWorldFrame, gSceneRoot};
  for (int i = 0; i < 2; ++i) {
    if (!gLightmapFrames[i] || !hosts[i]) continue;
    gWorldFrame->DeleteChild(gLightmapFrames[i]);
    hosts[i]->AddChild(gLightmapFrames[i]);
  }
}

void ReturnLightmapFrames() {
  if (gOptions.lightmap != 1 || !gWorldFrame) return;
  for (plat::Frame* f : gLightmapFrames) {
    if (!f) continue;
    // Asks each frame for its present parent instead of assuming a host, so it also works for a
    // frame that was never lent.
    if (plat::Frame* parent = f->GetParent()) parent->DeleteChild(f);
    gWorldFrame->AddChild(f);
  }
}
}  // namespace

// Both globals are overwritten, so an earlier cut scene has to be ended with EndEvent before
// another is loaded.
bool LoadCutScene(const char* file) {
  if (!gWorldFrame || !gSceneRoot) return false;
  gCutSceneFrame = plat::Frame::Create(gWorldFrame);
  gCutSceneAnimSet = gCutSceneFrame ? plat::AnimationSet::Create() : nullptr;
  // The chain stops at the first failure. On success the frame sits 100 units below the root's
  // origin, with its axes along the root's.
  const bool ok = gCutSceneAnimSet && gCutSceneAnimSet->Load(file, gCutSceneFrame) &&
                  gCutSceneFrame->SetPosition(gSceneRoot, 0.0f, -100.0f, 0.0f) &&
                  gCutSceneFrame->SetOrientation(gSceneRoot, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f);
  // MENDED: a cut scene that cannot be made leaves nothing half-built; its script still runs to
  // its ending so the room records are written and play goes on.
  if (!ok) ReleaseCutSceneObjects();
  return ok;
}

bool RideCutSceneCamera(const char* frameName) {
  // Looked up before the old target is released, so asking again for the frame in use takes a new
  // reference before the old one goes.
  plat::Frame* named = plat::FindNamed<plat::Frame>(frameName);
  // MENDED: a missing camera frame leaves the camera on the player's target.
  if (!named) return false;
  if (!gCameraOnCutScene) ReleaseSceneFrame(gCameraTarget, gSceneRoot);  // the player's target, unused meanwhile
  else ReleaseAndClear(gCameraTarget);
  // The flag has to change together with the target; EndEvent relies on it to pick the matching
  // release.
  gCameraTarget = named;
  gCameraOnCutScene = true;
  if (gCameraFrame) {
    // Zero offset, forward along z and up along y: the camera takes over the named frame's own
    // view.
    gCameraFrame->SetPosition(gCameraTarget, 0.0f, 0.0f, 0.0f);
    gCameraFrame->SetOrientation(gCameraTarget, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f);
  }
  return true;
}

// Runs the ticks that are due, then renders once. Despite its name, gNextTickTime holds the time
// up to which ticks have been run.
void RunCutSceneTicks(void (*tick)(), bool (*render)()) {
  const double now = static_cast<double>(plat::TimeGetTime());
  // A clock reading behind the stored time restarts from now; otherwise fabs below would turn the
  // difference into a false lag.
  if (now < gNextTickTime) gNextTickTime = now;
  gTickLag = std::fabs(static_cast<double>(plat::TimeGetTime()) - gNextTickTime);
  if (gTickLag < kTickPeriodMs) {
    NoteNextTickDue();
    return;
  }
  do {
    gTickLag -= kTickPeriodMs;
    tick();
    // Advances by whole periods, so the remainder carries over: a lag of 2.5 periods runs two
    // ticks and leaves half a period for the next call.
    gNextTickTime += kTickPeriodMs;
  } while (gTickLag >= kTickPeriodMs);
  render();
  MeasureFrameRate();
  NoteNextTickDue();
}

void SettleCameraBehindPlayer() {
  plat::Frame* body = gActors[0].bodyFrame;
  if (!body || !gCameraFrame || !gSceneRoot) return;
  gCameraFrame->SetPosition(body, 0.0f, 1.5f, 1.0f);
  plat::Vec3 v;
  if (gCameraFrame->GetPosition(gSceneRoot, &v)) {
    const float p[3] = {v.x, v.y, v.z};
    // Setting the previous position as well keeps the jump from counting as camera movement.
    for (int k = 0; k < 3; ++k) gCamera.position[k] = gCamera.previousPosition[k] = p[k];
  }
  // Runs the camera updates in one go, with no game tick or render between them, so its gradual
  // motion is over when this returns.
  for (int i = 0; i < 1000; ++i) UpdateCamera(&gCamera, &gCameraFaceSet);
}

void EndEvent() {
  // Drops the cut scene's camera frame before the cut scene itself is released, then makes a fresh
  // target under the root.
  if (gCameraOnCutScene) ReleaseAndClear(gCameraTarget);
  else ReleaseSceneFrame(gCameraTarget, gSceneRoot);
  gCameraOnCutScene = false;
  if (gSceneRoot) gCameraTarget = plat::Frame::Create(gSceneRoot);
  ReleaseCutSceneObjects();
  if (gMapFrame && gSceneRoot) gMapFrame->SetPosition(gSceneRoot, 0.0f, 0.0f, 0.0f);
  plat::Frame* body = gActors[0].bodyFrame;
  if (body && gCameraFrame && gCameraTarget) {
    // Camera and target are both 2 units up and 10 apart along the body's z, so the view is level.
    // Both must be placed before LookAt.
    gCameraFrame->SetPosition(body, 0.0f, 2.0f, 10.0f);
    gCameraTarget->SetPosition(body, 0.0f, 2.0f, 0.0f);
    // Z-constrained: the look never rolls.
    gCameraFrame->LookAt(gCameraTarget, gSceneRoot);
  }
}

// The order is the layering: scene, then black bars over it, then HUD and line over the bars, then
// the copy to the primary surface. There is no early return, so lent lightmap frames always come
// back.
bool RenderCutScene(bool withLine) {
  LendLightmapFrames();
  if (gViewport) gViewport->Clear();
  if (gBackBuffer) gBackBuffer->Blt(nullptr, nullptr, nullptr, plat::kBltColorFill | plat::kBltWait, &gClearBltFx);
  if (gViewport && gSceneRoot) gViewport->Render(gSceneRoot);
  if (gRMDevice) gRMDevice->Update();
  if (gBackBuffer) {
    // Multiplied before dividing, as 5 / 60 alone would be 0 in integers. At a height of 480 the
    // bars cover rows 0 to 40 and 440 to 480.
    const plat::Rect top = {0, 0, gScreenWidth, gScreenHeight * 5 / 60};
    const plat::Rect bottom = {0, gScreenHeight * 55 / 60, gScreenWidth, gScreenHeight};
    gBackBuffer->Blt(&top, nullptr, nullptr, plat::kBltColorFill | plat::kBltWait, &gClearBltFx);
    gBackBuffer->Blt(&bottom, nullptr, nullptr, plat::kBltColorFill | plat::kBltWait, &gClearBltFx);
  }
  DrawHudQuads();
  if (withLine) DrawEventLine(gEventMessageId);
  if (gPrimarySurface && gBackBuffer) gPrimarySurface->Blt(nullptr, gBackBuffer, nullptr, plat::kBltWait, nullptr);
  ReturnLightmapFrames();
  return true;
}
