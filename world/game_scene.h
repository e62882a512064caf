// The game scene's fixed-tick loop.
#pragma once

// Time of the next due tick and the lag behind it, in milliseconds.
extern double gNextTickTime;
extern double gTickLag;

bool GameSceneFrame();
