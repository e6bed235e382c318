// The blocks the game holds for its whole run, taken from the conventional heap at start-up.
#pragma once

#include <cstdint>

extern uint8_t* frameBuffer;  // 320 x 200, the off-screen frame
extern uint8_t* menuBuffer;   // 320 x 161, the frame the menus draw into

constexpr int menuBufferRows = 161;

// Allocates the fixed blocks in their order; a block the heap cannot give stops the program.
void allocateFixedBlocks();
