// Actor physics against a room's collision faces: walls push out, the highest floor in reach
// carries the feet, and the vertical motion falls, lands or flies.
#pragma once

#include "combat/actor.h"
#include "world/face_sets.h"

// The whole step: walls, ground, vertical motion, the enemies kept inside the room, then
// the body frame placed at the result.
void UpdateActorPhysics(Actor* actor, FaceSet* faces);
void PushOutOfWalls(Actor* actor, FaceSet* faces);
void FindGroundHeight(Actor* actor, FaceSet* faces);
void IntegrateVertical(Actor* actor);

// The wall scan for any body: radius is the distance kept from a wall, lift the height of
// the test point above position. Moves position in x and z.
void PushPointOutOfWalls(float position[3], const float previousPosition[3], const FaceSet* faces, float radius,
                         float lift);
// The highest floor under (x, z) no more than reach above y sets groundPoint; with none in
// reach groundPoint keeps its value.
void FindFloorBelow(const float position[3], const FaceSet* faces, float reach, float groundPoint[3]);

// True when the three triple products of the edges with P, against N, are all >= 0.
bool PointInTriangle3D(const float p[3], const float a[3], const float b[3], const float c[3], const float n[3]);
// True when (px, pz) lies in the triangle's XZ projection, edges included; false for a
// triangle that is degenerate in XZ.
bool PointInTriangleXZ(float ax, float az, float bx, float bz, float cx, float cz, float px, float pz);
// out = a - b; returns out.
float* VecSub(float out[3], const float a[3], const float b[3]);
// out = a x b; returns out.
float* VecCross(float out[3], const float a[3], const float b[3]);
