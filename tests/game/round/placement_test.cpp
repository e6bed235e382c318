/*
 * Checks the random searches that place worms, flags and flag bases, and the holes dug there. Each
 * test fills the arena with a plain colour, sets randomSeed so that a run can be repeated, calls
 * one placement function and inspects the state and the changed pixels. Where a test cannot read a
 * position directly, it works it out from the box around the dug pixels. Arenas with no suitable
 * spot are included, because the searches must still return.
 */
#include "game/round/placement.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "common/random.h"
#include "tests/game/worms/game_fixture.h"

namespace {

struct Box {
    // The corners start inside out, so the first pixel found sets all four through min and max.
    // They are inclusive, and x1 stays -1 when nothing was found.
    int x0 = 9999, y0 = 9999, x1 = -1, y1 = -1;
    bool empty() const { return x1 < 0; }
};

class Placement : public GameFixture {
protected:
    // The box of the pixels that differ from the colour the arena was filled with (and from rock,
    // which nothing here digs).
    Box changedFrom(uint8_t colour) {
        Box b;
        for (int y = 0; y < arenaHeight; ++y)
            for (int x = 0; x < arenaWidth; ++x)
                if (arenaPixel(x, y) != colour && arenaPixel(x, y) != rockColour) {
                    b.x0 = std::min(b.x0, x);
                    b.y0 = std::min(b.y0, y);
                    b.x1 = std::max(b.x1, x);
                    b.y1 = std::max(b.y1, y);
                }
        return b;
    }
    bool rockNear(int x, int y) {
        for (int c = x - 3; c <= x + 3; ++c)
            for (int r = y - 4; r <= y + 4; ++r)
                if (isInsideArena(c, r) && rockSet.contains(arenaPixel(c, r))) return true;
        return false;
    }
    // One axis is enough, and exactly 160 does not count as far.
    static bool far(int x, int y, int px, int py) { return std::abs(x - px) > 160 || std::abs(y - py) > 160; }
};

TEST_F(Placement, RespawnSpotIsFarAndOnTheGround) {
    // Ground with a gap in it, and rock pillars.
    fillRect(0, 250, arenaWidth - 1, arenaHeight - 1, dirtColour);
    fillRect(300, 250, 340, arenaHeight - 1, openColour);
    fillRect(300, 345, 340, arenaHeight - 1, dirtColour);
    for (int x = 20; x < arenaWidth; x += 60) fillRect(x, 0, x + 4, 249, rockColour);
    for (uint32_t seed = 1; seed <= 60; ++seed) {
        randomSeed = seed;
        // The call moves worm 0, so both worms are put back for every seed; the new spot must be
        // far from worm 0's old place as well as from the other worm.
        placeWorm(0, 120, 240);
        placeWorm(1, 420, 100);
        chooseWormSpawnSpot(0);
        int x = wormPixelX(worms[0]), y = wormPixelY(worms[0]);
        EXPECT_EQ(worms[0].x & 0xFFFF, 0);
        EXPECT_TRUE(far(x, y, 120, 240)) << x << "," << y;
        EXPECT_TRUE(far(x, y, 420, 100)) << x << "," << y;
        EXPECT_FALSE(rockNear(x, y)) << x << "," << y;
        // The feet rest on the row 4 below the centre, so that pixel must not be passable.
        EXPECT_FALSE(passableSet.contains(arenaPixel(x, y + 4))) << x << "," << y << " is not standing";
    }
}

TEST_F(Placement, SearchesEndOnArenasWithoutRoom) {
    struct Case {
        const char* name;
        uint8_t colour;
        int expectY;  // -1: anywhere
    };
    // All rock: nothing can pass, the last draw is taken. All open: the worm slides to the bottom.
    for (const Case& c : {Case{"all rock", rockColour, -1}, Case{"all open", openColour, 346}}) {
        fill(c.colour);
        randomSeed = 99;
        worms[0].x = worms[1].x = 0;
        chooseWormSpawnSpot(0);
        int y = wormPixelY(worms[0]);
        EXPECT_TRUE(isInsideArena(wormPixelX(worms[0]), y)) << c.name;
        if (c.expectY >= 0) {
            // In open air the worm stops at 346, where y + 4 = 350 is the first row below the
            // arena.
            EXPECT_EQ(y, c.expectY) << c.name;
        }
        placeFlag(0, 250, 175);
        placeFlagBase(1);
        EXPECT_EQ(flagBases[1].active, 1) << c.name;
    }
}

TEST_F(Placement, FlagHoleLiesFarFromItsPointAndClearOfRock) {
    for (uint32_t seed = 1; seed <= 30; ++seed) {
        fill(dirtColour);
        // Single rock pixels every 9 columns and 11 rows leave gaps of 8 by 10. The 7 by 9 area
        // that must be free of rock fits in only four ways per gap, so a careless search would
        // soon fail.
        for (int x = 0; x < arenaWidth; x += 9)
            for (int y = 0; y < arenaHeight; y += 11) setArenaPixel(x, y, rockColour);
        randomSeed = seed;
        placeFlag(1, 250, 175);
        Box b = changedFrom(dirtColour);
        // The test hole spans 6 before to 7 after its centre, cut at the arena's edges.
        ASSERT_FALSE(b.empty());
        // A box that touches 0 may have lost its near side, so the centre is taken from the far
        // side. Otherwise a box from 40 to 53 gives 40 + 6 = 46.
        int x = b.x0 == 0 ? b.x1 - 7 : b.x0 + 6;
        int y = b.y0 == 0 ? b.y1 - 7 : b.y0 + 6;
        EXPECT_LE(b.x1 - b.x0, 13);
        EXPECT_TRUE(far(x, y, 250, 175)) << x << "," << y;
        EXPECT_FALSE(rockNear(x, y)) << x << "," << y;
    }
}

TEST_F(Placement, FlagBaseDigsItsNestAndKeepsTheFraction) {
    fill(dirtColour);
    flagBases[0] = FlagBase{};
    flagBases[0].y = 0x1234;
    flagBases[0].vy = 777;
    randomSeed = 5;
    placeFlagBase(0);
    const FlagBase& b = flagBases[0];
    EXPECT_EQ(b.active, 1);
    // Only the whole pixels of y are replaced; the low 16 bits and the speed set above must
    // survive.
    EXPECT_EQ(b.y & 0xFFFF, 0x1234);
    EXPECT_EQ(b.vy, 777);
    int x = b.x, y = b.y >> 16;
    EXPECT_GE(x, 8);
    EXPECT_LE(x, 494);
    EXPECT_GE(y, 8);
    EXPECT_LE(y, 340);
    Box nest = changedFrom(dirtColour);
    // The nest is never cut by the edges: the limits above allow 494 + 9 = 503 and 340 + 9 = 349,
    // the last column and row.
    EXPECT_EQ(nest.x0, x - 8);
    EXPECT_EQ(nest.x1, x + 9);
    EXPECT_EQ(nest.y0, y - 6);
    EXPECT_EQ(nest.y1, y + 9);
}

TEST_F(Placement, SpawnHoleShadesOnlyWithShadowsOn) {
    for (int shadows : {0, 1}) {
        fill(dirtColour);
        options.shadows = static_cast<uint8_t>(shadows);
        placeWorm(0, 200, 150);
        digWormSpawnHole(0);
        int shadowed = 0;
        for (int c = 164; c <= 167; ++c) shadowed += countColour(static_cast<uint8_t>(c));
        EXPECT_EQ(shadowed > 0, shadows == 1) << shadows;
        // Some hole must be dug in both passes, whether its pixels end up plain or shaded.
        EXPECT_EQ(countColour(holeColour) + shadowed > 0, true);
    }
}

}  // namespace
