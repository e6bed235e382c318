/*
 * Fills the cell lists of shots and fragments from the pools and compares the two, stopping the
 * program when they differ. The comparison only reads, and it holds only once each slot write has
 * been followed by its placing call.
 */
#include "game/weapons/neighbour_grid.h"

#include <cstdio>
#include <cstdlib>

namespace {

template <int Slots, typename Pool>
bool cellsMatch(const neighbour_grid::Cells<Slots>& cells, const Pool (&pool)[Slots]) {
    using neighbour_grid::noCell;
    for (int i = 0; i < Slots; ++i) {
        const int16_t want = pool[i].type == 0 ? noCell : neighbour_grid::cellOf(pool[i].x, pool[i].y);
        if (cells.cell[i] != want) return false;
    }
    // Every list holds exactly the slots that name its cell, linked both ways.
    int listed = 0, busy = 0;
    for (int c = 0; c < neighbour_grid::columns * neighbour_grid::rows; ++c) {
        int before = -1;
        // A slot has one prev, so a list that loops back fails the prev test instead of running
        // forever.
        for (int s = cells.head[c]; s >= 0; s = cells.next[s]) {
            if (cells.cell[s] != c || cells.prev[s] != before || ++listed > Slots) return false;
            before = s;
        }
    }
    for (int i = 0; i < Slots; ++i) busy += cells.cell[i] != noCell;
    // Each listed slot named its cell and was met once, so equal counts mean no busy slot is
    // missing.
    return listed == busy;
}

}  // namespace

void rebuildNeighbourGrid() {
    neighbour_grid::shotCells.clear();
    neighbour_grid::fragmentCells.clear();
    for (int i = 0; i < shotSlots; ++i) shotPlaced(i);
    for (int i = 0; i < fragmentSlots; ++i) fragmentPlaced(i);
}

bool neighbourGridMatchesPools() {
    return cellsMatch(neighbour_grid::shotCells, shots) && cellsMatch(neighbour_grid::fragmentCells, fragments);
}

void checkNeighbourGrid() {
    if (neighbourGridMatchesPools()) return;
    std::fprintf(stderr, "the neighbour grid of shots and fragments no longer matches the pools\n");
    std::abort();
}
