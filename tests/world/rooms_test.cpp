#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "combat/actor.h"
#include "combat/effects.h"
#include "combat/enemies.h"
#include "engine/entry.h"
#include "engine/map_frames.h"
#include "engine/scene_release.h"
#include "engine/scene_root.h"
#include "harness/game_run.h"
#include "platform/rm_frame.h"
#include "platform/rm_mesh.h"
#include "scenes/combo.h"
#include "scenes/cut_scene.h"
#include "scenes/save_records.h"
#include "world/camera.h"
#include "world/face_sets.h"
#include "world/game_scene.h"
#include "world/map_layers.h"
#include "world/population.h"
#include "world/room_items.h"
#include "world/rooms.h"
#include "tests/harness/start_in_room.h"

using harness::CellOf;

namespace {

// Works on bare globals: no map is loaded and the body frame has no parent, which is why the
// frame's position is later read with a null reference.
class Navigation : public ::testing::Test {
 protected:
  void SetUp() override {
    // This wipes the bodyFrame pointer too, so a frame from an earlier SetUp has to be released
    // before SetUp runs again.
    gActors = {};
    gActors[0].active = 1;
    gActors[0].bodyFrame = plat::Frame::Create(nullptr);
    gRoomRecords = {};
    gGameSubState = kSubStatePlay;
    gSelectedCharacter = 0;
    gDefeatedCount = 0;
    gComboRecordState = gComboPlayRequest = 0;
    gRoomItemState = {};
  }
  void TearDown() override { ReleaseAndClear(gActors[0].bodyFrame); }
  void Put(int room, float x, float y, float z) {
    // Both cells start out equal, as for a player who has not crossed a border. A failed ASSERT
    // returns from Put alone; the calling test goes on.
    gCurrentCell = gPreviousCell = CellOf(room);
    ASSERT_GE(gCurrentCell, 0) << room;
    float* p = gActors[0].position;
    p[0] = x, p[1] = y, p[2] = z;
  }
  float X() const { return gActors[0].position[0]; }
  float Z() const { return gActors[0].position[2]; }
};

TEST_F(Navigation, ExitsGatesAndLocks) {
  struct Case {
    const char* what;
    int room;
    float x, y, z;
    // enemies goes into the active flag of actor slot 2. blocker selects one condition: 1 sets
    // gComboPlayRequest, 2 gComboRecordState, 3 gRoomItemState[1], 0 none. character, defeats and
    // event25 are what the gates look at.
    int enemies, blocker, character, defeats, event25;
    int wantRoom;        // 0: stays
    // Read only when wantRoom is 0; in a row that expects an exit these two values are not
    // compared.
    float wantX, wantZ;  // where a player who stays stands
  } cases[] = {
      {"room 2 south at y 0", 2, 0, 0, -15.1f, 0, 0, 0, 0, 0, 1, 0, 0},
      {"room 2 south at y -1", 2, 0, -1, -15.1f, 0, 0, 0, 0, 0, 3, 0, 0},
      {"room 2 south at y -8", 2, 0, -8, -15.1f, 0, 0, 0, 0, 0, 3, 0, 0},
      {"room 1 north", 1, 0, 0, 15.1f, 0, 0, 0, 0, 0, 2, 0, 0},
      {"room 3 north", 3, 0, -8, 15.1f, 0, 0, 0, 0, 0, 2, 0, 0},
      {"room 1 has no side exits", 1, 15.5f, 8, 0, 0, 0, 0, 0, 0, 0, 15.5f, 0},
      {"room 4 at -11.9", 4, 0, -11.9f, 0, 0, 0, 0, 0, 0, 3, 0, 0},
      {"room 4 at -20.1", 4, 0, -20.1f, 0, 0, 0, 0, 0, 0, 5, 0, 0},
      {"room 4 at -12", 4, 0, -12, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {"room 6 below -36", 6, 11, -36.1f, 5, 0, 0, 0, 0, 0, 7, 11, 5},
      {"room 7 above -36", 7, 11, -35.9f, 5, 0, 0, 0, 0, 0, 6, 0, 0},
      {"room 7 at -36 stays", 7, 11, -36, 5, 0, 0, 0, 0, 0, 0, 11, 5},
      {"exactly 15 stays", 8, 15, -40, -15, 0, 0, 0, 0, 0, 0, 15, -15},
      {"room 8 east", 8, 15.01f, -40, 0, 0, 0, 0, 0, 0, 9, 0, 0},
      {"room 8 west", 8, -15.01f, -40, 0, 0, 0, 0, 0, 0, 19, 0, 0},
      {"room 8 north", 8, 0, -40, 15.01f, 0, 0, 0, 0, 0, 20, 0, 0},
      {"room 8 south", 8, 0, -40, -15.01f, 0, 0, 0, 0, 0, 7, 0, 0},
      {"x before z", 8, 15.5f, -40, 15.5f, 0, 0, 0, 0, 0, 9, 0, 0},
      {"gate 2 for character 0 at 299", 14, 0, -40, -15.5f, 0, 0, 0, 299, 0, 0, 0, -15},
      {"gate 2 for character 0 at 300", 14, 0, -40, -15.5f, 0, 0, 0, 300, 0, 15, 0, 0},
      {"gate 2 for character 1", 15, 0, -40, 15.5f, 0, 0, 1, 300, 0, 0, 0, 15},
      {"gate 3 for character 0", 11, -15.5f, -40, 0, 0, 0, 0, 0, 0, 0, -15, 0},
      {"gate 3 for character 1", 11, -15.5f, -40, 0, 0, 0, 1, 0, 0, 10, 0, 0},
      {"gate 4 for character 1", 17, -15.5f, -40, 0, 0, 0, 1, 0, 0, 0, -15, 0},
      {"gate 4 for character 0", 17, -15.5f, -40, 0, 0, 0, 0, 0, 0, 18, 0, 0},
      {"gate 1 before the story", 34, 0, -40, 15.5f, 0, 0, 0, 0, 0, 0, 0, 15},
      {"gate 1 after room 25's story", 34, 0, -40, 15.5f, 0, 0, 0, 0, 1, 35, 0, 0},
      {"a gate clamps both axes", 10, 15.5f, -40, 15.5f, 0, 0, 0, 0, 0, 0, 15, 15},
      {"the lock holds x first", 8, 15.5f, -40, 15.5f, 1, 0, 0, 0, 0, 0, 15, 15.5f},
      {"the lock holds z next", 8, 15, -40, 15.5f, 1, 0, 0, 0, 0, 0, 15, 15},
      {"a playing combo keeps the player in", 8, 16, -40, 0, 0, 1, 0, 0, 0, 0, 16, 0},
      {"the recorder keeps the player in", 8, 16, -40, 0, 0, 2, 0, 0, 0, 0, 16, 0},
      {"a rising item keeps the player in", 8, 16, -40, 0, 0, 3, 0, 0, 0, 0, 16, 0},
      {"room 47 north is off the grid", 47, 0, -40, 15.5f, 0, 0, 0, 0, 0, 0, 0, 15},
      {"room 49 west is off the grid", 49, -15.5f, 0, 0, 0, 0, 0, 0, 0, 0, -15, 0},
      {"room 49 north is off the grid", 49, 0, 0, 15.5f, 0, 0, 0, 0, 0, 0, 0, 15},
      {"room 15 south leads into no room of its level", 15, 0, -40, -15.5f, 0, 0, 0, 0, 0, 0, 0, -15},
      {"room 9 east is a no-room cell", 9, 15.5f, -40, 0, 0, 0, 0, 0, 0, 0, 15, 0},
  };
  // One bounds update per row. The limit is 15 and must be exceeded: 15.01 leaves room 8, exactly
  // 15 stays. With an enemy active, one call pulls back one axis: from (15.5, 15.5) the player
  // ends at (15, 15.5), and the following row starts at x 15 and gets z back to 15. A closed gate
  // pulls back both axes in one call, while the three blockers cancel the exit and leave x at 16.
  for (const Case& c : cases) {
    Put(c.room, c.x, c.y, c.z);
    gActors[2].active = c.enemies;
    gComboPlayRequest = c.blocker == 1;
    gComboRecordState = c.blocker == 2;
    gRoomItemState[1] = c.blocker == 3;
    gSelectedCharacter = c.character;
    gDefeatedCount = c.defeats;
    gRoomRecords[25].eventState = c.event25;
    // Taken before the call because a crossing overwrites gCurrentCell; the old value must then be
    // found in gPreviousCell.
    const int from = gCurrentCell;
    UpdateRoomBoundsAndExits();
    if (c.wantRoom) {
      EXPECT_EQ(RoomOfCell(gCurrentCell), c.wantRoom) << c.what;
      EXPECT_EQ(gPreviousCell, from) << c.what;
      EXPECT_EQ(gGameSubState, kSubStateFadeOut) << c.what;
      EXPECT_EQ(gRoomRecords[c.room].leaveCount, 1) << c.what;
      // The visit is booked on the room being left, so a count that landed on the entered room's
      // record would show up here.
      for (int r = 1; r < kRoomRecordCount; ++r)
        if (r != c.room) {
          EXPECT_EQ(gRoomRecords[r].leaveCount, 0) << c.what << ": room " << r;
        }
    } else {
      EXPECT_EQ(gCurrentCell, from) << c.what;
      EXPECT_EQ(gGameSubState, kSubStatePlay) << c.what;
      EXPECT_EQ(X(), c.wantX) << c.what;
      EXPECT_EQ(Z(), c.wantZ) << c.what;
      plat::Vec3 body;
      gActors[0].bodyFrame->GetPosition(nullptr, &body);
      // A player who is pulled back must have the body frame moved along. Put writes only the
      // actor's position and not the frame, so the two are comparable only in rows where the
      // update is expected to change the position.
      if (c.wantX != c.x || c.wantZ != c.z) {
        EXPECT_EQ(body.x, c.wantX) << c.what << ": the body is held too";
      }
    }
    gActors[2].active = 0;
    // Gives the next row clean records and a new body frame. TearDown has to come first, since
    // SetUp clears gActors and with it the pointer to the old frame. The frame made by the last
    // SetUp is released by the fixture's regular TearDown.
    TearDown();
    SetUp();
  }
}

// Ten crossings from room 8 to room 9 without a fixture reset, so the count builds up and must
// stay at 5 from the fifth on. The sub-state is not put back to play either, so the exit has to
// work again during the fade-out.
TEST_F(Navigation, TheLeaveCountStopsAtFive) {
  for (int i = 0; i < 10; ++i) {
    Put(8, 16, -40, 0);
    UpdateRoomBoundsAndExits();
    ASSERT_EQ(RoomOfCell(gCurrentCell), 9);
  }
  EXPECT_EQ(gRoomRecords[8].leaveCount, 5);
}

// A room listed twice would make the lookup from room to cell ambiguous. Room 48 has no cell, so
// Put cannot place a player there.
TEST(RoomGrid, HoldsEveryRoomButTheIntroRoomOnce) {
  for (int room = 1; room <= 49; ++room) {
    int cells = 0;
    for (uint8_t r : kRoomGrid) cells += r == room;
    EXPECT_EQ(cells, room == 48 ? 0 : 1) << room;
  }
  EXPECT_EQ(RoomOfCell(0), 49);
  EXPECT_EQ(RoomOfCell(73), 8);
  EXPECT_EQ(RoomOfCell(105), 1);
  // Cell numbers just outside the grid, -1 and 112, must answer kNoRoom.
  EXPECT_EQ(RoomOfCell(-1), kNoRoom);
  EXPECT_EQ(RoomOfCell(112), kNoRoom);
}

// Room entry over the stand-in rooms, with the scene frames made in the test process.
class RoomEntry : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string data = harness::StandInData();
    ASSERT_FALSE(data.empty());
    // The old directory is saved before the change so that TearDown can go back to it. If an
    // ASSERT fails here, gtest skips the test body but still runs TearDown.
    ASSERT_TRUE(getcwd(old_, sizeof old_));
    ASSERT_EQ(chdir(data.c_str()), 0);
    gSceneRoot = plat::Frame::Create(nullptr);
    // The world and camera frames hang under the root, and the player's body and the map frames
    // under the world, so the parents are created first.
    gWorldFrame = plat::Frame::Create(gSceneRoot);
    gCameraFrame = plat::Frame::Create(gSceneRoot);
    ASSERT_TRUE(CreateMapFrames());
    gActors = {};
    Actor& p = gActors[0];
    p.active = 1;
    p.speed = 0.06f;
    p.radius = 0.4f;
    p.gravity = 2.5f;
    p.bodyFrame = plat::Frame::Create(gWorldFrame);
    gRoomRecords = {};
    // A completed room entry leaves 6 here, so a value still at 8 tells a test that the room
    // set-up did not run.
    gCamera.followDistance = 8.0f;
    gSelectedCharacter = 0;
  }
  void TearDown() override {
    EndEvent();  // takes down a story or door scene an entry started
    for (int slot = 1; slot < kActorCount; ++slot) ReleaseEnemy(slot);  // the room's enemies
    ReleaseSceneFrame(gCameraTarget, gSceneRoot);
    FreeFaceSet(&gActorFaceSet);
    FreeFaceSet(&gCameraFaceSet);
    for (plat::MeshBuilder** m : {&gMapMesh, &gMiniMapMesh, &gActorCollisionMesh, &gCameraCollisionMesh})
      ReleaseAndClear(*m);
    // Frames go from the leaves up. Each call names the parent the frame hangs under, so
    // gWorldFrame and gSceneRoot have to outlast their children.
    ReleaseSceneFrame(gMapFrame, gWorldFrame);
    ReleaseSceneFrame(gMiniMapFrame, gWorldFrame);
    ReleaseSceneFrame(gActors[0].bodyFrame, gWorldFrame);
    for (int slot = 0; slot < kEffectSlotCount; ++slot) ReleaseEffectSlot(slot);  // auras and event effects
    ReleaseSceneFrame(gCameraFrame, gSceneRoot);
    ReleaseSceneFrame(gWorldFrame, gSceneRoot);
    ReleaseSceneFrame(gSceneRoot, nullptr);
    // A frame or mesh left over by a test fails it here, even when its own checks passed.
    EXPECT_EQ(plat::LiveObjectCount(), 0);
    (void)!chdir(old_);
  }
  // Loads the room the player is in, then puts the player at p having walked into cell.
  void CrossInto(int fromRoom, int toRoom, float x, float y, float z) {
    // LoadRoomMap counts from zero, so leaving room 8 loads map 7. Only then do the cells move on,
    // with the old room in gPreviousCell, from which EnterRoom can tell the side that was crossed.
    gCurrentCell = CellOf(fromRoom);
    ASSERT_TRUE(LoadRoomMap(fromRoom - 1));
    gPreviousCell = gCurrentCell;
    gCurrentCell = CellOf(toRoom);
    Actor& p = gActors[0];
    p.position[0] = x, p.position[1] = y, p.position[2] = z;
    // Base height and ground point match y, as for a player standing on the floor, and the frame
    // is moved to agree with the position.
    p.baseHeight = p.groundPoint[1] = y;
    p.bodyFrame->SetPosition(gSceneRoot, x, y, z);
  }
  plat::Vec3 Facing() const {
    plat::Vec3 dir, up;
    gActors[0].bodyFrame->GetOrientation(gSceneRoot, &dir, &up);
    return dir * -1.0f;  // the models face their own -z
  }
  char old_[4096] = {};
};

