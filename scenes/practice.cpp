#include "scenes/practice.h"

void CyclePracticeEnemy() {}
