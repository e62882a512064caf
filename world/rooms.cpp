/*
 * Carries the player from room to room. UpdateRoomBoundsAndExits applies the gates, tests the
 * edges and lets Leave set the next cell and start the fade-out; EnterRoom then prepares the new
 * room. gCurrentCell is the place in kRoomGrid, and the room number is looked up from it. Leave
 * does not move the player: the position beyond the edge tells PlacePlayerAtEntry and
 * SetupRoomEntry which side was used, so nothing may reset it in between. Population, music and
 * door scenes follow, or an entry event in their place.
 */
#include "world/rooms.h"

#include "combat/actor.h"
#include "combat/effects.h"
#include "combat/enemies.h"
#include "combat/motions.h"
#include "engine/entry.h"
#include "engine/music.h"
#include "engine/scene_root.h"
#include "platform/rm_animation.h"
#include "platform/rm_frame.h"
#include "scenes/combo.h"
#include "scenes/door_scene.h"
#include "scenes/save_records.h"
#include "scenes/story_events.h"
#include "world/camera.h"
#include "world/face_sets.h"
#include "world/game_scene.h"
#include "world/map_layers.h"
#include "world/physics.h"
#include "world/population.h"
#include "world/room_items.h"

namespace {
constexpr uint8_t N = kNoRoom;
}  // namespace

// Cell = row * 7 + column, and +z leads to the row above: room 7 is cell 11 * 7 + 3 = 80, its +z
// side leads to cell 73, room 8, and its +x side to cell 81, room 10.
const std::array<uint8_t, kRoomGridCells> kRoomGrid = std::to_array<uint8_t>({
    49, N,  N,  47, N,  N,  N,   //
    N,  N,  N,  46, N,  N,  N,   //
    N,  N,  40, 41, 42, N,  N,   //
    N,  39, 38, 36, 43, 45, N,   //
    N,  N,  37, 35, 44, N,  N,   //
    N,  N,  N,  34, N,  N,  N,   //
    N,  N,  26, 27, 28, N,  N,   //
    25, 24, 23, 33, 29, 30, 31,  //
    N,  N,  22, 21, 32, N,  N,   //
    N,  N,  N,  20, N,  N,  N,   //
    N,  N,  19, 8,  9,  N,  N,   //
    N,  18, 17, 7,  10, 11, N,   //
    N,  N,  16, 13, 12, N,  N,   //
    N,  N,  N,  14, N,  N,  N,   //
    N,  N,  N,  15, N,  N,  N,   //
    1,  2,  3,  4,  5,  6,  N,   //
});
static_assert(kRoomGrid.size() == kRoomGridCells);

std::array<RoomRecord, kRoomRecordCount> gRoomRecords{};
int32_t gCurrentCell = 0;
int32_t gPreviousCell = 0;

