// The follow camera and the view over walks through the stand-in rooms with levels, a new
// player's first walk among them, and over the camera turned round where rooms are entered: on
// every tick of play the camera stays a view cut (1.0) above the visible floors under it (or
// under a drawn underside) and in front of every visible wall it could stand behind, the player
// on the ground stands on a visible floor, and the rendered frames show the clear colour on only
// a small share of their pixels. RZ_VIEWS_DUMP=DIR writes every judged frame with more than
// 1 % of it there, named by leg, tick and share.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "combat/actor.h"
#include "combat/enemies.h"
#include "engine/graphics.h"
#include "engine/map_frames.h"
#include "engine/graph_root.h"
#include "harness/game_run.h"
#include "harness/start_in_room.h"
#include "platform/rm_frame.h"
#include "platform/rm_mesh.h"
#include "platform/surface.h"
#include "world/game_scene.h"
#include "world/rooms.h"

using harness::Context;
using harness::Saved;

namespace {

// One walk: the player put down in a room, facing along (fx, 0, fz), then phases of keys held
// for a number of ticks, "U150 L36": U D L R the arrows, a and d the camera turns, "-" none.
struct Leg {
  int room;
  float x, y, z, fx, fz;
  const char* keys;
};

constexpr Leg kLegs[] = {
    {1, 0, 8, -5, 0, 1, "U380"},                             // down the slope to the +z wall
    {1, 0, 8, -5, 0, 1, "-20 a*"},                           // round where a new game starts
    {1, 0, 8, -5, 0, 1, "U150 L36 U150 a90 R72 U180 D180"},  // a new player's first walk
    {1, -11, 0, 13, 0, -1, "-20 d300"},                      // turning at the doorway from room 2
    {1, -11, 0, 13, 0, -1, "U400"},                          // up the slope from beside the doorway
    {1, 0, 8, -12, 0, -1, "D380"},                           // backing down the slope toward the camera
    {2, -11, 0, -13, 0, 1, "-20 a300"},                      // turning where room 1 leads in
    {2, 5, -8, -13, 0, 1, "-20 d300"},                       // turning where room 3 leads in
    {2, -11, 0, -13, 0, 1, "Ud101 D116 Ud47 D48"},           // backing into the corner by room 1's side
    {2, -11, 0, -12, 0, 1, "U380"},                          // along the west walk to the north band
    {2, 5, -8, 3, 0, 1, "D300"},                             // on the lower floor toward the camera and the open side
    {2, -3.5f, -8, -5, 0, 1, "U300"},                        // up the slope onto the north band
    {2, 3, -8, 5, -1, 0, "U200 L60 U200"},                   // into the slope's high side from the lower floor
    {2, 10, 0, 12, 0, -1, "Ua350"},                          // off the north band's ledge, turning
    {2, -11, 0, 0, 1, 0, "U280"},                            // off the west walk's ledge
    {3, 4, -8, 13, 0, -1, "-20 a*"},                         // round where room 2 leads in
    {3, -11, -8, 6, 0, -1, "U300"},                          // down the flight through the hole
    {3, 0, -8, -5, 0, 1, "U300"},                            // out by the open side
    {4, -11, -16, -13, 0, 1, "U260"},                        // up the flight toward the room above
    {4, -6, -16, 2, -1, 0, "U200"},                          // into the flight's side from the floor
    {5, 5, -24, 6, 1, 0, "Ud350"},                           // round by the flight and the hole
    {5, 0, -24, 0, 0, -1, "-20 d*"},                         // round in the middle
    {6, 11, -32, -3, 0, 1, "U300"},                          // down the stairs
    {7, 11, -40, 13, 0, -1, "U280"},                         // up the flight
    {33, 0, -40, 12, 0, -1, "U330"},                         // over the bridge, short of the doorway
    {33, 6, -40, 12, 0, -1, "U420"},                         // off the rim into the pit, to the far rim
    {33, -6, -48, 0, 1, 0, "U300"},                          // through the pit under the bridge
    {33, 11, -48, 6, 0, -1, "U250"},                         // up the pit's slope
    {33, 8, -48, -1, 1, 0, "U200"},                          // into the pit slope's side
    {23, -10, -48, 6, 0, -1, "U250"},                        // up the pit's slope
    {29, 0, -40, -12, 0, 1, "U400"},                         // into the pit across its width
    {8, 0, -40, 0, -1, 0, "Ua300"},                          // a plain room, toward a doorway
    {8, 0, -40, 0, 0, -1, "-20 d*"},                         // round in a plain room
};
constexpr int kLegCount = static_cast<int>(std::size(kLegs));

// The visible room's faces as triangles, sorted by their normals as the collision sets are.
struct Tri {
  plat::Vec3 a, b, c, n;
};
struct Faces {
  const plat::MeshBuilder* mesh = nullptr;
  std::vector<Tri> floors, undersides, walls;
};

void Load(Faces& f) {
  if (f.mesh == gMapMesh) return;
  f = {};
  f.mesh = gMapMesh;
  if (!gMapMesh) return;
  for (const plat::Face* face : gMapMesh->Faces()) {
    const auto& v = face->Vertices();
    plat::Vec3 n;
    if (v.size() < 3 || !face->GetNormal(&n) || plat::Dot(n, n) == 0.0f) continue;
    for (size_t i = 2; i < v.size(); ++i) {
      const Tri t{v[0].pos, v[i - 1].pos, v[i].pos, n};
      (n.y > 0.5f ? f.floors : n.y < -0.5f ? f.undersides : f.walls).push_back(t);
    }
  }
}

// Barycentric test in the plane the two axes pick.
bool Inside2D(float px, float py, float ax, float ay, float bx, float by, float cx, float cy) {
  const float d = (by - cy) * (ax - cx) + (cx - bx) * (ay - cy);
  if (d == 0.0f) return false;
  const float l1 = ((by - cy) * (px - cx) + (cx - bx) * (py - cy)) / d;
  const float l2 = ((cy - ay) * (px - cx) + (ax - cx) * (py - cy)) / d;
  const float e = 1e-4f;
  return l1 >= -e && l2 >= -e && 1.0f - l1 - l2 >= -e;
}

bool UnderXZ(const Tri& t, plat::Vec3 p) { return Inside2D(p.x, p.z, t.a.x, t.a.z, t.b.x, t.b.z, t.c.x, t.c.z); }
float HeightAt(const Tri& t, plat::Vec3 p) { return t.a.y - ((p.x - t.a.x) * t.n.x + (p.z - t.a.z) * t.n.z) / t.n.y; }

// Empty when the camera is in place, else what it lies behind.
std::string Misplaced(const Faces& f, plat::Vec3 cam) {
  char s[200];
  for (const Tri& fl : f.floors) {
    if (!UnderXZ(fl, cam)) continue;
    const float h = HeightAt(fl, cam);
    // The view is cut 1.0 before the camera: nearer a floor than that, it looks through it.
    if (cam.y >= h + 1.0f) continue;
    bool covered = false;
    for (const Tri& u : f.undersides)
      if (UnderXZ(u, cam) && HeightAt(u, cam) > cam.y + 1.0f && HeightAt(u, cam) < h) covered = true;
    if (covered) continue;
    std::snprintf(s, sizeof s, "less than 1.0 above the floor at %.2f", h);
    return s;
  }
  for (const Tri& w : f.walls) {
    const float dist = plat::Dot(cam - w.a, w.n);
    if (dist >= -0.01f || dist < -2.0f) continue;  // farther behind: beyond the solid the face closes
    const plat::Vec3 q = cam - w.n * dist;         // on the wall's plane
    // Project on the plane's two widest axes.
    const bool dropX = std::fabs(w.n.x) >= std::fabs(w.n.z);
    const bool in = dropX ? Inside2D(q.z, q.y, w.a.z, w.a.y, w.b.z, w.b.y, w.c.z, w.c.y)
                          : Inside2D(q.x, q.y, w.a.x, w.a.y, w.b.x, w.b.y, w.c.x, w.c.y);
    if (!in) continue;
    std::snprintf(s, sizeof s, "%.2f behind the wall through (%.2f %.2f %.2f) facing (%.2f %.2f %.2f)", -dist, w.a.x,
                  w.a.y, w.a.z, w.n.x, w.n.y, w.n.z);
    return s;
  }
  return "";
}

// Whether a player on the ground stands on a visible floor: off every one, he walks inside
// what the room shows as solid (under a slope, say).
bool OnAFloor(const Faces& f, plat::Vec3 feet) {
  for (const Tri& fl : f.floors)
    if (UnderXZ(fl, feet) && std::fabs(HeightAt(fl, feet) - feet.y) < 0.05f) return true;
  return false;
}

int VirtualKey(char k) {
  switch (k) {
    case 'U': return plat::kVkUp;
    case 'D': return plat::kVkDown;
    case 'L': return plat::kVkLeft;
    case 'R': return plat::kVkRight;
    case 'a': return 'A';
    case 'd': return 'D';
    default: return 0;
  }
}

// A leg's phases: the keys held and for how many ticks.
struct Phase {
  std::string keys;
  int ticks = 0;
  bool round = false;  // "a*": until the camera has gone once round the player
};
constexpr int kRoundLimit = 900;  // ticks
constexpr float kFullCircle = 6.2831853f;
std::vector<Phase> Phases(const char* text) {
  std::vector<Phase> out;
  for (const char* c = text; *c;) {
    while (*c == ' ') ++c;
    if (!*c) break;
    Phase p;
    while (*c && *c != ' ' && *c != '*' && (*c < '0' || *c > '9')) {
      if (*c != '-') p.keys += *c;
      ++c;
    }
    if (*c == '*') {
      p.round = true;
      p.ticks = kRoundLimit;
      ++c;
    }
    while (*c >= '0' && *c <= '9') p.ticks = p.ticks * 10 + (*c++ - '0');
    out.push_back(p);
  }
  return out;
}

// The walker's state, in the game process.
struct Walk {
  int leg = -1;
  bool walking = false;
  std::vector<Phase> phases;
  size_t phase = 0;
  uint64_t startSample = 0, phaseSample = 0, lastView = 0;
  int lastCell = -1;
  uint64_t checks = 0, views = 0;
  double worstShare = 0;
  float lastAngle = 0, swept = 0;  // the camera's turn round the player in a phase of turning only
  std::string misplaced, worstView, offStart, shortTurns, offFloor;
};
Walk gWalk;

std::string Where(const Leg& leg, uint64_t tick, plat::Vec3 cam) {
  const Actor& p = gActors[0];
  char s[260];
  std::snprintf(s, sizeof s,
                "leg room %d from (%.1f %.1f %.1f) keys %s, tick %llu in cell %d: player (%.2f %.2f %.2f), camera "
                "(%.2f %.2f %.2f)",
                leg.room, leg.x, leg.y, leg.z, leg.keys, static_cast<unsigned long long>(tick), gCurrentCell,
                p.position[0], p.position[1], p.position[2], cam.x, cam.y, cam.z);
  return s;
}

void ReleaseEnemies() {
  for (int slot = 1; slot < kActorCount; ++slot) ReleaseEnemy(slot);
}

void HoldPhase(Context& c, const Walk& w, bool down) {
  if (w.phase >= w.phases.size()) return;
  for (char k : w.phases[w.phase].keys) {
    if (down) c.Hold(VirtualKey(k));
    else c.Release(VirtualKey(k));
  }
}

void Step(Context& c) {
  static Faces faces;
  Walk& w = gWalk;
  if (w.leg >= kLegCount) return;
  if (w.walking) {
    while (w.phase < w.phases.size() && (c.sample - w.phaseSample >= static_cast<uint64_t>(w.phases[w.phase].ticks) ||
                                         (w.phases[w.phase].round && std::fabs(w.swept) >= kFullCircle))) {
      HoldPhase(c, w, false);
      if (w.phases[w.phase].round && std::fabs(w.swept) < kFullCircle) {
        char s[80];
        std::snprintf(s, sizeof s, "leg %d turned %.0f degrees; ", w.leg, w.swept * 180 / 3.14159f);
        w.shortTurns += s;
      }
      w.swept = 0;
      ++w.phase;
      w.phaseSample = c.sample;
      HoldPhase(c, w, true);
    }
  }
  if (w.leg < 0 || (w.walking && w.phase >= w.phases.size())) {
    if (++w.leg == kLegCount) {
      c.Save("checks", std::to_string(w.checks) + " " + std::to_string(w.views));
      c.Save("misplaced", w.misplaced);
      c.Save("off start", w.offStart);
      c.Save("short turns", w.shortTurns);
      c.Save("off floor", w.offFloor);
      char share[40];
      std::snprintf(share, sizeof share, "%.4f", w.worstShare);
      c.Save("worst share", share);
      c.Save("worst view", w.worstView);
      c.KeyDown(plat::kVkEscape);
      return;
    }
    const Leg& leg = kLegs[w.leg];
    w.walking = false;
    if (!harness::StartInRoom(0, harness::CellOf(leg.room), {leg.x, leg.y, leg.z}, {-leg.fx, 0, -leg.fz})) {
      w.misplaced = "could not start in room " + std::to_string(leg.room);
      w.leg = kLegCount - 1;
      return;
    }
    if (leg.room == 1) {
      // A first visit puts the player where a new game starts; as a room left before, the
      // entry keeps him where the leg starts.
      gRoomRecords[1].leaveCount = 1;
      Actor& p = gActors[0];
      p.position[0] = p.previousPosition[0] = leg.x;
      p.position[1] = p.previousPosition[1] = leg.y;
      p.position[2] = p.previousPosition[2] = leg.z;
      p.bodyFrame->SetOrientation(gSceneRoot, -leg.fx, 0, -leg.fz, 0, 1, 0);
      SetupRoomEntry();
    }
    ReleaseEnemies();
    w.lastCell = gCurrentCell;
    return;
  }
  const Leg& leg = kLegs[w.leg];
  if (gCurrentCell != w.lastCell) {
    ReleaseEnemies();
    w.lastCell = gCurrentCell;
  }
  if (gGameSubState != kSubStatePlay) return;
  if (!w.walking) {
    w.walking = true;
    w.phases = Phases(leg.keys);
    w.phase = 0;
    w.startSample = w.phaseSample = w.lastView = c.sample;
    HoldPhase(c, w, true);
    const Actor& p = gActors[0];
    if (std::fabs(p.position[0] - leg.x) > 0.5f || std::fabs(p.position[2] - leg.z) > 0.5f)
      w.offStart += "room " + std::to_string(leg.room) + " leg starts at " + std::to_string(p.position[0]) + " " +
                    std::to_string(p.position[2]) + "; ";
  }
  plat::Vec3 cam;
  if (!gCameraFrame || !gCameraFrame->GetPosition(gSceneRoot, &cam)) return;
  Load(faces);
  ++w.checks;
  {
    const Actor& p = gActors[0];
    const float angle = std::atan2(cam.z - p.position[2], cam.x - p.position[0]);
    float turn = angle - w.lastAngle;
    if (turn > kFullCircle / 2) turn -= kFullCircle;
    if (turn < -kFullCircle / 2) turn += kFullCircle;
    if (c.sample != w.phaseSample) w.swept += turn;
    w.lastAngle = angle;
  }
  if (w.misplaced.empty()) {
    const std::string m = Misplaced(faces, cam);
    if (!m.empty()) w.misplaced = Where(leg, c.sample - w.startSample, cam) + ": " + m;
  }
  if (w.offFloor.empty()) {
    const Actor& p = gActors[0];
    if (p.airTime == 0.0f && !OnAFloor(faces, {p.position[0], p.position[1], p.position[2]}))
      w.offFloor = Where(leg, c.sample - w.startSample, cam);
  }
  if (c.sample - w.lastView >= 8 && gBackBuffer) {
    w.lastView = c.sample;
    ++w.views;
    const int n = gBackBuffer->Width() * gBackBuffer->Height();
    const uint16_t* px = gBackBuffer->Pixels16();
    const uint16_t clear = static_cast<uint16_t>(gClearBltFx.fillColor);
    int bare = 0;
    for (int i = 0; i < n; ++i) bare += px[i] == clear;
    const double share = static_cast<double>(bare) / n;
    if (const char* dump = std::getenv("RZ_VIEWS_DUMP"); dump && share > 0.01) {
      harness::BackBufferImage img;
      if (c.SaveBackBuffer("dump") && harness::DecodeBackBuffer(c.saved["dump"], img)) {
        char name[300];
        std::snprintf(name, sizeof name, "%s/leg%02d-t%04llu-%03d.bmp", dump, w.leg,
                      static_cast<unsigned long long>(c.sample - w.startSample), static_cast<int>(share * 100));
        harness::WriteFile(name, harness::Bmp24(img));
        std::fprintf(stderr, "%s %s\n", name, Where(leg, c.sample - w.startSample, cam).c_str());
      }
      c.saved.erase("dump");
    }
    if (share > w.worstShare) {
      w.worstShare = share;
      w.worstView = Where(leg, c.sample - w.startSample, cam);
      c.SaveBackBuffer("worst frame");
    }
  }
}

TEST(RoomViewsRun, TheCameraStaysAboveTheFloorsAndInsideTheWallsAndTheViewsAreClosed) {
  harness::RunSpec spec;
  spec.dir = harness::StandInCopy("room-views");
  ASSERT_FALSE(spec.dir.empty());
  // The smallest screen: the views are judged by shares, and it renders fastest.
  harness::WriteFile(spec.dir + "/dat/opt.dat",
                     "[option]\ndifficulty=0\nscreen=0\nshadowtype=0\ntexturetype=0\nlightmap=0\nsound=1\n");
  spec.atFrame.insert({3, [](Context& c) { Step(c); }});
  spec.everyFrame = [](Context& c) {
    if (c.frame > 3) Step(c);
  };
  const auto r = harness::RunGame(spec);
  ASSERT_EQ(r.signal, 0);
  EXPECT_FALSE(r.timedOut);
  EXPECT_EQ(r.exitCode, 0);
  const std::string checks = Saved(r, "checks");
  unsigned long long ticks = 0, views = 0;
  ASSERT_EQ(std::sscanf(checks.c_str(), "%llu %llu", &ticks, &views), 2) << checks;
  EXPECT_GT(views, 200u) << "frames judged";
  EXPECT_EQ(Saved(r, "off start"), "") << "walks that began elsewhere";
  EXPECT_EQ(Saved(r, "short turns"), "") << "turns short of a full circle";
  EXPECT_EQ(Saved(r, "misplaced"), "") << "first misplaced camera";
  EXPECT_EQ(Saved(r, "off floor"), "") << "first step off every visible floor";
  const double worst = std::stod(Saved(r, "worst share"));
  EXPECT_LT(worst, 0.05) << "clear colour at " << Saved(r, "worst view") << "; frame in room-views-worst/frame.bmp";
  harness::BackBufferImage frame;
  if (harness::DecodeBackBuffer(Saved(r, "worst frame"), frame))
    harness::WriteFile(harness::ScratchDir("room-views-worst") + "/frame.bmp", harness::Bmp24(frame));
}

}  // namespace
