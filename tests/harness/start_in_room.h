// Puts a new play straight into a room, for steps that run inside the game process after its
// start-up: the game resources once, a new game, the character built as the select scene
// builds it, the room entered and the player placed and faced as the story drops end, the
// entry set up, and the game scene fading in.
#pragma once
#include "combat/actor.h"
#include "engine/entry.h"
#include "engine/graph_root.h"
#include "platform/clock.h"
#include "platform/math3d.h"
#include "platform/rm_frame.h"
#include "scenes/save_records.h"
#include "scenes/title.h"
#include "world/game_records.h"
#include "world/game_scene.h"
#include "world/rooms.h"

namespace harness {

// The grid cell of a room, or -1 when the room is not on the grid.
inline int CellOf(int room) {
  for (int c = 0; c < kRoomGridCells; ++c)
    if (kRoomGrid[c] == room) return c;
  return -1;
}

// False when the resources, the character or its skill meshes cannot be made.
inline bool StartInRoom(int character, int cell, plat::Vec3 position, plat::Vec3 direction) {
  if (!gGameResourcesLoaded) {
    gGameResourcesLoaded = 1;
    if (!LoadGameResources()) return false;
  }
  ResetNewGame();
  if (character != gSelectedCharacter) {
    gSavedPlayerStatus[gSelectedCharacter] = gPlayerStatus;
    gCharacterHp[gSelectedCharacter] = gActors[0].hp;
    gSelectedCharacter = character;
    SelectPlayerRecord();
  }
  if (!CreatePlayerCharacter() || !LoadSkillMeshes()) return false;
  gCurrentCell = gPreviousCell = cell;
  gSceneId = kSceneGame;
  EnterRoom();
  Actor& p = gActors[0];
  const float at[3] = {position.x, position.y, position.z};
  for (int k = 0; k < 3; ++k) p.position[k] = p.previousPosition[k] = at[k];
  p.bodyFrame->SetPosition(gSceneRoot, position.x, position.y, position.z);
  p.bodyFrame->SetOrientation(gSceneRoot, direction.x, direction.y, direction.z, 0, 1, 0);
  SetupRoomEntry();
  gGameSubState = kSubStateFadeIn;
  gNextTickTime = static_cast<double>(plat::TimeGetTime());
  return true;
}

}  // namespace harness
