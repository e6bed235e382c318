// What the object updates share: explosions (made by shots, fragments, bonuses and other
// explosions), the slot rule of the pools, the kill credit, and the hole a shot, fragment or
// explosion digs where it ends.
#pragma once

#include <cstdint>

#include "common/arena.h"
#include "common/fixed.h"
#include "game/sound/sound.h"
#include "game/weapons/pools.h"

// Makes an explosion of kind 1..13 (with the owner bit of whoever made it) centred on the pixel
// (cx, cy), and applies everything it does at once: sound, shake, flash, damage and push on the
// worms, push on shots and fragments, dirt clods, its hole, and the bonuses (and bonus traps) in
// its square. Afterwards the frame routine only animates it. A kind outside 1..13 makes nothing.
void spawnExplosion(uint8_t type, int cx, int cy);

// A bonus trap caught by an explosion: its slot is freed first, then its impact effects run
// where it lay (so a chain of traps can never set one off twice).
void setOffShot(int slot);

// The kill credit of an object with this type byte on worm 0 or 1: 1 when its owner bit names
// the other worm. Objects of the game itself have the bit clear and so count as the second
// worm's.
inline uint8_t killedByEnemyFor(int worm, uint8_t type) {
    bool firstWormsObject = (type & typeOwnerMask) != 0;
    return static_cast<uint8_t>(worm == 0 ? !firstWormsObject : firstWormsObject);
}

// Pool slot rule: the first free slot from 0 up; when all before the last are busy, the last one,
// whatever it holds. The search starts at the book's lowest free slot, below which all are busy,
// so a pool filled in one frame costs no more than the slots it fills. The caller fills the slot.
template <typename T, int N, typename IsFree>
int takeSlot(T (&pool)[N], SlotBook& book, IsFree isFree) {
    int slot = N - 1;
    for (int i = book.lowestFree; i < N - 1; ++i)
        if (isFree(pool[i])) {
            slot = i;
            break;
        }
    book.lowestFree = slot == N - 1 ? N - 1 : slot + 1;
    slotBusy(book, slot);
    return slot;
}

// Random(2 x spread) - spread: the bound is taken in 16 unsigned bits (a spread of 32767 draws
// Random(65534)), the result in 32.
int32_t spreadDraw(int16_t spread);

// Beyond the grid counts as solid, so nothing outside it is read.
inline bool isSolidPixel(int x, int y) { return !isInsideArena(x, y) || solidSet.contains(arenaPixel(x, y)); }

// Digs (or builds) hole kind 1..9 centred on (cx, cy) and re-shades the square around it when
// shadows are on.
void stampHoleKind(int hole, int cx, int cy);

// A voice with the tag is playing; never asked of the mixer while sound is off.
inline bool isTagPlaying(int tag) { return soundEnabled && isSoundPlaying(static_cast<uint8_t>(tag)); }

// The integer part of a 16.16 value replaced, its fraction kept.
inline int32_t withWholePart(int32_t value, int whole) {
    return static_cast<int32_t>((static_cast<uint32_t>(value) & 0xFFFFu) | (static_cast<uint32_t>(whole) << 16));
}

// v x percent / 100 in wrapping 32-bit arithmetic, truncated toward zero.
inline int32_t percentOf(int32_t v, int percent) { return wrapMul(v, percent) / 100; }
// -v, wrapping.
inline int32_t negated(int32_t v) { return static_cast<int32_t>(0u - static_cast<uint32_t>(v)); }
