// The five object pools: shots, fragments, blood drops, explosions and bonuses. Fixed-size, held
// for the whole run; a type (or colour, or kind) byte of 0 marks a free slot. Bit 7 of the type of
// shots, fragments and explosions is the owner bit (set for player 1's objects).
#pragma once

#include <cstdint>
#include <cstring>

#include "game/worms/worm.h"

// Each record keeps its fields in the game's order and widths; none is packed (the original pools
// were 20, 20, 17, 7 and 14 bytes a slot), so fields can be bound by reference without a
// misaligned access.
struct Shot {
    int32_t x, y;    // 16.16
    int32_t vx, vy;  // 16.16
    uint8_t type;    // weapon 1..40 | owner bit; 0 = free
    uint8_t frame;   // animation offset, pixel colour, or direction 0..127 for steered shots
    int16_t timer;
};

struct Fragment {
    int32_t x, y;    // 16.16
    int32_t vx, vy;  // 16.16
    int16_t timer;
    uint8_t type;    // fragment kind 1..24 | owner bit; 0 = free
    uint8_t frame;   // animation offset for sprite kinds, colour for pixel kinds
};

struct BloodDrop {
    uint8_t colour;  // 80 or 81; 0 = free
    int32_t x, y;    // 16.16
    int32_t vx, vy;  // 16.16
};

struct Explosion {
    int16_t x, y;        // top-left of the 16x16 animation (centre - 8)
    uint8_t type;        // explosion kind 1..13 | owner bit; 0 = free
    int8_t frame;
    int8_t frameTimer;
};

struct Bonus {
    int16_t x;       // whole pixels
    int32_t y;       // 16.16
    int32_t vy;      // 16.16
    uint16_t timer;  // frames until it expires
    uint8_t kind;    // 0 = free, 1 = weapon, 2 = health
    uint8_t weapon;
};

constexpr int shotSlots = 601;       // 0..600
constexpr int fragmentSlots = 601;   // 0..600
constexpr int bloodDropSlots = 701;  // 0..700
constexpr int explosionSlots = 701;  // 0..700
constexpr int bonusSlots = 99;       // numbered 1..99; 1..maxBonuses are used

// The pools live here as inline storage, so every module sees the same slots without owning them.
inline Shot shots[shotSlots];
inline Fragment fragments[fragmentSlots];
inline BloodDrop bloodDrops[bloodDropSlots];
inline Explosion explosions[explosionSlots];
inline OneBased<Bonus, bonusSlots> bonuses;

// The owner bit and the kind bits of a type byte.
constexpr uint8_t typeOwnerMask = 0x80;
constexpr uint8_t typeKindMask = 0x7F;
inline int typeKind(uint8_t type) { return type & typeKindMask; }

// What the pool functions keep about a pool's slots, so that searches and passes skip what cannot
// matter: every slot below lowestFree is busy, every slot from end on is free. Both are bounds
// only; a new object still takes exactly the slot the pool rule gives (objects.h, takeSlot).
struct SlotBook {
    int lowestFree = 0;
    int end = 0;
};
inline SlotBook shotBook, fragmentBook, bloodDropBook, explosionBook;

inline void slotBusy(SlotBook& book, int slot) {
    if (slot >= book.end) book.end = slot + 1;
}
inline void slotFreed(SlotBook& book, int slot) {
    if (slot < book.lowestFree) book.lowestFree = slot;
}
// Lowers end past the free slots at the top, after a pass has freed some.
template <typename T, int N, typename IsFree>
void trimSlotEnd(const T (&pool)[N], SlotBook& book, IsFree isFree) {
    while (book.end > 0 && isFree(pool[book.end - 1])) --book.end;
}

// Makes everything the pool functions keep (the slot books, the bonus trap count and the
// neighbour grid of neighbour_grid.h) from the pools as they are: after anything that writes
// slots without the pool functions.
void rebuildPoolIndexes();

inline void clearShots() {
    std::memset(shots, 0, sizeof shots);
    rebuildPoolIndexes();
}
inline void clearFragments() {
    std::memset(fragments, 0, sizeof fragments);
    rebuildPoolIndexes();
}
inline void clearBloodDrops() {
    std::memset(bloodDrops, 0, sizeof bloodDrops);
    rebuildPoolIndexes();
}
inline void clearExplosions() {
    std::memset(explosions, 0, sizeof explosions);
    rebuildPoolIndexes();
}
inline void clearBonuses() { std::memset(&bonuses, 0, sizeof bonuses); }

// Fills all five pools with zero bytes: every slot free (a new game; a resumed game keeps them).
inline void clearPools() {
    clearShots();
    clearFragments();
    clearBloodDrops();
    clearExplosions();
    clearBonuses();
}


// ---------------------------------------------------------------------------------------------
// Spawners and per-slot updates, defined by the weapons module. Each spawner takes a slot by the
// pool rule (first free from slot 0, else the last slot) and returns the slot it took.

int spawnShot(uint8_t type, int32_t x, int32_t y, int16_t speed, int32_t baseVx, int32_t baseVy,
              int direction);
int spawnFragment(uint8_t type, int16_t colour, int x, int y, int32_t baseVx, int32_t baseVy,
                  int direction);
int spawnFragmentWithVelocity(uint8_t type, int16_t colour, int x, int y, int32_t vx, int32_t vy);
int spawnBloodDrop(int x, int y, int32_t vx, int32_t vy);

void updateShot(int slot);
void updateFragment(int slot);
void updateBloodDrop(int slot);

// Bonuses: a new one may drop in at a random spot; each slot 1..maxBonuses is stepped per frame.
void spawnBonus();
void updateBonus(int slot);
