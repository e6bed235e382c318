// The spawners: every object in the arena starts here. The order of the random draws is part of
// each one, so the same seed always throws the same pieces the same way.
#include <cstdint>

#include "common/fixed.h"
#include "common/random.h"
#include "game/weapons/pool_index.h"
#include "game/weapons/objects.h"
#include "game/weapons/pools.h"
#include "game/weapons/tables.h"

namespace {

const WeaponType& weaponRow(uint8_t type) {
    int weapon = typeKind(type);
    return weaponTable[weapon <= weaponCount ? weapon : 0];
}

const FragmentType& fragmentRow(uint8_t type) {
    int kind = typeKind(type);
    return fragmentTable[kind <= fragmentKindCount ? kind : 0];
}

// Along a direction at a speed in hundredths of a pixel per frame, plus a base and the spread.
int32_t launchComponent(int32_t base, int32_t direction, int32_t speed, int16_t spread) {
    return wrapAdd(wrapAdd(base, wrapMul(direction, speed) / 100), spreadDraw(spread));
}

// The first frame of a shot: the colour of a pixel shot (in two neighbouring shades), else what
// its flight model keeps in the frame byte.
uint8_t firstShotFrame(const WeaponType& w, int direction) {
    if (w.sprite < 0) return static_cast<uint8_t>(w.colour - Random(2));
    switch (w.behaviour) {
        case behaviourPlain:
            if (w.animFollowsMotion == 1) return static_cast<uint8_t>(Random(w.animFrames > 0 ? w.animFrames + 1 : 2));
            return 0;
        case behaviourAimedSprite: {
            // One of 13 sprites from straight down to straight up; both halves of the circle
            // meet at 64, so the right half is read one step lower.
            int a = direction > 64 ? direction - 1 : direction;
            int f = (a - 12) / 8;
            return static_cast<uint8_t>(f < 0 ? 0 : f > 12 ? 12 : f);
        }
        case behaviourSteerable:
        case behaviourSelfPropelled: return static_cast<uint8_t>(direction);
        default: return 0;
    }
}

// The colour argument of a fragment spawn matters only to pixel kinds: 1 or more is the colour,
// 0 or less means the kind's own.
uint8_t firstFragmentFrame(const FragmentType& k, int16_t colour) {
    if (k.sprite != 0) return static_cast<uint8_t>(Random(k.animFrames + 1u));
    return colour >= 1 ? static_cast<uint8_t>(colour) : k.colour;
}

// With every slot busy the last one is taken whatever it holds. A flag there (a flag dropped by a
// dying worm into a full pool lands there, and the blood of the same death comes next) would be
// gone for good, and no flag game could end by its rule any more: the new piece takes the
// highest slot below that holds no flag instead (there are only two flags).
int takeFragmentSlot() {
    int slot = takeSlot(fragments, fragmentBook, [](const Fragment& f) { return f.type == 0; });
    auto holdsFlag = [](const Fragment& f) {
        const int kind = typeKind(f.type);
        return kind == fragmentFirstWormFlag || kind == fragmentSecondWormFlag;
    };
    while (slot > 0 && holdsFlag(fragments[slot])) --slot;
    return slot;
}

}  // namespace

int32_t spreadDraw(int16_t spread) {
    uint16_t bound = static_cast<uint16_t>(2 * spread);
    return wrapSub(static_cast<int32_t>(Random(bound)), spread);
}

int spawnShot(uint8_t type, int32_t x, int32_t y, int16_t speed, int32_t baseVx, int32_t baseVy,
              int direction) {
    const WeaponType& w = weaponRow(type);
    const DirectionVector& d = directionVectors[direction & (directionCount - 1)];
    int slot = takeSlot(shots, shotBook, [](const Shot& s) { return s.type == 0; });
    Shot& s = shots[slot];
    s.type = type;
    s.x = x;
    s.y = y;
    s.vx = launchComponent(baseVx, d.x, speed, w.spread);
    s.vy = launchComponent(baseVy, d.y, speed, w.spread);
    s.frame = firstShotFrame(w, direction & (directionCount - 1));
    s.timer = static_cast<int16_t>(w.timer - static_cast<int32_t>(Random(static_cast<uint16_t>(w.timerRandom))));
    shotPlaced(slot);
    return slot;
}

int spawnFragment(uint8_t type, int16_t colour, int x, int y, int32_t baseVx, int32_t baseVy,
                  int direction) {
    const FragmentType& k = fragmentRow(type);
    int slot = takeFragmentSlot();
    Fragment& f = fragments[slot];
    f.type = type;
    f.x = toFixed(x);
    f.y = toFixed(y);
    int32_t speed = k.speed - static_cast<int32_t>(Random(static_cast<uint16_t>(k.speedRandom)));
    const DirectionVector& d = directionVectors[direction & (directionCount - 1)];
    f.vx = launchComponent(baseVx, d.x, speed, k.spread);
    f.vy = launchComponent(baseVy, d.y, speed, k.spread);
    // It is thrown out of its spawn point: the first picture already shows it one step away.
    f.x = wrapAdd(f.x, f.vx);
    f.y = wrapAdd(f.y, f.vy);
    f.frame = firstFragmentFrame(k, colour);
    f.timer = static_cast<int16_t>(k.timer - static_cast<int32_t>(Random(static_cast<uint16_t>(k.timerRandom))));
    fragmentPlaced(slot);
    return slot;
}

int spawnFragmentWithVelocity(uint8_t type, int16_t colour, int x, int y, int32_t vx, int32_t vy) {
    const FragmentType& k = fragmentRow(type);
    int slot = takeFragmentSlot();
    Fragment& f = fragments[slot];
    f.type = type;
    f.x = toFixed(x);
    f.y = toFixed(y);
    f.vx = wrapAdd(vx, spreadDraw(k.spread));
    f.vy = wrapAdd(vy, spreadDraw(k.spread));
    f.frame = firstFragmentFrame(k, colour);
    f.timer = static_cast<int16_t>(k.timer - static_cast<int32_t>(Random(static_cast<uint16_t>(k.timerRandom))));
    fragmentPlaced(slot);
    return slot;
}

int spawnBloodDrop(int x, int y, int32_t vx, int32_t vy) {
    int slot = takeSlot(bloodDrops, bloodDropBook, [](const BloodDrop& b) { return b.colour == 0; });
    BloodDrop& b = bloodDrops[slot];
    b.colour = static_cast<uint8_t>(80 + Random(2));
    b.x = toFixed(x);
    b.y = toFixed(y);
    b.vx = vx;
    b.vy = vy;
    return slot;
}
