// Stand-ins for the object spawners and per-slot updates, so the round links and runs before the
// objects do. They are weak: a real definition elsewhere wins. The weapons work deletes this file.
#include "game/weapons/pools.h"

#define PENDING __attribute__((weak))

PENDING int spawnShot(uint8_t, int32_t, int32_t, int16_t, int32_t, int32_t, int) { return shotSlots - 1; }
PENDING int spawnFragment(uint8_t, int16_t, int, int, int32_t, int32_t, int) { return fragmentSlots - 1; }
PENDING int spawnFragmentWithVelocity(uint8_t, int16_t, int, int, int32_t, int32_t) { return fragmentSlots - 1; }
PENDING int spawnBloodDrop(int, int, int32_t, int32_t) { return bloodDropSlots - 1; }
PENDING void updateShot(int) {}
PENDING void updateFragment(int) {}
PENDING void updateBloodDrop(int) {}
PENDING void spawnBonus() {}
PENDING void updateBonus(int) {}

// The weapon selection screen: fills both worms' slots and leaves the palette lit. Until it
// exists, a new game keeps the slots it has and lights the palette straight away.
#include "common/graphics.h"
#include "common/palette.h"
PENDING void selectWeapons() { setPalette(basePalette); }
