// What the benchmarks of the real game share: the game started once a program in the build's
// data directory (our banks), and a round whose every object pool is busy.
#pragma once

#include <unistd.h>

#include "game/weapons/pools.h"
#include "game/weapons/tables.h"
#include "soak/round_driver.h"

namespace bench {

inline void startGameOnce(bool sound) {
    static bool started = false;
    if (started) return;
    started = true;
    if (chdir(GRUBO_BINARY_DIR "/data") != 0) return;
    soak::startGame("grubo.chr", sound);
}

// Every slot of every pool busy, spread over both views.
inline void fillEveryPool() {
    for (int i = 0; i < shotSlots; ++i)
        shots[i] = Shot{(100 + i % 300) << 16, (80 + i % 110) << 16, 3000, -2000,
                        static_cast<uint8_t>((i % weaponCount + 1) | (i & 1 ? ownerBit : 0)),
                        static_cast<uint8_t>(i % 4), 500};
    for (int i = 0; i < fragmentSlots; ++i)
        fragments[i] = Fragment{(90 + i % 320) << 16, (70 + i % 120) << 16, -2000, 1000, 300,
                                static_cast<uint8_t>(i % fragmentKindCount + 1), static_cast<uint8_t>(i % 3)};
    for (int i = 0; i < bloodDropSlots; ++i)
        bloodDrops[i] = BloodDrop{80, (120 + i % 260) << 16, (60 + i % 130) << 16, 1000, 500};
    for (int i = 0; i < explosionSlots; ++i)
        explosions[i] = Explosion{static_cast<int16_t>(100 + i % 300), static_cast<int16_t>(60 + i % 130),
                                  static_cast<uint8_t>(i % explosionKindCount + 1), 0, 10};
    for (int i = 1; i <= bonusSlots; ++i)
        bonuses[i] = Bonus{static_cast<int16_t>(120 + 3 * i), (150 + i % 40) << 16, 0, 1000,
                           static_cast<uint8_t>(i % 2 + 1), static_cast<uint8_t>(i % weaponCount + 1)};
}

}  // namespace bench
