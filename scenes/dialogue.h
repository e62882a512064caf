// The story events' dialogue: 205 fixed lines and the routine that draws one of them.
#pragma once
#include <array>
#include <cstdint>

constexpr int kDialogueLineCount = 205;
constexpr int kDialogueLineBytes = 64;
constexpr int kClosingLineFirst = 203;  // event 15's two closing lines, drawn at the centre

using DialogueLine = std::array<char, kDialogueLineBytes>;

// Line id in CP932, zero-terminated and zero-padded; line 0 is one full-width space.
const DialogueLine& EventLine(int id);
// Draws line id (0-204) on the back buffer: centred, white, transparent, hanging from
// 28/30 of the height (203 and 204 from the middle). Nothing without a device context.
void DrawEventLine(int id);
