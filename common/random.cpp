/*
 * Keeps the shared generator state, zero until set, and overwrites it from the clock.
 */
#include "common/random.h"

#include "platform/pc/platform.h"

uint32_t randomSeed = 0;

void seedRandomFromClock() {
    const platform::TimeOfDay t = platform::timeOfDay();
    // One byte per field: 13:05:09.50 gives 0x0D050932.
    randomSeed = (uint32_t(t.hours) << 24) | (uint32_t(t.minutes) << 16) | (uint32_t(t.seconds) << 8) |
                 uint32_t(t.hundredths);
}
