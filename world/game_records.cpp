#include "world/game_records.h"

#include "combat/swords.h"

bool ResetGameRecords() { return InitSwordTable(); }

void ReleaseGameResources() {}
