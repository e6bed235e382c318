// The status display under and beside the views, and the messages that slide into them.
#pragma once

// Worm e's status column, drawn right after its view's arena window.
void drawStatusColumn(int worm);
// Game of Tag: both players' tag clocks.
void drawTagClocks();
// Capture the Flag types: the icon of a carried flag.
void drawCarriedFlagIcons();
// The death messages and the "You are 'IT' now" notice.
void drawMessages();
