// The fixed top of the 3D frame graph, the main viewport and the render settings of the device.
#pragma once
#include "engine/graph_root.h"

// Frames and viewport; on failure ReleaseGraphics and false.
bool CreateSceneAndViewport();
// Render settings, then the root and its three children.
bool CreateSceneFrames();
bool SetupRenderQuality();
bool CreateMainViewport();
