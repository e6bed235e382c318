/*
 * Turns tool actions into sprite stamps: digHole and putStone each pick sprites from the bank and
 * hand them to the stamp routines.
 */
#include "editor/tools.h"

#include "common/random.h"
#include "common/sprite_bank.h"
#include "common/stamps.h"

namespace editor {

void digHole(int x, int y) {
    // Each hole takes a random draw, so a replay must keep the holes in order to get the same
    // textures.
    stampHole(x, y, sprite16(holeShapeSprite), sprite16(holeTextureSprite + int(Random(2))), stampDig);
}

void putStone(int x, int y, uint8_t stone) {
    if (stone < firstBigRock) {
        stampSprite16(x, y, sprite16(singleStoneSprites[stone]));
        return;
    }
    if (stone >= stoneKinds) return;
    const uint8_t* rock = bigRockSprites[stone - firstBigRock];
    stampSprite16(x - 8, y - 8, sprite16(rock[0]));
    stampSprite16(x + 8, y - 8, sprite16(rock[1]));
    stampSprite16(x - 8, y + 8, sprite16(rock[2]));
    stampSprite16(x + 8, y + 8, sprite16(rock[3]));
}

}  // namespace editor
