/*
 * Derives the cell lists, trap bits and slot books afresh from the pools, and compares the kept
 * ones with the pools on request. Code that wrote slots directly has to rebuild before the next
 * check, which otherwise aborts at the first difference.
 */
#include "game/weapons/pool_index.h"

#include <cstdio>
#include <cstdlib>

#include "game/weapons/objects.h"

namespace {

template <int Slots, typename Pool>
bool cellsMatch(const neighbour_grid::Cells<Slots>& cells, const Pool (&pool)[Slots]) {
    using neighbour_grid::noCell;
    for (int i = 0; i < Slots; ++i) {
        // Pixel (70, 20) lies in column 8 of row 2, so its slot must name cell 2 x 63 + 8 = 134.
        const int16_t want = pool[i].type == 0 ? noCell : neighbour_grid::cellOf(pool[i].x, pool[i].y);
        if (cells.cell[i] != want) return false;
    }
    // Every list holds exactly the slots that name its cell, linked both ways.
    int listed = 0, busy = 0;
    for (int c = 0; c < neighbour_grid::columns * neighbour_grid::rows; ++c) {
        int before = -1;
        for (int s = cells.head[c]; s >= 0; s = cells.next[s]) {
            if (cells.cell[s] != c || cells.prev[s] != before || ++listed > Slots) return false;
            before = s;
        }
    }
    for (int i = 0; i < Slots; ++i) busy += cells.cell[i] != noCell;
    return listed == busy;
}

// The book's promises: every slot below lowestFree busy, every slot from end on free.
template <typename T, int N, typename IsFree>
bool bookHolds(const T (&pool)[N], const SlotBook& book, IsFree isFree) {
    // lowestFree stops at N - 1 because takeSlot falls back on the last slot, busy or not; end may
    // be N.
    if (book.lowestFree < 0 || book.lowestFree > N - 1 || book.end < 0 || book.end > N) return false;
    for (int i = 0; i < book.lowestFree; ++i)
        if (isFree(pool[i])) return false;
    // The bounds may be loose: a busy slot at lowestFree or a free one below end still passes.
    for (int i = book.end; i < N; ++i)
        if (!isFree(pool[i])) return false;
    return true;
}

template <typename T, int N, typename IsFree>
void rebuildBook(const T (&pool)[N], SlotBook& book, IsFree isFree) {
    book.lowestFree = 0;
    while (book.lowestFree < N - 1 && !isFree(pool[book.lowestFree])) ++book.lowestFree;
    // An end of N promises nothing about any slot, so it is true of every pool before the trim.
    book.end = N;
    trimSlotEnd(pool, book, isFree);
}

bool shotIsFree(const Shot& s) { return s.type == 0; }
bool fragmentIsFree(const Fragment& f) { return f.type == 0; }
// A blood drop is free by its colour, not by a type byte.
bool bloodDropIsFree(const BloodDrop& b) { return b.colour == 0; }
bool explosionIsFree(const Explosion& e) { return e.type == 0; }

}  // namespace

void rebuildPoolIndexes() {
    // The lists are emptied first: place returns early when a slot's cell is unchanged, and
    // otherwise unlinks through the old links.
    neighbour_grid::shotCells.clear();
    neighbour_grid::fragmentCells.clear();
    for (uint64_t& w : bonusTrapSlots) w = 0;
    for (int i = 0; i < shotSlots; ++i) shotPlaced(i);
    for (int i = 0; i < fragmentSlots; ++i) fragmentPlaced(i);
    // The books come last, since the placing calls above also change the shot and fragment books.
    rebuildBook(shots, shotBook, shotIsFree);
    rebuildBook(fragments, fragmentBook, fragmentIsFree);
    rebuildBook(bloodDrops, bloodDropBook, bloodDropIsFree);
    rebuildBook(explosions, explosionBook, explosionIsFree);
}

bool poolIndexesMatchPools() {
    for (int i = 0; i < shotSlots; ++i)
        if (((bonusTrapSlots[i >> 6] >> (i & 63)) & 1) != uint64_t(isBonusTrap(shots[i]))) return false;
    return cellsMatch(neighbour_grid::shotCells, shots) && cellsMatch(neighbour_grid::fragmentCells, fragments) &&
           bookHolds(shots, shotBook, shotIsFree) && bookHolds(fragments, fragmentBook, fragmentIsFree) &&
           bookHolds(bloodDrops, bloodDropBook, bloodDropIsFree) && bookHolds(explosions, explosionBook, explosionIsFree);
}

void checkPoolIndexes() {
    if (poolIndexesMatchPools()) return;
    std::fprintf(stderr, "what the pool functions keep about the pools no longer matches them\n");
    std::abort();
}
