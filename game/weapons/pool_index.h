// What the pool functions keep about the shots and fragments besides the slot books of pools.h:
// where they are, and which shots are bonus traps.
//
// Where: the arena cut into cells of 8 x 8 pixels, each holding the slots whose pixel lies in it.
// The pushes of pushing shots and the blast squares ask it for the slots near a point instead of
// looking through all 601 of each pool, so a frame full of them costs what the neighbours cost,
// not live objects x pool size. A slot outside the arena counts in the nearest edge cell, so every
// query that reaches the edge sees it; each visit still applies the exact test of the rule that
// asks. The cells list their slots in no particular order: the rules that ask only add to
// velocities, which gives the same sums in any order.
//
// All of it follows the pools through the pool functions: every write of a shot's or fragment's
// position or type byte in the game is followed by shotPlaced / fragmentPlaced (shotMoved /
// fragmentMoved when only the position of a busy slot changed). Code that writes
// slots directly (tests, the benchmark's restore, a soak) calls rebuildPoolIndexes afterwards.
#pragma once

#include <cstdint>

#include "common/arena.h"
#include "common/fixed.h"
#include "game/weapons/pools.h"

namespace neighbour_grid {

constexpr int cellShift = 3;
constexpr int columns = (arenaWidth + 7) >> cellShift;  // 63
constexpr int rows = (arenaHeight + 7) >> cellShift;    // 44
constexpr int16_t noCell = -1;

// Nearly every pixel asked about lies inside the arena: one unsigned test lets it through.
inline int cellColumn(int px) {
    return static_cast<unsigned>(px) < arenaWidth ? px >> cellShift : px < 0 ? 0 : columns - 1;
}
inline int cellRow(int py) { return static_cast<unsigned>(py) < arenaHeight ? py >> cellShift : py < 0 ? 0 : rows - 1; }
inline int16_t cellOf(int32_t x, int32_t y) {
    return static_cast<int16_t>(cellRow(fixedInt(y)) * columns + cellColumn(fixedInt(x)));
}

// One pool's cells: a doubly linked list of slots per cell.
template <int Slots>
struct Cells {
    int16_t head[columns * rows];
    int16_t cell[Slots];  // noCell: the slot is free
    int16_t next[Slots], prev[Slots];

    void clear() {
        for (int16_t& h : head) h = -1;
        for (int i = 0; i < Slots; ++i) cell[i] = noCell, next[i] = prev[i] = -1;
    }
    void unlink(int slot) {
        const int16_t c = cell[slot];
        if (c == noCell) return;
        if (prev[slot] >= 0) next[prev[slot]] = next[slot];
        else head[c] = next[slot];
        if (next[slot] >= 0) prev[next[slot]] = prev[slot];
        cell[slot] = noCell;
    }
    void place(int slot, int16_t c) {
        if (cell[slot] == c) return;
        unlink(slot);
        if (c == noCell) return;
        cell[slot] = c;
        prev[slot] = -1;
        next[slot] = head[c];
        if (head[c] >= 0) prev[head[c]] = static_cast<int16_t>(slot);
        head[c] = static_cast<int16_t>(slot);
    }
    // Calls visit(slot) for every slot listed in cell c.
    template <typename Visit>
    void forEachInCell(int c, Visit visit) const {
        for (int s = head[c]; s >= 0;) {
            // The visit may free this very slot; its successor is read first.
            const int after = next[s];
            visit(s);
            s = after;
        }
    }
};

// Calls visitCell(cell) for every cell that the pixel square x0..x1 by y0..y1 touches; nothing
// for an empty square.
template <typename VisitCell>
void forEachCellNear(int x0, int y0, int x1, int y1, VisitCell visitCell) {
    if (x0 > x1 || y0 > y1) return;
    const int c0 = cellColumn(x0), c1 = cellColumn(x1), r1 = cellRow(y1);
    for (int r = cellRow(y0); r <= r1; ++r)
        for (int c = c0; c <= c1; ++c) visitCell(r * columns + c);
}

inline Cells<shotSlots> shotCells;
inline Cells<fragmentSlots> fragmentCells;

}  // namespace neighbour_grid

