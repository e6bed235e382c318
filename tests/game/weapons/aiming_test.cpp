/*
 * Drives the worm's aiming and firing one frame at a time: firing and reloading, changing slots,
 * turning the aim, tracing the sight line and steering shots in flight. A test places worms in the
 * fixture's arena, presses keys with hold() and calls one update function directly, so nothing
 * else moves between frames. Worms, shots, keys and options are shared state that lasts through a
 * loop of cases, so each case clears or sets again what the one before may have left. Positions,
 * speeds and the aim are fixed-point numbers with 16 fraction bits.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/round/round.h"
#include "game/weapons/pools.h"
#include "game/weapons/tables.h"
#include "game/worms/aiming.h"
#include "tests/game/weapons/weapons_fixture.h"

namespace {

class Aiming : public WeaponsFixture {
protected:
    // Worm 0 in the open at (100, 100) facing right with the weapon loaded in slot 1.
    Worm& armed(int weapon) {
        Worm& w = placeWorm(0, 100, 100);
        w.slotWeapon[1] = static_cast<uint16_t>(weapon);
        // A full magazine, the loaded flag and no delay left together let the very next
        // updateFiring shoot. The table is read here and not copied, so the tests follow changes
        // to the weapons.
        w.ammo[1] = weaponTable[weapon].magazineSize;
        w.loaded[1] = 1;
        w.fireDelay[1] = 0;
        w.muzzleTimer = -1;
        return w;
    }
};

constexpr int airGun = 4, flamethrower = 10, doubleGuns = 21, slimeball = 40, knife = 26;
constexpr int mortar = 1, laserRifle = 3, rbShotgun = 19, jetPack = 36, bioMissile = 27, gun = 39;
constexpr int bloodSeeker = 2, rLauncher = 6, strikeMissile = 33;

// After a shot the delay has to run out before the next, so with a shotDelay of d shots come in
// frames 1, d + 2, 2d + 3 and so on. A shot is recognised by the ammunition falling by exactly
// one.
TEST_F(Aiming, HoldingFireShootsEveryDelayPlusOneFrames) {
    for (int weapon : {airGun, flamethrower, slimeball, doubleGuns, knife}) {
        Worm& w = armed(weapon);
        hold(0, actionFire);
        std::vector<int> shotFrames;
        for (int frame = 1; frame <= 100; ++frame) {
            int before = w.ammo[1];
            updateFiring(0);
            if (w.ammo[1] == before - 1) shotFrames.push_back(frame);
        }
        int d = weaponTable[weapon].shotDelay;
        ASSERT_GE(shotFrames.size(), 2u) << weaponNames[weapon];
        EXPECT_EQ(shotFrames[0], 1) << weaponNames[weapon];
        for (size_t i = 1; i < shotFrames.size(); ++i)
            EXPECT_EQ(shotFrames[i] - shotFrames[i - 1], d + 1) << weaponNames[weapon];
        // Weapons share one pool of shots, and those still flying would take room from the next
        // weapon.
        clearShots();
    }
}

// The reload time is scaled by the loading percentage but never drops below one frame: the
// mortar's 300 frames become 150 at 50 % and 1 at 0 %. The magazine is full again from the first
// frame of the reload, so the loaded flag, and not the ammunition, tells when the worm can fire.
TEST_F(Aiming, TheLastShotStartsAReloadInTheNextFrame) {
    struct Case { int weapon; int loadingTimes; int frames; };
    const Case cases[] = {{mortar, 100, 300}, {mortar, 50, 150}, {laserRifle, 100, 210}, {knife, 100, 1},
                          {knife, 300, 1}, {mortar, 0, 1}};
    for (const Case& c : cases) {
        options.loadingTimes = static_cast<uint16_t>(c.loadingTimes);
        // Reload times are worked out from the option here, so changing options.loadingTimes alone
        // would leave the old ones in use.
        computeLoadingTimes();
        Worm& w = armed(c.weapon);
        w.ammo[1] = 1;
        hold(0, actionFire);
        updateFiring(0);
        ASSERT_EQ(w.ammo[1], 0) << weaponNames[c.weapon];
        // The key is let go so that the frames counted below hold the reload alone, with no new
        // shot.
        hold(0, actionFire, false);
        int frames = 0;
        do {
            updateFiring(0);
            ++frames;
            if (frames == 1) {
                EXPECT_EQ(w.ammo[1], weaponTable[c.weapon].magazineSize) << "refilled as it starts";
            }
        } while (w.loaded[1] == 0 && frames < 1000);
        EXPECT_EQ(frames, c.frames) << weaponNames[c.weapon] << " at " << c.loadingTimes << " %";
    }
}

// With Load+Change off, the worm stays on slot 1 and ten frames take its counter from 100 to 90.
// With it on, the worm moves to slot 2 and the counter of slot 1 stands still at 100 until that
// slot is current again.
TEST_F(Aiming, LoadChangeDecidesWhetherAReloadingWormMaySwitch) {
    for (uint8_t loadChange : {0, 1}) {
        options.loadChange = loadChange;
        Worm& w = armed(mortar);
        w.slotWeapon[2] = gun;
        w.ammo[2] = 9;
        w.loaded[2] = 1;
        w.loaded[1] = 0;
        w.loadCounter[1] = 100;
        // Marks the change key as already down. Without it this call would count as a fresh press
        // and ignore the walk key, as the next test shows.
        w.changeHeld = 1;
        hold(0, actionChange);
        hold(0, actionMoveRight);
        selectSlot(0);
        EXPECT_EQ(w.currentSlot, loadChange ? 2 : 1) << "Load+Change " << int(loadChange);
        hold(0, actionChange, false);
        for (int f = 0; f < 10; ++f) updateFiring(0);
        EXPECT_EQ(w.loadCounter[1], loadChange ? 100 : 90) << "a slot that is not current does not load";
    }
}

TEST_F(Aiming, AFreshChangePressIgnoresAWalkKeyAlreadyHeld) {
    Worm& w = armed(mortar);
    hold(0, actionMoveLeft);
    hold(0, actionChange);
    selectSlot(0);
    EXPECT_EQ(w.currentSlot, 1);
    // Only a walk key pressed after the change key selects a slot, so it is pressed once more
    // before the second call.
    hold(0, actionMoveLeft);
    selectSlot(0);
    EXPECT_EQ(w.currentSlot, 5) << "wraps from 1 to 5";
    EXPECT_EQ(w.sightX, 100);
}

// Directions run from 0 to 127 and wrap. Even frames turn by one and odd frames by two, so in
// frame 11 a right turn from 127 reaches 129, which is 1. The direction is kept in the shot's
// frame field.
TEST_F(Aiming, GuidedShotsTurnOneOrTwoUnitsOnAlternateFrames) {
    struct Case { uint16_t frame; PlayerAction key; uint8_t from; uint8_t to; };
    const Case cases[] = {{10, actionMoveLeft, 0, 127}, {11, actionMoveLeft, 0, 126},
                          {10, actionMoveRight, 127, 0}, {11, actionMoveRight, 127, 1},
                          {11, actionMoveRight, 40, 42}};
    for (const Case& c : cases) {
        clearShots();
        Worm& w = armed(bioMissile);
        frameCounter = c.frame;
        // The owner bit in the type marks a shot of worm 0. The second shot lacks it and must keep
        // its course, though it is of the same weapon and the same key is held.
        int mine = placeShot(bioMissile, 50, 50, 0, 0, ownerBit, c.from);
        int theirs = placeShot(bioMissile, 60, 50, 0, 0, 0, c.from);
        hold(0, actionMoveLeft, false);
        hold(0, actionMoveRight, false);
        hold(0, c.key);
        steerGuidedShots(0);
        EXPECT_EQ(shots[mine].frame, c.to) << "frame " << c.frame << " from " << int(c.from);
        EXPECT_EQ(shots[theirs].frame, c.from) << "the other player's shot";
        // While a shot is being steered the keys belong to it and not to the worm.
        EXPECT_EQ(w.controlsFree, 0);
    }
    hold(0, actionMoveLeft, false);
    hold(0, actionMoveRight, false);
    steerGuidedShots(0);
    EXPECT_EQ(worms[0].controlsFree, 1) << "free again once the steering keys are let go";
}

// Facing right, the aim may go from 64 to 127; facing left, from 1 to 64. It starts in the middle,
// at 96 or 32, and 300 frames are enough to reach the limit and press on against it. The lowest
// and highest whole parts seen show that it never went past, not even for a frame.
TEST_F(Aiming, TheAimStaysInTheHalfTheWormFaces) {
    struct Case { int facing; PlayerAction key; int lo, hi; int end; };
    const Case cases[] = {{1, actionAimUp, 64, 96, 64}, {1, actionAimDown, 96, 127, 127},
                          {0, actionAimUp, 32, 64, 64}, {0, actionAimDown, 1, 32, 1}};
    for (const Case& c : cases) {
        Worm& w = placeWorm(0, 100, 100, c.facing);
        w.aimSpeed = 0;
        hold(0, actionAimUp, false);
        hold(0, actionAimDown, false);
        hold(0, c.key);
        int lo = 999, hi = -999;
        for (int f = 0; f < 300; ++f) {
            updateAim(0);
            lo = std::min(lo, w.aim >> 16);
            hi = std::max(hi, w.aim >> 16);
        }
        EXPECT_EQ(lo, c.lo) << c.facing << " " << int(c.key);
        EXPECT_EQ(hi, c.hi) << c.facing << " " << int(c.key);
        EXPECT_EQ(w.aim >> 16, c.end);
    }
}

TEST_F(Aiming, TheSightStopsAtTerrainOrOnTheEnemysBody) {
    struct Case { int wallX; int enemyX; int sightX; uint8_t onEnemy; };
    // The body of the test sprite covers x - 5 .. x + 4 of the worm's centre. A line that meets
    // nothing ends on the first point past the arena's edge.
    const Case cases[] = {{150, 0, 150, 0}, {0, 130, 125, 1}, {150, 170, 150, 0}, {0, 0, 504, 0}};
    for (const Case& c : cases) {
        // Wipes the previous case's wall, and the line after it takes the enemy out, as a 0 in the
        // table means that there is none.
        fill(openColour);
        worms[1].alive = 0;
        if (c.wallX) fillRect(c.wallX, 0, c.wallX + 3, arenaHeight - 1, dirtColour);
        if (c.enemyX) placeWorm(1, c.enemyX, 100);
        Worm& w = armed(laserRifle);
        // The line runs at y 99, one above the worm's centre. An enemy at 130 is met at 130 - 5 =
        // 125. One at 170 behind a wall at 150 isn't reached, so the sight stops at the wall and
        // the flag stays clear.
        updateSightLine(0);
        EXPECT_EQ(w.sightX, c.sightX) << c.wallX << " " << c.enemyX;
        EXPECT_EQ(w.sightY, 99);
        EXPECT_EQ(w.sightOnEnemy, c.onEnemy);
    }
    Worm& w = armed(mortar);  // no sight
    // Set beforehand so that the check can tell a flag being cleared from one that is left alone.
    w.sightOnEnemy = 1;
    updateSightLine(0);
    EXPECT_EQ(w.sightOnEnemy, 0);
}

// Shots start hitRadius + 5 to the right of the worm's centre and one above it, so the gap grows
// with the size of the shot. Recoil is in hundredths of a pixel per frame and is taken off the
// speed the worm already has. The jet pack launches nothing, yet its kick is checked as well.
TEST_F(Aiming, FiringLaunchesFromTheMuzzleAndKicksTheWormBack) {
    struct Case { int weapon; int shots; int casings; };
    const Case cases[] = {{mortar, 1, 0}, {rbShotgun, 35, 1}, {jetPack, 0, 0}, {laserRifle, 8, 1}};
    for (const Case& c : cases) {
        clearPools();
        Worm& w = armed(c.weapon);
        w.vx = 5000;
        hold(0, actionFire);
        updateFiring(0);
        const WeaponType& t = weaponTable[c.weapon];
        EXPECT_EQ(busyShots(), c.shots) << weaponNames[c.weapon];
        for (const Shot& s : shots) {
            // A type of 0 marks a free place in the pool.
            if (s.type == 0) continue;
            EXPECT_EQ(s.type, c.weapon | ownerBit);
            EXPECT_EQ(s.x, (100 + t.hitRadius + 5) << 16) << weaponNames[c.weapon];
            EXPECT_EQ(s.y, 99 << 16);
        }
        EXPECT_EQ(w.vx, 5000 - 65536 * t.recoil / 100) << weaponNames[c.weapon];
        EXPECT_EQ(fragmentsOfKind(fragmentShellCasing), c.casings) << weaponNames[c.weapon];
    }
}

// The aim moves by the old speed first, and only then does the speed change. Without a key it
// keeps 83 %, cut to a whole number: 10001 becomes 8300. A held key adds or takes off 4000, but
// only while the speed is below 70000, so 69999 can still reach 73999. At the limit, 127.5 plus
// 40000 gives 128 and 7232 over; the whole part goes back to 127 and the 7232 stays.
TEST_F(Aiming, TheAimSpeedDampsWithoutKeysAndStopsAtTheLimit) {
    struct Case { int facing; int32_t aim, speed; PlayerAction key; int32_t aimAfter, speedAfter; };
    // Stands for no aim key: the loop presses only the key that matches, so with this value both
    // are up.
    constexpr PlayerAction none = actionFire;
    const Case cases[] = {
        {1, 100 << 16, 10001, none, (100 << 16) + 10001, 8300},
        {1, 100 << 16, -10001, none, (100 << 16) - 10001, -8300},  // truncated toward zero
        {1, 100 << 16, 10000, actionAimUp, (100 << 16) + 10000, 6000},  // held: no damping
        {1, 80 << 16, 69999, actionAimDown, (80 << 16) + 69999, 73999},
        {1, 80 << 16, 70000, actionAimDown, (80 << 16) + 70000, 70000},
        {0, 40 << 16, -69999, actionAimDown, (40 << 16) - 69999, -73999},
        // Past a limit the whole part is clipped, the fraction kept and the speed stopped.
        {1, (127 << 16) + 32768, 40000, none, (127 << 16) + 7232, 0},
        {1, (64 << 16) + 100, -200, none, (64 << 16) + 65436, 0},
        {0, (1 << 16) + 100, -200, none, (1 << 16) + 65436, 0},
        {0, (64 << 16) + 65000, 1000, none, (64 << 16) + 464, 0},
    };
    for (const Case& c : cases) {
        Worm& w = placeWorm(0, 100, 100, c.facing);
        w.aim = c.aim;
        w.aimSpeed = c.speed;
        hold(0, actionAimUp, c.key == actionAimUp);
        hold(0, actionAimDown, c.key == actionAimDown);
        updateAim(0);
        EXPECT_EQ(w.aim, c.aimAfter) << c.facing << " " << c.aim << " " << c.speed;
        EXPECT_EQ(w.aimSpeed, c.speedAfter) << c.facing << " " << c.aim << " " << c.speed;
    }
}

// A weapon's speed is in hundredths, so the blood seeker's 255 gives 65536 x 255 / 100 = 167116.
// Its share of the worm's velocity is 30000 x 100 / 255 = 11764 across and -7843 down the y axis.
// The strike missile's speed of 5 would multiply the worm's velocity by 20, but the divisor is
// held at 100 or more, so it takes that velocity over unchanged.
TEST_F(Aiming, ShotsInheritTheWormsVelocityOverTheirSpeedButAtLeastOverAHundred) {
    // Aiming right with the worm moving at (30000, -20000); these weapons have no spread.
    struct Case { int weapon; int32_t vx, vy; };
    const Case cases[] = {{bloodSeeker, 167116 + 11764, -7843},  // x 100 / 255
                          {strikeMissile, 3276 + 30000, -20000},  // speed 5: x 100 / 100
                          {rLauncher, 98304, 0}};                 // does not inherit
    for (const Case& c : cases) {
        // An empty pool puts the new shot in place 0, where the checks below look for it.
        clearShots();
        Worm& w = armed(c.weapon);
        w.vx = 30000;
        w.vy = -20000;
        hold(0, actionFire);
        updateFiring(0);
        ASSERT_EQ(busyShots(), 1) << weaponNames[c.weapon];
        EXPECT_EQ(shots[0].vx, c.vx) << weaponNames[c.weapon];
        EXPECT_EQ(shots[0].vy, c.vy) << weaponNames[c.weapon];
    }
}

}  // namespace
