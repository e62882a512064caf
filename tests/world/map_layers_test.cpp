#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "engine/map_frames.h"
#include "engine/options.h"
#include "engine/scene_release.h"
#include "engine/scene_root.h"
#include "harness/game_run.h"
#include "harness/in_dir.h"
#include "platform/message_box.h"
#include "platform/testing.h"
#include "platform/rm_frame.h"
#include "platform/rm_mesh.h"
#include "world/face_sets.h"
#include "world/map_layers.h"

namespace {

plat::Vec3 NormalOf(const plat::Face* f) {
  plat::Vec3 n;
  f->GetNormal(&n);
  return n;
}

// Four triangles in file order: a floor, a wall facing -x, a ceiling, and a slope whose unit
// normal has y exactly 0.5.
constexpr const char* kFixture = R"(xof 0303txt 0032
Mesh Fixture {
 12;
 0;0;0;, 0;0;1;, 1;0;0;,
 1;0;0;, 1;0;1;, 1;1;0;,
 0;2;0;, 1;2;0;, 0;2;1;,
 0;0;0;, 0;0;1;, 1;1.7320508;0;,
 4;
 3;0,1,2;,
 3;3,4,5;,
 3;6,7,8;,
 3;9,10,11;;
}
)";

// The slope settles the border case. Its edges (0, 0, 1) and (1, 1.732, 0) have the cross product
// (-1.732, 1, 0) of length 2, so the unit normal is (-0.866, 0.5, 0). A y of exactly 0.5 still
// counts as a wall, which makes two walls in all.
TEST(BuildFaceSet, SortsALayersFacesByTheirNormalsInFileOrder) {
  harness::InDir dir("face-set-fixture");
  harness::WriteFile(dir.dir() + "/layer", kFixture);
  gActorCollisionMesh = plat::MeshBuilder::Create();
  ASSERT_TRUE(gActorCollisionMesh->Load("layer"));
  FaceSet set{};
  // The second argument picks the source mesh: 0 reads gActorCollisionMesh, 1
  // gCameraCollisionMesh.
  ASSERT_TRUE(BuildFaceSet(&set, 0));
  EXPECT_EQ(set.floorCount, 1u);
  EXPECT_EQ(set.wallCount, 2u);
  EXPECT_EQ(set.ceilingCount, 1u);
  EXPECT_EQ(NormalOf(set.floorFaces[0]).y, 1.0f);
  EXPECT_EQ(NormalOf(set.ceilingFaces[0]).y, -1.0f);
  EXPECT_EQ(NormalOf(set.wallFaces[0]).x, -1.0f) << "walls keep the file's order";
  ASSERT_EQ(NormalOf(set.wallFaces[1]).y, 0.5f) << "fixture: a normal with y exactly 0.5";
  plat::Vec3 v;
  set.wallFaces[0]->GetVertex(2, &v, nullptr);
  EXPECT_EQ(v.y, 1.0f) << "vertices as the file gives them";

  // Built again from the camera layer (empty here): the old faces go, nothing is left over.
  gCameraCollisionMesh = plat::MeshBuilder::Create();
  ASSERT_TRUE(BuildFaceSet(&set, 1));
  EXPECT_EQ(set.floorCount + set.wallCount + set.ceilingCount, 0u);
  EXPECT_EQ(set.floorFaces, nullptr);
  EXPECT_EQ(set.ceilingFaces, nullptr);
  FreeFaceSet(&set);
  ReleaseAndClear(gActorCollisionMesh);
  ReleaseAndClear(gCameraCollisionMesh);
  EXPECT_EQ(plat::LiveObjectCount(), 0);
}

TEST(BuildFaceSet, WithoutALayerShowsItsBoxAndLeavesTheSetEmpty) {
  // Boxes recorded by earlier tests would upset the count of one below.
  plat::ClearRecordedBoxes();
  gActorCollisionMesh = nullptr;
  FaceSet set{};
  EXPECT_FALSE(BuildFaceSet(&set, 0));
  ASSERT_EQ(plat::RecordedBoxes().size(), 1u);
  EXPECT_EQ(plat::RecordedBoxes()[0].text, "地面フェイス登録失敗");
  EXPECT_EQ(plat::RecordedBoxes()[0].caption, "");
  EXPECT_EQ(plat::RecordedBoxes()[0].flags, plat::kBoxTopmost);
  EXPECT_EQ(set.floorCount + set.wallCount + set.ceilingCount, 0u);
}

// The table is indexed by layer, then by room less one. Room 48 has a base map of its own but
// borrows room 1's collision and lightmap files, and room 49 breaks the numbering with "p".
TEST(MapLayerNames, NameEveryRoomsSixLayers) {
  struct Case {
    int layer, room;
    const char* name;
    // clang-format off
  } cases[] = {
      {kLayerBase, 1, "obj/map/05/01"},          {kLayerMiniMap, 9, "obj/map/05/09_v"},
      {kLayerActorCollision, 47, "obj/map/05/47_j"}, {kLayerLightmap1, 12, "obj/map/05/12_a"},
      {kLayerBase, 48, "obj/map/05/48"},         {kLayerActorCollision, 48, "obj/map/05/01_j"},
      {kLayerLightmap0, 48, "obj/map/05/01_m"},  {kLayerBase, 49, "obj/map/p"},
      {kLayerCameraCollision, 49, "obj/map/p_c"},
  };
  // clang-format on
  for (const Case& c : cases) EXPECT_STREQ(kMapLayerNames[c.layer][c.room - 1].data(), c.name);
}

