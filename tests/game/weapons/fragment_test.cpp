#include <gtest/gtest.h>

#include "game/round/round.h"
#include "game/weapons/pools.h"
#include "game/weapons/tables.h"
#include "tests/game/weapons/weapons_fixture.h"

namespace {

using Fragments = WeaponsFixture;

constexpr int32_t onePixel = 65536;

TEST_F(Fragments, BloodDropsStainTheFirstTerrainByItsMaterial) {
    struct Case { uint8_t under; int lo, hi; int32_t vy; };  // lo = 0: the drop flies on
    const Case cases[] = {{1, 77, 79, 0},   {2, 77, 79, 0},   {78, 77, 79, 0},  {14, 82, 84, 0},
                          {95, 82, 84, 0},  {57, 82, 84, 0},  {24, 85, 87, 0},  {124, 85, 87, 0},
                          {160, 0, 0, 1500}, {167, 0, 0, 1500}, {130, 0, 0, 1500}, {200, 0, 0, 500}};
    for (const Case& c : cases) {
        clearBloodDrops();
        fill(openColour);
        setArenaPixel(100, 100, c.under);
        int slot = spawnBloodDrop(100, 100, 0, 500);
        bloodDrops[slot].y -= 500;  // lands on (100, 100) in this step
        updateBloodDrop(slot);
        uint8_t now = arenaPixel(100, 100);
        if (c.lo) {
            EXPECT_EQ(bloodDrops[slot].colour, 0) << int(c.under);
            EXPECT_GE(now, c.lo) << int(c.under);
            EXPECT_LE(now, c.hi) << int(c.under);
        } else {
            EXPECT_NE(bloodDrops[slot].colour, 0) << int(c.under);
            EXPECT_EQ(now, c.under);
            EXPECT_EQ(bloodDrops[slot].vy, c.vy) << int(c.under) << ": falls only over passable pixels";
        }
    }
    int slot = spawnBloodDrop(503, 10, onePixel, 0);
    updateBloodDrop(slot);
    EXPECT_EQ(bloodDrops[slot].colour, 0) << "gone once off the arena";
}

TEST_F(Fragments, TheShockWaveHurtsEveryFrameItOverlapsAndEndsInItsSixthFrame) {
    Worm& w = placeWorm(1, 200, 150);
    w.health = 1000;
    int slot = placeFragment(fragmentShockWave, 203, 150, 0, 0, ownerBit, 5);
    for (int frame = 1; frame <= 6; ++frame) {
        updateFragment(slot);
        EXPECT_EQ(w.health, 1000 - 25 * (frame < 6 ? frame : 5)) << "frame " << frame;
        EXPECT_EQ(fragments[slot].type == 0, frame == 6) << "frame " << frame;
    }
    EXPECT_EQ(fragmentsOfKind(fragmentSpark), 5);
}

TEST_F(Fragments, ASparkOnAWormVanishesButOnTheGroundExplodes) {
    struct Case { bool onWorm; int health; int explosions; };
    const Case cases[] = {{true, 92, 0}, {false, 100, 1}};
    for (const Case& c : cases) {
        clearPools();
        fill(openColour);
        fillRect(0, 160, arenaWidth - 1, 170, dirtColour);
        Worm& w = placeWorm(0, 200, 150);
        w.health = 100;
        if (!c.onWorm) w.alive = 0;
        int slot = placeFragment(fragmentSpark, 200, 150, 0, onePixel);
        for (int f = 0; f < 40 && fragments[slot].type != 0; ++f) updateFragment(slot);
        EXPECT_EQ(fragments[slot].type, 0);
        if (c.onWorm) { EXPECT_EQ(w.health, c.health); }
        EXPECT_EQ(busyExplosions(), c.explosions) << (c.onWorm ? "on the worm" : "on the ground");
    }
}

TEST_F(Fragments, PiecesBounceWithTheirKindsShareAndLoseAFifthSideways) {
    struct Case { int kind; int32_t vy; int32_t vx; };
    const Case cases[] = {{fragmentShellCasing, -(3 * onePixel * 40 / 100), onePixel * 4 / 5},
                          {fragmentFirstWormRemains, -(3 * onePixel * 10 / 100), onePixel * 4 / 5}};
    for (const Case& c : cases) {
        clearPools();
        fill(openColour);
        fillRect(0, 160, arenaWidth - 1, 170, dirtColour);
        int slot = placeFragment(c.kind, 200, 154, onePixel, 3 * onePixel);
        updateFragment(slot);  // 157, and 160 would be solid
        ASSERT_NE(fragments[slot].type, 0) << c.kind;
        EXPECT_EQ(fragments[slot].vy, c.vy + fragmentTable[c.kind].gravity) << c.kind;
        EXPECT_EQ(fragments[slot].vx, c.vx) << c.kind;
    }
}

TEST_F(Fragments, RemainsBleedEveryThirtyFramesAndBecomeTerrainWhereTheyStop) {
    for (int s = 55; s <= 58; ++s) sprite7(s)[3 * 7 + 3] = 88;
    fillRect(0, 200, arenaWidth - 1, 210, dirtColour);
    int slot = placeFragment(fragmentFirstWormRemains, 100, 100, 0, 0);
    int drops = 0;
    for (frameCounter = 1; frameCounter <= 400 && fragments[slot].type != 0; ++frameCounter) {
        updateFragment(slot);
        drops = 0;
        for (const BloodDrop& b : bloodDrops) drops += b.colour != 0;
    }
    ASSERT_EQ(fragments[slot].type, 0) << "ended on the ground";
    EXPECT_EQ(drops, (frameCounter - 1) / 30);
    int stamped = 0;
    for (int y = 190; y <= 205; ++y)
        for (int x = 95; x <= 105; ++x) stamped += arenaPixel(x, y) == 88 || arenaPixel(x, y) == 91;
    EXPECT_EQ(stamped, 1) << "the sprite's one pixel, in the material it covers";
}

// The rule itself belongs to the game types; here only that a flag touching a worm asks it, and
// that a taken flag leaves the arena while one that is not taken stays.
TEST_F(Fragments, ADroppedFlagTouchingAWormIsTakenOnlyWhenTheRuleSaysSo) {
    struct Case { uint8_t gameType; int kind; int toucher; bool taken; };
    const Case cases[] = {
        {gameSimpleCtf, fragmentFirstWormFlag, 1, true},
        {gameSimpleCtf, fragmentFirstWormFlag, 0, false},  // its own worm
        {gameDeathmatch, fragmentSecondWormFlag, 0, false},
    };
    for (const Case& c : cases) {
        clearPools();
        options.gameType = c.gameType;
        worms[1 - c.toucher].alive = 0;
        Worm& w = placeWorm(c.toucher, 200, 150);
        w.carryingFlag = 0;
        int slot = placeFragment(c.kind, 200, 150, 0, 0);
        updateFragment(slot);
        EXPECT_EQ(fragments[slot].type == 0, c.taken) << int(c.gameType) << " " << c.kind << " " << c.toucher;
        EXPECT_EQ(w.carryingFlag, c.taken ? 1 : 0);
    }
}

// Taking a flag frees it, but the touch still goes on to the other worm: a worm at the same spot
// whose health is already gone gets the kill credit of the flag's owner bit.
TEST_F(Fragments, AFlagTakenByTheFirstWormStillTouchesTheSecond) {
    options.gameType = gameSimpleCtf;
    Worm& taker = placeWorm(0, 200, 150);
    Worm& other = placeWorm(1, 200, 150);
    taker.carryingFlag = other.carryingFlag = 0;
    other.health = 0;
    other.killedByEnemy = 1;
    int slot = placeFragment(fragmentSecondWormFlag, 200, 150, 0, 0);
    updateFragment(slot);
    EXPECT_EQ(fragments[slot].type, 0);
    EXPECT_EQ(taker.carryingFlag, 1);
    EXPECT_EQ(other.carryingFlag, 0);
    EXPECT_EQ(other.killedByEnemy, 0) << "a flag of the game's own counts as the second worm's";
}

TEST_F(Fragments, SpriteFramesTurnWithTheSideOfMotionEveryEighthFrame) {
    struct Case { uint8_t frame; int32_t vx; uint16_t counter; uint8_t after; };
    const Case cases[] = {
        {1, onePixel, 8, 2}, {3, onePixel, 8, 0},   // forward, past the last back to 0
        {2, -onePixel, 16, 1}, {0, -onePixel, 16, 3},  // backward, from 0 to the last
        {1, onePixel, 9, 1}, {1, 0, 8, 1},            // not an eighth frame; no sideways motion
    };
    worms[0].alive = worms[1].alive = 0;
    for (const Case& c : cases) {
        clearPools();
        frameCounter = c.counter;
        int slot = placeFragment(fragmentBananaBomblet, 200, 100, c.vx, 0, 0, 0, c.frame);
        updateFragment(slot);
        EXPECT_EQ(fragments[slot].frame, c.after) << int(c.frame) << " " << c.vx << " " << c.counter;
    }
}

// A nuke fireball rests on the ground instead of ending there, lives out its timer, and then
// leaves the big blast and two droplets of its owner.
TEST_F(Fragments, ANukeFireballOnTheGroundEndsOnlyWhenItsTimerRunsOut) {
    worms[0].alive = worms[1].alive = 0;
    fillRect(0, 160, arenaWidth - 1, 170, rockColour);
    frameCounter = 1;  // no trail explosion
    // Lying in the ground's top row, so every frame it meets solid terrain.
    int slot = placeFragment(fragmentNukeFireball, 200, 160, 0, 0, ownerBit, 2);
    for (int frame = 1; frame <= 3; ++frame) {
        updateFragment(slot);
        EXPECT_EQ(fragments[slot].type == 0, frame == 3) << "frame " << frame;
    }
    int blasts = 0;
    for (const Explosion& e : explosions) blasts += e.type == (1 | ownerBit);
    EXPECT_EQ(blasts, 1);
    int droplets = 0;
    for (const Fragment& f : fragments) droplets += f.type == (fragmentNukeDroplet | ownerBit);
    EXPECT_EQ(droplets, 2);
}

TEST_F(Fragments, NoTrailExplosionInAFrameWithABounce) {
    worms[0].alive = worms[1].alive = 0;
    for (bool floor : {true, false}) {
        clearPools();
        fill(openColour);
        if (floor) fillRect(0, 158, arenaWidth - 1, 170, rockColour);
        frameCounter = 5;
        // Moves to 154 heading for 158: over the floor it bounces there and then flies up freely.
        int slot = placeFragment(fragmentNukeFireball, 200, 150, 0, 4 * onePixel, 0, 100);
        updateFragment(slot);
        EXPECT_EQ(fragments[slot].vy < 0, floor);
        int trails = 0;
        for (const Explosion& e : explosions) trails += e.type == 6;
        EXPECT_EQ(trails, floor ? 0 : 1) << (floor ? "bounced" : "free");
    }
}

}  // namespace