// Leaving room 8 eastwards at x 15.2 must put the player at x -13, just inside the west side of
// room 9, looking along +x. Height and z are carried over.
TEST_F(RoomEntry, EntersAtTheSideCrossedFacingOnWithTheHeightKept) {
  CrossInto(8, 9, 15.2f, -40, 2);
  EXPECT_TRUE(EnterRoom());
  const Actor& p = gActors[0];
  EXPECT_EQ(p.position[0], -13.0f);
  EXPECT_NEAR(p.position[1], -40.0f, 1e-4);
  EXPECT_FLOAT_EQ(p.position[2], 2.0f);
  EXPECT_NEAR(Facing().x, 1.0f, 1e-6);
  EXPECT_EQ(p.baseHeight, p.position[1]);
  // The previous position jumps along, so the move from 15.2 to -13 does not count as a step taken
  // in the new room.
  EXPECT_EQ(p.previousPosition[0], -13.0f);
  plat::Vec3 body;
  p.bodyFrame->GetPosition(gSceneRoot, &body);
  EXPECT_EQ(body.x, -13.0f);
  EXPECT_EQ(gActorCollisionMesh->GetName(), "Ground_09");
  EXPECT_EQ(gCamera.followDistance, 6.0f);
  EXPECT_EQ(gCamera.minHeight, 3.0f);
  plat::Vec3 camera;
  gCameraFrame->GetPosition(p.bodyFrame, &camera);
  EXPECT_NEAR(camera.y, 1.5f, 1e-5) << "the camera starts at the player's back";
  EXPECT_EQ(p.state, kStateIdle);
  EXPECT_EQ(p.frameTime, 1.0f);
}

