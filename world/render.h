// The in-game render: the 3D scene, the HUD quads, the gauge frame and the texts.
#pragma once
#include <array>
#include <cstdint>

// The enemy slot (1 to 3) shown as the target, and the rendered frames it stays shown.
extern int32_t gTargetSlot;
extern int32_t gTargetTimer;
// The HP last seen for enemy slots 1 to 3.
extern std::array<int32_t, 3> gLastEnemyHp;
// Rendered frames the hit counter stays shown, the extra size of its digits in design
// pixels, and the hit count seen by the previous frame.
extern int32_t gHitCounterTimer;
extern int32_t gHitCounterPop;
extern int32_t gHitCounterLastCount;

// Draws one frame of the game scene and presents it; nothing unless the game scene is
// current. Always true.
bool RenderGameScene();
// Moves the frames drawn from the root for the render there, and back again.
void AttachRenderFrames();
void DetachRenderFrames();
// The HUD quads' positions, texture areas and visibility for this frame.
void UpdateStatusGauges();
void UpdateChargeGauges();
void UpdateHitCounter();
// Draws every visible HUD quad in index order in one scene of the 3D device.
bool DrawHudQuads();
