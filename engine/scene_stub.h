// Frame function of a scene that is not built yet: shows a black screen.
#pragma once

bool PlaceholderSceneFrame();
