#include "game/worms/movement.h"

#include <cstdlib>

#include "common/arena.h"
#include "common/fixed.h"
#include "game/round/sound_calls.h"
#include "game/startup/options.h"
#include "game/worms/aiming.h"
#include "game/worms/controls.h"
#include "game/worms/cpu.h"
#include "game/worms/cpu_hard.h"
#include "game/worms/keyboard.h"
#include "game/worms/life.h"
#include "game/worms/rope.h"
#include "game/worms/worm.h"

namespace {

struct ProbeOffset {
    int8_t dx, dy;
};

// The worm touches the terrain only through these points around its next position: three above
// and below its 3-pixel-wide body, seven along each side of its 7-pixel height.
constexpr ProbeOffset upProbes[] = {{-1, -4}, {0, -4}, {1, -4}};
constexpr ProbeOffset rightProbes[] = {{1, -3}, {1, -2}, {1, -1}, {1, 0}, {1, 1}, {1, 2}, {1, 3}};
constexpr ProbeOffset downProbes[] = {{-1, 4}, {0, 4}, {1, 4}};
constexpr ProbeOffset leftProbes[] = {{-1, -3}, {-1, -2}, {-1, -1}, {-1, 0}, {-1, 1}, {-1, 2}, {-1, 3}};

constexpr int bumpSound = 15;

// Beyond the grid counts as solid, so nothing outside it is ever read.
bool isSolidPoint(int x, int y) {
    if (!isInsideArena(x, y)) return true;
    return !passableSet.contains(arenaPixel(x, y));
}

template <size_t N>
uint8_t countSolid(const ProbeOffset (&probes)[N], int nx, int ny) {
    uint8_t count = 0;
    for (const ProbeOffset& p : probes)
        if (isSolidPoint(nx + p.dx, ny + p.dy)) ++count;
    return count;
}

void nextPixel(const Worm& w, int& nx, int& ny) {
    nx = fixedInt(wrapAdd(w.x, w.vx));
    ny = fixedInt(wrapAdd(w.y, w.vy));
}

void recountSides(Worm& w) {
    int nx, ny;
    nextPixel(w, nx, ny);
    w.blockedRight = countSolid(rightProbes, nx, ny);
    w.blockedLeft = countSolid(leftProbes, nx, ny);
}

// A wall in the direction of motion: a fast hit bounces back a third, a slow one stops dead.
void hitWall(int32_t& v) {
    if (std::abs(static_cast<int64_t>(v)) > bounceThreshold) {
        playSoundNumber(bumpSound, bumpSound);
        // Divided before it is negated: the same third, and the most negative speed cannot
        // overflow on the way.
        v = -(v / 3);
    } else {
        v = 0;
    }
}

// A bounce moves the worm without probing where it lands, so a worm flung fast enough (its own
// teleporter volleys multiply its speed) can land beyond the grid. There every probe counts as
// solid, so it could never move, be hit, die or respawn again, and a flag game could never end.
// Such a worm is set back just inside the edge it left, its fractions kept; in play a worm never
// leaves the grid, so nothing else changes.
void bringBackIntoTheGrid(Worm& w) {
    auto keepWhole = [](int32_t& v, int32_t whole) { v = toFixed(whole) | (v & (fixedOne - 1)); };
    if (fixedInt(w.x) < 0) keepWhole(w.x, 4);
    if (fixedInt(w.x) >= arenaWidth) keepWhole(w.x, arenaWidth - 5);
    if (fixedInt(w.y) < 0) keepWhole(w.y, 5);
    if (fixedInt(w.y) >= arenaHeight) keepWhole(w.y, arenaHeight - 6);
}

}  // namespace

void probeTerrain(int worm) {
    Worm& w = worms[worm];
    int nx, ny;
    nextPixel(w, nx, ny);
    w.blockedUp = countSolid(upProbes, nx, ny);
    w.blockedRight = countSolid(rightProbes, nx, ny);
    w.blockedDown = countSolid(downProbes, nx, ny);
    w.blockedLeft = countSolid(leftProbes, nx, ny);
    if (nx < probeMinX) w.blockedLeft += edgeBlock;
    if (ny < probeMinY) w.blockedUp += edgeBlock;
    if (nx > probeMaxX) w.blockedRight += edgeBlock;
    if (ny > probeMaxY) w.blockedDown += edgeBlock;
}

void climbStep(int worm) {
    Worm& w = worms[worm];
    if (w.blockedUp < 2 && w.blockedDown > 0 && (w.blockedLeft > 0 || w.blockedRight > 0)) {
        w.y = wrapSub(w.y, fixedOne);
        recountSides(w);
    }
    if (w.blockedDown < 2 && w.blockedUp > 0 && (w.blockedLeft > 0 || w.blockedRight > 0)) {
        w.y = wrapAdd(w.y, fixedOne);
        recountSides(w);
    }
}

void moveWorm(int worm) {
    Worm& w = worms[worm];
    if (w.blockedDown > 0) w.vx = wrapMul(w.vx, 90) / 100;
    if ((w.vx > 0 && w.blockedRight > 0) || (w.vx < 0 && w.blockedLeft > 0)) hitWall(w.vx);
    if ((w.vy > 0 && w.blockedDown > 0) || (w.vy < 0 && w.blockedUp > 0)) hitWall(w.vy);
    if (w.blockedDown == 0) w.vy = wrapAdd(w.vy, wormGravity);
    // One solid point is enough to stop a worm; it takes two to hold it in place.
    if (w.vx > 0 ? w.blockedRight < 2 : w.blockedLeft < 2) w.x = wrapAdd(w.x, w.vx);
    if (w.vy > 0 ? w.blockedDown < 2 : w.blockedUp < 2) w.y = wrapAdd(w.y, w.vy);
    bringBackIntoTheGrid(w);
}

void updateWorm(int worm) {
    Worm& w = worms[worm];
    int maxHealth = options.maxHealth[worm];
    if (w.health > maxHealth) w.health = static_cast<int16_t>(maxHealth);

    // A Deathmatch worm out of lives is frozen for the rest of the round.
    if (w.lives > 0 || options.gameType != gameDeathmatch) {
        if (w.alive) {
            probeTerrain(worm);
            climbStep(worm);
            pickUpBonuses(worm);
            steerGuidedShots(worm);
            updateAim(worm);
            ropeKeys(worm);
            jumpKey(worm);
            updateFiring(worm);
            moveWorm(worm);
            updateSightLine(worm);
            if (actionHeld(worm, actionChange)) {
                selectSlot(worm);
            } else {
                w.changeHeld = 0;
                walkAndDig(worm);
            }
            bleedAndDie(worm);
        } else {
            waitAndRespawn(worm);
        }
    }

    const uint8_t controller = controllerOf(worm);
    if (controller == controllerHardCpu) updateHardCpuPlayer(worm);
    else if (controller != controllerHuman) updateCpuPlayer(worm);
}

void updateWorms() {
    updateWorm(0);
    updateWorm(1);
}
