#include "world/game_scene.h"

#include "engine/scene_stub.h"

double gNextTickTime = 0.0;
double gTickLag = 0.0;

bool GameSceneFrame() { return PlaceholderSceneFrame(); }
