/*
 * Holds the shared worm records, gives them their starting state and does the pixel part of the
 * hit test. A reset leaves alive at 0, so wormSpriteHit reports a miss for that worm until alive
 * is set.
 */
#include "game/worms/worm.h"

#include <algorithm>
#include <cstring>

#include "common/arena.h"
#include "common/random.h"
#include "common/sprite_bank.h"
#include "game/startup/options.h"

Worm worms[3];

void resetWorm(int worm) {
    Worm& w = worms[worm];
    std::memset(&w, 0, sizeof w);
    int aimWhole = Random(100) <= 50 ? 96 : 32;
    w.aim = aimWhole << 16;
    w.facing = aimWhole > 32 ? 1 : 0;
    // Read at reset time, so options must be filled in before the worms are reset.
    w.health = static_cast<int16_t>(options.maxHealth[worm]);
    for (int s = 1; s <= slotCount; ++s) w.loaded[s] = 1;
    w.alive = 0;
    w.respawnTimer = 150;
    w.currentSlot = 1;
}

void resetWorms() {
    resetWorm(0);
    resetWorm(1);
    std::memset(&worms[2], 0, sizeof worms[2]);
}

bool wormSpriteHit(int worm, int radius, int px, int py) {
    const Worm& w = worms[worm];
    if (!w.alive) return false;
    int c = px - wormPixelX(w) + 7;
    int q = py - wormPixelY(w) + 5;
    // The sprite is mirrored about column 7 for a left-facing worm: a point 3 pixels right of the
    // centre gives column 10, which becomes 4.
    if (w.facing == 0) c = 14 - c;
    if (w.spriteFrame >= sprites16Count) return false;
    const uint8_t* sprite = sprite16(w.spriteFrame);
    // Only sprite columns 1..13 and rows 0..9 count; the square is cut to them first, which
    // gives the same answer as testing every point of it.
    int firstColumn = std::max(c - radius, 1), lastColumn = std::min(c + radius, 13);
    // A square wholly outside leaves an empty range: q = 12 with radius 2 gives rows 10 to 9, so
    // nothing is tested.
    int firstRow = std::max(q - radius, 0), lastRow = std::min(q + radius, 9);
    for (int col = firstColumn; col <= lastColumn; ++col)
        for (int row = firstRow; row <= lastRow; ++row)
            if (wormSolidSet.contains(sprite[row * 16 + col])) return true;
    return false;
}
