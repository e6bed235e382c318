// Placeholder bodies: the status display comes with the rules and messages work.
#include "game/render/status.h"

void drawStatusColumn(int) {}
void drawTagClocks() {}
void drawCarriedFlagIcons() {}
void drawMessages() {}
