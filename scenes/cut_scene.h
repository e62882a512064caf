// State shared by the story and door cut scenes.
#pragma once

#include "platform/rm_fwd.h"

extern plat::Frame* gCutSceneFrame;
extern plat::AnimationSet* gCutSceneAnimSet;
