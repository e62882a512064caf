// State shared by the story and door cut scenes.
#pragma once

#include "platform/rm_fwd.h"

extern plat::Frame* gCutSceneFrame;
extern plat::AnimationSet* gCutSceneAnimSet;

// Starts story event 0-15 (scene 2).
bool StartEvent(int id);
// Starts door scene 10-14 (scene 6).
bool StartDoorScene(int door);
// Starts the story event of a room whose enemies are all down.
void CheckRoomClearEvent();