TEST_F(RoomEntry, AFirstVisitStartsTheRoomsStoryInsteadOfPlacingThePlayer) {
  CrossInto(24, 25, -15.2f, -40, 0);
  gSceneId = kSceneGame;
  // The fixture cleared room 25's eventState, so this entry starts cut scene 1 and stops before
  // placing the player. The two checks after it show that neither the position nor the camera
  // distance was set.
  EnterRoom();
  EXPECT_EQ(gSceneId, kSceneEvent);
  EXPECT_EQ(gCutSceneId, 1);
  EXPECT_NE(gActors[0].position[0], 8.0f) << "the story runs before the room is set up";
  EXPECT_EQ(gCamera.followDistance, 8.0f);
  EndEvent();

  gRoomRecords[25].eventState = 1;  // the story ended and enters the room again
  // The cells still describe the crossing from 24 to 25; only eventState differs, and now the
  // player is placed.
  EnterRoom();
  EXPECT_EQ(gActors[0].position[0], 8.0f);
  EXPECT_EQ(gActors[0].position[1], -40.0f);
  EXPECT_EQ(gActors[0].position[2], 0.0f);
  EXPECT_NEAR(Facing().x, -1.0f, 1e-6) << "direction (1, 0, 0)";
  EXPECT_EQ(gCamera.followDistance, 6.0f);
}

