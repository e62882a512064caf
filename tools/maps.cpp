// The castle rooms: for every room its visible layer, the mini-map miniature (_v), the actor
// and camera collision layers (_j, _c) and the two lightmap layers (_m, _a); the arena "obj/map/p*"
// and the mini-map compass.
//
// Collision rules the rooms keep: floors face up, walls face the walkable side and reach well
// above head and camera height, a side is open exactly where the grid leads to a real room, and
// a hole in a floor always has a floor below it (an actor over no floor at all would not fall).
#include <algorithm>
#include <cmath>

#include "common.h"
#include "lists.h"
#include "xfile.h"

namespace mk {
namespace {

constexpr float kEdge = 15.0f;  // rooms span -15..15 on x and z

struct FloorRect {
  float x0, z0, x1, z1, y;
  bool visible = true;  // catch floors under holes are collision only
};
// A slope across a rectangle, running along z: y0 at z0, y1 at z1.
struct Ramp {
  float x0, z0, x1, z1, y0, y1;
};
struct WallSeg {
  float x0, z0, x1, z1, ylo, yhi;
  float nx, nz;  // the walkable side
};

struct Room {
  std::vector<FloorRect> floors;
  std::vector<Ramp> ramps;
  std::vector<WallSeg> walls;
  float ceiling = 0;
  bool hasCeiling = true;
  Material floorA, floorB, wall;
};

// ---- room descriptions -----------------------------------------------------------------------

enum Side { PlusX, MinusX, PlusZ, MinusZ };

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
                     f.zLow < z1 ? floorY + rise : floorY});
}

// The upper part of a flight coming up through a hole in this room's floor, with a catch floor
// below the room's lower boundary so that walking into the hole falls to the room below.
void FlightIntoFloor(Room& r, const Flight& f, float floorY) {
  float lowRise = 4 - kFlightOverlap;  // height above the lower room's floor where this part starts
  float z0 = FlightZ(f, lowRise);
  float yStart = floorY - 8 + lowRise;
  r.ramps.push_back({f.x0, std::min(z0, f.zHigh), f.x1, std::max(z0, f.zHigh), z0 < f.zHigh ? yStart : floorY,
                     z0 < f.zHigh ? floorY : yStart});
  r.floors.push_back({f.x0, std::min(z0, f.zLow), f.x1, std::max(z0, f.zLow), floorY - 6, false});
}

// The floor of a shaft room with the hole of one flight cut out.
void FloorAround(Room& r, float y, float hx0, float hz0, float hx1, float hz1) {
  if (hz0 > hz1) std::swap(hz0, hz1);
  r.floors.push_back({-kEdge, -kEdge, kEdge, hz0, y});
  r.floors.push_back({-kEdge, hz1, kEdge, kEdge, y});
  r.floors.push_back({-kEdge, hz0, hx0, hz1, y});
  r.floors.push_back({hx1, hz0, kEdge, hz1, y});
}

Room ShaftRoom(int room) {
  const float floorY = -(room - 2) * 8.0f;
  Room r = BaseRoom(floorY, room);
  r.ceiling = floorY + 13;  // above the camera on the top of the flight up (floor + 4.6 + 3)
  const Flight& below = (room % 2 == 1) ? kFlightA : kFlightB;  // flight up from the room below
  const Flight& above = (room % 2 == 1) ? kFlightB : kFlightA;  // flight up to the room above
  FloorAround(r, floorY, below.x0, below.zLow, below.x1, below.zHigh);
  FlightIntoFloor(r, below, floorY);
  if (room > 3) FlightFromFloor(r, above, floorY);
  float ylo = floorY - 7, yhi = floorY + 13;
  SideWall(r, PlusX, ylo, yhi);
  SideWall(r, MinusX, ylo, yhi);
  SideWall(r, MinusZ, ylo, yhi);
  // Room 3 opens at +z onto the lower floor of room 2 (x -7..15 there).
  if (room == 3) SideWall(r, PlusZ, ylo, yhi, {{-6, 14}});
  else SideWall(r, PlusZ, ylo, yhi);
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
  // clang-format off
  if (room == 23) { px0 = -12; rx0 = -11.5f; rx1 = -8.5f; }
  if (room == 29) { px1 = 12; rx0 = 8.5f; rx1 = 11.5f; }
  if (room == 33) { rx0 = 9.5f; rx1 = 12.5f; }
  // clang-format on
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
  for (Side s : {PlusX, MinusX, PlusZ, MinusZ})
    if (!SideOpen(room, s)) SideWall(r, s, kPitY - 1, -28);
  return r;
}

Room RoomFor(int room) {
  if (room == 1 || room == 48) return Room1(room);
  if (room == 2) return Room2();
  if (room >= 3 && room <= 6) return ShaftRoom(room);
  if (room == 7) return Room7();
  if (room == 23 || room == 29 || room == 33) return PitRoom(room);
  if (room == 49) return PlainRoom(49, 0);
  return PlainRoom(room, -40);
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

// The visible room: floors in a two-colour checker of 5-unit tiles, walls and a ceiling.
Mesh VisibleLayer(const Room& r, const std::string& name) {
  Mesh m(name);
  int a = m.AddMaterial(r.floorA), b = m.AddMaterial(r.floorB), w = m.AddMaterial(r.wall);
  for (const FloorRect& f : r.floors) {
    if (!f.visible) continue;
    for (float x = f.x0; x < f.x1 - 1e-3f; x += 5)
      for (float z = f.z0; z < f.z1 - 1e-3f; z += 5) {
        int tile = static_cast<int>(std::floor(x / 5) + std::floor(z / 5));
        AddFloor(m, {x, z, std::min(x + 5, f.x1), std::min(z + 5, f.z1), f.y}, (tile & 1) ? a : b);
      }
  }
  for (const Ramp& rp : r.ramps) AddRamp(m, rp, w);
  for (const WallSeg& ws : r.walls) AddWall(m, ws, w);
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
  WriteOut(root, base + "_c", WriteMeshFile(CollisionLayer(r, "Camera_" + tag)));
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
