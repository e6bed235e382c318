// The rope: thrown along the aim, it flies under its own gravity, catches in solid terrain, at
// the arena's edge or on the other worm, and then pulls with a nearly constant strength whenever
// it is longer than its rest length.
#include "game/worms/rope.h"

#include "common/arena.h"
#include "common/fixed.h"
#include "common/random.h"
#include "common/stamps.h"
#include "game/round/sound_calls.h"
#include "game/weapons/pools.h"
#include "game/weapons/tables.h"
#include "game/worms/keyboard.h"
#include "game/worms/worm.h"

namespace {

constexpr int32_t thrownRestLength = 4000;   // 250 pixels, in 1/16 pixel
constexpr int32_t caughtRestLength = 450;    // about 28 pixels
constexpr int32_t lengthStep = 24;
constexpr int32_t shortestRest = 10, longestRest = 8000;
constexpr int32_t hookGravity = 1000;
constexpr int catchClods = 11;
constexpr uint8_t dirtClodKind = 3;
constexpr int throwSound = 6;

// (to - from) x 4 / 3 on 16.16 values: shifted left by 2, then divided truncating.
int32_t scaledDifference(int32_t to, int32_t from) {
    return static_cast<int32_t>(static_cast<uint32_t>(wrapSub(to, from)) << 2) / 3;
}

// The rope's length in 1/16 pixel between two pixel positions.
int32_t ropeLengthBetween(int x1, int y1, int x2, int y2) { return (distance(x1, y1, x2, y2) + 1) * 16; }

// Sets the integer part of a 16.16 value, keeping its fraction.
void setWhole(int32_t& v, int whole) { v = static_cast<int32_t>((static_cast<uint32_t>(whole) << 16) | (v & 0xFFFF)); }

bool isCaughtByTerrain(int hx, int hy) {
    if (hx < 1 || hx >= arenaWidth - 1 || hy < 1 || hy >= arenaHeight - 1) return true;
    return solidSet.contains(arenaPixel(hx, hy));
}

}  // namespace

void ropeKeys(int worm) {
    Worm& w = worms[worm];
    if (!actionHeld(worm, actionChange)) return;
    if (w.ropeOut) {
        if (actionHeld(worm, actionAimUp)) w.ropeRestLength -= lengthStep;
        if (actionHeld(worm, actionAimDown)) w.ropeRestLength += lengthStep;
        if (w.ropeRestLength < shortestRest) w.ropeRestLength = shortestRest;
        if (w.ropeRestLength > longestRest) w.ropeRestLength = longestRest;
    }
    if (actionHeld(worm, actionJump)) {
        w.ropeOut = 1;
        w.ropeAnchored = 0;
        playSoundNumber(throwSound, throwSound);
        setWhole(w.hookX, wormPixelX(w));
        setWhole(w.hookY, wormPixelY(w));
        const DirectionVector& d = directionVectors[fixedInt(w.aim) & (directionCount - 1)];
        w.hookVX = static_cast<int32_t>(static_cast<uint32_t>(d.x) << 3);
        w.hookVY = static_cast<int32_t>(static_cast<uint32_t>(d.y) << 3);
        w.ropeRestLength = thrownRestLength;
        keyDown[boundKey(worm, actionJump)] = 0;  // one throw per press
    }
}

void updateRope(int i) {
    Worm& w = worms[i];
    Worm& o = worms[1 - i];
    w.hookX = wrapAdd(w.hookX, w.hookVX);
    w.hookY = wrapAdd(w.hookY, w.hookVY);
    const int hx = fixedInt(w.hookX), hy = fixedInt(w.hookY);
    w.ropeOnWorm = wormHitTest(1 - i, 1, hx, hy) ? 1 : 0;
    int32_t ex = 0, ey = 0;
    if (isCaughtByTerrain(hx, hy)) {
        ex = scaledDifference(w.hookX, w.x);
        ey = scaledDifference(w.hookY, w.y);
        w.ropeLength = ropeLengthBetween(hx, hy, wormPixelX(w), wormPixelY(w));
        if (!w.ropeAnchored) {
            w.ropeRestLength = caughtRestLength;
            // The hook sits inside the arena here only when it caught terrain, not the edge.
            if (hx >= 0 && hx < arenaWidth && hy >= 0 && hy < arenaHeight) {
                const uint8_t colour = arenaPixel(hx, hy);
                if (diggableSet.contains(colour))
                    for (int n = 0; n < catchClods; ++n)
                        spawnFragment(dirtClodKind, colour, hx, hy, 0, 0, int(Random(128)));
            }
        }
        w.ropeAnchored = 1;
        w.hookVX = w.hookVY = 0;
    } else if (w.ropeOnWorm) {
        ex = scaledDifference(o.x, w.x);
        ey = scaledDifference(o.y, w.y);
        w.ropeLength = ropeLengthBetween(wormPixelX(o), wormPixelY(o), wormPixelX(w), wormPixelY(w));
        if (!w.ropeAnchored) {
            w.ropeRestLength = caughtRestLength;
            w.ropeAnchored = 1;
        }
        w.ropePullX = -ex / w.ropeLength;
        w.ropePullY = -ey / w.ropeLength;
        if (w.ropeLength > w.ropeRestLength) {
            o.vx = wrapAdd(o.vx, w.ropePullX);
            o.vy = wrapAdd(o.vy, w.ropePullY);
        }
        w.hookVX = o.vx;
        w.hookVY = o.vy;
        setWhole(w.hookX, wormPixelX(o));
        setWhole(w.hookY, wormPixelY(o));
    } else {
        w.ropeAnchored = 0;
    }

    if (w.ropeAnchored) {
        w.ropePullX = ex / w.ropeLength;
        w.ropePullY = ey / w.ropeLength;
        if (w.ropeLength > w.ropeRestLength) {
            w.vx = wrapAdd(w.vx, w.ropePullX);
            w.vy = wrapAdd(w.vy, w.ropePullY);
        }
        return;
    }
    w.hookVY = wrapAdd(w.hookVY, hookGravity);
    ex = scaledDifference(w.hookX, w.x);
    ey = scaledDifference(w.hookY, w.y);
    w.ropeLength = ropeLengthBetween(hx, hy, wormPixelX(w), wormPixelY(w));
    w.ropePullX = -ex / w.ropeLength;
    w.ropePullY = -ey / w.ropeLength;
    if (w.ropeLength > w.ropeRestLength) {
        w.hookVX = wrapAdd(w.hookVX, w.ropePullX);
        w.hookVY = wrapAdd(w.hookVY, w.ropePullY);
    }
}

void updateRopes() {
    for (int i = 0; i < 2; ++i)
        if (worms[i].ropeOut) updateRope(i);
}