// Rooms 6 and 7 meet at height -36 instead of at a side, so no coordinate is replaced and the air
// time runs on.
TEST_F(RoomEntry, TheShaftIsEnteredWhereThePlayerFellThrough) {
  CrossInto(6, 7, 11, -36.1f, 6.5f);
  Actor& p = gActors[0];
  p.airTime = 0.5f;
  EnterRoom();
  EXPECT_EQ(p.position[0], 11.0f);
  EXPECT_EQ(p.position[1], -36.1f);
  EXPECT_EQ(p.position[2], 6.5f);
  EXPECT_EQ(p.airTime, 0.5f) << "a fall goes on";
}

TEST_F(RoomEntry, DoorScenesPlayAtTheirPassages) {
  struct Case {
    int room;
    float x, y, z;
    int character;
    int door;  // 0: none
    // clang-format off
  } cases[] = {
      {2, 0, -1, -12, 0, 13},  {2, 0, 1, -12, 0, 0},    {3, 0, -8, 12, 0, 13},   {35, 0, -40, -12, 0, 14},
      {34, 0, -40, 12, 0, 14}, {15, 0, -40, 12, 0, 12}, {17, -12, -40, 0, 0, 10}, {17, -12, -40, 0, 1, 0},
      {43, 12, -40, 0, 1, 11}, {43, 12, -40, 0, 0, 0},  {8, 0, -40, 0, 0, 0},
  };
  // clang-format on
  for (const Case& c : cases) {
    // No map is loaded here: the gate check gets by with the room, the position and the character.
    // Doors 13 and 14 each appear in two rooms because a passage has a door scene from both ends,
    // and doors 10 and 11 play for one character only.
    gCurrentCell = CellOf(c.room);
    gSelectedCharacter = c.character;
    gSceneId = kSceneGame;
    gCutSceneId = 0;
    gActors[0].position[0] = c.x, gActors[0].position[1] = c.y, gActors[0].position[2] = c.z;
    // True means that entry may go on; false means that a door scene has taken over.
    EXPECT_EQ(CheckEntryGates(), c.door == 0) << "room " << c.room << " character " << c.character;
    EXPECT_EQ(gSceneId, c.door ? kSceneDoor : kSceneGame) << "room " << c.room << " character " << c.character;
    if (c.door) {
      EXPECT_EQ(gCutSceneId, c.door) << "room " << c.room;
    }
    // Takes the started scene down before the next row, and is also called when no door played.
    EndEvent();
  }
}

}  // namespace
