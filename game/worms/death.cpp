// Placeholder body: bleeding and death come with the damage work.
#include "game/worms/life.h"

void bleedAndDie(int) {}
