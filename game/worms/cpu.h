// The CPU player: once a frame it decides which of its player's seven bound keys are held, by
// writing their keyDown entries; the worm reads them next frame as it would a person's keys.
#pragma once

#include <cstdint>

struct CpuToggleOdds {
    uint16_t press;    // 1 in press: a released key is pressed
    uint16_t release;  // 1 in release: a held key is released
};
extern const CpuToggleOdds cpuToggleOdds[7];

// Runs for a CPU-controlled worm every frame, alive, dead or out of lives.
void updateCpuPlayer(int worm);

// The range the CPU player expects of a weapon, in pixels (never below 90).
int32_t cpuRangeEstimate(int weapon);
// The direction index the CPU player aims for, from a worm at (x, y) to one at (ox, oy) (16.16)
// at pixel distance m; draws Random(16) only when no direction matches.
int cpuTargetDirection(int32_t x, int32_t y, int32_t ox, int32_t oy, int32_t m);
