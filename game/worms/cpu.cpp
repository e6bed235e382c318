#include "game/worms/cpu.h"

#include <cmath>
#include <cstdlib>

#include "common/fixed.h"
#include "common/random.h"
#include "common/stamps.h"
#include "game/startup/options.h"
#include "game/weapons/tables.h"
#include "game/worms/keyboard.h"
#include "game/worms/worm.h"

const CpuToggleOdds cpuToggleOdds[7] = {
    {120, 20},  // Aim Up
    {120, 20},  // Aim Down
    {2, 20},    // Move Left
    {2, 20},    // Move Right
    {5, 40},    // Fire
    {120, 5},   // Change
    {20, 1},    // Jump
};

namespace {

constexpr int32_t minimumRange = 90;
constexpr int32_t timedRangeDivisor = 130;
constexpr int32_t directionTolerance = 3072;
constexpr double gravityLeadScale = 0.8;
constexpr int straightUp = 64;

volatile uint8_t& key(int worm, PlayerAction action) { return keyDown[boundKey(worm, action)]; }

bool held(int worm, PlayerAction action) { return key(worm, action) != 0; }

void set(int worm, PlayerAction action, bool down) { key(worm, action) = down ? 1 : 0; }

// A released key is pressed with its press odds, a held one released with its release odds.
void toggle(int worm, PlayerAction action) {
    const CpuToggleOdds& odds = cpuToggleOdds[action];
    const bool down = held(worm, action);
    if (Random(down ? odds.release : odds.press) == 0) set(worm, action, !down);
}

}  // namespace

int32_t cpuRangeEstimate(int weapon) {
    const WeaponType& w = weaponTable[weapon];
    int32_t range;
    if (w.timer > 0 && w.timer < 500) {
        const int32_t halfRandom = int32_t(uint16_t(w.timerRandom) >> 1);
        range = wrapMul(int32_t(w.timer) - halfRandom, w.speed) / timedRangeDivisor;
    } else {
        range = w.speed - w.gravity / 10;
    }
    return range < minimumRange ? minimumRange : range;
}

int cpuTargetDirection(int32_t x, int32_t y, int32_t ox, int32_t oy, int32_t m) {
    int32_t ux = 0, uy = 0;
    if (m > 0) {
        ux = wrapSub(ox, x) / m;
        uy = wrapSub(oy, y) / m;
    }
    for (int a = 1; a < directionCount; ++a) {
        if (std::abs(int64_t(directionVectors[a].x) - ux) < directionTolerance &&
            std::abs(int64_t(directionVectors[a].y) - uy) < directionTolerance)
            return a;
    }
    // No direction close enough (at distance 0, say): pick one by quadrant.
    const int32_t dx = fixedInt(ox) - fixedInt(x), dy = fixedInt(oy) - fixedInt(y);
    const int32_t adx = std::abs(dx), ady = std::abs(dy);
    if (dx > 0) {
        if (dy < 0) {
            if (ady > adx) return 64 + int(Random(16));
            if (adx > ady) return 80 + int(Random(16));
            return 80;
        }
        if (adx > ady) return 96 + int(Random(16));
        return 116;
    }
    if (dy < 0) {
        if (ady > adx) return 48 + int(Random(16));
        if (adx > ady) return 32 + int(Random(16));
        return 56;
    }
    if (adx > ady) return 12 + int(Random(16));
    return 12;
}

void updateCpuPlayer(int i) {
    Worm& w = worms[i];
    const Worm& other = worms[1 - i];
    const int weapon = w.currentSlot >= 1 && w.currentSlot <= slotCount ? w.slotWeapon[w.currentSlot] : 0;
    const WeaponType& type = weaponTable[weapon >= 1 && weapon <= weaponCount ? weapon : 0];

    const int32_t range = cpuRangeEstimate(weapon >= 1 && weapon <= weaponCount ? weapon : 0);
    const int32_t m = distance(wormPixelX(w), wormPixelY(w), wormPixelX(other), wormPixelY(other));

    if (m > range && w.alive) set(i, actionFire, false);
    else toggle(i, actionFire);
    toggle(i, actionChange);
    toggle(i, actionJump);

    int a = cpuTargetDirection(w.x, w.y, other.x, other.y, m);
    const int32_t dx = wormPixelX(other) - wormPixelX(w);

    if (m < range) {
        // Raise the aim towards straight up in proportion to the weapon's gravity and to how much
        // of its range the distance takes.
        const double lead = double(type.gravity) / double(type.speed) * (double(m) / (double(range) * gravityLeadScale));
        // A weapon of speed 0 gives no finite lead, and then none is taken. A finite lead is kept
        // to +-256: any lead of 128 or more already lands on straight up, and a huge one must not
        // overflow the integer it is rounded into.
        double rounded = std::isfinite(lead) ? std::nearbyint(lead) : 0.0;
        if (rounded > 256) rounded = 256;
        if (rounded < -256) rounded = -256;
        const int g = int(rounded);
        if (a < straightUp) {
            a += g;
            if (a > straightUp) a = straightUp;
        }
        if (a > straightUp) {
            a -= g;
            if (a < straightUp) a = straightUp;
        }
    }

    if (held(i, actionChange)) {
        toggle(i, actionMoveLeft);
        toggle(i, actionMoveRight);
        if (w.ropeOut && w.ropeAnchored) {
            toggle(i, actionAimUp);
            toggle(i, actionAimDown);
        } else {
            set(i, actionAimUp, false);
            set(i, actionAimDown, false);
        }
        return;
    }

    set(i, actionMoveRight, m > range && dx >= 0);
    set(i, actionMoveLeft, m > range && dx <= 0);
    const int aim = fixedInt(w.aim);
    if (w.facing == 1) {
        if (a < straightUp) set(i, actionMoveLeft, true);
        set(i, actionAimUp, a + 1 < aim);
        set(i, actionAimDown, a - 1 > aim);
    } else {
        if (a > straightUp) set(i, actionMoveRight, true);
        set(i, actionAimUp, a - 1 > aim);
        set(i, actionAimDown, a + 1 < aim);
    }
    if (held(i, actionMoveLeft) && w.blockedLeft > 0) set(i, w.blockedUp > 0 ? actionMoveRight : actionJump, true);
    if (held(i, actionMoveRight) && w.blockedRight > 0) set(i, w.blockedUp > 0 ? actionMoveLeft : actionJump, true);
}
