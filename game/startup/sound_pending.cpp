// Stand-ins for the sound unit, so the program runs before its driver is in; weak, so the real
// definitions win the link. Removed once the sound unit lands.
#include "game/sound/sound.h"

#define PENDING __attribute__((weak))

PENDING uint8_t soundEnabled = 1;
PENDING void soundResetState() {}
PENDING void soundStartup() {}
PENDING void soundShutdown() {}
