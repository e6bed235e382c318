// Placeholder bodies: the rope comes with its own work.
#include "game/worms/rope.h"

void ropeKeys(int) {}
void updateRopes() {}
