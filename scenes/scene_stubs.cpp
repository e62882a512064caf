// Scenes still to be built.
#include "engine/scene_stub.h"
#include "scenes/scene_frames.h"

bool TitleSceneFrame() { return PlaceholderSceneFrame(); }
bool GameOverSceneFrame() { return PlaceholderSceneFrame(); }
bool EndingSceneFrame() { return PlaceholderSceneFrame(); }
bool ResultSceneFrame() { return PlaceholderSceneFrame(); }
bool SelectSceneFrame() { return PlaceholderSceneFrame(); }
