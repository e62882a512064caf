/*
 * Runs UpdateCamera and UpdateCompass on a small hand-made scene and checks where they leave the
 * camera, its target, the mini map, the icons and the lightmap frames. The fixture builds the
 * scene in global frames and records, which the functions under test read and write directly, so
 * each test starts from a full reset and ends with a count of live objects. Follow-view tests
 * either let the camera settle over many ticks or place it and run a single tick, which makes the
 * expected numbers traceable. Most positions are read back in the body's, camera's or map's space,
 * where the rule being tested is a plain offset.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "combat/actor.h"
#include "engine/map_frames.h"
#include "engine/options.h"
#include "engine/pad.h"
#include "engine/scene_root.h"
#include "platform/rm_frame.h"
#include "platform/testing.h"
#include "world/camera.h"
#include "world/face_sets.h"
#include "world/game_records.h"

namespace {

// A failed read is recorded as a test failure but does not stop the caller, which still gets a
// vector back.
plat::Vec3 PositionIn(plat::Frame* f, plat::Frame* ref) {
  plat::Vec3 v;
  EXPECT_TRUE(f->GetPosition(ref, &v));
  return v;
}

// The scene frames the camera works with, a player standing at (0, -40, 0) facing +x and an
// enemy row with an icon.
class CameraTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Taken before the first frame is created, so TearDown can demand the same number once
    // everything is released.
    objects_ = plat::LiveObjectCount();
    gOptions = {};
    gActors = {};
    gFirstPersonView = 0;
    gFirstPersonHistory = {};
    gSceneRoot = plat::Frame::Create(nullptr);
    gWorldFrame = plat::Frame::Create(gSceneRoot);
    gCameraTarget = plat::Frame::Create(gSceneRoot);
    gCameraFrame = plat::Frame::Create(gSceneRoot);
    gMapFrame = plat::Frame::Create(gWorldFrame);
    gMiniMapFrame = plat::Frame::Create(gWorldFrame);
    // Slot 0 is the player. Slot 1 gets its frames here but stays inactive until a test sets its
    // active field.
    for (int slot = 0; slot < 2; ++slot) {
      Actor& a = gActors[slot];
      a.bodyFrame = plat::Frame::Create(gWorldFrame);
      a.iconFrame = plat::Frame::Create(gWorldFrame);
      a.speed = 0.06f;
      a.slot = slot;
    }
    Place(0, 0.0f, -40.0f, 0.0f);
    // The direction given is where the body's +z points. Fighters face their own -z, so (-1, 0, 0)
    // makes this one face +x.
    gActors[0].bodyFrame->SetOrientation(gSceneRoot, -1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f);  // faces +x
    gActors[0].active = 1;
    gCamera = {};
    gCamera.followDistance = 6.0f;
    gCamera.minHeight = 3.0f;
    gCamera.groundPoint[1] = -50.0f;  // a floor 10 below the player's feet
  }
  void TearDown() override {
    // Some tests never create these frames or the head part. Drop accepts null, so one teardown
    // serves them all.
    for (plat::Frame*& f : gLightmapFrames) Drop(f);
    for (Actor& a : gActors) {
      Drop(a.bodyFrame);
      Drop(a.iconFrame);
    }
    Drop(gPlayerPartFrames[0]);
    Drop(gMapFrame);
    Drop(gMiniMapFrame);
    Drop(gCameraFrame);
    Drop(gCameraTarget);
    Drop(gWorldFrame);
    Drop(gSceneRoot);
    gActors = {};
    gFirstPersonView = 0;
    EXPECT_EQ(plat::LiveObjectCount(), objects_) << "frames left over";
  }
  // Takes the pointer by reference so that the global itself becomes null and the next test cannot
  // pick up a released frame.
  static void Drop(plat::Frame*& f) {
    if (f) f->Release();
    f = nullptr;
  }
  // Body frame and record at one point, as the tick's physics leave them.
  static void Place(int slot, float x, float y, float z) {
    Actor& a = gActors[slot];
    a.bodyFrame->SetPosition(gSceneRoot, x, y, z);
    a.position[0] = x;
    a.position[1] = y;
    a.position[2] = z;
  }
  // Starts the camera 1.5 up and 1 behind the player. The push back is at most 5 x 0.06 = 0.3 a
  // tick, so the gap of about 5 to the follow distance closes in far fewer than 1000 ticks.
  static void Settle() {
    gCameraFrame->SetPosition(gActors[0].bodyFrame, 0.0f, 1.5f, 1.0f);
    for (int i = 0; i < 1000; ++i) UpdateCamera(&gCamera, &gCameraFaceSet);
  }
  int objects_ = 0;
};

TEST_F(CameraTest, StandingPlayerSettlesBehindAtTheFollowDistanceAndMinimumHeight) {
  Settle();
  const plat::Vec3 cam = PositionIn(gCameraFrame, gSceneRoot);
  EXPECT_EQ(cam.y, -40.0f + 3.0f) << "3.0 above the feet, the floor 10 below being out of reach";
  EXPECT_EQ(gCamera.position[1], cam.y);
  const plat::Vec3 player{0.0f, -40.0f, 0.0f};
  EXPECT_NEAR(plat::Length(cam - player), 6.0f, 0.05f);
  const plat::Vec3 inBody = PositionIn(gCameraFrame, gActors[0].bodyFrame);
  // The follow distance is measured in space, height included: with 3 of height, 6 leaves sqrt(36
  // - 9), about 5.2, on the ground. That is why the bound is 5 and not 6.
  EXPECT_GT(inBody.z, 5.0f) << "behind the player, who faces its own -z";
  EXPECT_LT(std::fabs(inBody.x), 0.5f) << "only the first creep, along the camera's old view, goes sideways";
  // It looks at the point 2 above the feet, with no roll.
  plat::Vec3 ahead, right;
  // Transform gives the place of a point one unit along a camera axis. Subtracting the camera's
  // position below turns it into a direction.
  ASSERT_TRUE(gCameraFrame->Transform({0, 0, 1}, &ahead));
  ASSERT_TRUE(gCameraFrame->Transform({1, 0, 0}, &right));
  const plat::Vec3 view = ahead - cam, toTarget = plat::Vec3{0.0f, -38.0f, 0.0f} - cam;
  // The view vector has length 1, so dividing by the target's distance alone gives the cosine of
  // the angle between them, and 1 means looking straight at it.
  EXPECT_NEAR(plat::Dot(view, toTarget) / plat::Length(toTarget), 1.0f, 1e-4f);
  EXPECT_NEAR((right - cam).y, 0.0f, 1e-5f);
}

TEST_F(CameraTest, FollowPushBackIsLimitedToFiveTimesTheSpeed) {
  // The camera looks straight at the player's feet along +x; its creep of 1.2 x speed brings it
  // to `gap` inside the follow distance before the push.
  gCamera.minHeight = 0.0f;
  gActors[0].bodyFrame->SetOrientation(gSceneRoot, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f);
  Place(0, 0.0f, 0.0f, 0.0f);
  // With the floor this far down and no minimum height, the camera's height stays at 0 and the
  // whole movement is along x.
  gCamera.groundPoint[1] = -100.0f;
  struct Case {
    float distanceAfterCreep, expected;
  } const cases[] = {
      {5.0f, 5.3f},  // 1.0 too close: backs off 0.3 this tick
      {5.8f, 6.0f},  // 0.2 too close: the whole gap
      {6.5f, 6.5f},  // far enough: no push
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.distanceAfterCreep);
    // The creep is 1.2 x 0.06 = 0.072, added here so that it is used up first. The first case
    // starts at -5.072, creeps to -5.0, lacks 1.0 and is pushed 0.3 to -5.3.
    gCameraFrame->SetPosition(gSceneRoot, -(c.distanceAfterCreep + 0.072f), 0.0f, 0.0f);
    gCameraFrame->SetOrientation(gSceneRoot, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f);
    UpdateCamera(&gCamera, &gCameraFaceSet);
    EXPECT_NEAR(gCamera.position[0], -c.expected, 1e-4f);
    EXPECT_EQ(gCamera.position[1], 0.0f);
    // The record and the frame are separate copies of the position, so both are checked.
    EXPECT_NEAR(PositionIn(gCameraFrame, gSceneRoot).x, -c.expected, 1e-4f);
  }
}

TEST_F(CameraTest, CameraOnThePlayersPointStaysWithoutBackingOff) {
  gCamera.minHeight = 0.0f;
  gCamera.groundPoint[1] = -100.0f;
  // Without speed there is no creep, so the camera stays exactly on the player's point. The
  // direction between them then has no length, and normalising it by division would give NaN.
  gActors[0].speed = 0.0f;
  gCameraFrame->SetPosition(gSceneRoot, 0.0f, -40.0f, 0.0f);
  UpdateCamera(&gCamera, &gCameraFaceSet);
  for (float v : gCamera.position) EXPECT_FALSE(std::isnan(v));
  EXPECT_EQ(gCamera.position[0], 0.0f);
  EXPECT_EQ(gCamera.position[2], 0.0f);
}

TEST_F(CameraTest, AAndDOrbitSidewaysInTheNormalViewOnly) {
  Settle();
  const plat::Vec3 start = PositionIn(gCameraFrame, gActors[0].bodyFrame);
  // Every run starts from the same settled place and clears the key afterwards, so one orbit does
  // not affect the next. The result is in the body's space.
  auto orbit = [&](uint32_t key) {
    gCameraFrame->SetPosition(gActors[0].bodyFrame, start.x, start.y, start.z);
    gActors[0].input[0] = key;
    for (int i = 0; i < 30; ++i) UpdateCamera(&gCamera, &gCameraFaceSet);
    gActors[0].input[0] = 0;
    return PositionIn(gCameraFrame, gActors[0].bodyFrame);
  };
  // The camera's +x is the view's right; behind a player facing its -z that is the body's -x.
  EXPECT_LT(orbit(kPadA).x, -0.5f);
  EXPECT_GT(orbit(kPadD).x, 0.5f);

  gFirstPersonView = 1;
  const plat::Vec3 head = orbit(kPadA | kPadD);
  // The settled start is several units behind the body, so ending at x = 0, z = 0.5 shows that
  // first person places the camera anew, whatever keys are held.
  EXPECT_NEAR(head.x, 0.0f, 1e-5f);
  EXPECT_NEAR(head.z, 0.5f, 1e-5f);
}

TEST_F(CameraTest, FirstPersonHeightIsTheMeanOfFourHeadHeightsPlusATenth) {
  // Part frame 0 serves as the head whose height is averaged. It hangs under the body, so the
  // heights below are relative to the feet.
  gPlayerPartFrames[0] = plat::Frame::Create(gActors[0].bodyFrame);
  gFirstPersonView = 1;
  const float heads[] = {1.0f, 1.4f, 1.8f, 2.2f, 2.6f};
  float seen[5] = {};
  for (int i = 0; i < 5; ++i) {
    gPlayerPartFrames[0]->SetPosition(gActors[0].bodyFrame, 0.0f, heads[i], 0.0f);
    UpdateCamera(&gCamera, &gCameraFaceSet);
    const plat::Vec3 cam = PositionIn(gCameraFrame, gActors[0].bodyFrame);
    const plat::Vec3 target = PositionIn(gCameraTarget, gActors[0].bodyFrame);
    EXPECT_NEAR(cam.z, 0.5f, 1e-5f);
    // Target and camera share a height, with the target 0.5 nearer the front, so the view is level
    // and points along the body's -z.
    EXPECT_NEAR(target.y, cam.y, 1e-5f);
    EXPECT_NEAR(target.z, 0.0f, 1e-5f);
    seen[i] = cam.y;
  }
  // The history starts at zero, so the first three ticks average in zeros.
  const float expected[] = {0.35f, 0.7f, 1.15f, 1.7f, 2.1f};
  // Tick 3 is the first with a full history: (1.0 + 1.4 + 1.8 + 2.2) / 4 + 0.1 = 1.7. Tick 4 loses
  // the 1.0 and takes in 2.6, giving 8.0 / 4 + 0.1 = 2.1.
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(seen[i], expected[i], 1e-5f) << "tick " << i;
  // This is the feet at -40 plus the minimum height of 3, although the frame itself sits at head
  // height.
  EXPECT_EQ(gCamera.position[1], -37.0f) << "the state keeps the follow height";
}

TEST_F(CameraTest, CompassPlacesTheMiniMapAndIconsAndClearsTurnRates) {
  gCameraFrame->SetPosition(gSceneRoot, 3.0f, -30.0f, 2.0f);
  // A tilted camera, a turned map and an enemy off the player's axes make a result computed in the
  // wrong space miss the expected numbers.
  gCameraFrame->SetOrientation(gSceneRoot, 1.0f, -0.5f, 1.0f, 0.0f, 1.0f, 0.0f);
  gMapFrame->SetOrientation(gSceneRoot, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f);
  gActors[1].active = 1;
  Place(1, 10.0f, 0.0f, -10.0f);
  gActors[0].bodyFrame->SetRotation(gActors[0].bodyFrame, 0.0f, 1.0f, 0.0f, 0.5f);
  gActors[1].bodyFrame->SetRotation(gActors[1].bodyFrame, 0.0f, 1.0f, 0.0f, 0.5f);
  plat::Vec3 dirBefore, upBefore;
  // SetRotation sets a rate that takes effect on Move, so this is still the unturned orientation.
  gActors[0].bodyFrame->GetOrientation(gSceneRoot, &dirBefore, &upBefore);

  UpdateCompass();

  const plat::Vec3 mini = PositionIn(gMiniMapFrame, gCameraFrame);
  EXPECT_NEAR(mini.x, 0.65f, 1e-5f);
  // The player's height of -40 lifts the map by 0.48, from -0.5 to -0.02.
  EXPECT_NEAR(mini.y, -0.5f + 40.0f * 0.012f, 1e-5f) << "the map rises as the player goes down";
  EXPECT_NEAR(mini.z, 1.4f, 1e-5f);
  plat::Vec3 dir, up;
  // Measured against the map frame, so the mini map has to keep the map's heading although its
  // position follows the camera.
  gMiniMapFrame->GetOrientation(gMapFrame, &dir, &up);
  EXPECT_NEAR(dir.z, 1.0f, 1e-5f);
  EXPECT_NEAR(up.y, 1.0f, 1e-5f);

  const plat::Vec3 icon = PositionIn(gActors[1].iconFrame, gMiniMapFrame);
  // Icons lie at 0.015 of the world position: x = 10 becomes 0.15, z = -10 becomes -0.15, and the
  // player's y = -40 becomes -0.6.
  EXPECT_NEAR(icon.x, 0.15f, 1e-5f);
  EXPECT_NEAR(icon.y, 0.0f, 1e-5f);
  EXPECT_NEAR(icon.z, -0.15f, 1e-5f);
  EXPECT_NEAR(PositionIn(gActors[0].iconFrame, gMiniMapFrame).y, -0.6f, 1e-5f);
  gActors[0].iconFrame->GetOrientation(gActors[0].bodyFrame, &dir, &up);
  EXPECT_NEAR(dir.z, 1.0f, 1e-5f) << "the player's icon turns with the player";

  // Move applies any rate still set. If the 0.5 had survived UpdateCompass, the direction's x
  // would go from -1 to about -0.88.
  gSceneRoot->Move(1.0f);
  plat::Vec3 dirAfter, upAfter;
  gActors[0].bodyFrame->GetOrientation(gSceneRoot, &dirAfter, &upAfter);
  EXPECT_NEAR(dirAfter.x, dirBefore.x, 1e-6f);
  EXPECT_NEAR(dirAfter.z, dirBefore.z, 1e-6f);
}

TEST_F(CameraTest, LightmapFramesFollowTheMapOnlyWithTheOptionSet) {
  gMapFrame->SetPosition(gSceneRoot, 1.0f, 2.0f, 3.0f);
  UpdateCompass();  // no lightmap frames without the option: nothing to touch
  for (int option : {0, 2}) {
    gOptions.lightmap = option;
    for (plat::Frame*& f : gLightmapFrames) {
      // The frames made in the round for option 0 are used again in the round for option 2, and
      // then moved back to (5, 5, 5).
      if (!f) f = plat::Frame::Create(gWorldFrame);
      f->SetPosition(gSceneRoot, 5.0f, 5.0f, 5.0f);
    }
    UpdateCompass();
    for (plat::Frame* f : gLightmapFrames) {
      const plat::Vec3 p = PositionIn(f, gMapFrame);
      // The map's origin is at x = 1, so a frame left at x = 5 reads 4 in the map's space.
      if (option == 0) EXPECT_NEAR(p.x, 4.0f, 1e-5f) << "left alone";
      else EXPECT_NEAR(plat::Length(p), 0.0f, 1e-5f) << "at the map's origin";
    }
  }
}

}  // namespace
