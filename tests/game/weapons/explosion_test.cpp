/*
 * Checks what a blast does to everything around it at the moment spawnExplosion is called: worms,
 * bonuses, traps, dirt, views, shots and fragments. No test steps a frame; each places its targets
 * around the point (cx, cy), spawns the blast and reads the pools and worms straight afterwards.
 * The loops over cases empty the pools first, because the explosion and blood counts would
 * otherwise include the previous case. Distances are chosen on both sides of a radius, since the
 * exact edge already counts as outside.
 */
#include <gtest/gtest.h>

#include "game/render/frame.h"
#include "game/render/palette.h"
#include "game/weapons/objects.h"
#include "game/weapons/pools.h"
#include "game/weapons/tables.h"
#include "tests/game/weapons/weapons_fixture.h"

namespace {

using Explosions = WeaponsFixture;

constexpr int cx = 200, cy = 150;

// A type of 0 marks a free slot. typeKind drops the owner bit, so blasts of either worm are
// counted together.
int explosionsOfKind(int kind) {
    int n = 0;
    for (const Explosion& e : explosions) n += e.type != 0 && typeKind(e.type) == kind;
    return n;
}

TEST_F(Explosions, DamageAndPushFallOffWithDepthInTheSquare) {
    // Kind 1: radius 20, damage 15, push 1000.
    struct Case { int dx, dy; int32_t vx0; int harm; int32_t vx, vy; int blood; };
    // The expected values fit a depth averaged over both axes, while the push uses each axis
    // alone. At dx 10 the depths are 10 and 20, so the mean is 15: damage 15 * 15 / 20 = 11, blood
    // 15, and a sideways push of 10 * 1000. The speed limit looks at size, not direction: at
    // -131072 even a push that would slow the worm is left out, while 131071 still gains the full
    // 10000.
    const Case cases[] = {
        {0, 0, 0, 15, 0, 0, 20},                // the centre: full damage, no push at all
        {10, 0, 0, 11, 10000, 0, 15},            // depth 15
        {-10, 0, 0, 11, -10000, 0, 15},
        {19, 19, 0, 0, 1000, 1000, 1},           // depth 1
        {20, 0, 0, 0, 0, 0, 0},                  // on the edge: outside
        {10, 0, 131072, 11, 131072, 0, 15},      // 2 pixels a frame already: no push, same damage
        {10, 0, -131072, 11, -131072, 0, 15},
        {10, 0, 131071, 11, 141071, 0, 15},
    };
    for (const Case& c : cases) {
        clearPools();
        Worm& w = placeWorm(1, cx + c.dx, cy + c.dy);
        w.health = 100;
        w.vx = c.vx0;
        spawnExplosion(1, cx, cy);
        EXPECT_EQ(100 - w.health, c.harm) << c.dx << "," << c.dy;
        EXPECT_EQ(w.vx, c.vx) << c.dx << "," << c.dy;
        EXPECT_EQ(w.vy, c.vy) << c.dx << "," << c.dy;
        EXPECT_EQ(fragmentsOfKind(fragmentBlood), c.blood) << c.dx << "," << c.dy;
    }
}

TEST_F(Explosions, AWormAlreadyDownIsPushedButNotHurtAgain) {
    Worm& w = placeWorm(0, cx + 10, cy);
    w.health = 0;
    // The blast below belongs to this same worm, so if the credit were decided again it would turn
    // to 0 and the check would notice.
    w.killedByEnemy = 1;
    spawnExplosion(1 | ownerBit, cx, cy);
    EXPECT_EQ(w.health, 0);
    EXPECT_EQ(w.vx, 10000);
    EXPECT_EQ(w.killedByEnemy, 1) << "the credit of the killing blow stays";
    EXPECT_EQ(fragmentsOfKind(fragmentBlood), 0);
}

TEST_F(Explosions, KindsWithoutDamageHurtNothingButStillTakeBonusesInTheirRadius) {
    options.maxBonuses = 5;
    for (int kind : {4, 5, 6, 7, 8, 10}) {
        clearPools();
        Worm& w = placeWorm(0, cx + 1, cy);
        w.health = 100;
        spawnExplosion(static_cast<uint8_t>(kind), cx, cy);
        EXPECT_EQ(w.health, 100) << kind;
        EXPECT_EQ(w.vx, 0) << kind;
        // The worm is taken out before the second blast, so the kind 1 explosion a bonus may set
        // off has no worm to act on.
        w.alive = 0;
        // A bonus keeps x in whole pixels but y in 16.16 fixed point, hence the shift on y alone.
        bonuses[3] = Bonus{static_cast<int16_t>(cx + 5), (cy - 5) << 16, 0, 1000, bonusHealth, 0};
        spawnExplosion(static_cast<uint8_t>(kind), cx, cy);
        // The bonus lies 5 pixels away on both axes and the edge is outside, so a radius of
        // exactly 5 does not reach it. Kind 1 is not among the kinds tried, so a kind 1 explosion
        // can only come from the bonus.
        bool reached = explosionTable[kind].radius > 5;
        EXPECT_EQ(bonuses[3].kind == 0, reached) << kind;
        EXPECT_EQ(explosionsOfKind(1), reached ? 1 : 0) << kind;
    }
}

TEST_F(Explosions, BonusesInReachExplodeInAChain) {
    options.maxBonuses = 5;
    bonuses[1] = Bonus{static_cast<int16_t>(cx + 5), cy << 16, 0, 1000, bonusWeapon, 3};
    bonuses[2] = Bonus{static_cast<int16_t>(cx + 20), cy << 16, 0, 1000, bonusWeapon, 3};
    bonuses[4] = Bonus{static_cast<int16_t>(cx + 60), cy << 16, 0, 1000, bonusWeapon, 3};
    // Kind 3 has radius 8 and reaches only the bonus at 205. That one's kind 1 blast, radius 20,
    // reaches the bonus at 220, whose own blast ends short of 240, well before the one at 260. The
    // empty slot 3 must not stop the search for bonuses.
    spawnExplosion(3, cx, cy);
    EXPECT_EQ(bonuses[1].kind, 0);
    EXPECT_EQ(bonuses[2].kind, 0) << "reached by the first bonus's blast";
    EXPECT_EQ(bonuses[4].kind, bonusWeapon) << "out of every blast's reach";
    EXPECT_EQ(explosionsOfKind(3), 1);
    EXPECT_EQ(explosionsOfKind(1), 2);
}

TEST_F(Explosions, ABonusExplosionIsCreditedAsTheSecondWorms) {
    options.maxBonuses = 1;
    for (int victim : {0, 1}) {
        clearPools();
        worms[1 - victim].alive = 0;
        Worm& v = placeWorm(victim, cx + 5, cy);
        // The victim stands exactly on the bonus, so it takes the full 15 damage and falls from 5
        // to -10.
        v.health = 5;
        bonuses[1] = Bonus{static_cast<int16_t>(cx + 5), cy << 16, 0, 1000, bonusHealth, 0};
        // Set off by a blast of the first worm that hurts nobody itself.
        spawnExplosion(10 | ownerBit, cx, cy);
        EXPECT_LE(v.health, 0);
        // The first worm set the bonus off, yet its own death counts as an enemy kill, and the
        // second worm's death does not.
        EXPECT_EQ(v.killedByEnemy, victim == 0 ? 1 : 0) << "victim " << victim;
        v.alive = 0;
    }
}

TEST_F(Explosions, ABlastSetsOffABonusTrapInItsSquare) {
    int near = placeShot(35, cx + 12, cy, 0, 0, ownerBit, 0, 500);
    int far = placeShot(35, cx + 40, cy, 0, 0, ownerBit, 0, 500);
    spawnExplosion(1, cx, cy);
    EXPECT_EQ(shots[near].type, 0);
    EXPECT_NE(shots[far].type, 0);
    // Two would mean that the far trap went off as well. The count also relies on the trap's
    // impact kind differing from kind 1, which the triggering blast already occupies.
    EXPECT_EQ(explosionsOfKind(weaponTable[35].impactExplosion), 1) << "the trap's own impact";
}

TEST_F(Explosions, DirtClodsComeOnlyFromTheInnerSquare) {
    struct Case { int kind; int x; int offset; uint8_t ground; bool clods; };
    // Half the radius, rounded down: kind 7 (radius 0) tests its centre only, kind 3 (radius 8)
    // four pixels around it. One dirt pixel in the open or in rock, also in the arena's first
    // and last columns.
    const Case cases[] = {{7, cx, 0, openColour, true},         {7, cx, 1, openColour, false},
                          {3, cx, 4, openColour, true},         {3, cx, 5, openColour, false},
                          {1, cx, 10, openColour, true},        {1, cx, 11, openColour, false},
                          {1, cx, -10, rockColour, true},       {1, cx, 11, rockColour, false},
                          {1, arenaWidth - 3, 2, openColour, true}, {1, 5, -5, rockColour, true}};
    for (const Case& c : cases) {
        int clods = 0;
        // Whether a clod appears depends on the random seed, so one blast proves little. Over 100
        // seeds an inner pixel must give at least one clod and an outer pixel none.
        for (uint32_t seed = 1; seed <= 100; ++seed) {
            clearPools();
            fill(c.ground);
            // The pixel lies on a diagonal, so both axes are at the limit together. The last two
            // cases put it in columns arenaWidth - 1 and 0.
            setArenaPixel(c.x + c.offset, cy - c.offset, dirtColour);
            randomSeed = seed;
            spawnExplosion(static_cast<uint8_t>(c.kind), c.x, cy);
            for (const Fragment& f : fragments)
                if (f.type == fragmentDirtClod) {
                    ++clods;
                    EXPECT_EQ(f.frame, dirtColour) << "a clod has the colour of its ground";
                }
        }
        EXPECT_EQ(clods > 0, c.clods) << "kind " << c.kind << " at " << c.x << " offset " << c.offset;
    }
}

TEST_F(Explosions, ShakeReachesOnlyTheViewsThatShowTheBlast) {
    cameraX[0] = 100, cameraY[0] = 50;   // shows 101..257 by 51..207
    cameraX[1] = 300, cameraY[1] = 100;
    // Shake is 16.16 fixed point: one whole pixel here, with a fraction that must survive when the
    // whole part is raised to 4.
    viewShake[0] = (1 << 16) | 0x1234;
    viewShake[1] = 0;
    spawnExplosion(1, cx, cy);
    EXPECT_EQ(viewShake[0], (4 << 16) | 0x1234) << "raised to the kind's shake, fraction kept";
    EXPECT_EQ(viewShake[1], 0);
    EXPECT_EQ(whiteFlash, 8);
    spawnExplosion(3, cx, cy);
    EXPECT_EQ(viewShake[0], (4 << 16) | 0x1234) << "never lowered";
    EXPECT_EQ(whiteFlash, 8);
}

// A third of the blast's push per pixel of depth, with no speed limit, only for what is made to be
// pushed, and only by kinds that do damage.
TEST_F(Explosions, BlastsPushOnlyTheShotsAndFragmentsMadeToBePushed) {
    // The table entries are checked first, because the cases mean nothing if weapon 40 cannot be
    // pushed or weapon 3 can.
    ASSERT_EQ(weaponTable[40].pushedByExplosions, 1);
    ASSERT_EQ(weaponTable[3].pushedByExplosions, 0);
    worms[0].alive = worms[1].alive = 0;
    // Three pixels a frame is above the speed at which a worm is no longer pushed, so a limit
    // wrongly applied here would show.
    constexpr int32_t fast = 3 << 16;
    struct Case { int kind; int32_t kickX, kickY; };
    // Kind 1 (radius 20, push 1000): depth 16 across, 17 up. Kind 9 hurts without push; kind 10
    // does no damage at all.
    const Case cases[] = {{1, 333 * 16, 333 * 17}, {9, 0, 0}, {10, 0, 0}};
    for (const Case& c : cases) {
        clearPools();
        int shot = placeShot(40, cx + 4, cy - 3, fast, 0);
        int unpushedShot = placeShot(3, cx + 4, cy - 3, 0, 0);
        int flag = placeFragment(fragmentFirstWormFlag, cx - 4, cy - 3, fast, 0);
        int clod = placeFragment(fragmentDirtClod, cx - 4, cy - 3, 0, 0);
        spawnExplosion(static_cast<uint8_t>(c.kind), cx, cy);
        EXPECT_EQ(shots[shot].vx, fast + c.kickX) << c.kind;
        EXPECT_EQ(shots[shot].vy, -c.kickY) << c.kind;
        EXPECT_EQ(fragments[flag].vx, fast - c.kickX) << c.kind;
        EXPECT_EQ(fragments[flag].vy, -c.kickY) << c.kind;
        EXPECT_EQ(shots[unpushedShot].vx, 0) << c.kind;
        EXPECT_EQ(fragments[clod].vx, 0) << c.kind;
    }
}

}  // namespace
