/*
 * Moves the follow camera once per tick and lays out the mini-map. UpdateCamera steps gCameraFrame
 * along its own axes, copies the result into CameraState, corrects it for distance, walls and
 * floor, then writes it back to the frame and aims at gCameraTarget. In first-person view the
 * frame is set from the player's body instead, though the CameraState work still runs.
 * UpdateCompass is separate: it reads the actors' positions and clears their body rotation.
 */
#include "world/camera.h"

#include <algorithm>
#include <cmath>

#include "combat/actor.h"
#include "engine/map_frames.h"
#include "engine/options.h"
#include "engine/pad.h"
#include "engine/scene_root.h"
#include "platform/rm_frame.h"
#include "world/face_sets.h"
#include "world/game_records.h"
#include "world/physics.h"

CameraState gCamera{};
int32_t gFirstPersonView = 0;
std::array<std::array<float, 3>, 4> gFirstPersonHistory{};

namespace {
// The creep, orbit and push factors are multiplied by the player's speed: at 0.06 a walk creeps
// 0.072 per tick, a run 0.108, and the orbit step is 0.12. At speed 0 all of them stop.
constexpr float kWalkCreep = 1.2f;
constexpr float kRunCreep = 1.8f;
constexpr float kOrbitRate = 2.0f;
constexpr float kFollowPushLimit = 5.0f;
constexpr float kWallDistance = 0.2f;
constexpr float kWallTestLift = 0.1f;
constexpr float kGroundReach = 0.2f;
constexpr float kHeadLift = 0.1f;
constexpr float kHeadBack = 0.5f;
constexpr float kIconScale = 0.015f;
constexpr float kMiniMapRight = 0.65f;
constexpr float kMiniMapDown = -0.5f;
constexpr float kMiniMapSink = 0.012f;
constexpr float kMiniMapAhead = 1.4f;

// The part frame 0 of the player in its body frame (zero without one).
std::array<float, 3> HeadInBody(plat::Frame* body) {
  plat::Vec3 v;
  plat::Frame* part = gPlayerPartFrames[0];
  if (!part || !part->GetPosition(body, &v)) return {0.0f, 0.0f, 0.0f};
  return {v.x, v.y, v.z};
}
}  // namespace

