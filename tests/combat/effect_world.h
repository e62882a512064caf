// A bare scene for effect tests: the scene root, a camera, four empty actor rows and a free
// pool; every slot is released and the scene objects are counted back at the end.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "combat/actor.h"
#include "combat/effect_pool.h"
#include "combat/hits.h"
#include "engine/graph_root.h"
#include "platform/random.h"
#include "platform/rm_frame.h"
#include "platform/rm_mesh.h"
#include "platform/testing.h"

class EffectWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    liveBefore_ = plat::LiveObjectCount();
    gSceneRoot = plat::Frame::Create(nullptr);
    gCameraFrame = plat::Frame::Create(gSceneRoot);
    gCameraFrame->SetPosition(gSceneRoot, 0, 5, -10);
    for (Actor& a : gActors) a = Actor{};
    gEffectSlots = {};
    plat::SeedRandom(7);
  }
  void TearDown() override {
    SetSpawnEffectSeam({});
    SetAttackHitHook({});
    for (int i = 0; i < kEffectSlotCount; ++i) ReleaseEffectSlot(i);
    for (Actor& a : gActors) {
      if (a.bodyFrame) {
        gSceneRoot->DeleteChild(a.bodyFrame);
        a.bodyFrame->Release();
      }
      a = Actor{};
    }
    gSceneRoot->DeleteChild(gCameraFrame);
    gCameraFrame->Release();
    gCameraFrame = nullptr;
    gSceneRoot->Release();
    gSceneRoot = nullptr;
    EXPECT_EQ(plat::LiveObjectCount(), liveBefore_) << "scene objects left behind";
  }

  // An active fighter in row slot, its body at (x, 0, z) facing -z.
  plat::Frame* Activate(int slot, float x = 0, float z = 0) {
    Actor& a = gActors[slot];
    if (!a.bodyFrame) a.bodyFrame = plat::Frame::Create(gSceneRoot);
    a.bodyFrame->SetPosition(gSceneRoot, x, 0, z);
    a.active = 1;
    a.slot = slot;
    return a.bodyFrame;
  }

  static int Taken() {
    int n = 0;
    for (const EffectSlot& s : gEffectSlots) n += s.state != 0;
    return n;
  }
  static plat::Vec3 PositionIn(const plat::Frame* f, plat::Frame* ref) {
    plat::Vec3 v{};
    f->GetPosition(ref, &v);
    return v;
  }
  static plat::Vec3 PartOffset(int slot, int part) {
    const EffectSlot& s = gEffectSlots[slot];
    return PositionIn(s.parts[part].frame, s.frame);
  }
  static plat::Color4 Emissive(int slot, int part) { return gEffectSlots[slot].parts[part].material->emissive; }
  // Runs UpdateEffects until slot is free again; the number of updates, or -1 past limit.
  static int UpdatesUntilFree(int slot, int limit = 1000) {
    for (int n = 1; n <= limit; ++n) {
      UpdateEffects();
      if (gEffectSlots[slot].state == 0) return n;
    }
    return -1;
  }

 private:
  int liveBefore_ = 0;
};
