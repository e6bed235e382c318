// One frame of a shot: its move, the flight model of its weapon, bounce, trails, pushing, terrain,
// its timer, the worms it touches and its impact. Fast shots take up to eight such steps a frame.
#include <algorithm>
#include <array>
#include <cstdint>

#include "common/arena.h"
#include "common/fixed.h"
#include "common/random.h"
#include "game/round/round.h"
#include "game/round/sound_calls.h"
#include "game/weapons/pool_index.h"
#include "game/weapons/objects.h"
#include "game/weapons/pools.h"
#include "game/weapons/tables.h"
#include "game/worms/keyboard.h"
#include "game/worms/worm.h"

namespace {

constexpr int fastShotSteps = 8;
// The laser beam crosses the arena within a single frame. It always moves by about a pixel a
// step, so it meets the edge long before this many steps; the bound only keeps a beam that has
// somehow lost its speed from holding the frame forever.
constexpr int laserWeapon = 29;
constexpr int laserStepLimit = 4096;
constexpr int bottomRow = arenaHeight - 1;
constexpr int firstHurtSound = 19;

int ownerWorm(uint8_t type) { return (type & typeOwnerMask) ? 0 : 1; }

// The explosion kind an impact makes. A kind beyond the table (the strike's 200) calls down the
// largest blast there is, credited to whoever fired.
uint8_t impactExplosionType(uint8_t kind, uint8_t owner) {
    uint8_t k = kind <= explosionKindCount ? kind : 1;
    return static_cast<uint8_t>(k | owner);
}

// The impact effects at (x, y), for a shot whose slot is already free.
void impactEffects(const WeaponType& w, uint8_t owner, int x, int y, int32_t vx, int32_t vy) {
    if (w.impactExplosion > 0) spawnExplosion(impactExplosionType(w.impactExplosion, owner), x, y);
    if (w.impactSound > 0) playSoundNumber(w.impactSound, w.impactSound);
    uint8_t pieceType = static_cast<uint8_t>(w.impactFragmentType | owner);
    for (int n = 0; n < w.impactFragments; ++n) {
        int16_t colour = static_cast<int16_t>(w.impactFragmentColour - static_cast<int>(Random(2)));
        if (w.impactFragmentsKeepVelocity == 1) {
            spawnFragmentWithVelocity(pieceType, colour, x, y, vx, vy);
        } else {
            spawnFragment(pieceType, colour, x, y, 0, 0, static_cast<int>(Random(directionCount)));
        }
    }
    if (w.impactHole > 0) stampHoleKind(w.impactHole, x, y);
}

// The slot is freed before the effects run: an explosion of the impact then never finds the shot
// still in its square.
void impact(int slot) {
    Shot& s = shots[slot];
    const WeaponType& w = weaponTable[typeKind(s.type)];
    uint8_t owner = s.type & typeOwnerMask;
    int x = fixedInt(s.x), y = fixedInt(s.y);
    int32_t vx = s.vx, vy = s.vy;
    s.type = 0;
    shotPlaced(slot);
    impactEffects(w, owner, x, y, vx, vy);
}

void steer(Shot& s, const WeaponType& w) {
    const DirectionVector& d = directionVectors[s.frame & (directionCount - 1)];
    int32_t tx = wrapMul(d.x, w.speed) / 100, ty = wrapMul(d.y, w.speed) / 100;
    int owner = ownerWorm(s.type);
    if (worms[owner].alive && actionHeld(owner, actionAimUp)) {
        tx = wrapAdd(tx, wrapMul(d.x, w.thrust) / 100);
        ty = wrapAdd(ty, wrapMul(d.y, w.thrust) / 100);
    }
    // One ninth of the way to the target velocity per step.
    s.vx = wrapAdd(wrapMul(s.vx, 8), tx) / 9;
    s.vy = wrapAdd(wrapMul(s.vy, 8), ty) / 9;
}

void propel(Shot& s, const WeaponType& w) {
    const DirectionVector& d = directionVectors[s.frame & (directionCount - 1)];
    s.vx = wrapAdd(s.vx, wrapAdd(wrapMul(d.x, w.thrust) / 100, spreadDraw(w.spread)));
    s.vy = wrapAdd(s.vy, wrapAdd(wrapMul(d.y, w.thrust) / 100, spreadDraw(w.spread)));
}

// An exact mirror at 100 %, else the kept share of the speed.
int32_t bounced(int32_t v, int bounce) { return bounce == 100 ? negated(v) : negated(percentOf(v, bounce)); }

void bounceOffTerrain(Shot& s, const WeaponType& w) {
    int nx = fixedInt(wrapAdd(s.x, s.vx)), ny = fixedInt(wrapAdd(s.y, s.vy));
    if (isSolidPixel(nx, fixedInt(s.y))) {
        s.vx = bounced(s.vx, w.bounce);
        s.vy = wrapMul(s.vy, 4) / 5;
    }
    if (isSolidPixel(fixedInt(s.x), ny) || ny == bottomRow) {
        s.vy = bounced(s.vy, w.bounce);
        s.vx = wrapMul(s.vx, 4) / 5;
    }
}

bool isTrailFrame(int interval) { return interval > 0 && frameCounter % interval == 0; }

void leaveTrail(const Shot& s, const WeaponType& w) {
    uint8_t owner = s.type & typeOwnerMask;
    int x = fixedInt(s.x), y = fixedInt(s.y);
    if (w.trailExplosion > 0 && isTrailFrame(w.trailExplosionInterval))
        spawnExplosion(static_cast<uint8_t>(w.trailExplosion | owner), x, y);
    if (w.trailFragmentType > 0 && isTrailFrame(w.trailFragmentInterval)) {
        uint8_t t = static_cast<uint8_t>(w.trailFragmentType | owner);
        if (w.trailFragmentsKeepVelocity == 1) {
            spawnFragmentWithVelocity(t, 0, x, y, s.vx / 3, s.vy / 3);
        } else {
            spawnFragment(t, 0, x, y, s.vx / 3, s.vy / 3, static_cast<int>(Random(directionCount)));
        }
    }
}

bool withinOnePixel(int32_t ax, int32_t ay, int x, int y) {
    int dx = fixedInt(ax) - x, dy = fixedInt(ay) - y;
    return dx >= -1 && dx <= 1 && dy >= -1 && dy <= 1;
}

// Shots of another weapon or owner, and every fragment, in the 3 x 3 square around the shot get
// a share of its velocity.
void pushNeighbours(const Shot& s, const WeaponType& w) {
    int x = fixedInt(s.x), y = fixedInt(s.y);
    int32_t px = percentOf(s.vx, w.pushPercent), py = percentOf(s.vy, w.pushPercent);
    forEachShotAndFragmentNear(
        x - 1, y - 1, x + 1, y + 1,
        [&](int i) {
            Shot& o = shots[i];
            if (o.type == 0 || o.type == s.type || !withinOnePixel(o.x, o.y, x, y)) return;
            o.vx = wrapAdd(o.vx, px);
            o.vy = wrapAdd(o.vy, py);
        },
        [&](int i) {
            Fragment& f = fragments[i];
            if (f.type == 0 || !withinOnePixel(f.x, f.y, x, y)) return;
            f.vx = wrapAdd(f.vx, px);
            f.vy = wrapAdd(f.vy, py);
        });
}

void animate(Shot& s, const WeaponType& w) {
    if (w.animFrames == 0 || frameCounter % 8 != 0) return;
    if (w.animFollowsMotion == 0) {
        s.frame = static_cast<uint8_t>(s.frame >= w.animFrames ? 0 : s.frame + 1);
        return;
    }
    if (s.vx < 0) s.frame = static_cast<uint8_t>(s.frame == 0 ? w.animFrames : s.frame - 1);
    if (s.vx > 0) s.frame = static_cast<uint8_t>(s.frame >= w.animFrames ? 0 : s.frame + 1);
}

// Returns true when the shot meets terrain that ends it.
bool meetTerrain(Shot& s, const WeaponType& w) {
    int nx = fixedInt(wrapAdd(s.x, s.vx)), ny = fixedInt(wrapAdd(s.y, s.vy));
    if (nx < 0) s.x = withWholePart(s.x, 0);
    if (ny < 0) s.y = withWholePart(s.y, 0);
    if (nx > arenaWidth - 1) s.x = withWholePart(s.x, arenaWidth - 1);
    if (ny > bottomRow) s.y = withWholePart(s.y, bottomRow);
    if (isSolidPixel(nx, ny) || ny == bottomRow) {
        if (w.bounce > 0) return false;
        if (w.explodesOnTerrain == 1) return true;
        // Stopped dead: it stays, and falls again once the ground in front of it is gone.
        s.vx = 0;
        s.vy = 0;
        return false;
    }
    s.vy = wrapAdd(s.vy, w.gravity);
    animate(s, w);
    return false;
}

// The weapons whose steps can be only moves in some frames: a fast shot with no gravity, speed
// factor, bounce, push or timer. Looked up once at each fast step rather than testing six fields.
const std::array<bool, weaponCount + 1> mayStepOnlyMoving = [] {
    std::array<bool, weaponCount + 1> may{};
    for (int i = 1; i <= weaponCount; ++i) {
        const WeaponType& w = weaponTable[i];
        may[i] = w.behaviour == behaviourFast && w.gravity == 0 && w.speedFactor == 100 && w.bounce <= 0 &&
                 w.pushesObjects != 1 && w.timer <= 0;
    }
    return may;
}();

// How many of the steps after this one can only move the shot, of a weapon that
// mayStepOnlyMoving: at most `most`. A step of a
// fast shot with nothing else to do (no gravity, trail, push, timer, bounce or animation) does
// nothing but add the velocity when the pixel it lands on touches no worm and the pixel it then
// looks at is open ground inside the arena, short of the bottom row. A laser crosses the arena in
// a frame, and slowed by a blast it would spend thousands of steps on it, so the walk goes from
// pixel to pixel rather than from step to step: it finds the step at which each axis next leaves
// its pixel, and tests each pixel of the path once, for ground when it is first looked at (the
// step before it is landed on) and for worms when it is first landed on. Counting fewer steps
// than could be skipped is always exact (the steps left are taken one by one), so the walk stops
// short of any step whose position would wrap around 32 bits.
int32_t stepsOnlyMoving(const Shot& s, const WeaponType& w, int32_t most) {
    if (most <= 0 || (w.animFrames != 0 && frameCounter % 8 == 0)) return 0;
    if ((w.trailExplosion > 0 && isTrailFrame(w.trailExplosionInterval)) ||
        (w.trailFragmentType > 0 && isTrailFrame(w.trailFragmentInterval)))
        return 0;
    // Along one axis: the position after j steps, exact while it stays within 32 bits.
    struct Axis {
        int64_t start;
        int32_t v;
        int pixel(int32_t j) const { return static_cast<int>((start + int64_t(j) * v) >> 16); }
        // The first step after j on another pixel. The distance to the pixel's edge is below
        // 65536 and the speed is taken as a magnitude, so the quotient is found in 32 unsigned bits.
        int32_t nextPixelStep(int32_t j) const {
            const uint32_t fraction = static_cast<uint32_t>(start + int64_t(j) * v) & 0xFFFFu;
            if (v > 0) return j + 1 + static_cast<int32_t>((0xFFFFu - fraction) / static_cast<uint32_t>(v));
            if (v < 0) return j + 1 + static_cast<int32_t>(fraction / (0u - static_cast<uint32_t>(v)));
            return INT32_MAX;
        }
        // The first step from 1 on whose pixel lies in first..last; INT64_MAX when none does.
        int64_t firstStepWithin(int first, int last) const {
            const int64_t low = int64_t(first) * fixedOne, high = int64_t(last) * fixedOne + fixedOne - 1;
            auto stepsTo = [](int64_t distance, int64_t speed) { return distance <= 0 ? 1 : (distance + speed - 1) / speed; };
            const int64_t j = v > 0 ? stepsTo(low - start, v) : v < 0 ? stepsTo(start - high, -int64_t(v)) : 1;
            const int64_t p = start + j * v;
            return p >= low && p <= high ? j : INT64_MAX;
        }
        // The number of steps whose position (and the one after, which each step looks at) stays
        // within 32 bits.
        int64_t unwrappedSteps() const {
            if (v > 0) return (INT32_MAX - start) / v - 1;
            if (v < 0) return (start - INT32_MIN) / (-int64_t(v)) - 1;
            return INT64_MAX;
        }
    };
    const Axis ax{s.x, s.vx}, ay{s.y, s.vy};
    const int32_t steps =
        static_cast<int32_t>(std::min({int64_t(most), ax.unwrappedSteps(), ay.unwrappedSteps()}));
    if (steps <= 0) return 0;
    auto isOpen = [](int x, int y) {
        return static_cast<unsigned>(x) < arenaWidth && static_cast<unsigned>(y) < bottomRow &&
               !solidSet.contains(arenaPixel(x, y));
    };
    auto touchesWorm = [&](int x, int y) { return wormHitTest(0, w.hitRadius, x, y) || wormHitTest(1, w.hitRadius, x, y); };
    // No step before this one comes near enough to a living worm for its hit test to look
    // at the sprite (the test's own distance bounds, met on both axes).
    int64_t nearWorm = INT64_MAX;
    for (int e = 0; e < wormCount; ++e) {
        if (!worms[e].alive) continue;
        const int wx = wormPixelX(worms[e]), wy = wormPixelY(worms[e]), r = w.hitRadius;
        nearWorm = std::min(nearWorm, std::max(ax.firstStepWithin(wx - 6 - r, wx + 6 + r),
                                               ay.firstStepWithin(wy - 5 - r, wy + 4 + r)));
    }
    // The pixel (x, y) is landed on from step `first` to step `last`.
    int x = ax.pixel(1), y = ay.pixel(1);
    int32_t nextX = ax.nextPixelStep(1), nextY = ay.nextPixelStep(1);
    int32_t last = std::min(nextX, nextY) - 1;
    // The first step lands on a pixel its full step already looked at; it looks at it again
    // only when it stays there.
    if ((nearWorm <= 1 && touchesWorm(x, y)) || (last >= 2 && !isOpen(x, y))) return 0;
    for (;;) {
        if (last > steps) return steps;
        const int32_t first = last + 1;
        if (nextX == first) x = ax.pixel(first), nextX = ax.nextPixelStep(first);
        if (nextY == first) y = ay.pixel(first), nextY = ay.nextPixelStep(first);
        // Step `last` looks at the new pixel, step `first` lands on it.
        if (!isOpen(x, y)) return last - 1;
        if (first > steps) return steps;
        if (first >= nearWorm && touchesWorm(x, y)) return last;
        last = std::min(nextX, nextY) - 1;
    }
}

enum class HitResult { none, impact, vanished };

HitResult hitWorms(int slot, const WeaponType& w, int weapon, bool impactSoFar) {
    Shot& s = shots[slot];
    bool hasImpact = impactSoFar;
    for (int e = 0; e < wormCount; ++e) {
        int x = fixedInt(s.x), y = fixedInt(s.y);
        if (!wormHitTest(e, w.hitRadius, x, y)) continue;
        Worm& m = worms[e];
        m.vx = wrapAdd(m.vx, percentOf(s.vx, w.pushPercent));
        m.vy = wrapAdd(m.vy, percentOf(s.vy, w.pushPercent));
        m.health = static_cast<int16_t>(m.health - w.hitDamage);
        if (m.health <= 0) m.killedByEnemy = killedByEnemyFor(e, s.type);
        for (int b = 0; b < scaledWeaponBlood[weapon]; ++b)
            spawnFragment(fragmentBlood, 0, x, y, s.vx / 3, s.vy / 3, static_cast<int>(Random(directionCount)));
        if (w.hitDamage > 0 && m.health > 0 && Random(3) == 0 && !isTagPlaying(hurtSoundTag(e)))
            playSoundVariant(firstHurtSound, 3, hurtSoundTag(e));
        if (w.wormHitChance > 0 && Random(w.wormHitChance) == 0) {
            hasImpact = w.explodesOnWormHit == 1;
            // Gone without a trace; the other worm is not tested.
            if (!hasImpact) return HitResult::vanished;
        }
    }
    return hasImpact ? HitResult::impact : HitResult::none;
}

}  // namespace

