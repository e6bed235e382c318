// The program-wide random number generator. Every algorithm that draws numbers does so in a fixed
// order, so the same seed always gives the same game.
#pragma once

#include <cstdint>

// The generator's state; readable and settable so a test or a replay can fix it.
extern uint32_t randomSeed;

// A uniform integer 0..n-1 (0 for n = 0) from the caller's own seed: the seed steps once, and
// the result is the high 32 bits of seed x n. A loop that draws many numbers keeps its seed in a
// register this way (through the global, every pixel written between two draws would make the
// compiler store and load it again) and puts it back in randomSeed when it is done.
constexpr uint32_t randomFactor = 134775813u;
inline uint32_t randomFrom(uint32_t& seed, uint32_t n) {
    seed = seed * randomFactor + 1u;
    return static_cast<uint32_t>((static_cast<uint64_t>(seed) * n) >> 32);
}

// The same from the program's generator.
inline uint32_t Random(uint32_t n) { return randomFrom(randomSeed, n); }

// Seeds the generator from the time of day: hours<<24 | minutes<<16 | seconds<<8 | hundredths.
void seedRandomFromClock();
