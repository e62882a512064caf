// The castle rooms: for every room its visible layer, the mini-map miniature (_v), the actor
// and camera collision layers (_j, _c) and the two lightmap layers (_m, _a); the arena "obj/map/p*"
// and the mini-map compass.
//
// Collision rules the rooms keep: floors face up, walls face the walkable side and reach well
// above head and camera height, a side is open exactly where the grid leads to a real room, and
// a hole in a floor always has a floor below it (an actor over no floor at all would not fall).
//
// What the camera and the eye get besides: the camera layer lies a camera height above every
// floor, with slopes cut into low steps whose risers are walls, walls round every step that
// stands free, ledges raised by the same height and every side of the room closed, so the
// follow camera's wall push and ground search keep it above the floors it looks over. The
// visible layer closes what an open side, a hole or a slope would show of the clear colour:
// a short box of floor, walls and ceiling behind every open side, a well under every hole, and
// side faces under every free-standing slope and bridge.
#include <algorithm>
#include <cmath>

#include "common.h"
#include "lists.h"
#include "xfile.h"

namespace mk {
namespace {

constexpr float kEdge = 15.0f;  // rooms span -15..15 on x and z

constexpr float kCameraLift = 3.0f;  // the camera layer above the floors: the game's least camera height
constexpr float kCameraStep = 0.5f;  // the height of one step of a slope in the camera layer
// How far the camera layer's walls stand before the visible ones: the camera keeps 0.2 from a
// wall and the view is cut 1.0 ahead of it, so close to a wall it looks along, it would miss
// it. A room entry puts the camera 14 from the middle, inside the outer walls' inset.
constexpr float kCameraInset = 0.75f;
constexpr float kBackdropDepth = 8.0f;  // the box shown behind an open side
constexpr float kTunnelDepth = 6.5f;    // how far the camera may back out through an opening
// Where a free side of a slope stands this high over the floor beside it, it is a wall to the
// actors: below, they step up onto the slope (the game steps up 1.0); above, they would walk
// on under it.
constexpr float kSideStep = 0.9f;

struct FloorRect {
  float x0, z0, x1, z1, y;
  bool visible = true;  // catch floors under holes are collision only
};
// A slope across a rectangle, running along z: y0 at z0, y1 at z1.
struct Ramp {
  float x0, z0, x1, z1, y0, y1;
  bool inHole = false;   // the top of a flight in a floor's hole: under the camera's cover
  bool openTop = false;  // its high end stands free in the room
};
struct WallSeg {
  float x0, z0, x1, z1, ylo, yhi;
  float nx, nz;  // the walkable side
};
// A face of the visible layer only, corners in order round its edge.
struct Poly {
  std::vector<Vec3> corners;
  Vec3 facing;
};

enum Side { PlusX, MinusX, PlusZ, MinusZ };

struct Room {
  std::vector<FloorRect> floors;
  std::vector<Ramp> ramps;
  std::vector<WallSeg> walls;
  float ceiling = 0;
  bool hasCeiling = true;
  Material floorA, floorB, wall;
  std::vector<FloorRect> holes;                              // holes cut in the floor (the camera passes over them)
  std::vector<WallSeg> bridgeSides;                          // walls for the camera only, round what stands free
  std::vector<bool> backdrop = std::vector<bool>(4, false);  // by Side: an open side shows a box
  // Filled by Dress from the above.
  std::vector<FloorRect> lookFloors;
  std::vector<Ramp> lookRamps;
  std::vector<WallSeg> lookWalls;
  std::vector<Poly> lookPolys;
  std::vector<Poly> groundPolys;  // walls of the actor layer only
  std::vector<FloorRect> cameraFloors;
  std::vector<WallSeg> cameraWalls;
};

// ---- room descriptions -----------------------------------------------------------------------

// Raw grid neighbour of a cell as the game's exits compute it; a wrap across a row end is
// taken as it comes. Only rooms 7 and above connect by their sides.
bool SideOpen(int room, Side side) {
  int cell = -1;
  for (int c = 0; c < static_cast<int>(kRoomGrid.size()); ++c)
    if (kRoomGrid[c] == room) cell = c;
  if (cell < 0) return false;
  static constexpr int kStep[4] = {1, -1, -7, 7};
  int next = cell + kStep[side];
  if (next < 0 || next >= static_cast<int>(kRoomGrid.size())) return false;
  int other = kRoomGrid[next];
  return other != kNoRoom && other >= 7;
}

// Outer walls along one side, leaving the given x (or z) stretches open.
void SideWall(Room& r, Side side, float ylo, float yhi, std::vector<std::pair<float, float>> openings = {}) {
  std::sort(openings.begin(), openings.end());
  float from = -kEdge;
  auto piece = [&](float a, float b) {
    if (b <= a) return;
    switch (side) {
      case PlusX: r.walls.push_back({kEdge, a, kEdge, b, ylo, yhi, -1, 0}); break;
      case MinusX: r.walls.push_back({-kEdge, a, -kEdge, b, ylo, yhi, 1, 0}); break;
      case PlusZ: r.walls.push_back({a, kEdge, b, kEdge, ylo, yhi, 0, -1}); break;
      case MinusZ: r.walls.push_back({a, -kEdge, b, -kEdge, ylo, yhi, 0, 1}); break;
    }
  };
  for (auto [a, b] : openings) {
    piece(from, a);
    from = b;
  }
  piece(from, kEdge);
}

Room BaseRoom(float floorY, int seed) {
  Room r;
  r.ceiling = floorY + 12;
  float t = (seed % 7) / 7.0f;
  r.floorA = Colour(0.45f + 0.2f * t, 0.4f, 0.35f);
  r.floorB = Colour(0.3f, 0.28f + 0.15f * t, 0.25f);
  r.wall = Colour(0.55f, 0.5f + 0.2f * (1 - t), 0.6f);
  return r;
}

// A room on one level: a wall on every side that leads nowhere, a doorway 10 wide and 6 high in
// the middle of every side that leads on. Entries place the player 13 from the centre, inside the
// room, so doorways of neighbours need not line up.
constexpr float kDoorHalf = 5, kDoorHeight = 6;

Room PlainRoom(int room, float floorY) {
  Room r = BaseRoom(floorY, room);
  r.floors.push_back({-kEdge, -kEdge, kEdge, kEdge, floorY});
  for (Side s : {PlusX, MinusX, PlusZ, MinusZ}) {
    if (!SideOpen(room, s)) {
      SideWall(r, s, floorY - 1, floorY + 12);
      continue;
    }
    r.backdrop[s] = true;
    SideWall(r, s, floorY - 1, floorY + 12, {{-kDoorHalf, kDoorHalf}});
    Room lintel;
    SideWall(lintel, s, floorY + kDoorHeight, floorY + 12, {{-kEdge, -kDoorHalf}, {kDoorHalf, kEdge}});
    r.walls.insert(r.walls.end(), lintel.walls.begin(), lintel.walls.end());
  }
  return r;
}

// Room 1: the start level at 8, a slope down to 0 at +z and a doorway at -14..-8 into room 2.
Room Room1(int seed) {
  Room r = BaseRoom(8, seed);
  r.ceiling = 22;
  r.floors.push_back({-kEdge, -kEdge, kEdge, 3, 8});
  r.ramps.push_back({-kEdge, 3, kEdge, 11, 8, 0});
  r.floors.push_back({-kEdge, 11, kEdge, kEdge, 0});
  SideWall(r, PlusX, -1, 22);
  SideWall(r, MinusX, -1, 22);
  SideWall(r, MinusZ, -1, 22);
  SideWall(r, PlusZ, -1, 22, {{-14, -8}});
  r.backdrop[PlusZ] = true;
  return r;
}

// Room 2: an upper walk at 0 (west strip and north band) around a lower floor at -8, with a
// slope between them. The -z side is open on both levels: at 0 it leads to room 1, below to room 3.
Room Room2() {
  Room r = BaseRoom(0, 2);
  r.floors.push_back({-kEdge, -kEdge, -7, 7, 0});
  r.floors.push_back({-kEdge, 7, kEdge, kEdge, 0});
  r.floors.push_back({-7, -kEdge, kEdge, -3, -8});
  r.floors.push_back({-7, -3, -6, 7, -8});
  r.floors.push_back({-1, -3, kEdge, 7, -8});
  r.ramps.push_back({-6, -3, -1, 7, -8, 0});
  r.walls.push_back({-7, -kEdge, -7, 7, -9, 0, 1, 0});
  r.walls.push_back({-7, 7, -6, 7, -9, 0, 0, -1});
  r.walls.push_back({-1, 7, kEdge, 7, -9, 0, 0, -1});
  SideWall(r, PlusX, -9, 12);
  SideWall(r, MinusX, -9, 12);
  SideWall(r, PlusZ, -9, 12);
  r.backdrop[MinusZ] = true;
  return r;
}

// The shaft of rooms 3 to 6 over room 7. Each flight of the stairs climbs 8 over 12 along z in a
// 4-wide strip and is split between the two rooms it joins; they overlap by 1.2 in height, so
// crossing the room boundary always lands on the slope.
struct Flight {
  float x0, x1;       // strip
  float zLow, zHigh;  // z at the lower room's floor and at the upper room's floor
};
constexpr Flight kFlightA{-13, -9, -12, 0};  // between rooms 4-3 and 6-5
constexpr Flight kFlightB{9, 13, 12, 0};     // between rooms 5-4 and 7-6
constexpr float kFlightOverlap = 0.6f;       // beyond the room boundary, each way

float FlightZ(const Flight& f, float rise) { return f.zLow + (f.zHigh - f.zLow) * rise / 8.0f; }

// The lower part of a flight, rising from this room's floor.
void FlightFromFloor(Room& r, const Flight& f, float floorY) {
  float rise = 4 + kFlightOverlap;
  float z1 = FlightZ(f, rise);
  r.ramps.push_back({f.x0, std::min(f.zLow, z1), f.x1, std::max(f.zLow, z1), f.zLow < z1 ? floorY : floorY + rise,
                     f.zLow < z1 ? floorY + rise : floorY, false, true});
}

// The upper part of a flight coming up through a hole in this room's floor, with a catch floor
// below the room's lower boundary so that walking into the hole falls to the room below.
void FlightIntoFloor(Room& r, const Flight& f, float floorY) {
  float lowRise = 4 - kFlightOverlap;  // height above the lower room's floor where this part starts
  float z0 = FlightZ(f, lowRise);
  float yStart = floorY - 8 + lowRise;
  r.ramps.push_back({f.x0, std::min(z0, f.zHigh), f.x1, std::max(z0, f.zHigh), z0 < f.zHigh ? yStart : floorY,
                     z0 < f.zHigh ? floorY : yStart, true});
  r.floors.push_back({f.x0, std::min(z0, f.zLow), f.x1, std::max(z0, f.zLow), floorY - 6, false});
}

// The floor of a shaft room with the hole of one flight cut out.
void FloorAround(Room& r, float y, float hx0, float hz0, float hx1, float hz1) {
  if (hz0 > hz1) std::swap(hz0, hz1);
  r.floors.push_back({-kEdge, -kEdge, kEdge, hz0, y});
  r.floors.push_back({-kEdge, hz1, kEdge, kEdge, y});
  r.floors.push_back({-kEdge, hz0, hx0, hz1, y});
  r.floors.push_back({hx1, hz0, kEdge, hz1, y});
  r.holes.push_back({hx0, hz0, hx1, hz1, y});
}

Room ShaftRoom(int room) {
  const float floorY = -(room - 2) * 8.0f;
  Room r = BaseRoom(floorY, room);
  r.ceiling = floorY + 13;  // above the camera on the top of the flight up (floor + 4.6 + 3)
  const Flight& below = (room % 2 == 1) ? kFlightA : kFlightB;  // flight up from the room below
  const Flight& above = (room % 2 == 1) ? kFlightB : kFlightA;  // flight up to the room above
  FloorAround(r, floorY, below.x0, below.zLow, below.x1, below.zHigh);
  FlightIntoFloor(r, below, floorY);
  {
    // The well under the hole: the flight's lower part and the floor of the room below, walled.
    Room lower;
    FlightFromFloor(lower, below, floorY - 8);
    r.lookRamps.push_back(lower.ramps.front());
    const FloorRect& h = r.holes.back();
    r.lookFloors.push_back({h.x0, h.z0, h.x1, h.z1, floorY - 8});
    r.lookWalls.push_back({h.x0, h.z0, h.x0, h.z1, floorY - 8, floorY, 1, 0});
    r.lookWalls.push_back({h.x1, h.z0, h.x1, h.z1, floorY - 8, floorY, -1, 0});
    r.lookWalls.push_back({h.x0, h.z0, h.x1, h.z0, floorY - 8, floorY, 0, 1});
    r.lookWalls.push_back({h.x0, h.z1, h.x1, h.z1, floorY - 8, floorY, 0, -1});
  }
  if (room > 3) FlightFromFloor(r, above, floorY);
  float ylo = floorY - 7, yhi = floorY + 13;
  SideWall(r, PlusX, ylo, yhi);
  SideWall(r, MinusX, ylo, yhi);
  SideWall(r, MinusZ, ylo, yhi);
  // Room 3 opens at +z onto the lower floor of room 2 (x -7..15 there).
  if (room == 3) {
    SideWall(r, PlusZ, ylo, yhi, {{-6, 14}});
    r.backdrop[PlusZ] = true;
  } else SideWall(r, PlusZ, ylo, yhi);
  return r;
}

Room Room7() {
  Room r = PlainRoom(7, -40);
  FlightFromFloor(r, kFlightB, -40);
  return r;
}

// Rooms 23, 29 and 33: a pit at -48 across z -7..9.5, joined from room to room through the
// sides between them, each with a slope back up. Room 33 has a bridge at -40 over its pit.
constexpr float kPitZ0 = -7, kPitZ1 = 9.5f, kPitY = -48;

Room PitRoom(int room) {
  Room r = BaseRoom(-40, room);
  float px0 = -kEdge, px1 = kEdge, rx0 = 0, rx1 = 0;
  if (room == 23) {
    px0 = -12;
    rx0 = -11.5f;
    rx1 = -8.5f;
  }
  if (room == 29) {
    px1 = 12;
    rx0 = 8.5f;
    rx1 = 11.5f;
  }
  if (room == 33) {
    rx0 = 9.5f;
    rx1 = 12.5f;
  }
  // Upper level around the pit.
  r.floors.push_back({-kEdge, -kEdge, kEdge, kPitZ0, -40});
  r.floors.push_back({-kEdge, kPitZ1, kEdge, kEdge, -40});
  if (px0 > -kEdge) r.floors.push_back({-kEdge, kPitZ0, px0, kPitZ1, -40});
  if (px1 < kEdge) r.floors.push_back({px1, kPitZ0, kEdge, kPitZ1, -40});
  // Pit floor and the slope up to the -z rim.
  const float rampEnd = kPitZ0 + 10;
  r.floors.push_back({px0, rampEnd, px1, kPitZ1, kPitY});
  r.floors.push_back({px0, kPitZ0, rx0, rampEnd, kPitY});
  r.floors.push_back({rx1, kPitZ0, px1, rampEnd, kPitY});
  r.ramps.push_back({rx0, kPitZ0, rx1, rampEnd, -40, kPitY});
  // Rim walls facing into the pit.
  r.walls.push_back({px0, kPitZ0, rx0, kPitZ0, kPitY - 1, -40, 0, 1});
  r.walls.push_back({rx1, kPitZ0, px1, kPitZ0, kPitY - 1, -40, 0, 1});
  r.walls.push_back({px0, kPitZ1, px1, kPitZ1, kPitY - 1, -40, 0, -1});
  if (px0 > -kEdge) r.walls.push_back({px0, kPitZ0, px0, kPitZ1, kPitY - 1, -40, 1, 0});
  if (px1 < kEdge) r.walls.push_back({px1, kPitZ0, px1, kPitZ1, kPitY - 1, -40, -1, 0});
  if (room == 33) r.floors.push_back({-2, kPitZ0, 2, kPitZ1, -40});
  for (Side s : {PlusX, MinusX, PlusZ, MinusZ}) {
    if (!SideOpen(room, s)) SideWall(r, s, kPitY - 1, -28);
    else r.backdrop[s] = true;
  }
  if (room == 33) {
    // The bridge: a slab with its underside and sides shown, and walls that keep the camera from
    // under it.
    constexpr float kUnder = -40.3f;
    r.lookPolys.push_back(
        {{{-2, kUnder, kPitZ0}, {2, kUnder, kPitZ0}, {2, kUnder, kPitZ1}, {-2, kUnder, kPitZ1}}, {0, -1, 0}});
    r.lookWalls.push_back({-2, kPitZ0, -2, kPitZ1, kUnder, -40, -1, 0});
    r.lookWalls.push_back({2, kPitZ0, 2, kPitZ1, kUnder, -40, 1, 0});
    r.bridgeSides.push_back({-2, kPitZ0, -2, kPitZ1, kPitY - 1, -40, -1, 0});
    r.bridgeSides.push_back({2, kPitZ0, 2, kPitZ1, kPitY - 1, -40, 1, 0});
  }
  return r;
}

Room Plan(int room) {
  if (room == 1 || room == 48) return Room1(room);
  if (room == 2) return Room2();
  if (room >= 3 && room <= 6) return ShaftRoom(room);
  if (room == 7) return Room7();
  if (room == 23 || room == 29 || room == 33) return PitRoom(room);
  if (room == 49) return PlainRoom(49, 0);
  return PlainRoom(room, -40);
}

bool OnEdge(float v) { return std::fabs(v) >= kEdge; }

// A slope's low and high ends.
struct RampEnds {
  float zLow, zHigh, yLow, yHigh;
};
RampEnds Ends(const Ramp& rp) {
  if (rp.y0 <= rp.y1) return {rp.z0, rp.z1, rp.y0, rp.y1};
  return {rp.z1, rp.z0, rp.y1, rp.y0};
}

// A slope that stands free: side faces down to its low end's floor (and an end face when its top
// stands free), walls to the actors where it stands higher than a step; in the camera layer
// steps a camera height above it, the risers and sides walls.
void DressRamp(Room& r, const Ramp& rp) {
  const RampEnds e = Ends(rp);
  const float away = e.zHigh > e.zLow ? 1.0f : -1.0f;  // from the low end to the high end
  const float zStep = e.zLow + (e.zHigh - e.zLow) * kSideStep / (e.yHigh - e.yLow);
  const float yStep = e.yLow + kSideStep, below = e.yLow - 1;
  for (float x : {rp.x0, rp.x1}) {
    if (OnEdge(x)) continue;
    const float nx = x == rp.x0 ? -1.0f : 1.0f;
    r.lookPolys.push_back({{{x, e.yLow, e.zLow}, {x, e.yLow, e.zHigh}, {x, e.yHigh, e.zHigh}}, {nx, 0, 0}});
    r.groundPolys.push_back(
        {{{x, below, zStep}, {x, below, e.zHigh}, {x, e.yHigh, e.zHigh}, {x, yStep, zStep}}, {nx, 0, 0}});
  }
  if (rp.openTop) {
    r.lookPolys.push_back(
        {{{rp.x0, e.yLow, e.zHigh}, {rp.x1, e.yLow, e.zHigh}, {rp.x1, e.yHigh, e.zHigh}, {rp.x0, e.yHigh, e.zHigh}},
         {0, 0, away}});
    r.groundPolys.push_back(
        {{{rp.x0, below, e.zHigh}, {rp.x1, below, e.zHigh}, {rp.x1, e.yHigh, e.zHigh}, {rp.x0, e.yHigh, e.zHigh}},
         {0, 0, away}});
  }
  // The camera's steps cover the slope and, on its free sides, a wall's inset round it.
  const float x0 = OnEdge(rp.x0) ? rp.x0 : rp.x0 - kCameraInset;
  const float x1 = OnEdge(rp.x1) ? rp.x1 : rp.x1 + kCameraInset;
  const float zEnd = rp.openTop ? e.zHigh + away * kCameraInset : e.zHigh;
  const int steps = static_cast<int>(std::ceil((e.yHigh - e.yLow) / kCameraStep - 1e-3f));
  const float base = e.yLow - 1;
  for (int i = 0; i < steps; ++i) {
    const float za = e.zLow + (e.zHigh - e.zLow) * static_cast<float>(i) / static_cast<float>(steps);
    const float zb =
        i == steps - 1 ? zEnd : e.zLow + (e.zHigh - e.zLow) * static_cast<float>(i + 1) / static_cast<float>(steps);
    const float top = e.yLow + (e.yHigh - e.yLow) * static_cast<float>(i + 1) / static_cast<float>(steps) + kCameraLift;
    r.cameraFloors.push_back({x0, std::min(za, zb), x1, std::max(za, zb), top});
    r.cameraWalls.push_back({x0, za - away * kCameraInset, x1, za - away * kCameraInset, base, top, 0, -away});
    for (float x : {x0, x1})
      if (!OnEdge(x)) r.cameraWalls.push_back({x, za, x, zb, base, top, x == x0 ? -1.0f : 1.0f, 0});
    if (rp.openTop && i == steps - 1) r.cameraWalls.push_back({x0, zb, x1, zb, base, top, 0, away});
  }
}

// An inner wall in the camera layer: moved out by the inset, raised a camera height, with the
// strip behind it at its top's height (so a camera over the strip stays above what the wall
// hides).
void CameraWall(Room& r, const WallSeg& w) {
  const float dx = w.nx * kCameraInset, dz = w.nz * kCameraInset;
  r.cameraWalls.push_back({w.x0 + dx, w.z0 + dz, w.x1 + dx, w.z1 + dz, w.ylo, w.yhi + kCameraLift, w.nx, w.nz});
  r.cameraFloors.push_back({std::min({w.x0, w.x1, w.x0 + dx, w.x1 + dx}), std::min({w.z0, w.z1, w.z0 + dz, w.z1 + dz}),
                            std::max({w.x0, w.x1, w.x0 + dx, w.x1 + dx}), std::max({w.z0, w.z1, w.z0 + dz, w.z1 + dz}),
                            w.yhi + kCameraLift});
}

// A rectangle given along a side: u along the side, w outward from its edge (0 at the edge).
FloorRect Beyond(Side side, float u0, float u1, float w0, float w1, float y) {
  switch (side) {
    case PlusX: return {kEdge + w0, u0, kEdge + w1, u1, y};
    case MinusX: return {-kEdge - w1, u0, -kEdge - w0, u1, y};
    case PlusZ: return {u0, kEdge + w0, u1, kEdge + w1, y};
    case MinusZ: return {u0, -kEdge - w1, u1, -kEdge - w0, y};
  }
  return {};
}
Vec3 BeyondPoint(Side side, float u, float w, float y) {
  switch (side) {
    case PlusX: return {kEdge + w, y, u};
    case MinusX: return {-kEdge - w, y, u};
    case PlusZ: return {u, y, kEdge + w};
    case MinusZ: return {u, y, -kEdge - w};
  }
  return {};
}
// The wall across a side at depth w, between u0 and u1, its front toward the room (inward) or
// away from it.
WallSeg AcrossSide(Side side, float u0, float u1, float w, float ylo, float yhi) {
  Vec3 a = BeyondPoint(side, u0, w, 0), b = BeyondPoint(side, u1, w, 0);
  Vec3 in = BeyondPoint(side, 0, -1, 0) - BeyondPoint(side, 0, 0, 0);
  return {a.x, a.z, b.x, b.z, ylo, yhi, in.x, in.z};
}
// The wall along w at u, from depth w0 to w1, its front toward +u or -u.
WallSeg AlongSide(Side side, float u, float w0, float w1, float ylo, float yhi, float towardU) {
  Vec3 a = BeyondPoint(side, u, w0, 0), b = BeyondPoint(side, u, w1, 0);
  Vec3 du = BeyondPoint(side, 1, 0, 0) - BeyondPoint(side, 0, 0, 0);
  return {a.x, a.z, b.x, b.z, ylo, yhi, du.x * towardU, du.z * towardU};
}

// Behind an open side, a box as deep as kBackdropDepth: the floors and the walls that reach the
// side run on into it, with its own ends, far wall and ceiling.
void Backdrop(Room& r, Side side, float low) {
  const float d = kBackdropDepth;
  const bool alongZ = side == PlusZ || side == MinusZ;  // the side runs along x
  const float edge = (side == PlusX || side == PlusZ) ? kEdge : -kEdge;
  for (const FloorRect& f : r.floors) {
    if (!f.visible) continue;
    const bool touches = alongZ ? (edge > 0 ? f.z1 : f.z0) == edge : (edge > 0 ? f.x1 : f.x0) == edge;
    if (touches)
      r.lookFloors.push_back(alongZ ? Beyond(side, f.x0, f.x1, 0, d, f.y) : Beyond(side, f.z0, f.z1, 0, d, f.y));
  }
  for (const WallSeg& w : r.walls) {
    const bool runsOut = alongZ ? (w.x0 == w.x1 && !OnEdge(w.x0) && (w.z0 == edge || w.z1 == edge))
                                : (w.z0 == w.z1 && !OnEdge(w.z0) && (w.x0 == edge || w.x1 == edge));
    if (!runsOut) continue;
    const float u = alongZ ? w.x0 : w.z0;
    const float towardU = alongZ ? w.nx : w.nz;
    r.lookWalls.push_back(AlongSide(side, u, 0, d, w.ylo, w.yhi, towardU));
  }
  r.lookWalls.push_back(AlongSide(side, -kEdge, 0, d, low, r.ceiling, 1));
  r.lookWalls.push_back(AlongSide(side, kEdge, 0, d, low, r.ceiling, -1));
  r.lookWalls.push_back(AcrossSide(side, -kEdge, kEdge, d, low, r.ceiling));
  r.lookPolys.push_back({{BeyondPoint(side, -kEdge, 0, r.ceiling), BeyondPoint(side, kEdge, 0, r.ceiling),
                          BeyondPoint(side, kEdge, d, r.ceiling), BeyondPoint(side, -kEdge, d, r.ceiling)},
                         {0, -1, 0}});
}

// The camera layer along a side with openings: closed before the walls, and behind each
// opening a tunnel a follow distance deep, so a camera entering with the player settles behind
// him as it would in the open.
void CameraTunnel(Room& r, Side side, float low) {
  const bool alongZ = side == PlusZ || side == MinusZ;
  const float edge = (side == PlusX || side == PlusZ) ? kEdge : -kEdge;
  const float top = r.ceiling + kCameraLift, m = kCameraInset;
  std::vector<std::pair<float, float>> covered;
  for (const WallSeg& w : r.walls) {
    const bool onEdge = alongZ ? (w.z0 == edge && w.z1 == edge) : (w.x0 == edge && w.x1 == edge);
    if (!onEdge || w.ylo > low + 2) continue;  // lintels leave the opening under them
    const float u0 = alongZ ? std::min(w.x0, w.x1) : std::min(w.z0, w.z1);
    const float u1 = alongZ ? std::max(w.x0, w.x1) : std::max(w.z0, w.z1);
    covered.push_back({u0, u1});
  }
  std::sort(covered.begin(), covered.end());
  float from = -kEdge;
  auto opening = [&](float g0, float g1) {
    if (g1 <= g0) return;
    const float a = g0 > -kEdge ? g0 + m : -kEdge + m, b = g1 < kEdge ? g1 - m : kEdge - m;
    // At a corner of the room too: the room's own side stops at its edge.
    r.cameraWalls.push_back(AlongSide(side, a, -m, kTunnelDepth, low, top, 1));
    r.cameraWalls.push_back(AlongSide(side, b, -m, kTunnelDepth, low, top, -1));
    r.cameraWalls.push_back(AcrossSide(side, a, b, kTunnelDepth, low, top));
  };
  for (auto [u0, u1] : covered) {
    opening(from, u0);
    from = std::max(from, u1);
    r.cameraWalls.push_back(AcrossSide(side, u0 > -kEdge ? u0 - m : u0, u1 < kEdge ? u1 + m : u1, -m, low, top));
  }
  opening(from, kEdge);
  for (const FloorRect& f : r.floors) {
    if (!f.visible) continue;
    const bool touches = alongZ ? (edge > 0 ? f.z1 : f.z0) == edge : (edge > 0 ? f.x1 : f.x0) == edge;
    if (touches)
      r.cameraFloors.push_back(alongZ ? Beyond(side, f.x0, f.x1, 0, kTunnelDepth, f.y + kCameraLift)
                                      : Beyond(side, f.z0, f.z1, 0, kTunnelDepth, f.y + kCameraLift));
  }
  for (const WallSeg& w : r.walls) {
    const bool runsOut = alongZ ? (w.x0 == w.x1 && !OnEdge(w.x0) && (w.z0 == edge || w.z1 == edge))
                                : (w.z0 == w.z1 && !OnEdge(w.z0) && (w.x0 == edge || w.x1 == edge));
    if (runsOut)
      CameraWall(r, AlongSide(side, alongZ ? w.x0 : w.z0, 0, kTunnelDepth, w.ylo, w.yhi, alongZ ? w.nx : w.nz));
  }
}

// The camera layer's floors and walls and the visible layer's closing faces, from the plan.
Room RoomFor(int room) {
  Room r = Plan(room);
  float low = r.ceiling;
  for (const FloorRect& f : r.floors) low = std::min(low, f.y - 1);
  for (const FloorRect& f : r.floors)
    if (f.visible) r.cameraFloors.push_back({f.x0, f.z0, f.x1, f.z1, f.y + kCameraLift});
  for (const FloorRect& h : r.holes) r.cameraFloors.push_back({h.x0, h.z0, h.x1, h.z1, h.y + kCameraLift});
  for (const Ramp& rp : r.ramps)
    if (!rp.inHole) DressRamp(r, rp);
  for (const WallSeg& w : r.walls) {
    const bool outer = (w.x0 == w.x1 && OnEdge(w.x0)) || (w.z0 == w.z1 && OnEdge(w.z0));
    if (!outer) CameraWall(r, w);
  }
  for (const WallSeg& w : r.bridgeSides) CameraWall(r, w);
  for (Side s : {PlusX, MinusX, PlusZ, MinusZ}) {
    if (r.backdrop[static_cast<size_t>(s)]) {
      Backdrop(r, s, low);
      CameraTunnel(r, s, low);
    } else {
      r.cameraWalls.push_back(AcrossSide(s, -kEdge, kEdge, -kCameraInset, low, r.ceiling + kCameraLift));
    }
  }
  return r;
}

// ---- layers ----------------------------------------------------------------------------------

void AddFloor(Mesh& m, const FloorRect& f, int mat) {
  m.Quad({f.x0, f.y, f.z0}, {f.x1, f.y, f.z0}, {f.x1, f.y, f.z1}, {f.x0, f.y, f.z1}, {0, 1, 0}, mat);
}

void AddRamp(Mesh& m, const Ramp& r, int mat) {
  m.Quad({r.x0, r.y0, r.z0}, {r.x1, r.y0, r.z0}, {r.x1, r.y1, r.z1}, {r.x0, r.y1, r.z1}, {0, 1, 0}, mat);
}

void AddWall(Mesh& m, const WallSeg& w, int mat) {
  m.Quad({w.x0, w.ylo, w.z0}, {w.x1, w.ylo, w.z1}, {w.x1, w.yhi, w.z1}, {w.x0, w.yhi, w.z0}, {w.nx, 0, w.nz}, mat);
}

// The visible room: floors in a two-colour checker of 5-unit tiles, slopes, walls and a ceiling.
Mesh VisibleLayer(const Room& r, const std::string& name) {
  Mesh m(name);
  int a = m.AddMaterial(r.floorA), b = m.AddMaterial(r.floorB), w = m.AddMaterial(r.wall);
  std::vector<FloorRect> floors = r.floors;
  floors.insert(floors.end(), r.lookFloors.begin(), r.lookFloors.end());
  for (const FloorRect& f : floors) {
    if (!f.visible) continue;
    for (float x = f.x0; x < f.x1 - 1e-3f; x += 5)
      for (float z = f.z0; z < f.z1 - 1e-3f; z += 5) {
        int tile = static_cast<int>(std::floor(x / 5) + std::floor(z / 5));
        AddFloor(m, {x, z, std::min(x + 5, f.x1), std::min(z + 5, f.z1), f.y}, (tile & 1) ? a : b);
      }
  }
  // Slopes in a floor colour, so that they read as ground beside the walls.
  for (const Ramp& rp : r.ramps) AddRamp(m, rp, a);
  for (const WallSeg& ws : r.walls) AddWall(m, ws, w);
  for (const Ramp& rp : r.lookRamps) AddRamp(m, rp, a);
  for (const WallSeg& ws : r.lookWalls) AddWall(m, ws, w);
  for (const Poly& p : r.lookPolys) {
    if (p.corners.size() == 3) m.Tri(p.corners[0], p.corners[1], p.corners[2], p.facing, w);
    else m.Quad(p.corners[0], p.corners[1], p.corners[2], p.corners[3], p.facing, w);
  }
  if (r.hasCeiling)
    m.Quad({-kEdge, r.ceiling, -kEdge}, {kEdge, r.ceiling, -kEdge}, {kEdge, r.ceiling, kEdge},
           {-kEdge, r.ceiling, kEdge}, {0, -1, 0}, w);
  return m;
}

Mesh CollisionLayer(const Room& r, const std::string& name) {
  Mesh m(name);
  int mat = m.AddMaterial(Colour(1, 1, 1));
  for (const FloorRect& f : r.floors) AddFloor(m, f, mat);
  for (const Ramp& rp : r.ramps) AddRamp(m, rp, mat);
  for (const WallSeg& w : r.walls) AddWall(m, w, mat);
  for (const Poly& p : r.groundPolys) m.Quad(p.corners[0], p.corners[1], p.corners[2], p.corners[3], p.facing, mat);
  return m;
}

Mesh CameraLayer(const Room& r, const std::string& name) {
  Mesh m(name);
  int mat = m.AddMaterial(Colour(1, 1, 1));
  for (const FloorRect& f : r.cameraFloors) AddFloor(m, f, mat);
  for (const WallSeg& w : r.cameraWalls) AddWall(m, w, mat);
  return m;
}

// The mini-map: the room's floors scaled by 0.015 about the world origin, height included.
Mesh MiniMapLayer(const Room& r, const std::string& name) {
  Mesh m(name);
  int a = m.AddMaterial(Colour(0.3f, 0.8f, 0.4f)), b = m.AddMaterial(Colour(0.2f, 0.5f, 0.8f));
  for (const FloorRect& f : r.floors)
    if (f.visible) AddFloor(m, f, a);
  for (const Ramp& rp : r.ramps) AddRamp(m, rp, b);
  return m.Scaled(0.015f);
}

// _m hangs under the player's shadow: a small light pool around the origin.
Mesh LightPoolLayer(const std::string& name) {
  Mesh m(name);
  int mat = m.AddMaterial(Material{0.35f, 0.33f, 0.25f, 1, 1});
  m.Quad({-0.8f, 0.03f, -0.8f}, {0.8f, 0.03f, -0.8f}, {0.8f, 0.03f, 0.8f}, {-0.8f, 0.03f, 0.8f}, {0, 1, 0}, mat);
  return m;
}

// _a: a faint patch of light in the middle of the room's main floor.
Mesh LightPatchLayer(const Room& r, const std::string& name) {
  Mesh m(name);
  int mat = m.AddMaterial(Material{0.3f, 0.3f, 0.35f, 1, 1});
  float y = r.floors.front().y + 0.02f;
  for (const FloorRect& f : r.floors)
    if (f.visible && f.x0 <= 0 && f.x1 >= 0 && f.z0 <= 0 && f.z1 >= 0) y = f.y + 0.02f;
  m.Quad({-3, y, -3}, {3, y, -3}, {3, y, 3}, {-3, y, 3}, {0, 1, 0}, mat);
  return m;
}

void WriteRoom(const std::string& root, int room, const std::string& base, bool layers) {
  Room r = RoomFor(room);
  std::string tag = base.substr(base.rfind('/') + 1);
  WriteOut(root, base, WriteMeshFile(VisibleLayer(r, "Map_" + tag)));
  if (!layers) return;
  WriteOut(root, base + "_v", WriteMeshFile(MiniMapLayer(r, "MiniMap_" + tag)));
  WriteOut(root, base + "_j", WriteMeshFile(CollisionLayer(r, "Ground_" + tag)));
  WriteOut(root, base + "_c", WriteMeshFile(CameraLayer(r, "Camera_" + tag)));
  WriteOut(root, base + "_m", WriteMeshFile(LightPoolLayer("Light_" + tag)));
  WriteOut(root, base + "_a", WriteMeshFile(LightPatchLayer(r, "Light2_" + tag)));
}

Mesh Compass() {
  // A north (+z) arrow for the mini-map frame, at the level of the -40 rooms' miniatures.
  Mesh m("Compass");
  int red = m.AddMaterial(Colour(1, 0.2f, 0.2f)), white = m.AddMaterial(Colour(1, 1, 1));
  const float y = -0.6f;
  m.Tri({0, y, 0.32f}, {-0.03f, y, 0.25f}, {0.03f, y, 0.25f}, {0, 1, 0}, red);
  m.Tri({0, y, 0.18f}, {-0.03f, y, 0.25f}, {0.03f, y, 0.25f}, {0, 1, 0}, white);
  return m;
}

}  // namespace

void MakeMapModels(const std::string& root) {
  for (int room = 1; room <= 47; ++room) WriteRoom(root, room, Format("obj/map/05/%02d", room), true);
  WriteRoom(root, 48, "obj/map/05/48", false);  // uses room 1's other layers
  WriteRoom(root, 49, "obj/map/p", true);
  WriteOut(root, "obj/map/compass", WriteMeshFile(Compass()));
}

}  // namespace mk
