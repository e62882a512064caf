#include "world/game_records.h"

#include "combat/swords.h"
#include "engine/music.h"
#include "engine/sound.h"

bool ResetGameRecords() { return InitSwordTable(); }

void ReleaseGameResources() {
  ShutdownDirectMusic();
  ReleaseSounds();
}
