// Stand-ins for the bonus steps and the weapon selection screen, so the round links and runs
// before they do. They are weak: a real definition elsewhere wins.
#include "game/weapons/pools.h"

#define PENDING __attribute__((weak))

PENDING void spawnBonus() {}
PENDING void updateBonus(int) {}

// The weapon selection screen: fills both worms' slots and leaves the palette lit. Until it
// exists, a new game keeps the slots it has and lights the palette straight away.
#include "common/graphics.h"
#include "common/palette.h"
PENDING void selectWeapons() { setPalette(basePalette); }
