// The game's colour effects over basePalette: the two worm colour ramps built from the players'
// colour options, and the per-frame step of a round (colour cycling, fade, white flash).
#pragma once

#include <cstdint>

// The middle entry of each player's five-entry worm ramp.
constexpr uint8_t wormRampCentre[2] = {32, 41};
// Where each player's ramp is copied: six arena colours (worm remains) and four cycling entries
// (the mini-map dot).
constexpr uint8_t wormRemainsColours[2] = {88, 120};
constexpr uint8_t wormCycleColours[2] = {129, 133};

// Remaining strength of the white flash of a big explosion, 0 = none. It fades by one a frame
// while no fade is running.
extern uint8_t whiteFlash;

// Rebuilds player 0's or 1's ramp and its copies from options.wormColour and writes each entry to
// basePalette and the DAC as soon as it is computed.
void setWormColours(int player);

// The last step of every frame of a round. The round loop owns both values and passes them in:
// frameCounter drives the cycling (every 4th frame) and fadeLevel 0..32 is the brightness in
// 32nds (33 and above: no fade, so a pending white flash shows).
void paletteFrameStep(uint16_t frameCounter, int16_t fadeLevel);
