// The weapon steps of a worm's update: steering its guided shots, aiming with an angular speed,
// reloading and firing, the aiming line, and switching slots.
#include "game/worms/aiming.h"

#include <cstdint>

#include "common/arena.h"
#include "common/fixed.h"
#include "common/random.h"
#include "game/round/round.h"
#include "game/round/sound_calls.h"
#include "game/sound/sound.h"
#include "game/startup/options.h"
#include "game/weapons/objects.h"
#include "game/weapons/pools.h"
#include "game/weapons/tables.h"
#include "game/worms/keyboard.h"
#include "game/worms/worm.h"

namespace {

// Aim speeds are 16.16 direction units per frame, 128 units to a full turn, so the limit of 70000
// is about 1.07 units.
constexpr int32_t aimAcceleration = 4000;
constexpr int32_t aimSpeedLimit = 70000;
constexpr int aimDampingPercent = 83;
constexpr int aimStraightUp = 64;
// Both limits stop one unit short of straight down (0, which is also 128), so the aim never wraps
// from one side to the other.
constexpr int aimLowestRight = 127, aimLowestLeft = 1;
constexpr int reloadedSound = 25;
constexpr int laserWeapon = 29;  // its beam always shows where it goes
constexpr int muzzleGap = 5;     // shots leave the muzzle this far beyond their hit radius
constexpr int sightStart = 6;
constexpr uint8_t shellCasing = fragmentShellCasing;
constexpr int32_t inheritedSpeedFloor = 100;

Worm& wormOf(int worm) { return worms[worm]; }

// Numbers above weaponCount become 0, the all-zero row, so the result can index the weapon tables.
int slotWeaponNumber(const Worm& w, int slot) {
    int weapon = w.slotWeapon[slot];
    return weapon <= weaponCount ? weapon : 0;
}

bool validSlot(const Worm& w) { return w.currentSlot >= 1 && w.currentSlot <= slotCount; }

int currentWeapon(const Worm& w) { return validSlot(w) ? slotWeaponNumber(w, w.currentSlot) : 0; }

const DirectionVector& aimVector(const Worm& w) { return directionVectors[fixedInt(w.aim) & (directionCount - 1)]; }

void stopLoopingFireSound(int weapon) {
    const WeaponType& t = weaponTable[weapon];
    if ((t.fireSoundLoops & 1) && soundEnabled) stopSound(t.fireSound);
}

// A looping sound is started only if it is not playing yet, because this runs for every firing
// while the key is held; other sounds are played anew each time.
void playFireSound(const WeaponType& t) {
    int s = t.fireSound;
    if (s <= 0) return;
    if (t.fireSoundLoops & 1) {
        if (soundEnabled && !isSoundPlaying(static_cast<uint8_t>(s)) && s <= soundCount)
            playSound(soundTable[s], static_cast<uint8_t>(s), true);
    } else {
        playSoundNumber(s, s);
    }
}

// Spends one round and launches all its shots from one muzzle point. The caller has already
// checked that the slot is loaded and its delay has run out.
void fireOneShot(int worm, int slot, int weapon) {
    Worm& w = wormOf(worm);
    const WeaponType& t = weaponTable[weapon];
    w.ammo[slot] = static_cast<int16_t>(w.ammo[slot] - 1);
    w.fireDelay[slot] = t.shotDelay;
    w.firing = 1;
    w.muzzleTimer = t.muzzleFlashTime;

    const DirectionVector& d = aimVector(w);
    // With hitRadius 1 and aim 96 (right), the shot starts 6 pixels to the right of the worm's
    // position and 1 pixel above it.
    int reach = t.hitRadius + muzzleGap;
    int32_t launchX = wrapAdd(w.x, wrapMul(d.x, reach));
    int32_t launchY = wrapSub(wrapAdd(w.y, wrapMul(d.y, reach)), fixedOne);

    if (t.shellChance > 0 && Random(t.shellChance) == 0) w.shellDelay = t.shellEjectDelay;
    playFireSound(t);

    int32_t baseVx = 0, baseVy = 0;
    if (t.inheritsWormVelocity == 1) {
        // The floor of 100 prevents a division by zero and keeps slow weapons from adding more
        // than the worm's own velocity. At speed 250 a shot inherits 100/250, or 40 percent, of
        // it.
        int32_t divisor = t.speed > inheritedSpeedFloor ? t.speed : inheritedSpeedFloor;
        baseVx = wrapMul(w.vx, 100) / divisor;
        baseVy = wrapMul(w.vy, 100) / divisor;
    }
    uint8_t type = static_cast<uint8_t>(weapon | ownerBitOf(worm));
    int direction = fixedInt(w.aim) & (directionCount - 1);
    for (int n = 0; n < t.shotsPerFire; ++n) spawnShot(type, launchX, launchY, t.speed, baseVx, baseVy, direction);

    // Recoil is applied once per firing, however many shots were launched. Recoil 50 while aiming
    // right takes 32768, half a pixel per frame, from vx.
    w.vx = wrapSub(w.vx, wrapMul(d.x, t.recoil) / 100);
    w.vy = wrapSub(w.vy, wrapMul(d.y, t.recoil) / 100);
}

// Only the step that brings shellDelay to 0 ejects a casing, so a delay of 0 ejects none. It runs
// after firing in the same update, so a delay of 1 drops the casing in the firing frame.
void dropShellCasing(int worm) {
    Worm& w = wormOf(worm);
    if (w.shellDelay <= 0) return;
    w.shellDelay = static_cast<int16_t>(w.shellDelay - 1);
    if (w.shellDelay != 0) return;
    int32_t vx = static_cast<int32_t>(Random(16000)) - 8000;
    int32_t vy = -20000 - static_cast<int32_t>(Random(20000));
    spawnFragmentWithVelocity(shellCasing, 0, wormPixelX(w), wormPixelY(w), vx, vy);
}

void clearKey(int worm, PlayerAction action) { keyDown[boundKey(worm, action)] = 0; }

void resetSight(Worm& w) {
    w.sightX = static_cast<int16_t>(wormPixelX(w));
    w.sightY = static_cast<int16_t>(wormPixelY(w));
}

}  // namespace

