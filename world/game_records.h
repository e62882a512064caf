// Life cycle of the game's program-wide records and shared models.
#pragma once

// Start-up defaults of the game records; ends with InitSwordTable and returns its result.
bool ResetGameRecords();
// Releases music, sound and every game model and picture (called by ReleaseGraphics).
void ReleaseGameResources();
