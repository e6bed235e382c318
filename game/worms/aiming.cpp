// Placeholder bodies: the weapon steps of a worm come with the firing work.
#include "game/worms/aiming.h"

void steerGuidedShots(int) {}
void updateAim(int) {}
void updateFiring(int) {}
void updateSightLine(int) {}
void selectSlot(int) {}