// Turns all of this worm's shots of the current weapon together; shots of a weapon in another slot
// keep their course. For steerable shots, frame holds the direction 0..127.
void steerGuidedShots(int worm) {
    Worm& w = wormOf(worm);
    int weapon = currentWeapon(w);
    if (weapon != 0 && weaponTable[weapon].behaviour == behaviourSteerable) {
        bool left = actionHeld(worm, actionMoveLeft), right = actionHeld(worm, actionMoveRight);
        // 1 and 2 units on alternate frames: 1.5 a frame on average.
        int turn = (frameCounter & 1) + 1;
        uint8_t type = static_cast<uint8_t>(weapon | ownerBitOf(worm));
        for (Shot& s : shots) {
            if (s.type != type) continue;
            int direction = s.frame;
            if (left) direction -= turn;
            if (right) direction += turn;
            // The wrap must come before the narrowing to uint8_t: 1 - 2 gives -1, which becomes
            // 127, whereas a bare cast would store 255.
            if (direction < 0) direction += directionCount;
            if (direction >= directionCount) direction -= directionCount;
            s.frame = static_cast<uint8_t>(direction);
            w.controlsFree = 0;
        }
    }
    // The controls stay taken until Up, Left and Right are all released, so a key still held when
    // the guided shot ends does not act on the worm at once.
    if (w.controlsFree == 0 && !actionHeld(worm, actionAimUp) && !actionHeld(worm, actionMoveLeft) &&
        !actionHeld(worm, actionMoveRight))
        w.controlsFree = 1;
}

// Moves the aim by the speed left from the previous frame, then lets the keys change that speed,
// so a new key press moves the gun one frame later.
void updateAim(int worm) {
    Worm& w = wormOf(worm);
    bool up = actionHeld(worm, actionAimUp), down = actionHeld(worm, actionAimDown);
    if (w.aimSpeed != 0) {
        w.aim = wrapAdd(w.aim, w.aimSpeed);
        // Integer division truncates toward zero, so the speed decays to exactly 0 (5, 4, 3, 2, 1,
        // 0) and the aim comes to rest.
        if (!up && !down) w.aimSpeed = wrapMul(w.aimSpeed, aimDampingPercent) / 100;
        int whole = fixedInt(w.aim);
        int lo = w.facing ? aimStraightUp : aimLowestLeft;
        int hi = w.facing ? aimLowestRight : aimStraightUp;
        if (whole > hi || whole < lo) {
            w.aim = withWholePart(w.aim, whole > hi ? hi : lo);
            w.aimSpeed = 0;
        }
    }
    // With the rope out, Change turns the aim keys into the rope's length keys.
    if (w.controlsFree == 1 && w.ropeOut == 1 && actionHeld(worm, actionChange)) return;
    // Up turns the gun toward 64 from either side, down away from it.
    int32_t towardUp = w.facing ? -aimAcceleration : aimAcceleration;
    if (up) {
        // The limit is tested before adding, so the speed can pass it by less than one step: from
        // rest it climbs to 68000, then 72000, and stays there.
        if (towardUp > 0 ? w.aimSpeed < aimSpeedLimit : w.aimSpeed > -aimSpeedLimit) w.aimSpeed += towardUp;
    }
    if (down) {
        if (towardUp > 0 ? w.aimSpeed > -aimSpeedLimit : w.aimSpeed < aimSpeedLimit) w.aimSpeed -= towardUp;
    }
}

