#include "scenes/title.h"

int32_t gTitleMenuChoice = 0;
