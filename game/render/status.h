// The status display under and beside the views, and the messages that slide into them.
#pragma once

#include <cstdint>

#include "common/pstring.h"

// Per player: [0] "<name> committed suicide", [1] "Slayed <name>". Rebuilt when the main menu
// closes.
extern PString<40> killMessages[2][2];
// The top row of each player's death message, -8..2; a death sets it to -8.
extern int8_t messageY[2];

// The status column's left edge of each player, and the four colours of the counters.
constexpr int16_t statusX[2] = {0, 218};
constexpr uint8_t statusColours[4] = {4, 79, 10, 6};

void rebuildKillMessages();

// Worm e's status column, drawn right after its view's arena window.
void drawStatusColumn(int worm);
// Game of Tag: both players' tag clocks.
void drawTagClocks();
// Capture the Flag types: the icon of a carried flag.
void drawCarriedFlagIcons();
// The death messages and the "You are 'IT' now" notice.
void drawMessages();