namespace {

constexpr int kMaxLeaveCount = 5;
constexpr float kGateLine = 11.0f;  // gates and door scenes look at the last 4 units of a side
// Further out than kGateLine, so a player who has just come in already counts as standing at the
// gate: going from room 18 to 17 sets x to -13, and CheckEntryGates starts door 10 for character
// 0.
constexpr float kEntrySide = 13.0f;
constexpr int kEntryWalkSteps = 500;
constexpr int kCameraSettleSteps = 1000;

// Cells the special rules of rooms 1 to 7 use.
constexpr int kCellRoom1 = 105, kCellRoom2 = 106, kCellRoom3 = 107, kCellRoom6 = 110, kCellRoom7 = 80;

RoomRecord* RecordOf(int room) { return room >= 1 && room < kRoomRecordCount ? &gRoomRecords[room] : nullptr; }

bool InList(int room, std::initializer_list<int> rooms) {
  for (int r : rooms)
    if (r == room) return true;
  return false;
}

void PlaceBody(Actor& a) {
  if (a.bodyFrame) a.bodyFrame->SetPosition(gSceneRoot, a.position[0], a.position[1], a.position[2]);
}

void ClampToRoom(Actor& a) {
  for (int k : {0, 2}) {
    if (a.position[k] > kRoomEdge) a.position[k] = kRoomEdge;
    if (a.position[k] < -kRoomEdge) a.position[k] = -kRoomEdge;
  }
  PlaceBody(a);
}

// The count belongs to the room being left, so it must be raised before gCurrentCell changes; it
// stops at 5.
void Leave(int cell) {
  if (RoomRecord* r = RecordOf(CurrentRoom()); r && r->leaveCount < kMaxLeaveCount) ++r->leaveCount;
  gPreviousCell = gCurrentCell;
  gCurrentCell = cell;
  gGameSubState = kSubStateFadeOut;
}

// A plain side of rooms 7 and up leads on only into a real room of 7 or above, and an x side
// only along its own row; any other side is closed like a gate.
bool PlainSideOpen(int cell, int next, bool alongRow) {
  // The range test must come first: room 49 is cell 0, and -1 / 7 truncates to 0, so the row test
  // alone would accept cell -1. The row test stops room 31, cell 55 in row 7, from leading to cell
  // 56 in row 8.
  if (next < 0 || next >= kRoomGridCells) return false;
  if (alongRow && next / kRoomGridColumns != cell / kRoomGridColumns) return false;
  const int room = kRoomGrid[next];
  return room >= 7 && room <= 49;
}

bool AnyEnemyActive() {
  for (int s = 1; s < kActorCount; ++s)
    if (gActors[s].active) return true;
  return false;
}

struct FixedPlacement {
  int room;
  int leaveCountMax;  // the placement holds for leaveCount 0 up to this; -1 for any
  float position[3];
  float direction[3];
};
constexpr auto kFixedPlacements = std::to_array<FixedPlacement>({
    {1, 0, {0, 8, -5}, {0, 0, -1}},
    {15, 0, {0, -40, 8}, {0, 0, 1}},
    {25, 1, {8, -40, 0}, {1, 0, 0}},
    {31, 1, {-8, -40, 0}, {-1, 0, 0}},
    {34, 1, {0, -40, -8}, {0, 0, -1}},
    {46, 0, {0, -40, -9}, {0, 0, -1}},
    {47, 0, {0, -40, -8}, {0, 0, -1}},
    {49, -1, {0, 0, -5}, {0, 0, -1}},
});
static_assert(kFixedPlacements.size() == 8);

struct EntryEvent {
  int room, event;
};
constexpr auto kEntryEvents = std::to_array<EntryEvent>({{25, 1}, {31, 4}, {34, 7}, {46, 10}, {15, 12}, {47, 14}});
static_assert(kEntryEvents.size() == 6);

}  // namespace

int RoomOfCell(int cell) { return cell >= 0 && cell < kRoomGridCells ? kRoomGrid[cell] : kNoRoom; }
int CurrentRoom() { return RoomOfCell(gCurrentCell); }

// Every gate is listed from both of its rooms. A closed one pulls the player back to the edge, so
// the strip beyond kGateLine can be walked but not left.
void ApplyRoomGates() {
  Actor& p = gActors[0];
  const int room = CurrentRoom();
  const float x = p.position[0], z = p.position[2];
  const bool character0 = gSelectedCharacter == 0;
  bool closed = false;
  if ((room == 35 && z < -kGateLine) || (room == 34 && z > kGateLine))
    closed |= gRoomRecords[25].eventState == 0 && gRoomRecords[31].eventState == 0;
  if ((room == 14 && z < -kGateLine) || (room == 15 && z > kGateLine))
    closed |= gSelectedCharacter == 1 || (character0 && gDefeatedCount < 300);
  if ((InList(room, {11, 31, 45}) && x < -kGateLine) || (InList(room, {10, 30, 43}) && x > kGateLine))
    closed |= character0;
  if ((InList(room, {17, 24, 38}) && x < -kGateLine) || (InList(room, {18, 25, 39}) && x > kGateLine))
    closed |= gSelectedCharacter == 1;
  if (closed) ClampToRoom(p);
}

