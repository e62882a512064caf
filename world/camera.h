// The follow camera.
#pragma once
#include <cstdint>

// F3 toggle: first-person view with tank steering.
extern int32_t gFirstPersonView;
