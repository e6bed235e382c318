// The sound unit as the rest of the game sees it.
#pragma once

#include <cstdint>

// 1 unless the command line turned sound off ("/N").
extern uint8_t soundEnabled;

// Clears the sound unit's state flags; the first thing the program does.
void soundResetState();
// Reads the card's settings, starts it, and loads the sound bank into extended memory, writing
// its progress lines; may end the program with exit code 3, 5 or 255.
void soundStartup();
// Stops the output and frees the sound bank's extended memory.
void soundShutdown();