void updateShot(int slot) {
    Shot& s = shots[slot];
    int weapon = typeKind(s.type);
    if (weapon < 1 || weapon > weaponCount) {
        s.type = 0;
        shotPlaced(slot);
        return;
    }
    const WeaponType& w = weaponTable[weapon];
    int steps = 0;
    for (;;) {
        ++steps;
        s.x = wrapAdd(s.x, s.vx);
        s.y = wrapAdd(s.y, s.vy);
        shotMoved(slot);
        if (w.behaviour == behaviourSteerable) steer(s, w);
        else if (w.behaviour == behaviourSelfPropelled) propel(s, w);
        if (w.bounce > 0) bounceOffTerrain(s, w);
        if (w.speedFactor != 100) {
            s.vx = percentOf(s.vx, w.speedFactor);
            s.vy = percentOf(s.vy, w.speedFactor);
        }
        leaveTrail(s, w);
        // A trail explosion may have set this very shot off.
        if (s.type == 0) return;
        if (w.pushesObjects == 1) pushNeighbours(s, w);
        // Only a shot put back inside the edges has moved here.
        const int32_t beforeX = s.x, beforeY = s.y;
        bool hasImpact = meetTerrain(s, w);
        if (s.x != beforeX || s.y != beforeY) shotMoved(slot);
        if (w.timer > 0) {
            s.timer = static_cast<int16_t>(s.timer - 1);
            if (s.timer < 0) hasImpact = true;
        }
        HitResult hit = hitWorms(slot, w, weapon, hasImpact);
        if (hit == HitResult::vanished) {
            s.type = 0;
            shotPlaced(slot);
            return;
        }
        if (hit == HitResult::impact) {
            impact(slot);
            return;
        }
        if (w.behaviour != behaviourFast) return;
        const int limit = weapon == laserWeapon ? laserStepLimit : fastShotSteps;
        if (steps >= limit) return;
        if (!mayStepOnlyMoving[weapon]) continue;
        if (const int32_t idle = stepsOnlyMoving(s, w, limit - steps); idle > 0) {
            s.x = wrapAdd(s.x, wrapMul(idle, s.vx));
            s.y = wrapAdd(s.y, wrapMul(idle, s.vy));
            shotMoved(slot);
            steps += idle;
            if (steps >= limit) return;
        }
    }
}

void setOffShot(int slot) {
    if (shots[slot].type == 0 || typeKind(shots[slot].type) > weaponCount) return;
    impact(slot);
}
