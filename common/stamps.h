// The operations that change the arena under its material rules, and the spatial queries used to
// find room for things. Every one clips to the arena; coordinates may lie outside it.
#pragma once

#include <cstdint>

// A hole shape is a 16 x 16 sprite of commands rather than colours:
//   value  dig mode                                   add mode
//   1      dirt -> 1, dirt2 -> 2                      passable -> 1
//   2      -                                          passable -> 2
//   6      diggable -> texture                        passable -> texture
//   10     -                                          passable -> texture
// The texture colour of arena pixel (x, y) is pixel (x & 15, y & 15) of the texture sprite: the
// texture is tiled in arena coordinates, so neighbouring holes join without a seam.
enum StampMode : uint8_t { stampAdd = 0, stampDig = 1 };

// Whether stamps and shading test colours with the processor's byte shuffle (SSSE3), set at start
// where it has one. Both ways give the same pixels; the tests run both.
extern bool useByteShuffle;

// Applies a hole shape to arena rows y..y+15 and columns x..x+15 (x, y the top-left corner). Row
// 349 is never changed: the bottom row stays as the arena was built, so nothing digs through it.
void stampHole(int x, int y, const uint8_t* shape, const uint8_t* texture, StampMode mode);

// Writes the non-zero pixels of a 16 x 16 sprite unchanged (rocks, stamps, the editor's stones).
void stampSprite16(int x, int y, const uint8_t* sprite);

// Writes the non-zero pixels of a 7 x 7 sprite keeping the material of what they cover: over
// dirt, dirt2 and passable colours a pixel lands as it is, over anything else 3 higher (the rock
// twin of the diggable colour groups).
void stampSprite7(int x, int y, const uint8_t* sprite);

// True when no in-arena pixel of the square x..x+size by y..y+size (both ends included) is rock.
bool isAreaFreeOfRock(int x, int y, int size);

// True when (x, y) is more than 160 pixels away (on at least one axis) from both points and no
// pixel of the box x-3..x+3 by y-4..y+4 is rock. A point at (-160, -160) switches its distance
// test off for every spot with x >= 1.
bool isPlacementClear(int x, int y, int px1, int py1, int px2, int py2);

// The integer part of the Euclidean distance between two points.
int32_t distance(int32_t x1, int32_t y1, int32_t x2, int32_t y2);

// Re-evaluates the shadow state of every pixel of the rectangle x0..x1 by y0..y1 (inclusive) that
// lies inside the arena and whose caster (3 right, 3 up) lies inside it too. It does nothing when
// shadowsOn is false: common code cannot see the game's options, so each caller passes its own
// switch (the game passes options.shadows), which also keeps the switch from going stale.
void applyShadow(int x0, int y0, int x1, int y1, bool shadowsOn);
