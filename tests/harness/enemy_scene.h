// In-process scene for tests of enemy rows: the scene root and world frame, the current
// directory set to a data folder, and every enemy slot released at the end.
#pragma once
#include <unistd.h>

#include <string>

#include "combat/actor.h"
#include "combat/enemies.h"
#include "engine/options.h"
#include "engine/graph_root.h"
#include "platform/rm_frame.h"

namespace harness {

class EnemyScene {
 public:
  explicit EnemyScene(const std::string& dataDir) {
    if (!getcwd(old_, sizeof old_)) old_[0] = 0;
    inData_ = !dataDir.empty() && chdir(dataDir.c_str()) == 0;
    gActors = {};
    gOptions = {};
    gSceneRoot = plat::Frame::Create(nullptr);
    gWorldFrame = plat::Frame::Create(gSceneRoot);
  }
  ~EnemyScene() {
    for (int slot = kFirstEnemySlot; slot <= kLastEnemySlot; ++slot) ReleaseEnemy(slot);
    if (gWorldFrame) {
      gSceneRoot->DeleteChild(gWorldFrame);
      gWorldFrame->Release();
    }
    if (gSceneRoot) gSceneRoot->Release();
    gWorldFrame = gSceneRoot = nullptr;
    if (old_[0]) (void)!chdir(old_);
  }
  EnemyScene(const EnemyScene&) = delete;
  EnemyScene& operator=(const EnemyScene&) = delete;
  bool inData() const { return inData_; }

 private:
  char old_[4096];
  bool inData_ = false;
};

}  // namespace harness
