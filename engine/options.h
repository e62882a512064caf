// The options file "dat/opt.dat".
#pragma once
#include <cstdint>

struct GameOptions {
  int32_t difficulty;
  int32_t screen;
  int32_t shadowtype;
  int32_t texturetype;
  int32_t lightmap;
  int32_t sound;
};

extern GameOptions gOptions;
extern int32_t gScreenWidth;
extern int32_t gScreenHeight;

// Reads the six options and sets the screen size; always true.
bool LoadOptions();
