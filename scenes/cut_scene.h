// State shared by the story and door cut scenes, and what both do alike: the fixed-tick
// pacing, the release of their objects with the camera's return to the player, and the
// letterboxed render.
#pragma once
#include <cstdint>

#include "platform/rm_fwd.h"

// The running event's id (the door id while a door scene runs).
extern int32_t gCutSceneId;
// The loaded cut-scene model and its animation; they exist only while a cut scene runs.
extern plat::Frame* gCutSceneFrame;
extern plat::AnimationSet* gCutSceneAnimSet;
// Time of the cut-scene animation, applied once per tick; 0 when no cut scene runs.
extern float gEventAnimTime;

// Loads the cut scene file under a new frame of the world, placed out of view at
// (0, -100, 0); false at the first call that fails, with what was made released.
bool LoadCutScene(const char* file);
// Puts the camera on the named frame of the cut scene; false when there is none (the camera
// keeps its target).
bool RideCutSceneCamera(const char* frameName);
// The fixed-tick pacing of the game scene: ticks of 16.66 ms with catch-up, then one render
// when at least one tick ran.
void RunCutSceneTicks(void (*tick)(), bool (*render)());
// Puts the camera behind the player, (0, 1.5, 1) from the body, and lets it settle.
void SettleCameraBehindPlayer();
// Removes the cut-scene objects and gives the camera back to the player.
void EndEvent();
// The cut-scene render: the scene between black bars, the HUD quads (the fade among them),
// then the line when withLine, then the present.
bool RenderCutScene(bool withLine);
