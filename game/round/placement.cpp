/*
 * Finds random spots for worms, flags and flag bases and carves the holes around them. Each search
 * draws a point, tests it with spotPasses and loosens the test as failures add up, so it ends even
 * in a full arena. Flags and bases are dug as soon as their spot is found, whereas a worm's spot
 * is stored in its position first and digWormSpawnHole later digs at wherever that position is.
 * Shadows are recomputed after the digging, since they depend on the changed rock.
 */
#include "game/round/placement.h"

#include "common/arena.h"
#include "common/fixed.h"
#include "common/random.h"
#include "common/sprite_bank.h"
#include "common/stamps.h"
#include "game/round/round.h"
#include "game/startup/options.h"
#include "game/weapons/pools.h"
#include "game/weapons/tables.h"
#include "game/worms/worm.h"

namespace {

constexpr int placementHoleKind = 1;
constexpr int placementShadowReach = 10;
constexpr int baseShadowReach = 20;

// Which test a draw must pass, by how many draws have failed so far.
enum class Strictness { full, rockOnly, any };

// With 4000 tries, failures 0..3999 get the full test, 4000..7999 the rock test alone, and the
// draw after 8000 failures is accepted, which bounds the search loops.
Strictness strictnessAfter(int failedDraws) {
    if (failedDraws < placementTries) return Strictness::full;
    if (failedDraws < 2 * placementTries) return Strictness::rockOnly;
    return Strictness::any;
}

bool spotPasses(Strictness s, int x, int y, int px1, int py1, int px2, int py2) {
    switch (s) {
        case Strictness::full: return isPlacementClear(x, y, px1, py1, px2, py2);
        case Strictness::rockOnly: return isPlacementClear(x, y, farPoint, farPoint, farPoint, farPoint);
        case Strictness::any: return true;
    }
    return true;
}

}  // namespace

void stampHoleCorner(int kind, int x, int y) {
    const HoleType& h = holeTable[kind];
    // The random variant is drawn on every call, so overlapping stamps of one hole can differ in
    // texture.
    int texture = h.texture + static_cast<int>(Random(h.textureVariants));
    stampHole(x, y, sprite16(h.shape), sprite16(texture), (h.mode & holeDigMode) ? stampDig : stampAdd);
}

void reshadeAround(int cx, int cy, int reach) {
    applyShadow(cx - reach, cy - reach, cx + reach, cy + reach, options.shadows != 0);
}

void digHoleAround(int kind, int cx, int cy, int reach) {
    stampHoleCorner(kind, cx - 7, cy - 7);
    reshadeAround(cx, cy, reach);
}

void chooseWormSpawnSpot(int worm) {
    Worm& w = worms[worm];
    const Worm& other = worms[1 - worm];
    // The old position is where the worm died; it must be read before the new spot overwrites it
    // below.
    int oldX = wormPixelX(w), oldY = wormPixelY(w);
    int otherX = wormPixelX(other), otherY = wormPixelY(other);
    int x, y;
    for (int failed = 0;; ++failed) {
        x = static_cast<int>(Random(494)) + 5;
        y = static_cast<int>(Random(340)) + 5;
        // Slide down onto the ground so the worm appears standing.
        while (y + 4 < arenaHeight && passableSet.contains(arenaPixel(x, y + 4))) ++y;
        // The test sees the spot after the slide, not the point drawn.
        if (spotPasses(strictnessAfter(failed), x, y, oldX, oldY, otherX, otherY)) break;
    }
    w.x = toFixed(x);
    w.y = toFixed(y);
}

void digWormSpawnHole(int worm) {
    const Worm& w = worms[worm];
    digHoleAround(placementHoleKind, wormPixelX(w), wormPixelY(w), placementShadowReach);
}

void placeFlag(int owner, int farX, int farY) {
    int x, y;
    for (int failed = 0;; ++failed) {
        x = static_cast<int>(Random(498)) + 3;
        y = static_cast<int>(Random(340)) + 5;
        if (spotPasses(strictnessAfter(failed), x, y, farX, farY, farPoint, farPoint)) break;
    }
    digHoleAround(placementHoleKind, x, y, placementShadowReach);
    // The flag is a fragment from the pools, started at rest in its fresh hole.
    spawnFragmentWithVelocity(owner == 0 ? fragmentFirstWormFlag : fragmentSecondWormFlag, 0, x, y, 0, 0);
}

void placeFlagBase(int base) {
    FlagBase& b = flagBases[base];
    b.active = 1;
    int x, y;
    for (int failed = 0;; ++failed) {
        x = static_cast<int>(Random(487)) + 8;
        y = static_cast<int>(Random(333)) + 8;
        b.x = static_cast<int16_t>(x);
        // Only the whole-pixel part is replaced; the low 16 bits of b.y keep their old value.
        // Failed draws are written too, and the accepted one overwrites them.
        b.y = toFixed(y) | (b.y & 0xFFFF);
        Strictness s = strictnessAfter(failed);
        // Four probes, 6 pixels left, up, down and right of the centre, must all pass, as a base
        // needs more room than a worm. The distance tests are off here, so full and rockOnly
        // amount to the same test.
        if (spotPasses(s, x - 6, y, farPoint, farPoint, farPoint, farPoint) &&
            spotPasses(s, x, y - 6, farPoint, farPoint, farPoint, farPoint) &&
            spotPasses(s, x, y + 6, farPoint, farPoint, farPoint, farPoint) &&
            spotPasses(s, x + 6, y, farPoint, farPoint, farPoint, farPoint))
            break;
    }
    // Three overlapping stamps, shifted 2 pixels right, left and down from the centred corner (x -
    // 7, y - 7), make a nest wider than one hole. One wider reshade then covers them all.
    stampHoleCorner(placementHoleKind, x - 5, y - 7);
    stampHoleCorner(placementHoleKind, x - 9, y - 7);
    stampHoleCorner(placementHoleKind, x - 7, y - 5);
    reshadeAround(x, y, baseShadowReach);
}

void placeFlagsAndBases() {
    placeFlag(0, farPoint, farPoint);
    placeFlag(1, farPoint, farPoint);
    placeFlagBase(0);
    placeFlagBase(1);
}
