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
        if (c.onWorm) EXPECT_EQ(w.health, c.health);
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

}  // namespace
