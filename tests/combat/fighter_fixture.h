// A scene root with world and camera frames and four fighter rows whose bodies carry a
// one-key-per-frame animation: a pose frame under each body sits at x = the time last set.
#pragma once
#include <gtest/gtest.h>

#include <cmath>

#include "combat/actor.h"
#include "combat/actor_states.h"
#include "combat/locomotion.h"
#include "engine/graph_root.h"
#include "platform/rm_animation.h"
#include "platform/rm_frame.h"
#include "scenes/save_records.h"
#include "scenes/title.h"
#include "world/camera.h"
#include "world/game_scene.h"
#include "world/population.h"

namespace fixture {

inline plat::Vec3 WorldPosition(int slot) {
  plat::Vec3 p;
  gActors[slot].bodyFrame->GetPosition(gSceneRoot, &p);
  return p;
}
// The way the fighter faces (its own -z) in the world, horizontal.
inline plat::Vec3 Facing(int slot) {
  plat::Vec3 d, u;
  gActors[slot].bodyFrame->GetOrientation(gSceneRoot, &d, &u);
  return {-d.x, 0.0f, -d.z};
}

class Fighters : public ::testing::Test {
 protected:
  void SetUp() override {
    gSceneRoot = plat::Frame::Create(nullptr);
    gWorldFrame = plat::Frame::Create(gSceneRoot);
    gCameraFrame = plat::Frame::Create(gSceneRoot);
    gActors = {};
    for (int s = 0; s < kActorCount; ++s) {
      Actor& a = gActors[s];
      a.slot = s;
      a.maxHp = a.hp = 100;
      a.speed = 0.06f;
      a.gravity = 2.5f;
      a.radius = 0.8f;
      a.frameTime = 1.0f;
      a.bodyFrame = plat::Frame::Create(gWorldFrame);
      pose_[s] = plat::Frame::Create(a.bodyFrame);
      a.animationSet = plat::AnimationSet::Create();
      plat::AnimationSet::Animation anim;
      anim.frame = pose_[s];
      anim.position = {{0.0f, {0, 0, 0}}, {1000.0f, {1000.0f, 0, 0}}};
      a.animationSet->AddAnimation(anim);
    }
    gActors[0].active = 1;
    gPlayerStatus = {};
    gSelectedCharacter = 0;
    gTitleMenuChoice = 0;
    gFirstPersonView = 0;
    gGameSubState = kSubStatePlay;
    gDefeatedCount = 0;
    gDeathTimer = {};
    gDoubleTapTimer = 100;
    gCurseTick = 0;
  }
  void TearDown() override {
    for (int s = 0; s < kActorCount; ++s) {
      // A dead enemy's row was already released by its state.
      if (gActors[s].animationSet) gActors[s].animationSet->Release();
      pose_[s]->Release();
      if (gActors[s].bodyFrame) gActors[s].bodyFrame->Release();
    }
    gActors = {};
    gCameraFrame->Release();
    gWorldFrame->Release();
    gSceneRoot->Release();
    gCameraFrame = gWorldFrame = gSceneRoot = nullptr;
  }

  // The animation time the row's model was last posed at.
  float PosedAt(int slot) const {
    plat::Vec3 p;
    pose_[slot]->GetPosition(gActors[slot].bodyFrame, &p);
    return p.x;
  }
  // One tick of the row's state.
  static void Tick(int slot) { RunActorState(&gActors[slot]); }

  plat::Frame* pose_[kActorCount] = {};
};

}  // namespace fixture
