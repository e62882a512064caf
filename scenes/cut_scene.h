// State shared by the story and door cut scenes.
#pragma once
#include <cstdint>

#include "platform/rm_fwd.h"

extern plat::Frame* gCutSceneFrame;
extern plat::AnimationSet* gCutSceneAnimSet;
// The running story event (or door while a door scene runs).
extern int32_t gCutSceneId;

// Starts story event 0-15 (scene 2).
bool StartEvent(int id);
