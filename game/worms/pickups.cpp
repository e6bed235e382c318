// Placeholder body: bonus pick-ups come with the bonus work.
#include "game/worms/life.h"

void pickUpBonuses(int) {}
