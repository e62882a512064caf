// Stand-ins for routines still to be built; each does nothing and returns its neutral value.
#include "scenes/practice.h"

void DrawPracticeTexts() {}