void UpdateRoomBoundsAndExits() {
  Actor& p = gActors[0];
  // Comes first, so that a player held by a gate is back on the edge and the strict comparisons
  // below find no exit.
  ApplyRoomGates();
  float& x = p.position[0];
  const float y = p.position[1];
  float& z = p.position[2];
  if (AnyEnemyActive()) {
    // One axis a tick.
    if (x > kRoomEdge) x = kRoomEdge;
    else if (x < -kRoomEdge) x = -kRoomEdge;
    else if (z > kRoomEdge) z = kRoomEdge;
    else if (z < -kRoomEdge) z = -kRoomEdge;
    PlaceBody(p);
    return;
  }
  // Nothing is clamped here: a player past the edge leaves on the first tick after the combo or
  // rise is over, if still outside.
  if (gComboRecordState > 0 || gComboPlayRequest > 0 || gRoomItemState[0] == 1 || gRoomItemState[1] == 1) return;

  const int cell = gCurrentCell;
  const int room = CurrentRoom();
  if (room < 7) {
    // MENDED: one leave a tick; as written room 2 south at -4 < y < 0 entered room 3 and left
    // it again at once.
    if ((cell == kCellRoom1 || cell == kCellRoom3) && z > kRoomEdge) {
      Leave(kCellRoom2);
      return;
    }
    if (cell == kCellRoom2 && z < -kRoomEdge) {
      Leave(y >= 0.0f ? kCellRoom1 : kCellRoom3);
      return;
    }
    if (room >= 3 && room <= 6) {
      // Levels are 8 apart and the borders meet: room 3 has level -8 and holds y from -12 to -4,
      // room 4 from -20 to -12. Room 6 ends at -36, the height above which room 7 leads back up.
      const float level = static_cast<float>(-(room - 2) * 8);
      if (y > level + 4.0f) Leave(cell - 1);
      else if (y < level - 4.0f) Leave(room == 6 ? kCellRoom7 : cell + 1);
    }
    return;
  }
  if (cell == kCellRoom7 && y > -36.0f) {
    Leave(kCellRoom6);
    return;
  }
  // First match only, x before z.
  int next;
  bool alongRow = false;
  if (x > kRoomEdge) next = cell + 1, alongRow = true;
  else if (x < -kRoomEdge) next = cell - 1, alongRow = true;
  else if (z > kRoomEdge) next = cell - kRoomGridColumns;
  else if (z < -kRoomEdge) next = cell + kRoomGridColumns;
  else return;
  // MENDED: a side with no room behind it (off the grid, a no-room cell, a wrap to the next
  // row, room 15's south into the shaft) is closed like a gate instead of leading nowhere.
  if (!PlainSideOpen(cell, next, alongRow)) {
    ClampToRoom(p);
    return;
  }
  Leave(next);
}

bool PlacePlayerAtEntry() {
  Actor& p = gActors[0];
  if (!p.bodyFrame) return false;
  const float x = p.position[0], z = p.position[2];
  float d[3] = {0, 0, 0};
  // The body walks along its own -z, so the direction set is the reverse of travel: leaving past
  // +x sets -1, and the steps below carry the player further out in +x.
  if (x > kRoomEdge) d[0] = -1;
  else if (x < -kRoomEdge) d[0] = 1;
  else if (z > kRoomEdge) d[2] = -1;
  else if (z < -kRoomEdge) d[2] = 1;
  if (d[0] != 0 || d[2] != 0) p.bodyFrame->SetOrientation(gSceneRoot, d[0], d[1], d[2], 0, 1, 0);
  const int room = CurrentRoom();
  for (int i = 0; i < kEntryWalkSteps; ++i) {
    // A fall through the shaft gets no walk, and room 7 counts as shaft until the player is down
    // at -41.
    if ((room >= 3 && room <= 6) || (room == 7 && p.position[1] > -41.0f)) break;
    // This walk runs before EnterRoom loads the new map. Unless a fixed placement applies,
    // SetupRoomEntry keeps y, so the height reached here is the one the player comes in with.
    p.bodyFrame->SetPosition(p.bodyFrame, 0, 0, -p.speed);
    for (int k = 0; k < 3; ++k) p.previousPosition[k] = p.position[k];
    plat::Vec3 v;
    if (p.bodyFrame->GetPosition(gSceneRoot, &v)) {
      p.position[0] = v.x;
      p.position[1] = v.y;
      p.position[2] = v.z;
    }
    UpdateActorPhysics(&p, &gActorFaceSet);
  }
  return true;
}

bool SetupRoomEntry() {
  Actor& p = gActors[0];
  float& x = p.position[0];
  float& z = p.position[2];
  // Leaving by one side means entering by the opposite one: x past the + edge becomes -13. Inside
  // the edges, as after a fall, x and z are kept.
  if (x > kRoomEdge) x = -kEntrySide;
  else if (x < -kRoomEdge) x = kEntrySide;
  else if (z > kRoomEdge) z = -kEntrySide;
  else if (z < -kRoomEdge) z = kEntrySide;
  const int room = CurrentRoom();
  const RoomRecord* record = RecordOf(room);
  for (const FixedPlacement& f : kFixedPlacements) {
    if (f.room != room || !record) continue;
    if (f.leaveCountMax >= 0 && record->leaveCount > f.leaveCountMax) continue;
    for (int k = 0; k < 3; ++k) p.position[k] = f.position[k];
    if (p.bodyFrame) p.bodyFrame->SetOrientation(gSceneRoot, f.direction[0], f.direction[1], f.direction[2], 0, 1, 0);
  }
  // KEPT: the air time and launch speed go on, so a fall across the shaft continues.
  p.baseHeight = p.position[1];
  p.groundPoint[1] = p.position[1];
  PlaceBody(p);
  // Makes the jump to the new place look like no movement to code that compares the two positions.
  for (int k = 0; k < 3; ++k) p.previousPosition[k] = p.position[k];

  if (gCameraFrame && p.bodyFrame) {
    // In the body's frame this is 1.5 up and 1.0 behind, since the player walks along -z; the
    // updates below then let the camera settle before play goes on.
    gCameraFrame->SetPosition(p.bodyFrame, 0.0f, 1.5f, 1.0f);
    plat::Vec3 c;
    if (gCameraFrame->GetPosition(gSceneRoot, &c)) {
      gCamera.position[0] = c.x;
      gCamera.position[1] = c.y;
      gCamera.position[2] = c.z;
    }
    for (int k = 0; k < 3; ++k) gCamera.previousPosition[k] = gCamera.position[k];
  }
  for (int i = 0; i < kCameraSettleSteps; ++i) UpdateCamera(&gCamera, &gCameraFaceSet);
  return true;
}

