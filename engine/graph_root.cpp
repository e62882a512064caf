/*
 * Storage for the shared scene pointers; null means the object does not exist.
 */
#include "engine/graph_root.h"

plat::Frame* gSceneRoot = nullptr;
plat::Frame* gWorldFrame = nullptr;
plat::Frame* gCameraTarget = nullptr;
plat::Frame* gCameraFrame = nullptr;
plat::Viewport* gViewport = nullptr;