void UpdateCamera(CameraState* camera, FaceSet* faces) {
  Actor& player = gActors[0];
  plat::Frame* body = player.bodyFrame;
  if (!camera || !body || !gCameraFrame || !gCameraTarget) return;
  const float speed = player.speed;
  const uint32_t keys = player.input[0];

  // While the player is not idle, the camera first faces a point 3 ahead of the body, so the
  // forward step below leads that way. When idle it keeps the aim of the last tick.
  if (player.state != kStateIdle) {
    gCameraTarget->SetPosition(body, 0.0f, 2.0f, 3.0f);
    gCameraFrame->LookAt(gCameraTarget, gSceneRoot);
  }
  // With the frame as its own reference, SetPosition is a step along its current axes, not a
  // placement.
  gCameraFrame->SetPosition(gCameraFrame, 0.0f, 0.0f, speed * (player.state == kStateRun ? kRunCreep : kWalkCreep));
  if (keys & kPadA) gCameraFrame->SetPosition(gCameraFrame, kOrbitRate * speed, 0.0f, 0.0f);
  if (keys & kPadD) gCameraFrame->SetPosition(gCameraFrame, -kOrbitRate * speed, 0.0f, 0.0f);

  // Saved before the new position is read, since the wall test takes both ends of the move.
  std::copy(camera->position, camera->position + 3, camera->previousPosition);
  plat::Vec3 at;
  if (gCameraFrame->GetPosition(gSceneRoot, &at)) {
    camera->position[0] = at.x;
    camera->position[1] = at.y;
    camera->position[2] = at.z;
  }

  float d[3];
  for (int k = 0; k < 3; ++k) d[k] = player.position[k] - camera->position[k];
  const float dl = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  // MENDED: a camera on the player's own point has no direction to back off along (a division by zero); it stays.
  if (dl < camera->followDistance && dl > 0.0f) {
    // d points from camera to player, so subtracting it backs the camera off. With followDistance
    // 8 and speed 0.06, a distance of 7.9 gains the missing 0.1, but 7 gains only the cap of 0.3.
    const float push = std::min(camera->followDistance - dl, kFollowPushLimit * speed);
    for (int k = 0; k < 3; ++k) camera->position[k] -= d[k] / dl * push;
  }

  CameraPushOutOfWalls(camera, faces);
  CameraGroundHeight(camera, faces);

  // The floor height replaces y outright, then the minimum applies: with the player at 0 and
  // minHeight 3, a floor at 1 gives 3 and a floor at 5 gives 5.
  camera->position[1] = camera->groundPoint[1];
  if (camera->position[1] < player.position[1] + camera->minHeight)
    camera->position[1] = player.position[1] + camera->minHeight;

  if (!gFirstPersonView) {
    gCameraFrame->SetPosition(gSceneRoot, camera->position[0], camera->position[1], camera->position[2]);
    gCameraTarget->SetPosition(body, 0.0f, 2.0f, 0.0f);
  } else {
    // Shifts from the oldest end so that no entry is overwritten before it is copied. Averaging
    // the four heights damps the bobbing of the animated part.
    for (size_t i = gFirstPersonHistory.size() - 1; i > 0; --i) gFirstPersonHistory[i] = gFirstPersonHistory[i - 1];
    gFirstPersonHistory[0] = HeadInBody(body);
    float sum = 0.0f;
    for (const auto& h : gFirstPersonHistory) sum += h[1];
    const float h = sum * 0.25f + kHeadLift;
    // KEPT: the head view replaces the frame outright, so A and D have no effect in it.
    gCameraFrame->SetPosition(body, 0.0f, h, kHeadBack);
    gCameraTarget->SetPosition(body, 0.0f, h, 0.0f);
  }
  gCameraFrame->LookAt(gCameraTarget, gSceneRoot);
}

void CameraPushOutOfWalls(CameraState* camera, FaceSet* faces) {
  if (!camera || !faces) return;
  PushPointOutOfWalls(camera->position, camera->previousPosition, faces, kWallDistance, kWallTestLift);
}

void CameraGroundHeight(CameraState* camera, FaceSet* faces) {
  if (!camera || !faces) return;
  FindFloorBelow(camera->position, faces, kGroundReach, camera->groundPoint);
}

void UpdateCompass() {
  const float playerY = gActors[0].position[1];
  if (gMiniMapFrame && gCameraFrame)
    gMiniMapFrame->SetPosition(gCameraFrame, kMiniMapRight, kMiniMapDown - playerY * kMiniMapSink, kMiniMapAhead);
  // Takes the map's axes after being placed relative to the camera, so the mini-map does not turn
  // with the view.
  if (gMiniMapFrame && gMapFrame) gMiniMapFrame->SetOrientation(gMapFrame, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f);

  for (int slot = 0; slot < kActorCount; ++slot) {
    Actor& a = gActors[slot];
    if (!a.active) continue;
    if (a.iconFrame && gMiniMapFrame) {
      a.iconFrame->SetPosition(gMiniMapFrame, a.position[0] * kIconScale, a.position[1] * kIconScale,
                               a.position[2] * kIconScale);
      if (slot == 0 && a.bodyFrame) a.iconFrame->SetOrientation(a.bodyFrame, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f);
    }
    // The turn rate set later in this tick is applied by this tick's root move only.
    if (a.bodyFrame) a.bodyFrame->SetRotation(a.bodyFrame, 0.0f, 1.0f, 0.0f, 0.0f);
  }

  if (gOptions.lightmap != 0 && gMapFrame) {
    for (plat::Frame* f : gLightmapFrames) {
      if (!f) continue;
      f->SetPosition(gMapFrame, 0.0f, 0.0f, 0.0f);
      f->SetOrientation(gMapFrame, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f);
    }
  }
}
