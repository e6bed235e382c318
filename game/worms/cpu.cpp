// Placeholder body: the CPU player comes with its own work.
#include "game/worms/cpu.h"

void cpuPlayerStep(int) {}