bool SelectAreaMusic() {
  if (gSceneId != kSceneGame) return true;
  // Music changes when an area border is crossed: from room 34 to 35 it switches, from 35 to 36
  // the tune goes on.
  const int r = CurrentRoom(), p = RoomOfCell(gPreviousCell);
  if ((r == 1 || r == 2) && p >= 3) PlayMusic(kMusicCastle, 60000);
  else if (r >= 3 && r <= 34 && (p <= 2 || p >= 35)) PlayMusic(kMusicHell, 60000);
  else if (r >= 35 && r <= 47 && p <= 34) PlayMusic(kMusicHellCastle, 60000);
  return true;
}

// Doors 10 and 11 go to the character for whom ApplyRoomGates leaves that side open. False means a
// door scene was started, and EnterRoom then leaves gMotionLoopCounter alone.
bool CheckEntryGates() {
  const Actor& p = gActors[0];
  const int room = CurrentRoom();
  const float x = p.position[0], y = p.position[1], z = p.position[2];
  int door = 0;
  if ((room == 2 && z < -kGateLine && y < 0.0f) || (room == 3 && z > kGateLine)) door = 13;
  else if ((room == 35 && z < -kGateLine) || (room == 34 && z > kGateLine)) door = 14;
  else if ((room == 14 && z < -kGateLine) || (room == 15 && z > kGateLine)) door = 12;
  else if (gSelectedCharacter == 0 &&
           ((InList(room, {17, 24, 38}) && x < -kGateLine) || (InList(room, {18, 25, 39}) && x > kGateLine)))
    door = 10;
  else if (gSelectedCharacter == 1 &&
           ((InList(room, {11, 31, 45}) && x < -kGateLine) || (InList(room, {10, 30, 43}) && x > kGateLine)))
    door = 11;
  if (door == 0) return true;
  StartDoorScene(door);
  return false;
}

bool EnterRoom() {
  PlacePlayerAtEntry();
  ResetRoomState();
  const int room = CurrentRoom();
  LoadRoomMap(room - 1);
  if (const RoomRecord* record = RecordOf(room); record && record->leaveCount == 0 && record->eventState == 0)
    for (const EntryEvent& e : kEntryEvents)
      if (e.room == room) {
        // The early return skips positioning, population, music and doors, so an event entry gets
        // none of them here.
        StartEvent(e.event);
        gMotionLoopCounter = 0;
        return true;
      }
  SetupRoomEntry();
  PopulateRoom();
  SelectAreaMusic();
  gCamera.followDistance = 6.0f;
  gCamera.minHeight = 3.0f;
  if (CheckEntryGates()) gMotionLoopCounter = 0;
  return true;
}

void ResetRoomState() {
  Actor& p = gActors[0];
  gComboPlayRequest = 0;
  p.frameTime = 1.0f;
  p.state = kStateIdle;
  if (p.animationSet) p.animationSet->SetTime(1.0f);
  gHoldX = 0;
  gHoldZ = 0;
  for (int32_t& c : p.commandQueue) c = 0;
  p.chargeRequest = 0;
  p.invulnerableTicks = 0;
  p.input[0] = 0;
  p.input[1] = 0;
  // Released before the 100 updates below, so those run with just the lasting slots 0 to 6 in
  // place.
  for (int s = 7; s < kEffectSlotCount; ++s) ReleaseEffectSlot(s);
  // The sword trails fade out over 100 effect ticks, then stand ready again. Before the
  // persistent effects exist (a new game reset ahead of the first load) there is none to fade.
  constexpr int kTrailSlots[] = {5, 6};
  for (int s : kTrailSlots)
    if (gEffectSlots[s].frame) gEffectSlots[s].state = 4;
  for (int i = 0; i < 100; ++i) UpdateEffects();
  for (int s : kTrailSlots)
    if (gEffectSlots[s].frame) gEffectSlots[s].state = 1;
  // Slot 0 is the player and stays.
  for (int s = 1; s < kActorCount; ++s) ReleaseEnemy(s);
}
