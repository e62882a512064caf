// The frame, picture loading and picture showing shared by the 2D scenes (title, select,
// game over, ending, result).
#pragma once
#include <cstddef>
#include <cstdint>

using PhaseFn = bool (*)();

// Picture paths are fixed fields of this many bytes, the terminating zero included.
constexpr size_t kPictureNameBytes = 24;
// Size of every full-screen picture: slot 0, the working picture, is shown stretched.
constexpr int kScenePictureWidth = 320;
constexpr int kScenePictureHeight = 240;

constexpr double kSceneFrameMs = 16.67;
constexpr double kEndingFrameMs = 33.33;

// One frame: waits until intervalMs have passed since lastFrameTime, polls the pad, runs the
// phase (a false phase posts the quit) and shows the back buffer; always true.
bool RunSceneFrame(uint32_t& lastFrameTime, double intervalMs, PhaseFn phase);
// Loads picture slots 0 to count-1 from names (slots already loaded are kept), each with its
// rectangles and saved copy; false, after the "Failed to ReadBmp" box, at the first failure.
bool LoadScenePictures(const char* const* names, int count);
// Loads one picture into a slot with the colour key and checks its size; false (the box
// shown, nothing kept) when it cannot be loaded or is not width x height.
bool LoadPictureSurface(int slot, const char* name, int width, int height);
// Stretches the working picture over the back buffer.
void ShowWorkingPicture();
// Frees picture slots 0 to count-1.
void FreeScenePictures(int count);
// The closing screens' update (game over, result): the band fade-in, then any of X, Z, S or
// C, then the band fade-out back to the title with the pictures freed and step and phase 0.
// True when the title takes over this frame.
bool RunClosingScreen(int32_t& step, int32_t& phase, int pictureCount);
