/*
 * Turns held movement keys into changes of a worm's speed, facing, aim and rope state, and into
 * holes in the arena. Walking left or right also turns the worm, while both keys together dig
 * along its aim. The digReady flag carries over between calls, so holding the pair digs just once.
 */
#include "game/worms/controls.h"

#include "common/arena.h"
#include "common/fixed.h"
#include "common/random.h"
#include "game/round/placement.h"
#include "game/weapons/pools.h"
#include "game/weapons/tables.h"
#include "game/worms/keyboard.h"
#include "game/worms/movement.h"
#include "game/worms/worm.h"

namespace {

constexpr int digHoleKind = 8;
constexpr int digSpread = 4;  // dirt flies from the 9x9 square around the dig centre

const DirectionVector& aimVector(const Worm& w) { return directionVectors[fixedInt(w.aim) & 127]; }

// Dirt clods thrown out of the square about to be dug, a third of its diggable pixels.
void throwDirt(int cx, int cy) {
    for (int x = cx - digSpread; x <= cx + digSpread; ++x) {
        for (int y = cy - digSpread; y <= cy + digSpread; ++y) {
            if (!isInsideArena(x, y)) continue;
            uint8_t colour = arenaPixel(x, y);
            if (diggableSet.contains(colour) && Random(3) == 0)
                spawnFragment(fragmentDirtClod, colour, x, y, 0, 0, static_cast<int>(Random(128)));
        }
    }
}

}  // namespace

void jumpKey(int worm) {
    Worm& w = worms[worm];
    if (!actionHeld(worm, actionJump) || actionHeld(worm, actionChange)) return;
    // The rope is let go even in mid-air; only the jump below needs ground underfoot.
    w.ropeAnchored = 0;
    w.ropeOut = 0;
    // Not consumed: a held key jumps again whenever the worm is back on the ground.
    if (w.blockedDown > 0) w.vy = wrapSub(w.vy, jumpImpulse);
}

void turnWorm(int worm, int facing) {
    Worm& w = worms[worm];
    if (w.facing == facing) return;
    w.aimSpeed = 0;
    int whole = fixedInt(w.aim);
    bool mirror = facing == 0 ? whole > 64 : whole < 64;
    // Reflects the aim about 64 and keeps its fraction: turning left at 100.25 gives 28.25. An aim
    // already on the new side stays as it is.
    if (mirror) w.aim = toFixed(128 - whole) | (w.aim & 0xFFFF);
    w.facing = static_cast<uint8_t>(facing);
}

void walkAndDig(int worm) {
    Worm& w = worms[worm];
    if (!w.controlsFree) return;
    bool left = actionHeld(worm, actionMoveLeft);
    bool right = actionHeld(worm, actionMoveRight);
    if (left && !right) {
        // Tested before adding, so vx may pass the limit by part of a step, and a faster worm is
        // not slowed.
        if (w.vx > -walkSpeedLimit) w.vx -= walkAcceleration;
        turnWorm(worm, 0);
        w.walking = 1;
    }
    if (right && !left) {
        if (w.vx < walkSpeedLimit) w.vx += walkAcceleration;
        turnWorm(worm, 1);
        w.walking = 1;
    }
    if (left && right) {
        if (w.digReady) {
            w.digReady = 0;
            digTunnel(worm);
        }
    } else {
        // Letting go of either key is enough to allow the next dig.
        w.digReady = 1;
    }
    if (!left && !right) w.walking = 0;
}

void digTunnel(int worm) {
    Worm& w = worms[worm];
    const DirectionVector& d = aimVector(w);
    int cx = fixedInt(wrapAdd(w.x, wrapMul(2, d.x)));
    int cy = fixedInt(wrapAdd(w.y, wrapMul(2, d.y)));
    // Must come before the digging, because the clods take their colours from pixels still in
    // place.
    throwDirt(cx, cy);
    digHoleAround(digHoleKind, cx, cy, 10);
    int fx = fixedInt(wrapAdd(w.x, wrapMul(4, d.x)));
    int fy = fixedInt(wrapAdd(w.y, wrapMul(4, d.y)));
    digHoleAround(digHoleKind, fx, fy, 10);
}
