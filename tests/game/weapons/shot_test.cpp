/*
 * Drives single shots through updateShot, where one call is one frame and may hold many movement
 * steps. Each test builds a small scene with the fixture's placeShot, placeWorm and fillRect, runs
 * a frame or more, and then reads the shot's slot, the worms' health and the explosion and
 * fragment pools. Positions and velocities are in 1/65536 pixel, and a type of 0 means that the
 * slot is free, which is how a test sees that a shot has ended. Cases share the global pools, so
 * loops clear them before placing anything.
 */
#include <gtest/gtest.h>

#include "game/round/round.h"
#include "game/weapons/objects.h"
#include "game/weapons/pool_index.h"
#include "game/weapons/pools.h"
#include "game/weapons/tables.h"
#include "tests/game/weapons/weapons_fixture.h"

namespace {

using Shots = WeaponsFixture;

constexpr int mortar = 1, laserRifle = 3, airGun = 4, rLauncher = 6, dynamite = 9, crackler = 13, bioGel = 14;
constexpr int minigun = 15, rbShotgun = 19, assaultRifle = 20, vox = 22, laser = 29, railgun = 37, gun = 39;
constexpr int bioMissile = 27;
// As a velocity this is one pixel per step, not per frame: a shot that takes eight steps a frame
// covers eight pixels.
constexpr int32_t onePixel = 65536;

// Counts by kind, so trail explosions can be told from impact explosions in the same pool.
int explosionsOfKind(int kind) {
    int n = 0;
    for (const Explosion& e : explosions) n += e.type != 0 && typeKind(e.type) == kind;
    return n;
}

TEST_F(Shots, FastShotsLeaveOneTrailPerStepUpToEightAFrame) {
    struct Case { int weapon; uint16_t frame; int trails; int sparks; };
    // The frame number matters because trails follow the frame counter: R LAUNCHER's leaves one on
    // frame 6 and none on 7. The first four weapons show eight trails in one frame, one for each
    // step, and the railgun adds a spark per step.
    const Case cases[] = {{laserRifle, 5, 8, 0}, {mortar, 5, 8, 0}, {vox, 5, 8, 0}, {railgun, 5, 8, 8},
                          {dynamite, 5, 1, 0}, {rLauncher, 6, 1, 0}, {rLauncher, 7, 0, 0}};
    for (const Case& c : cases) {
        clearPools();
        frameCounter = c.frame;
        const WeaponType& w = weaponTable[c.weapon];
        int slot = placeShot(c.weapon, 200, 150, onePixel, 0, 0, 0, 100);
        updateShot(slot);
        EXPECT_EQ(explosionsOfKind(w.trailExplosion), c.trails) << weaponNames[c.weapon];
        EXPECT_EQ(fragmentsOfKind(fragmentRailSpark), c.sparks) << weaponNames[c.weapon];
        EXPECT_NE(shots[slot].type, 0) << weaponNames[c.weapon] << " is still flying";
    }
}

TEST_F(Shots, TheLaserCrossesTheArenaInOneFrameUntilItMeetsTerrain) {
    // The wall is 380 pixels from the start, so at one pixel a step the shot can only reach it if
    // a single updateShot takes hundreds of steps.
    fillRect(400, 0, 410, arenaHeight - 1, dirtColour);
    int slot = placeShot(laser, 20, 150, onePixel, 0);
    updateShot(slot);
    EXPECT_EQ(shots[slot].type, 0);
    ASSERT_EQ(explosionsOfKind(weaponTable[laser].impactExplosion), 1);
    for (const Explosion& e : explosions)
        if (e.type != 0) {
            // An explosion's position is stored 8 pixels left of its centre, hence the + 8 to get
            // back to the pixel of the impact.
            EXPECT_EQ(e.x + 8, 399) << "the impact is on the last free pixel";
        }
}

// A laser slowed nearly to a stop still takes its 4096 steps a frame, one pixel at a time: it
// ends exactly 4096 velocities on, and stops at the first wall or worm in its path.
TEST_F(Shots, ASlowLaserTakesEveryStepOfItsFrame) {
    // A wallX or wormX of -1 leaves that obstacle out. An impactX of 0 or more expects an
    // explosion there, otherwise a positive wormHarm expects a hit without one, and endX and endY
    // count only when neither applies.
    struct Case { int32_t vx, vy; int wallX, wormX; int32_t endX, endY; int impactX; int wormHarm; };
    // The start lies inside a pixel, not on its edge, so the two axes change pixel at different
    // steps. At 0x100 a step, x needs 16 steps to go from 0xF000 to the next pixel, and after that
    // 256 steps for each one.
    constexpr int32_t x0 = (100 << 16) + 0xF000, y0 = (150 << 16) + 0x0800;
    const Case cases[] = {
        {0x100, -0x37, -1, -1, x0 + 4096 * 0x100, y0 - 4096 * 0x37, -1, 0},  // 16 pixels on, 3 up
        {3, 0, -1, -1, x0 + 4096 * 3, y0, -1, 0},                           // all on one pixel
        {-0x100, 0x20, -1, -1, x0 - 4096 * 0x100, y0 + 4096 * 0x20, -1, 0},
        {0x100, 0, 106, -1, 0, 0, 105, 0},                                  // stops before the wall
        {0x100, 0x110, 106, -1, 0, 0, 105, 0},                              // diagonally too
        {-0x7800, -0x400, 90, -1, 0, 0, 96, 0},                             // both axes at once
        {0x100, 0, -1, 120, 0, 0, -1, 2},                                   // vanishes in the worm
        {onePixel, 0, -1, 130, 0, 0, -1, 2},                                // a pixel a step: the worm too
        {onePixel + 0x100, 0, 200, -1, 0, 0, 199, 0},                       // and the wall
        {-onePixel - 77, 0, -1, -1, 0, 0, 0, 0},                            // the arena's left edge
        {0x1234, onePixel + 5, -1, -1, 0, 0, 115, 0},                       // the bottom row
    };
    for (const Case& c : cases) {
        clearPools();
        // Terrain and worms outlive clearPools, so walls and worms of the previous case have to be
        // removed here as well.
        fill(openColour);
        resetWorms();
        if (c.wallX >= 0) fillRect(c.wallX, 0, c.wallX + 5, arenaHeight - 1, dirtColour);
        if (c.wormX >= 0) placeWorm(0, c.wormX, 150);
        // Read only after the worm is placed, so the difference later is the shot's harm alone.
        const int16_t health = worms[0].health;
        const int slot = placeShot(laser, 0, 0, c.vx, c.vy);
        // placeShot takes whole pixels, so the exact position is written over its result.
        // shotPlaced must then be called again, because the first call was made for pixel 0, 0.
        shots[slot].x = x0;
        shots[slot].y = y0;
        shotPlaced(slot);
        updateShot(slot);
        if (c.impactX >= 0) {
            EXPECT_EQ(shots[slot].type, 0);
            ASSERT_EQ(explosionsOfKind(weaponTable[laser].impactExplosion), 1);
            for (const Explosion& e : explosions)
                if (e.type != 0) { EXPECT_EQ(e.x + 8, c.impactX) << c.vx; }
        } else if (c.wormHarm > 0) {
            EXPECT_EQ(shots[slot].type, 0);
            EXPECT_EQ(health - worms[0].health, c.wormHarm);
        } else {
            EXPECT_NE(shots[slot].type, 0);
            EXPECT_EQ(shots[slot].x, c.endX) << c.vx << "," << c.vy;
            EXPECT_EQ(shots[slot].y, c.endY) << c.vx << "," << c.vy;
        }
    }
}

TEST_F(Shots, ABounceReversesTheSpeedKeepingItsShare) {
    struct Case { int weapon; int32_t vx; int32_t expected; };
    // The odd 1235 leaves a remainder when the share is taken: 197843 * 85 / 100 is 168166 with
    // the fraction dropped. VOX keeps all its speed and comes back at exactly -197843.
    const Case cases[] = {{vox, 3 * onePixel + 1235, -(3 * onePixel + 1235)},
                          {rbShotgun, 3 * onePixel + 1235, -((3 * onePixel + 1235) * 85 / 100)}};
    for (const Case& c : cases) {
        clearPools();
        fill(openColour);
        fillRect(210, 0, 220, arenaHeight - 1, dirtColour);
        // From 204 at about 3 pixels a step the shot stands on 207 after one step, and the next
        // would enter the wall at 210.
        int slot = placeShot(c.weapon, 204, 150, c.vx, 0, 0, 0, 5000);
        updateShot(slot);
        EXPECT_EQ(shots[slot].vx, c.expected) << weaponNames[c.weapon] << " at " << c.vx;
    }
}

TEST_F(Shots, AShotStoppedDeadOnTerrainFallsAgainWhenDugFree) {
    struct Case { int weapon; bool stays; bool fallsWhenFree; };
    const Case cases[] = {{bioGel, true, true}, {crackler, true, false}, {minigun, false, false}};
    for (const Case& c : cases) {
        clearPools();
        fill(openColour);
        fillRect(0, 120, arenaWidth - 1, 130, dirtColour);
        int slot = placeShot(c.weapon, 100, 110, 0, 3 * onePixel, 0, 0, 30000);
        // At 3 pixels a step the ground 10 pixels below is reached early in these frames, and the
        // rest let the shot settle. The loop ends as soon as the slot is freed.
        for (int f = 0; f < 20 && shots[slot].type != 0; ++f) updateShot(slot);
        if (!c.stays) {
            EXPECT_EQ(shots[slot].type, 0) << weaponNames[c.weapon] << " ends on the ground";
            // The checks below need a shot that still exists.
            continue;
        }
        ASSERT_NE(shots[slot].type, 0) << weaponNames[c.weapon];
        EXPECT_EQ(shots[slot].vy, 0);
        int restY = shots[slot].y >> 16;
        // Gravity added after the free test lets it sink one pixel into the ground at most.
        EXPECT_LE(restY, 120);
        fillRect(0, 120, arenaWidth - 1, 130, openColour);
        for (int f = 0; f < 10; ++f) updateShot(slot);
        // Compared with the expected flag in both directions, so CRACKLER is also required not to
        // fall once the ground is gone.
        EXPECT_EQ((shots[slot].y >> 16) > restY, c.fallsWhenFree) << weaponNames[c.weapon];
    }
}

TEST_F(Shots, TheArenaEdgesAndBottomRowAreSolid) {
    struct Case { int x, y; int32_t vx, vy; int cx, cy; };
    // A step past an edge ends on the edge pixel: from 1 at -2 the shot would be at -1 and
    // explodes at 0. From 345 it reaches 347, and the next step would enter the solid row 349, so
    // the impact is on 347. From 346 it reaches 348, the next step would be 350, and the impact is
    // on 349.
    const Case cases[] = {{1, 100, -2 * onePixel, 0, 0, 100}, {502, 100, 2 * onePixel, 0, 503, 100},
                          {100, 1, 0, -2 * onePixel, 100, 0}, {100, 345, 0, 2 * onePixel, 100, 347},
                          {100, 346, 0, 2 * onePixel, 100, 349}};
    for (const Case& c : cases) {
        clearPools();
        int slot = placeShot(minigun, c.x, c.y, c.vx, c.vy);
        updateShot(slot);
        EXPECT_EQ(shots[slot].type, 0) << c.x << "," << c.y;
        int n = 0;
        for (const Explosion& e : explosions) {
            if (e.type == 0) continue;
            ++n;
            EXPECT_EQ(e.x + 8, c.cx);
            EXPECT_EQ(e.y + 8, c.cy);
        }
        EXPECT_EQ(n, 1);
    }
}

TEST_F(Shots, WormHitsDependOnTheHitChance) {
    struct Case { int weapon; int damage; bool explodes; };
    // ASSAULT RIFLE never ends on a worm: it hits in each of its eight steps through the body.
    // MORTAR ends on the worm with its impact, whose explosion (5 pixels off centre) adds 12.
    const Case cases[] = {{assaultRifle, 8 * 14, false}, {gun, 90, false}, {laserRifle, 50, false},
                          {mortar, 20 + 12, true}};
    for (const Case& c : cases) {
        clearPools();
        Worm& target = placeWorm(1, 200, 150);
        // Enough health to outlive every case, so the whole damage can be read from the
        // difference.
        target.health = 1000;
        int slot = placeShot(c.weapon, 194, 150, onePixel, 0, ownerBit);
        updateShot(slot);
        EXPECT_EQ(target.health, 1000 - c.damage) << weaponNames[c.weapon];
        EXPECT_EQ(explosionsOfKind(weaponTable[c.weapon].impactExplosion), c.explodes ? 1 : 0) << weaponNames[c.weapon];
        // Blood has two sources here, the hit itself if the weapon draws any, and the explosion,
        // so either one is enough to expect it.
        EXPECT_EQ(fragmentsOfKind(fragmentBlood) > 0, weaponTable[c.weapon].bloodOnHit > 0 || c.explodes);
    }
}

TEST_F(Shots, AKillIsCreditedByTheOwnerBit) {
    struct Case { uint8_t owner; int victim; uint8_t killedByEnemy; };
    // A set owner bit means that worm 0 fired, a clear one that worm 1 did. The flag is therefore
    // 1 when the bit is set and worm 1 dies, or when it is clear and worm 0 dies, and 0 when a
    // worm kills itself.
    const Case cases[] = {{ownerBit, 1, 1}, {ownerBit, 0, 0}, {0, 0, 1}, {0, 1, 0}};
    for (const Case& c : cases) {
        clearPools();
        Worm& v = placeWorm(c.victim, 200, 150);
        v.health = 10;
        // Neither 0 nor 1, so a kill that left the flag unwritten would fail the test.
        v.killedByEnemy = 7;
        updateShot(placeShot(mortar, 200, 150, 0, 0, c.owner));
        EXPECT_LE(v.health, 0);
        EXPECT_EQ(v.killedByEnemy, c.killedByEnemy) << "owner " << int(c.owner) << " victim " << c.victim;
        // The next case may use the other worm as victim on the same pixel, so this one must be
        // out of the way.
        v.alive = 0;
    }
}

TEST_F(Shots, AGuidedShotEasesTowardItsTargetSpeedANinthPerStep) {
    // BIO MISSILE flying right: target 150 hundredths, plus its thrust of 20 while its owner
    // holds Aim Up. Frame 1 leaves no trail.
    struct Case { uint8_t owner; bool ownerAlive; bool firstHoldsUp; int32_t afterOne, afterTwo; };
    // The target is 65536 * 150 / 100 = 98304, and a ninth of it is 10922. The second step adds
    // (98304 - 10922) / 9 = 9709, which makes 20631. With Aim Up the target is 111411, giving
    // 12379 and then 23382. A dead owner, or a key held by the worm that did not fire, changes
    // nothing.
    const Case cases[] = {{ownerBit, true, false, 10922, 20631}, {ownerBit, true, true, 12379, 23382},
                          {ownerBit, false, true, 10922, 20631}, {0, true, true, 10922, 20631}};
    for (const Case& c : cases) {
        clearPools();
        frameCounter = 1;
        placeWorm(0, 400, 300).alive = c.ownerAlive;
        hold(0, actionAimUp, c.firstHoldsUp);
        // The frame argument is the shot's direction here: 96 points right and has no vertical
        // part, so vy has to stay 0.
        int slot = placeShot(bioMissile, 100, 100, 0, 0, c.owner, 96);
        updateShot(slot);
        EXPECT_EQ(shots[slot].vx, c.afterOne) << int(c.owner) << c.ownerAlive << c.firstHoldsUp;
        updateShot(slot);
        EXPECT_EQ(shots[slot].vx, c.afterTwo) << int(c.owner) << c.ownerAlive << c.firstHoldsUp;
        EXPECT_EQ(shots[slot].vy, 0);
    }
}

TEST_F(Shots, APushingShotSparesItsOwnKindAndReachesOnlyItsSquare) {
    // AIR GUN moving right onto (200, 150) gives 80 % of its speed to what lies around it.
    constexpr int32_t push = onePixel * 80 / 100;
    // The pusher moves first to (200, 150), and what it reaches lies at most one pixel away on
    // each axis. The shot at x 202 and the fragment at y 152 are two away and keep their speed.
    int pusher = placeShot(airGun, 199, 150, onePixel, 0, ownerBit, 0, 30);
    int sameKind = placeShot(airGun, 201, 151, 0, 0, ownerBit);
    // Same weapon but the other owner, so it is pushed: to be spared, a shot must match in both
    // weapon and owner.
    int otherOwner = placeShot(airGun, 201, 149, 0, 0);
    int otherWeapon = placeShot(minigun, 199, 151, 0, 0, ownerBit);
    int tooFar = placeShot(minigun, 202, 150, 0, 0, ownerBit);
    int near = placeFragment(fragmentDirtClod, 199, 149, 0, 100);
    int far = placeFragment(fragmentDirtClod, 200, 152, 0, 100);
    // Only the pusher is updated, so any change of speed in the others comes from its push.
    updateShot(pusher);
    EXPECT_EQ(shots[pusher].vx, onePixel);
    EXPECT_EQ(shots[sameKind].vx, 0);
    EXPECT_EQ(shots[otherOwner].vx, push);
    EXPECT_EQ(shots[otherWeapon].vx, push);
    EXPECT_EQ(shots[tooFar].vx, 0);
    EXPECT_EQ(fragments[near].vx, push);
    // The pusher has no vertical speed to hand on, so the fragment keeps its own 100.
    EXPECT_EQ(fragments[near].vy, 100);
    EXPECT_EQ(fragments[far].vx, 0);
}

TEST_F(Shots, AHitThatRemovesTheShotLeavesTheSecondWormUntested) {
    // Both worms on the shot. GUN ends on the first worm it hits without an impact; ASSAULT RIFLE
    // never ends on a worm and hits both in each of its eight steps.
    struct Case { int weapon; int firstLoses, secondLoses; };
    const Case cases[] = {{gun, 90, 0}, {assaultRifle, 8 * 14, 8 * 14}};
    for (const Case& c : cases) {
        clearPools();
        placeWorm(0, 200, 150).health = 1000;
        placeWorm(1, 200, 150).health = 1000;
        int slot = placeShot(c.weapon, 200, 150, 0, 0, ownerBit);
        updateShot(slot);
        EXPECT_EQ(worms[0].health, 1000 - c.firstLoses) << weaponNames[c.weapon];
        EXPECT_EQ(worms[1].health, 1000 - c.secondLoses) << weaponNames[c.weapon];
        // One comparison covers both weapons: the slot must be free after GUN and still busy after
        // ASSAULT RIFLE.
        EXPECT_EQ(shots[slot].type == 0, c.weapon == gun) << weaponNames[c.weapon];
        EXPECT_EQ(busyExplosions(), 0) << weaponNames[c.weapon];
    }
}

}  // namespace
