#include "game/worms/worm.h"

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

bool wormHitTest(int worm, int radius, int px, int py) {
    const Worm& w = worms[worm];
    if (!w.alive) return false;
    int c = px - wormPixelX(w) + 7;
    int q = py - wormPixelY(w) + 5;
    if (w.facing == 0) c = 14 - c;
    if (w.spriteFrame >= sprites16Count) return false;
    const uint8_t* sprite = sprite16(w.spriteFrame);
    for (int col = c - radius; col <= c + radius; ++col) {
        if (col <= 0 || col >= 14) continue;
        for (int row = q - radius; row <= q + radius; ++row) {
            if (row < 0 || row >= 10) continue;
            if (wormSolidSet.contains(sprite[row * 16 + col])) return true;
        }
    }
    return false;
}
