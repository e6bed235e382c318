// The program-wide random number generator. Every algorithm that draws numbers does so in a fixed
// order, so the same seed always gives the same game.
#pragma once

#include <cstdint>

// The generator's state; readable and settable so a test or a replay can fix it.
extern uint32_t randomSeed;

// A uniform integer 0..n-1 (0 for n = 0): the seed steps once, and the result is the high
// 32 bits of seed x n.
inline uint32_t Random(uint32_t n) {
    randomSeed = randomSeed * 134775813u + 1u;
    return static_cast<uint32_t>((static_cast<uint64_t>(randomSeed) * n) >> 32);
}

// Seeds the generator from the time of day: hours<<24 | minutes<<16 | seconds<<8 | hundredths.
void seedRandomFromClock();
