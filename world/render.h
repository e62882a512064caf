// The in-game render.
#pragma once

// Draws the game scene into the back buffer and presents it; nothing unless the game
// scene is current.
void RenderGameScene();
// Draws the visible HUD quads (the fade quad among them) on the back buffer.
void DrawHudQuads();
