// Putting worms, flags and flag bases into the arena at random spots free of rock, each with a
// hole dug around it so it does not start buried.
#pragma once

#include <cstdint>

// The point that switches a distance test of isPlacementClear off.
constexpr int farPoint = -160;

// Searches are bounded: after this many draws that fail the full test, the distance tests are
// dropped; after as many again, the last spot drawn is taken as it is. Only an arena without any
// room (all rock, or a worm pinned in a sealed corner) gets that far.
constexpr int placementTries = 4000;

// Digs hole kind `kind` of the hole table with its top-left corner at (x, y), drawing its texture
// variant anew.
void stampHoleCorner(int kind, int x, int y);
// Re-evaluates the shadows of the square (cx - reach .. cx + reach, cy - reach .. cy + reach) when
// shadows are on.
void reshadeAround(int cx, int cy, int reach);
// stampHoleCorner centred on (cx, cy), then reshadeAround(cx, cy, reach).
void digHoleAround(int kind, int cx, int cy, int reach);

// A respawn spot for the worm: on the ground, more than 160 pixels from where it died and from the
// other worm, no rock near. The worm's position becomes the spot at once.
void chooseWormSpawnSpot(int worm);
// The hole a worm comes alive in.
void digWormSpawnHole(int worm);

// Puts the owner's flag (0 or 1) at a rock-free spot more than 160 pixels from (farX, farY).
void placeFlag(int owner, int farX, int farY);
// Puts flag base 0 or 1 at a rock-free spot and digs its nest.
void placeFlagBase(int base);
// A new Capture-the-Flag game: both flags, then both bases.
void placeFlagsAndBases();
