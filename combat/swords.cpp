#include "combat/swords.h"

bool InitSwordTable() { return true; }
