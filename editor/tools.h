// What the editor's two tools put into the arena: holes dug the way the generator digs its
// tunnels, and stones from its stone table. The compact arena form replays the same two.
#pragma once

#include <cstdint>

namespace editor {

// Stones 0..5 are single 16 x 16 sprites, 6..8 the big rocks of four sprites each (top-left,
// top-right, bottom-left, bottom-right), the same three the generator scatters.
constexpr int stoneKinds = 9;
constexpr int firstBigRock = 6;
constexpr uint8_t singleStoneSprites[firstBigRock] = {3, 4, 5, 6, 7, 8};
constexpr uint8_t bigRockSprites[stoneKinds - firstBigRock][4] = {
    {98, 60, 61, 62},
    {63, 75, 85, 86},
    {89, 90, 97, 96},
};

constexpr int holeShapeSprite = 0;

// Digs with the hole shape at (x, y), its top-left corner, in one of the two hole textures.
void digHole(int x, int y);

// A single stone has its top-left corner at (x, y); a big rock is laid around that point, its
// four sprites at (x - 8, y - 8), (x + 8, y - 8), (x - 8, y + 8) and (x + 8, y + 8). A stone
// number beyond the table puts nothing.
void putStone(int x, int y, uint8_t stone);

}  // namespace editor