// The scene frames and the map frames of a run, made in the test process, over the stand-in
// data.
class RoomMaps : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string data = harness::StandInData();
    ASSERT_FALSE(data.empty());
    // The working directory is kept before the change because the layer names are relative paths;
    // TearDown needs it to go back.
    ASSERT_TRUE(getcwd(old_, sizeof old_));
    ASSERT_EQ(chdir(data.c_str()), 0);
    gSceneRoot = plat::Frame::Create(nullptr);
    gWorldFrame = plat::Frame::Create(gSceneRoot);
  }
  void TearDown() override {
    // Goes from the leaves to the root: face sets, meshes, the frames under the world frame, the
    // world frame, then the scene root. Each frame is released with its parent named, so the
    // parent must still exist at that point.
    FreeFaceSet(&gActorFaceSet);
    FreeFaceSet(&gCameraFaceSet);
    for (plat::MeshBuilder** m : {&gMapMesh, &gMiniMapMesh, &gActorCollisionMesh, &gCameraCollisionMesh,
                                  &gLightmapMeshes[0], &gLightmapMeshes[1], &gCompassMesh})
      ReleaseAndClear(*m);
    for (plat::Frame** f : {&gMapFrame, &gMiniMapFrame, &gLightmapFrames[0], &gLightmapFrames[1]})
      ReleaseSceneFrame(*f, gWorldFrame);
    ReleaseSceneFrame(gWorldFrame, gSceneRoot);
    ReleaseSceneFrame(gSceneRoot, nullptr);
    EXPECT_EQ(plat::LiveObjectCount(), 0);
    // The lightmap option is global and would otherwise carry over into the next test.
    gOptions = {};
    (void)!chdir(old_);
  }
  static std::string VisualName(const plat::Frame* f, size_t i = 0) {
    return i < f->GetVisuals().size() ? f->GetVisuals()[i]->GetName() : std::string("(none)");
  }
  char old_[4096] = {};
};

TEST_F(RoomMaps, Room48ShowsItsOwnRoomOverRoom1sOtherLayers) {
  ASSERT_TRUE(CreateMapFrames());
  ASSERT_TRUE(LoadRoomMap(47));
  EXPECT_EQ(VisualName(gMapFrame), "Map_48");
  EXPECT_EQ(VisualName(gMiniMapFrame), "MiniMap_01");
  EXPECT_EQ(gActorCollisionMesh->GetName(), "Ground_01");
  EXPECT_EQ(gCameraCollisionMesh->GetName(), "Camera_01");
  EXPECT_GT(gActorFaceSet.floorCount, 0u);
  EXPECT_GT(gCameraFaceSet.wallCount, 0u);
  EXPECT_TRUE(gMapMesh->GetPerspective());
  EXPECT_FALSE(gMiniMapMesh->GetPerspective());
}

TEST_F(RoomMaps, ReloadingKeepsOneVisualPerLayerAndTheLightmapOptionDecidesTheRest) {
  for (int lightmap : {0, 1, 2}) {
    gOptions.lightmap = lightmap;
    ASSERT_TRUE(CreateMapFrames()) << lightmap;
    // Loads twice, because a load that added its meshes without taking out the old ones would only
    // show on the second pass, as two visuals.
    for (int load = 0; load < 2; ++load) ASSERT_TRUE(LoadRoomMap(7));
    EXPECT_EQ(gMapFrame->GetVisuals().size(), 1u);
    EXPECT_EQ(VisualName(gMapFrame), "Map_08");
    // The compass is the mini-map frame's second visual when there is one.
    EXPECT_EQ(gMiniMapFrame->GetVisuals().size(), lightmap ? 2u : 1u) << lightmap;
    EXPECT_EQ(gCompassMesh != nullptr, lightmap != 0) << lightmap;
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(gLightmapFrames[i] != nullptr, lightmap != 0) << lightmap;
      // Option 0 makes no lightmap frames at all. Options 1 and 2 both make them, but only 1 hangs
      // a mesh in each.
      if (!gLightmapFrames[i]) continue;
      EXPECT_EQ(gLightmapFrames[i]->GetParent(), gWorldFrame);
      EXPECT_EQ(gLightmapFrames[i]->GetVisuals().size(), lightmap == 1 ? 1u : 0u) << lightmap;
    }
    if (lightmap == 1) {
      EXPECT_EQ(VisualName(gLightmapFrames[0]), "Light_08");
      EXPECT_EQ(VisualName(gLightmapFrames[1]), "Light2_08");
    }
    // Each option value needs a fresh scene, as CreateMapFrames decides by it which frames exist.
    // The SetUp after the last pass leaves a scene for the fixture's own TearDown.
    TearDown();
    SetUp();
  }
}

TEST_F(RoomMaps, AnIndexOutsideTheRoomsLoadsNothing) {
  ASSERT_TRUE(CreateMapFrames());
  ASSERT_TRUE(LoadRoomMap(0));
  const uint32_t walls = gActorFaceSet.wallCount;
  // Valid indices run from 0 to 48, so 49 is the first one past the end. A refused index must
  // leave the loaded room as it was, both its visuals and its collision faces.
  for (int index : {-1, 49, 99}) EXPECT_FALSE(LoadRoomMap(index)) << index;
  EXPECT_EQ(VisualName(gMapFrame), "Map_01");
  EXPECT_EQ(gActorFaceSet.wallCount, walls);
}

}  // namespace
