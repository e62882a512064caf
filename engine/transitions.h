// Per-frame transitions of the working picture (picture slot 0, 320 x 240): each returns 1
// while running and 0 on the call that finishes; other slots are read through their saved
// copies, and slot 0's saved copy is kept equal to its surface.
#pragma once
#include <cstdint>

int CrossFadePicture(int target, int source, int step);
int BandFadeOut(int brighten, int source, int stepRed, int stepGreen, int stepBlue, int top, int left, int bottom,
                int right, int dTop, int dLeft, int dBottom, int dRight, int randDiv, int forceFrame);
int BandFadeIn(int fromWhite, int target, int stepRed, int stepGreen, int stepBlue, int top, int left, int bottom,
               int right, int dTop, int dLeft, int dBottom, int dRight, int randDiv, int forceFrame);
uint32_t Min3(uint32_t a, uint32_t b, uint32_t c);

// Forgets any running transition (tests start each run from idle).
void ResetTransitions();
