/*
 * Checks the arena generator, the shading pass and the decision to rebuild. The generator draws
 * from the global randomSeed, so the tests set a seed, generate, and then either replay the same
 * draws by hand or look for the colours that the fixture's sprite banks give each material. The
 * order and number of draws are part of what is checked, since a changed draw shifts those after
 * it. Shading is tried on hand-made arenas without generating, and the rebuild decision on option
 * values alone.
 */
#include <gtest/gtest.h>

#include "common/arena.h"
#include "common/random.h"
#include "game/arena/arena_build.h"
#include "game/arena/background.h"
#include "game/startup/options.h"
#include "tests/game/arena/bank_fixture.h"

namespace {

class Generation : public GeneratorFixture {
protected:
    // The options and the seed are globals, so both are saved here and put back in TearDown to
    // keep one test from steering the next.
    void SetUp() override {
        GeneratorFixture::SetUp();
        savedOptions = options;
        savedSeed = randomSeed;
    }
    void TearDown() override {
        options = savedOptions;
        randomSeed = savedSeed;
        GeneratorFixture::TearDown();
    }
    OptionSet savedOptions;
    uint32_t savedSeed;
};

TEST_F(Generation, BackgroundIsDirtTwelveToEighteen) {
    for (uint32_t seed : {0u, 1u, 0x0C1E2D3Fu, 0xFFFFFFFFu}) {
        randomSeed = seed;
        generateDirtBackground();
        // The bounds start the wrong way round so that the first pixel sets both.
        int low = 255, high = 0;
        for (int y = 0; y < arenaHeight; ++y) {
            for (int x = 0; x < arenaWidth; ++x) {
                low = std::min<int>(low, arenaPixel(x, y));
                high = std::max<int>(high, arenaPixel(x, y));
            }
        }
        EXPECT_GE(low, 12) << seed;
        EXPECT_LE(high, 18) << seed;
        // A flat fill would satisfy the two limits above, so some variation is required too.
        EXPECT_LT(low, high) << seed;
    }
}

TEST_F(Generation, LeftColumnIsDrawnBeforeTopRow) {
    randomSeed = 12345;
    generateDirtBackground();
    // Starting again from the same seed lets the test repeat the generator's draws in step with
    // it.
    randomSeed = 12345;
    int corner = 12 + int(Random(7));
    // Edge pixels halve the sum of the previous pixel, a draw and 12. From a corner of 18 and a
    // draw of 6 that is 36 / 2 = 18, so the edge cannot climb above the dirt colours.
    int belowCorner = (corner + int(Random(7)) + 12) / 2;
    EXPECT_EQ(arenaPixel(0, 0), corner);
    EXPECT_EQ(arenaPixel(0, 1), belowCorner);
    // Uses up the draws for the rest of the left column, so the next one belongs to (1, 0).
    for (int y = 2; y < arenaHeight; ++y) Random(7);
    EXPECT_EQ(arenaPixel(1, 0), (corner + int(Random(7)) + 12) / 2);
}

// Inside, each pixel is (left + upper + Random(8) + 12) / 3, drawn row by row: the generator's
// faster form must give every pixel and the seed after it exactly.
TEST_F(Generation, EveryInnerPixelIsTheMeanOfItsLeftAndUpperNeighboursAndADraw) {
    for (uint32_t seed : {0u, 1u, 0x0C1E2D3Fu, 0x89ABCDEFu, 0xFFFFFFFFu}) {
        randomSeed = seed;
        generateDirtBackground();
        const std::vector<uint8_t> made = snapshot();
        // Must be taken before the seed is set back for the replay.
        const uint32_t seedAfter = randomSeed;
        randomSeed = seed;
        // The corner belongs to both edges but is drawn once, hence the - 1: 350 + 504 - 1 = 853
        // draws.
        for (int i = 0; i < arenaHeight + arenaWidth - 1; ++i) Random(7);  // the left column and the top row
        for (int y = 1; y < arenaHeight; ++y) {
            for (int x = 1; x < arenaWidth; ++x) {
                // The division drops the remainder: neighbours of 18 and 18 with a draw of 7 give
                // 55 / 3 = 18, still within the dirt colours.
                const int mean = (made[y * arenaWidth + x - 1] + made[(y - 1) * arenaWidth + x] + int(Random(8)) + 12) / 3;
                ASSERT_EQ(made[y * arenaWidth + x], mean) << "seed " << seed << " at " << x << "," << y;
            }
        }
        // Equal seeds at the end mean the generator made exactly as many draws as the replay, so
        // whatever draws next is unaffected.
        EXPECT_EQ(seedAfter, randomSeed) << seed;
    }
}

TEST_F(Generation, SameSeedSameArenaAndSameDrawsAfterwards) {
    randomSeed = 777;
    generateArena();
    std::vector<uint8_t> first = snapshot();
    uint32_t seedAfter = randomSeed;

    // Cleared so that pixels left from the first run cannot make the comparison succeed.
    fill(0);
    randomSeed = 777;
    generateArena();
    EXPECT_EQ(snapshot(), first);
    EXPECT_EQ(randomSeed, seedAfter);

    fill(0);
    randomSeed = 778;
    generateArena();
    EXPECT_NE(snapshot(), first);
}

TEST_F(Generation, EveryMaterialLandsAndTheFloorIsNeverDug) {
    for (uint32_t seed : {1u, 2u, 3u, 4u, 5u}) {
        randomSeed = seed;
        generateArena();
        int tunnel = 0, rim = 0, bigRock = 0, smallRock = 0, dirt = 0;
        for (int y = 0; y < arenaHeight; ++y) {
            for (int x = 0; x < arenaWidth; ++x) {
                uint8_t c = arenaPixel(x, y);
                tunnel += c >= 160 && c <= 163;
                rim += c == 1;
                bigRock += c == 20;
                smallRock += c == 25;
                dirt += c >= 12 && c <= 18;
                // Tunnel texture and rim must both stay off the bottom row.
                if (y == arenaHeight - 1) { ASSERT_FALSE((c >= 160 && c <= 163) || c == 1) << x << " seed " << seed; }
            }
        }
        EXPECT_GT(tunnel, 0) << seed;
        EXPECT_GT(rim, 0) << seed;
        // At least five of each kind of rock; those placed against the floor may be clipped.
        EXPECT_GE(bigRock, 5 * 32 * 16) << seed;
        // A whole small rock is 256 pixels and this asks for 64 from each of five; the big rocks
        // above are asked for 512 of their 1024. The slack is for rocks cut off by the floor.
        EXPECT_GE(smallRock, 5 * 16 * 4) << seed;
        EXPECT_GT(dirt, arenaWidth * arenaHeight / 4) << seed;
    }
}

// Rocks are only placed on ground free of rock, so no rock covers another.
TEST_F(Generation, RocksNeverOverlap) {
    // Each small rock colours its whole 16 x 16 square: with no overlap every small-rock square
    // fully inside the arena is unmixed with big-rock colour.
    randomSeed = 99;
    generateArena();
    for (int y = 0; y + 15 < arenaHeight; ++y) {
        for (int x = 0; x + 15 < arenaWidth; ++x) {
            // Only a small-rock pixel with none of its colour to the left or above is taken as the
            // top-left corner of a square.
            if (arenaPixel(x, y) != 25 || (x > 0 && arenaPixel(x - 1, y) == 25) || (y > 0 && arenaPixel(x, y - 1) == 25))
                continue;
            for (int r = 0; r < 16; ++r)
                for (int c = 0; c < 16; ++c) ASSERT_NE(arenaPixel(x + c, y + r), 20) << x << "," << y;
        }
    }
}

// Inherits the saving of the options, because the tests below switch shadows on and off.
class Shading : public Generation {};

TEST_F(Shading, DirtUnderRockDarkensAndLitBackgroundTakesShadow) {
    struct Case { uint8_t pixel, caster; bool shadows; uint8_t result; };
    // Dirt darkens only under rock and whatever the shadow switch says, down to 12 at the least.
    // Background 160..163 gains 4 under rock or dirt, but only with shadows on. Caster 130 throws
    // no shadow, and pixels 165 and 176 lie outside the range that takes one.
    const Case cases[] = {
        {13, 20, true, 12},  {12, 20, true, 12},  {18, 24, false, 16}, {14, 14, true, 14},
        {14, 1, true, 14},   {160, 20, true, 164}, {163, 14, true, 167}, {160, 20, false, 160},
        {161, 130, true, 161}, {165, 160, true, 165}, {176, 20, true, 176},
    };
    for (const Case& c : cases) {
        fill(c.pixel);
        // The caster of (200, 100) is three columns right and three rows up.
        setArenaPixel(203, 97, c.caster);
        options.shadows = c.shadows;
        shadeArena();
        EXPECT_EQ(arenaPixel(200, 100), c.result)
            << int(c.pixel) << " under " << int(c.caster) << (c.shadows ? " shadows" : "");
    }
}

TEST_F(Shading, RightColumnsAndTopRowsAreNeverChanged) {
    fill(162);
    for (int x = 0; x < arenaWidth; ++x) setArenaPixel(x, 0, 20);
    for (int y = 0; y < arenaHeight; ++y) setArenaPixel(arenaWidth - 1, y, 20);
    // Rows 0, 1 and 2 become rock, dirt and background, one kind of caster for each of the rows 3,
    // 4 and 5.
    for (int x = 0; x < arenaWidth; ++x) setArenaPixel(x, 1, 14), setArenaPixel(x, 2, 160);
    std::vector<uint8_t> before = snapshot();
    options.shadows = 1;
    shadeArena();
    for (int y = 0; y < arenaHeight; ++y) {
        for (int x = 0; x < arenaWidth; ++x) {
            // These pixels, columns 501..503 and rows 0..2, would have their caster outside the
            // arena.
            bool untouched = x > arenaWidth - 1 - 3 || y < 3;
            if (untouched) { ASSERT_EQ(arenaPixel(x, y), before[y * arenaWidth + x]) << x << "," << y; }
        }
    }
    // Column 500 is the last one shaded; its caster is (503, 0).
    EXPECT_EQ(arenaPixel(500, 3), 166);  // under the rock column
    EXPECT_EQ(arenaPixel(100, 3), 166);  // under the rock row
    EXPECT_EQ(arenaPixel(100, 4), 166);  // under the dirt row
    // The caster here is (103, 3), which is background whether or not it has been shaded already,
    // so nothing changes.
    EXPECT_EQ(arenaPixel(100, 6), 162);
}

// A plain test without a fixture, so it saves and restores the globals itself.
TEST(ArenaRebuild, WhenANewGameRebuilds) {
    OptionSet savedOptions = options;
    auto savedLoaded = loadedArenaName;
    struct Case { bool random, regenerate; const char* loaded; const char* name; bool rebuild; };
    // A random arena is kept unless regeneration is asked for or the last one came from a file. A
    // named arena is kept only when that same name is loaded and regeneration is off.
    const Case cases[] = {
        {true, false, "", "", false},        {true, true, "", "", true},
        {true, false, "CAVE", "", true},     {false, false, "CAVE", "CAVE", false},
        {false, true, "CAVE", "CAVE", true}, {false, false, "", "CAVE", true},
        {false, false, "CAVE", "HILL", true},
    };
    for (const Case& c : cases) {
        options.randomArena = c.random;
        options.regenerateLevel = c.regenerate;
        loadedArenaName.set(c.loaded);
        options.arenaName.set(c.name);
        // A failed EXPECT lets the test run on, so the options and the loaded name are still
        // restored below.
        EXPECT_EQ(arenaNeedsRebuild(), c.rebuild) << c.loaded << " -> " << c.name;
    }
    options = savedOptions;
    loadedArenaName = savedLoaded;
}

}  // namespace
