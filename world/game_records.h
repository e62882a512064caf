// Life cycle of the game's program-wide records and of the models every game shares.
#pragma once
#include <array>

#include "platform/rm_fwd.h"

constexpr int kSwordMeshCount = 16;
constexpr int kSkillMeshCount = 9;
constexpr int kItemMeshCount = 11;
constexpr int kPlayerPartCount = 5;

extern std::array<plat::MeshBuilder*, kSwordMeshCount> gSwordMeshes;
extern std::array<plat::MeshBuilder*, kSkillMeshCount> gSkillMeshes;
extern std::array<plat::MeshBuilder*, kItemMeshCount> gItemMeshes;
// 0 body, 1 right hand (sword 0), 2 left hand (sword 1), 3 right shoe, 4 left shoe.
extern std::array<plat::Frame*, kPlayerPartCount> gPlayerPartFrames;
// The model's own sword meshes, kept off the sword frames.
extern std::array<plat::Mesh*, 2> gPlayerSwordMeshes;

// Start-up defaults of the game records; ends with InitSwordTable and returns its result.
bool ResetGameRecords();
// Everything all games share, once per run; false (after the graphics release and a box)
// at the first step that fails.
bool LoadGameResources();
// (Re)builds the player's model for gSelectedCharacter.
bool CreatePlayerCharacter();
bool BindCharacter0Parts();
bool BindCharacter1Parts();
bool CreateItemRingFrames();
bool LoadSwordMeshes();
bool LoadSkillMeshes();
bool LoadItemMeshes();
// Names the frame and every frame below it "AnimationFrame %d", children first, from a
// counter that runs for the whole program.
void NameFrameTree(plat::Frame* frame);
// The state of a fresh play.
bool ResetNewGame();
// Releases music, sound and every game model and picture (called by ReleaseGraphics).
void ReleaseGameResources();
