// Frames-per-second measuring while F is held; called after every rendered 3D frame.
#pragma once
#include <cstdint>

extern int32_t gFpsMeasuring;

void MeasureFrameRate();
// Back to idle (tests).
void ResetFrameRate();
