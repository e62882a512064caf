/*
 * Moves one actor at a time against a room's wall and floor triangles. UpdateActorPhysics pushes
 * the position out of the walls, finds the floor there, lets IntegrateVertical set the height from
 * the flight time and hands the result to the body frame. The order matters: the floor is looked
 * up at the pushed x and z, and landing compares with the groundPoint just found. previousPosition
 * must hold the place before this tick's motion.
 */
#include "world/physics.h"

#include <cmath>

#include "engine/scene_root.h"
#include "engine/sound.h"
#include "platform/rm_frame.h"
#include "platform/rm_mesh.h"

namespace {

constexpr float kRoomHalf = 15.0f;
constexpr float kStepUp = 1.0f;  // a floor this far above the feet is still stood on
// Added once per call, so 25 calls make an airTime of 1.0; launchSpeed and gravity are measured in
// that unit, not in seconds.
constexpr float kAirTimeStep = 0.04f;
constexpr float kHardLanding = -2.0f;  // vertical speed below which a launched fighter thuds

struct Tri {
  float v[3][3];
};

Tri Vertices(const plat::Face* f) {
  Tri t{};
  for (int i = 0; i < 3; ++i) {
    plat::Vec3 p, n;
    f->GetVertex(i, &p, &n);
    t.v[i][0] = p.x;
    t.v[i][1] = p.y;
    t.v[i][2] = p.z;
  }
  return t;
}

plat::Vec3 Normal(const plat::Face* f) {
  plat::Vec3 n;
  f->GetNormal(&n);
  return n;
}

// One base corner of the XZ test: b and c of P = A + b (B - A) + c (C - A); false when the
// base cannot be solved without dividing by zero.
bool SolveBase(float ax, float az, float bx, float bz, float cx, float cz, float px, float pz, float& b, float& c) {
  const float e1x = bx - ax, e1z = bz - az;
  const float e2x = cx - ax, e2z = cz - az;
  const float wx = px - ax, wz = pz - az;
  // With A (0, 0), B (0, 4), C (4, 0) and P (1, 1) in x and z, d is 16, b = 4 / 16 = 0.25 and c =
  // 1 / 4 = 0.25.
  const float d = e1z * e2x - e2z * e1x;
  if (d == 0.0f || e2x == 0.0f) return false;
  b = (wz * e2x - wx * e2z) / d;
  c = (wx - e1x * b) / e2x;
  return true;
}

float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

}  // namespace

float* VecSub(float out[3], const float a[3], const float b[3]) {
  out[0] = a[0] - b[0];
  out[1] = a[1] - b[1];
  out[2] = a[2] - b[2];
  return out;
}

float* VecCross(float out[3], const float a[3], const float b[3]) {
  const float x = a[1] * b[2] - a[2] * b[1];
  const float y = a[2] * b[0] - a[0] * b[2];
  const float z = a[0] * b[1] - a[1] * b[0];
  out[0] = x;
  out[1] = y;
  out[2] = z;
  return out;
}

bool PointInTriangle3D(const float p[3], const float a[3], const float b[3], const float c[3], const float n[3]) {
  auto side = [&](const float* from, const float* to) {
    float edge[3], toP[3], cr[3];
    VecSub(edge, to, from);
    VecSub(toP, p, to);
    VecCross(cr, edge, toP);
    return cr[0] * n[0] + cr[1] * n[1] + cr[2] * n[2];
  };
  // Only the signs count, so n need not have unit length, but the corners must run in the order
  // that agrees with it.
  return side(a, b) >= 0.0f && side(b, c) >= 0.0f && side(c, a) >= 0.0f;
}

bool PointInTriangleXZ(float ax, float az, float bx, float bz, float cx, float cz, float px, float pz) {
  float b = 0, c = 0;
  // Another base corner is tried when the edge from A to C has no x extent. In a triangle with
  // area at most one edge is like that, so the second try then succeeds.
  if (!SolveBase(ax, az, bx, bz, cx, cz, px, pz, b, c) && !SolveBase(bx, bz, cx, cz, ax, az, px, pz, b, c) &&
      !SolveBase(cx, cz, ax, az, bx, bz, px, pz, b, c))
    return false;
  return b >= 0.0f && c >= 0.0f && b + c <= 1.0f;
}

