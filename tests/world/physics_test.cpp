/*
 * Checks actor movement against small sets of collision faces built in memory: the push out of
 * walls, the search for the ground, falling and landing, the room's limits and the
 * point-in-triangle tests beneath them. A test adds triangles to Faces, turns them into a face set
 * with Set, and passes that set with an actor from Standing to the physics call. Set also points
 * the global actor collision mesh at the test's own mesh, so only one Faces should be in use at a
 * time. The previous position matters as much as the current one, because walls respond to the
 * direction of travel.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <vector>

#include "combat/actor.h"
#include "engine/map_frames.h"
#include "engine/options.h"
#include "engine/sound.h"
#include "platform/rm_frame.h"
#include "platform/rm_mesh.h"
#include "world/face_sets.h"
#include "world/physics.h"

namespace {

using plat::Vec3;

struct Tri3 {
  Vec3 a, b, c;
};

// Collision faces built in memory the way a room's layer gives them, each triangle wound so
// that its normal points the wanted way.
class Faces {
 public:
  Faces() { mesh_ = plat::MeshBuilder::Create(); }
  ~Faces() {
    // The global only borrows the mesh, so it is cleared before the mesh is released and never
    // points at a dead object.
    FreeFaceSet(&set_);
    gActorCollisionMesh = nullptr;
    mesh_->Release();
  }
  void Tri(Vec3 a, Vec3 b, Vec3 c, Vec3 facing) {
    // Swapping two corners turns the normal round. The first triangle of Floor, taken as given,
    // has a normal pointing down, so its last two corners are swapped; a triangle without area
    // gives 0 and stays as it is.
    if (plat::Dot(plat::Cross(b - a, c - a), facing) < 0) std::swap(b, c);
    plat::FaceVertex v[3] = {{a, {}, 0, 0}, {b, {}, 0, 0}, {c, {}, 0, 0}};
    mesh_->AddFace(v, 3, 0xFFFFFFFFu, nullptr, nullptr);
  }
  // A floor rectangle at height y.
  void Floor(float x0, float z0, float x1, float z1, float y) {
    Tri({x0, y, z0}, {x1, y, z0}, {x1, y, z1}, {0, 1, 0});
    Tri({x0, y, z0}, {x1, y, z1}, {x0, y, z1}, {0, 1, 0});
  }
  // A vertical wall from (x0, z0) to (x1, z1) between ylo and yhi, facing (nx, nz).
  void Wall(float x0, float z0, float x1, float z1, float ylo, float yhi, float nx, float nz) {
    Tri({x0, ylo, z0}, {x1, ylo, z1}, {x1, yhi, z1}, {nx, 0, nz});
    Tri({x0, ylo, z0}, {x1, yhi, z1}, {x0, yhi, z0}, {nx, 0, nz});
  }
  // Call it after the last shape is added, since the set is built from the mesh as it stands. The
  // set belongs to this object and dies with it.
  FaceSet* Set() {
    gActorCollisionMesh = mesh_;
    EXPECT_TRUE(BuildFaceSet(&set_, 0));
    return &set_;
  }

 private:
  plat::MeshBuilder* mesh_;
  FaceSet set_{};
};

// An actor at rest: no travel since the last tick, and the ground exactly at its feet. Tests
// change single fields from there.
Actor Standing(float x, float y, float z, float radius = 0.4f) {
  Actor a{};
  a.position[0] = a.previousPosition[0] = x;
  a.position[1] = a.previousPosition[1] = y;
  a.position[2] = a.previousPosition[2] = z;
  a.baseHeight = a.groundPoint[1] = y;
  a.radius = radius;
  a.gravity = 2.5f;
  return a;
}

// With a radius of 0.4 and the wall at x = 1, a pushed actor ends at 0.6, even from just behind
// the plane. Travel along or away from the wall leaves it alone, and so does a wall starting
// higher than feet plus radius: 0.41 is passed under, 0.39 is not.
TEST(PushOutOfWalls, KeepsOneRadiusFromWallsMovedInto) {
  struct Case {
    const char* what;
    float fromX, fromZ, x, z;  // previous and current position
    float wallBottom;
    float wantX;
  } cases[] = {
      {"moving into the wall", 0.7f, 0.0f, 0.8f, 0.0f, -1.0f, 0.6f},
      {"standing still within the radius", 0.8f, 0.0f, 0.8f, 0.0f, -1.0f, 0.6f},
      {"behind the plane, moving on into it", 1.0f, 0.0f, 1.1f, 0.0f, -1.0f, 0.6f},
      {"moving along it", 0.8f, -0.1f, 0.8f, 0.0f, -1.0f, 0.8f},
      {"moving away from it", 0.9f, 0.0f, 0.8f, 0.0f, -1.0f, 0.8f},
      {"its foot above feet + radius", 0.7f, 0.0f, 0.8f, 0.0f, 0.41f, 0.8f},
      {"its foot just under feet + radius", 0.7f, 0.0f, 0.8f, 0.0f, 0.39f, 0.6f},
      {"farther than the radius", 0.4f, 0.0f, 0.5f, 0.0f, -1.0f, 0.5f},
  };
  for (const Case& c : cases) {
    Faces f;
    f.Wall(1, -5, 1, 5, c.wallBottom, 10, -1, 0);  // the plane x = 1, facing -x
    Actor a = Standing(c.x, 0, c.z);
    a.previousPosition[0] = c.fromX;
    a.previousPosition[2] = c.fromZ;
    PushOutOfWalls(&a, f.Set());
    EXPECT_FLOAT_EQ(a.position[0], c.wantX) << c.what;
    EXPECT_FLOAT_EQ(a.position[2], c.z) << c.what;
    EXPECT_EQ(a.position[1], 0.0f) << c.what;
  }
}

TEST(PushOutOfWalls, ScansTheWallsOnceMoreAfterTheFirstPush) {
  // The slanted wall (second in the list) pushes the actor toward +z into the reach of the
  // first wall, which only the restarted scan sees.
  const float s = std::sqrt(0.5f);
  // Traced through: the slanted wall pushes by 0.2 to (0.1586, 0.6414), which is 0.3586 from the
  // wall at z = 1. The second scan moves z back to 0.6, then the slanted wall, now 0.3707 away,
  // pushes by 0.0293 to (0.1379, 0.6207).
  const float px = 0.3f + 0.2f / s;  // the slanted plane lies 0.2 from the actor
  Faces f;
  f.Wall(-5, 1, 5, 1, -1, 10, 0, -1);
  f.Wall(px - 5 * s, 0.5f - 5 * s, px + 5 * s, 0.5f + 5 * s, -1, 10, -s, s);
  Actor a = Standing(0.3f, 0, 0.5f);
  a.previousPosition[0] = 0.0f;
  PushOutOfWalls(&a, f.Set());
  EXPECT_NEAR(a.position[0], 0.137868f, 1e-5);
  EXPECT_NEAR(a.position[2], 0.620711f, 1e-5) << "0.6414 when the first wall is not scanned again";
}

TEST(PushOutOfWalls, SkipsAWallWithoutANormal) {
  Faces f;
  f.Tri({1, 0, 0}, {1, 1, 0}, {1, 2, 0}, {-1, 0, 0});  // all three on one line
  f.Wall(1, -5, 1, 5, -1, 10, -1, 0);
  FaceSet* set = f.Set();
  // The flat triangle does land in the wall list, ahead of the two that form the real wall, so the
  // push has to get past it.
  ASSERT_EQ(set->wallCount, 3u);
  Actor a = Standing(0.8f, 0, 0);
  PushOutOfWalls(&a, set);
  EXPECT_FLOAT_EQ(a.position[0], 0.6f);
}

TEST(FindGroundHeight, TakesTheHighestFloorWithinAStepUp) {
  struct Case {
    const char* what;
    float ledge;  // height of a second floor under the actor; 0 for none
    float want;
  } cases[] = {
      {"a ledge 1.0 up is stood on", 1.0f, 1.0f},
      {"a ledge 1.01 up is not", 1.01f, 0.0f},
      {"a lower floor under the ledge", -3.0f, 0.0f},
  };
  for (const Case& c : cases) {
    Faces f;
    f.Floor(-5, -5, 5, 5, 0);
    if (c.ledge != 0) f.Floor(-1, -1, 1, 1, c.ledge);
    Actor a = Standing(0.2f, 0, 0.3f);
    // Starts at a height no case expects, so the result can only come from a floor that was found.
    a.groundPoint[1] = -100;
    FindGroundHeight(&a, f.Set());
    EXPECT_FLOAT_EQ(a.groundPoint[1], c.want) << c.what;
    EXPECT_FLOAT_EQ(a.groundPoint[0], 0.2f) << c.what;
    EXPECT_FLOAT_EQ(a.groundPoint[2], 0.3f) << c.what;
  }
}

TEST(FindGroundHeight, AboveAHoleTheGroundStaysAndTheActorDoesNotFall) {
  Faces f;
  f.Floor(-5, -5, -1, 5, 0);
  // The floor ends at x = -1, so nothing lies under x = 2. The ground height then keeps its
  // starting value of 3, level with the feet, and the actor has nowhere to fall.
  Actor a = Standing(2, 3, 0);
  FaceSet* set = f.Set();
  for (int tick = 0; tick < 50; ++tick) UpdateActorPhysics(&a, set);
  EXPECT_EQ(a.groundPoint[1], 3.0f);
  EXPECT_EQ(a.position[1], 3.0f);
}

TEST(IntegrateVertical, AOneUnitDropLandsOnTick23) {
  Faces f;
  f.Floor(-5, -5, 5, 5, -1);
  Actor a = Standing(0, 0, 0);
  FaceSet* set = f.Set();
  int landed = 0;
  for (int tick = 1; tick <= 40 && !landed; ++tick) {
    UpdateActorPhysics(&a, set);
    // Landing sets the height to exactly the ground's and the air time back to 0, so exact
    // comparison works here.
    if (a.position[1] == -1.0f && a.airTime == 0.0f) landed = tick;
  }
  EXPECT_EQ(landed, 23);
  EXPECT_EQ(a.baseHeight, -1.0f);
  UpdateActorPhysics(&a, set);  // standing: lands again every tick
  EXPECT_EQ(a.position[1], -1.0f);
}

TEST(IntegrateVertical, OnlyAHardLaunchedLandingThuds) {
  struct Case {
    int state;
    float drop;
    bool sound;
    // clang-format off
  } cases[] = {
      {kStateLaunched, 2.0f, true},    // lands at -3.2 a tick
      {kStateLaunched, 0.5f, false},   // lands at -1.6 a tick
      {kStateKnockDown, 2.0f, false},
  };
  // clang-format on
  for (const Case& c : cases) {
    Actor a = Standing(0, 0, 0);
    a.state = c.state;
    // The ground is set by hand and only the vertical step is run, so no faces are needed. The
    // loop below ends because landing puts the actor exactly on that height.
    a.groundPoint[1] = -c.drop;
    RecordPlayedSounds(true);
    while (a.position[1] != -c.drop) IntegrateVertical(&a);
    EXPECT_EQ(PlayedSounds(), c.sound ? std::vector<int>{kSoundDown} : std::vector<int>{})
        << "state " << c.state << " drop " << c.drop;
    RecordPlayedSounds(false);
  }
}

TEST(UpdateActorPhysics, KeepsEnemiesInsideTheRoomButNotThePlayer) {
  plat::Frame* body = plat::Frame::Create(nullptr);
  for (int slot : {0, 1}) {
    Actor a = Standing(15.3f, 0, -15.5f);
    a.slot = slot;
    a.bodyFrame = body;
    // With no faces at all, nothing but the room limit of 15 can move the actor. Slot 0, the
    // player, must be able to pass it to reach the exits.
    FaceSet none{};
    UpdateActorPhysics(&a, &none);
    const float wantX = slot ? 15.0f : 15.3f, wantZ = slot ? -15.0f : -15.5f;
    EXPECT_EQ(a.position[0], wantX) << "slot " << slot;
    EXPECT_EQ(a.position[2], wantZ) << "slot " << slot;
    Vec3 placed;
    ASSERT_TRUE(body->GetPosition(nullptr, &placed));
    EXPECT_EQ(placed.x, wantX) << "the body frame follows";
  }
  body->Release();
}

// Corners are given as x, z pairs. The edge from (2, 0) to (0, 2) holds the points with x + z = 2,
// so (1, 1) counts as inside and (1.1, 1), at 2.1, does not.
TEST(PointInTriangleXZ, EdgesCountDegenerateTrianglesHoldNothing) {
  struct Case {
    const char* what;
    float t[6];
    float px, pz;
    bool in;
  } cases[] = {
      {"inside", {0, 0, 2, 0, 0, 2}, 0.5f, 0.5f, true},
      {"on an edge", {0, 0, 2, 0, 0, 2}, 1.0f, 1.0f, true},
      {"at a corner", {0, 0, 2, 0, 0, 2}, 2.0f, 0.0f, true},
      {"outside", {0, 0, 2, 0, 0, 2}, 1.1f, 1.0f, false},
      {"base A unusable (C - A has no x)", {0, 0, 2, 1, 0, 2}, 0.5f, 1.0f, true},
      {"base A unusable, point outside", {0, 0, 2, 1, 0, 2}, 1.5f, 0.2f, false},
      {"all three corners on one line", {0, 0, 1, 1, 2, 2}, 1.0f, 1.0f, false},
      {"a point in XZ", {1, 1, 1, 1, 1, 1}, 1.0f, 1.0f, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PointInTriangleXZ(c.t[0], c.t[1], c.t[2], c.t[3], c.t[4], c.t[5], c.px, c.pz), c.in) << c.what;
}

TEST(PointInTriangle3D, AgreesWithTheFaceNormalOfAWall) {
  // A wall facing -x: its face normal makes the three products agree for points on it.
  const float a[3] = {1, 0, -1}, b[3] = {1, 0, 1}, c[3] = {1, 2, 0}, n[3] = {-1, 0, 0};
  float e1[3], e2[3], cr[3];
  // The edges (0, 0, 2) and (0, 2, 1) give (-4, 0, 0), and its product with the normal is 4, so
  // the corners run the way the normal points.
  VecCross(cr, VecSub(e1, b, a), VecSub(e2, c, a));
  EXPECT_GT(cr[0] * n[0] + cr[1] * n[1] + cr[2] * n[2], 0.0f) << "fixture wound like the faces";
  // The wall narrows to its top at y = 2. At height 1.5 it reaches only 0.25 to each side, so z =
  // 0.9 is outside although the point lies in the wall's plane.
  const float on[3] = {1, 0.5f, 0}, edge[3] = {1, 0, 0}, off[3] = {1, 1.5f, 0.9f};
  EXPECT_TRUE(PointInTriangle3D(on, a, b, c, n));
  EXPECT_TRUE(PointInTriangle3D(edge, a, b, c, n));
  EXPECT_FALSE(PointInTriangle3D(off, a, b, c, n));
}

}  // namespace
