// The main menu.
#pragma once

#include <cstdint>

// Runs the main menu; returns 0 for "Resume Game", 1 for "New Game", 3 for "Quit".
int runMainMenu(uint8_t gameOver);