// The bonus traps among the shots, one bit a slot: blasts look only at these, and at nothing
// when there are none.
constexpr int bonusTrapWeapon = 35;
constexpr int trapWords = (shotSlots + 63) / 64;
inline uint64_t bonusTrapSlots[trapWords];

inline bool isBonusTrap(const Shot& s) { return s.type != 0 && typeKind(s.type) == bonusTrapWeapon; }

// After a write of the position or type byte of a shot or fragment slot.
inline void shotPlaced(int slot) {
    const Shot& s = shots[slot];
    const uint64_t bit = uint64_t(1) << (slot & 63);
    if (isBonusTrap(s)) bonusTrapSlots[slot >> 6] |= bit;
    else bonusTrapSlots[slot >> 6] &= ~bit;
    if (s.type == 0) {
        slotFreed(shotBook, slot);
        neighbour_grid::shotCells.place(slot, neighbour_grid::noCell);
    } else {
        slotBusy(shotBook, slot);
        neighbour_grid::shotCells.place(slot, neighbour_grid::cellOf(s.x, s.y));
    }
}
// After a write of the position alone of a busy slot whose type byte has not changed since it
// was placed: only its cell can change.
inline void shotMoved(int slot) {
    const Shot& s = shots[slot];
    neighbour_grid::shotCells.place(slot, neighbour_grid::cellOf(s.x, s.y));
}
inline void fragmentMoved(int slot) {
    const Fragment& f = fragments[slot];
    neighbour_grid::fragmentCells.place(slot, neighbour_grid::cellOf(f.x, f.y));
}
inline void fragmentPlaced(int slot) {
    const Fragment& f = fragments[slot];
    if (f.type == 0) {
        slotFreed(fragmentBook, slot);
        neighbour_grid::fragmentCells.place(slot, neighbour_grid::noCell);
    } else {
        slotBusy(fragmentBook, slot);
        neighbour_grid::fragmentCells.place(slot, neighbour_grid::cellOf(f.x, f.y));
    }
}

// Slots of busy (or once busy) shots and fragments near the pixel square x0..x1 by y0..y1; the
// caller tests each one exactly.
template <typename Visit>
void forEachShotNear(int x0, int y0, int x1, int y1, Visit visit) {
    neighbour_grid::forEachCellNear(x0, y0, x1, y1, [&](int c) { neighbour_grid::shotCells.forEachInCell(c, visit); });
}
template <typename Visit>
void forEachFragmentNear(int x0, int y0, int x1, int y1, Visit visit) {
    neighbour_grid::forEachCellNear(x0, y0, x1, y1, [&](int c) { neighbour_grid::fragmentCells.forEachInCell(c, visit); });
}
// Both at once, cell by cell (its shots, then its fragments), for a rule whose visits do not
// depend on one another: one walk over the cells instead of two.
template <typename VisitShot, typename VisitFragment>
void forEachShotAndFragmentNear(int x0, int y0, int x1, int y1, VisitShot visitShot, VisitFragment visitFragment) {
    neighbour_grid::forEachCellNear(x0, y0, x1, y1, [&](int c) {
        neighbour_grid::shotCells.forEachInCell(c, visitShot);
        neighbour_grid::fragmentCells.forEachInCell(c, visitFragment);
    });
}

// True when what is kept agrees with the pools: every busy shot and fragment listed in its own
// cell and nothing else listed, the trap bits, and the slot books' bounds of all four pools.
bool poolIndexesMatchPools();

// When set, the frame routine checks the kept indexes against the pools after every frame and
// stops the program with a message at the first difference (the tests and the soak-hash gate
// set it).
inline bool checkPoolIndexesEveryFrame = false;
void checkPoolIndexes();
