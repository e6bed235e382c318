// The one 256-colour palette the programs draw with: 6-bit red, green, blue per entry.
#pragma once

#include <cstdint>

constexpr int paletteBytes = 768;

// Entry i occupies bytes 3i..3i+2. Only the worm colour ramps ever change it; fades and flashes
// work on copies.
extern uint8_t basePalette[paletteBytes];

// The palette as the program starts with it, before any worm colours are applied.
extern const uint8_t startPalette[paletteBytes];

// Puts basePalette back to its start contents (a new run, or a test that changed the ramps).
void resetBasePalette();