void PushPointOutOfWalls(float position[3], const float previousPosition[3], const FaceSet* faces, float radius,
                         float lift) {
  bool restarted = false;
  uint32_t i = 0;
  while (i < faces->wallCount) {
    const plat::Face* face = faces->wallFaces[i];
    float m[3];
    VecSub(m, position, previousPosition);
    const plat::Vec3 unit = Normal(face);
    const float len = std::sqrt(unit.x * unit.x + unit.y * unit.y + unit.z * unit.z);
    // MENDED: a degenerate face has no normal to push along (it would give NaN).
    if (len == 0.0f) {
      ++i;
      continue;
    }
    // The horizontal part of the unit normal, not made unit again.
    const float n[3] = {unit.x / len, 0.0f, unit.z / len};
    const float nl = std::sqrt(n[0] * n[0] + n[2] * n[2]);
    if (nl == 0.0f) {
      ++i;
      continue;
    }
    // Only walls the body moves into count; a body that did not move at all tests every one.
    // The sign of the motion's dot product is that of its direction's, so no division.
    const bool still = m[0] == 0.0f && m[1] == 0.0f && m[2] == 0.0f;
    if (!still && m[0] * n[0] + m[2] * n[2] >= 0.0f) {
      ++i;
      continue;
    }
    const Tri t = Vertices(face);
    float rel[3];
    VecSub(rel, position, t.v[0]);
    const float s = n[0] * rel[0] + n[1] * rel[1] + n[2] * rel[2];
    if (!(std::fabs(s) / nl < radius)) {
      ++i;
      continue;
    }
    // For a wall at x = 0 with normal (1, 0, 0) and radius 1, a body at x = 0.4 gets k = 0.4 and q
    // at x = 0, and ends at x = 1. One at x = -0.3, already behind the wall, ends there too.
    const float k = s / (nl * nl);
    const float q[3] = {position[0] - k * n[0], position[1] - k * n[1], position[2] - k * n[2]};
    const float test[3] = {q[0], q[1] + lift, q[2]};
    if (PointInTriangle3D(test, t.v[0], t.v[1], t.v[2], n)) {
      position[0] = q[0] + radius * n[0] / nl;
      position[2] = q[2] + radius * n[2] / nl;
      // A push can move the body into a wall scanned earlier, so the scan starts over, but only
      // once, which keeps two facing walls from looping for ever.
      if (!restarted) {
        restarted = true;
        i = 0;
        continue;
      }
    }
    ++i;
  }
}

void FindFloorBelow(const float position[3], const FaceSet* faces, float reach, float groundPoint[3]) {
  float best = 10000.0f;
  if (faces->floorCount == 0) return;
  const float x = position[0], z = position[2];
  const float top = position[1] + reach;
  for (uint32_t i = 0; i < faces->floorCount; ++i) {
    const plat::Face* face = faces->floorFaces[i];
    const Tri t = Vertices(face);
    if (!PointInTriangleXZ(t.v[0][0], t.v[0][2], t.v[1][0], t.v[1][2], t.v[2][0], t.v[2][2], x, z)) continue;
    const plat::Vec3 n = Normal(face);
    const float h = t.v[0][1] + ((t.v[0][0] - x) * n.x + (t.v[0][2] - z) * n.z) / n.y;
    // At y = 2 with reach 1, top is 3: a floor at 3.5 is ignored, and of floors at 0 and 2.5 the
    // latter wins with the smaller gap.
    if (h <= top && top - h < best) {
      best = top - h;
      groundPoint[0] = x;
      groundPoint[1] = h;
      groundPoint[2] = z;
    }
  }
}

void PushOutOfWalls(Actor* actor, FaceSet* faces) {
  PushPointOutOfWalls(actor->position, actor->previousPosition, faces, actor->radius, actor->radius);
}

void FindGroundHeight(Actor* actor, FaceSet* faces) {
  FindFloorBelow(actor->position, faces, kStepUp, actor->groundPoint);
}

void IntegrateVertical(Actor* actor) {
  actor->airTime += kAirTimeStep;
  const float t = actor->airTime;
  const float y = t * actor->launchSpeed - (t * actor->gravity * t) * 0.5f + actor->baseHeight;
  actor->position[1] = y;
  // With positive gravity a standing actor sinks a little in its first step, lands again below and
  // has airTime reset. A slightly higher floor lifts it the same way, while a lower one lets
  // airTime grow and the actor fall.
  if (y > actor->groundPoint[1]) return;
  if (actor->launchSpeed - actor->gravity * t < kHardLanding && actor->state == kStateLaunched) PlaySound(kSoundDown);
  actor->position[1] = actor->groundPoint[1];
  actor->baseHeight = actor->groundPoint[1];
  actor->airTime = 0.0f;
  actor->launchSpeed = 0.0f;
}

void UpdateActorPhysics(Actor* actor, FaceSet* faces) {
  PushOutOfWalls(actor, faces);
  FindGroundHeight(actor, faces);
  IntegrateVertical(actor);
  // Slot 0, the player, is not held inside the square and can cross the room's edge.
  if (actor->slot > 0) {
    actor->position[0] = Clamp(actor->position[0], -kRoomHalf, kRoomHalf);
    actor->position[2] = Clamp(actor->position[2], -kRoomHalf, kRoomHalf);
  }
  if (actor->bodyFrame)
    actor->bodyFrame->SetPosition(gSceneRoot, actor->position[0], actor->position[1], actor->position[2]);
}
