#include "scenes/cut_scene.h"

plat::Frame* gCutSceneFrame = nullptr;
plat::AnimationSet* gCutSceneAnimSet = nullptr;