void updateFiring(int worm) {
    Worm& w = wormOf(worm);
    // Shot delays run down in every slot, selected or not, and rest at -1, which means ready. A
    // shotDelay of 5 allows the next shot on the sixth frame after this one.
    for (int s = 1; s <= slotCount; ++s)
        if (w.fireDelay[s] >= 0) w.fireDelay[s] = static_cast<int16_t>(w.fireDelay[s] - 1);
    if (!validSlot(w)) return;
    int c = w.currentSlot;
    int weapon = slotWeaponNumber(w, c);
    const WeaponType& t = weaponTable[weapon];

    // The magazine is refilled as the reload starts; only the current slot loads.
    if (w.ammo[c] < 1) {
        w.loaded[c] = 0;
        w.loadCounter[c] = scaledLoadingTimes[weapon];
        w.ammo[c] = t.magazineSize;
    }
    if (w.loadCounter[c] > 0) {
        --w.loadCounter[c];
        if (w.loadCounter[c] == 0) {
            if (t.reloadSound & 1) playSoundNumber(reloadedSound, reloadedSound);
            w.loaded[c] = 1;
        }
    }
    if (w.muzzleTimer >= 0) {
        w.muzzleTimer = static_cast<int16_t>(w.muzzleTimer - 1);
        if (w.muzzleTimer == 0) w.firing = 0;
    }
    // While fire is held on a loaded slot, the looping sound runs on through the delays between
    // shots; releasing fire or starting a reload stops it.
    if (actionHeld(worm, actionFire) && w.loaded[c] == 1) {
        if (w.fireDelay[c] < 0) fireOneShot(worm, c, weapon);
    } else {
        stopLoopingFireSound(weapon);
    }
    dropShellCasing(worm);
}

// Walks from the worm along the aim in steps of one pixel length until it meets terrain, the arena
// edge or the other worm, and stores that end point.
void updateSightLine(int worm) {
    Worm& w = wormOf(worm);
    int weapon = currentWeapon(w);
    if (!validSlot(w) || w.loaded[w.currentSlot] != 1 || !(weaponTable[weapon].laserSight == 1 || weapon == laserWeapon)) {
        w.sightOnEnemy = 0;
        return;
    }
    const DirectionVector& d = aimVector(w);
    int32_t px = wrapAdd(w.x, wrapMul(d.x, sightStart));
    int32_t py = wrapAdd(wrapSub(w.y, fixedOne), wrapMul(d.y, sightStart));
    int other = 1 - worm;
    uint8_t onEnemy = 0;
    for (;;) {
        px = wrapAdd(px, d.x);
        py = wrapAdd(py, d.y);
        int x = fixedInt(px), y = fixedInt(py);
        // The bounds test must come first, since arenaPixel may only be asked about points inside;
        // it also guarantees that the loop ends.
        if (!isInsideArena(x, y) || !passableSet.contains(arenaPixel(x, y))) break;
        if (wormHitTest(other, 0, x, y)) {
            onEnemy = 1;
            break;
        }
    }
    w.sightOnEnemy = onEnemy;
    w.sightX = static_cast<int16_t>(fixedInt(px));
    w.sightY = static_cast<int16_t>(fixedInt(py));
}

void selectSlot(int worm) {
    Worm& w = wormOf(worm);
    // A walk key already held when Change goes down does not switch at once.
    if (w.changeHeld == 0) {
        clearKey(worm, actionMoveLeft);
        clearKey(worm, actionMoveRight);
        w.changeHeld = 1;
    }
    w.firing = 0;
    w.walking = 0;
    if (!validSlot(w)) return;
    // The sound has to be stopped before currentSlot changes, because it is looked up from the
    // current weapon.
    stopLoopingFireSound(currentWeapon(w));
    // Without the loadChange option a worm cannot leave a slot that is still reloading. With it,
    // the reload of the slot left behind pauses, as updateFiring loads only the current one.
    if (w.loaded[w.currentSlot] != 1 && !options.loadChange) return;
    if (actionHeld(worm, actionMoveLeft)) {
        w.currentSlot = static_cast<uint16_t>(w.currentSlot == 1 ? slotCount : w.currentSlot - 1);
        // Clearing the key makes one press move one slot instead of one slot per frame.
        clearKey(worm, actionMoveLeft);
        resetSight(w);
    }
    if (actionHeld(worm, actionMoveRight)) {
        w.currentSlot = static_cast<uint16_t>(w.currentSlot == slotCount ? 1 : w.currentSlot + 1);
        clearKey(worm, actionMoveRight);
        resetSight(w);
    }
}
