#include "common/stamps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <vector>

#include "common/arena.h"
#include "tests/common/arena_fixture.h"

namespace {

using Sprite16 = std::array<uint8_t, 256>;

Sprite16 filled(uint8_t value) {
    Sprite16 s;
    s.fill(value);
    return s;
}

// A texture whose every pixel tells its own position, so a wrong tiling cannot hide.
Sprite16 positionTexture() {
    Sprite16 s;
    for (int i = 0; i < 256; ++i) s[i] = static_cast<uint8_t>(i);
    return s;
}

class Stamps : public ArenaFixture {};

// Each way the stamps can test colours here: with the byte shuffle where the processor has one,
// and without; the setting goes back as it was after each test.
std::vector<bool> colourTestWays() { return useByteShuffle ? std::vector<bool>{true, false} : std::vector<bool>{false}; }
struct ColourTestWay {
    bool saved = useByteShuffle;
    explicit ColourTestWay(bool shuffle) { useByteShuffle = shuffle; }
    ~ColourTestWay() { useByteShuffle = saved; }
};

TEST_F(Stamps, DiggingNeverChangesRock) {
    Sprite16 texture = positionTexture();
    for (uint8_t value : {1, 2, 6, 10}) {
        fill(24);
        Sprite16 shape = filled(value);
        stampHole(100, 100, shape.data(), texture.data(), stampDig);
        EXPECT_EQ(countColour(24), arenaWidth * arenaHeight) << int(value);
    }
}

TEST_F(Stamps, ShapeValuesInBothModes) {
    Sprite16 texture = filled(99);
    struct Case { uint8_t under, value; StampMode mode; uint8_t result; };
    const Case cases[] = {
        {14, 1, stampDig, 1},    {95, 1, stampDig, 2},     {2, 1, stampDig, 2},   {1, 1, stampDig, 1},
        {161, 1, stampDig, 161}, {14, 2, stampDig, 14},    {14, 6, stampDig, 99}, {95, 6, stampDig, 99},
        {161, 6, stampDig, 161}, {14, 10, stampDig, 14},   {14, 3, stampDig, 14},
        {14, 1, stampAdd, 14},   {14, 6, stampAdd, 14},    {24, 10, stampAdd, 24},
        {160, 1, stampAdd, 1},   {167, 2, stampAdd, 2},    {130, 6, stampAdd, 99}, {1, 10, stampAdd, 99},
        {164, 3, stampAdd, 164}, {164, 255, stampAdd, 164}, {0, 6, stampAdd, 0},
    };
    for (const Case& c : cases) {
        fill(c.under);
        Sprite16 shape = filled(0);
        shape[5 * 16 + 5] = c.value;
        stampHole(200, 100, shape.data(), texture.data(), c.mode);
        EXPECT_EQ(arenaPixel(205, 105), c.result)
            << "value " << int(c.value) << " over " << int(c.under) << (c.mode == stampDig ? " dig" : " add");
        EXPECT_EQ(countColour(c.under), arenaWidth * arenaHeight - (c.result != c.under));
    }
}

TEST_F(Stamps, BottomRowIsNeverDugButSpritesReachIt) {
    Sprite16 shape = filled(6), texture = filled(150), sprite = filled(20);
    fill(14);
    stampHole(10, 340, shape.data(), texture.data(), stampDig);
    for (int y = 340; y <= 348; ++y) EXPECT_EQ(arenaPixel(10, y), 150) << y;
    EXPECT_EQ(arenaPixel(10, 349), 14);
    EXPECT_EQ(arenaPixel(10, 339), 14);

    stampSprite16(30, 340, sprite.data());
    for (int y = 340; y <= 349; ++y) EXPECT_EQ(arenaPixel(30, y), 20) << y;
    EXPECT_EQ(arenaPixel(30, 339), 14);
}

TEST_F(Stamps, OverlappingHolesShareOneTexture) {
    Sprite16 shape = filled(6), texture = positionTexture();
    fill(14);
    stampHole(5, 9, shape.data(), texture.data(), stampDig);
    fill(14);  // the second hole alone, at an offset that is not a multiple of 16
    stampHole(13, 20, shape.data(), texture.data(), stampDig);
    stampHole(5, 9, shape.data(), texture.data(), stampDig);
    for (int y = 9; y < 36; ++y)
        for (int x = 5; x < 29; ++x)
            if (arenaPixel(x, y) != 14) { ASSERT_EQ(arenaPixel(x, y), (y & 15) * 16 + (x & 15)) << x << "," << y; }
    EXPECT_EQ(arenaPixel(13, 20), (20 & 15) * 16 + 13);
}

TEST_F(Stamps, EveryStampClipsAtEachEdge) {
    Sprite16 shape = filled(6), texture = filled(150), sprite = filled(20);
    std::array<uint8_t, 49> small;
    small.fill(82);
    const int corners[][2] = {{-8, -8}, {496, -8}, {-8, 342}, {496, 342}, {-20, 100}, {600, 100}, {100, -30}, {100, 400}, {-3, 345}, {500, 345}};
    for (auto [x, y] : corners) {
        fill(14);
        stampSprite16(x, y, sprite.data());
        int overlapX = std::max(0, std::min(x + 16, arenaWidth) - std::max(x, 0));
        int overlapY = std::max(0, std::min(y + 16, arenaHeight) - std::max(y, 0));
        EXPECT_EQ(countColour(20), overlapX * overlapY) << x << "," << y;
        // The guard bytes around the grid are checked when the test ends.
        stampHole(x, y, shape.data(), texture.data(), stampDig);
        stampHole(x, y, shape.data(), texture.data(), stampAdd);
        stampSprite7(x, y, small.data());
        isAreaFreeOfRock(x, y, 32);
    }
}

// Holes on random ground with random shape values, at every alignment to the texture and at the
// edges: rows that lie whole in the arena are stamped sixteen pixels at once, the others pixel
// by pixel, and both must give what the rule gives pixel by pixel.
TEST_F(Stamps, EveryHoleStampsAsPixelByPixel) {
    for (bool shuffle : colourTestWays()) {
        ColourTestWay way(shuffle);
        SCOPED_TRACE(shuffle ? "with the byte shuffle" : "with colour runs");
        uint32_t seed = 11;
        auto next = [&seed] { return seed = seed * 134775813u + 1, seed >> 16; };
        const Sprite16 texture = positionTexture();
        const uint8_t values[] = {0, 1, 2, 3, 6, 10};
        // Half the ground of the materials the rule tells apart, half any byte.
        const uint8_t grounds[] = {1, 2, 14, 24, 95, 130, 160, 164};
        for (int y = 0; y < arenaHeight; ++y)
            for (int x = 0; x < arenaWidth; ++x) {
                const uint32_t r = next();
                setArenaPixel(x, y, static_cast<uint8_t>(r & 1 ? grounds[(r >> 1) % 8] : r >> 1));
            }
        struct Spot { int x, y; };
        const Spot spots[] = {{-5, 10}, {0, 0}, {3, 40}, {100, 101}, {201, -7}, {487, 200}, {488, 335}, {495, 60}};
        for (StampMode mode : {stampDig, stampAdd})
            for (const Spot& at : spots) {
                Sprite16 shape;
                for (uint8_t& v : shape) v = values[next() % 6];
                std::vector<uint8_t> expected(arenaWidth * arenaHeight);
                for (int y = 0; y < arenaHeight; ++y)
                    for (int x = 0; x < arenaWidth; ++x) expected[y * arenaWidth + x] = arenaPixel(x, y);
                for (int r = 0; r < 16; ++r)
                    for (int c = 0; c < 16; ++c) {
                        const int x = at.x + c, y = at.y + r;
                        if (x < 0 || x >= arenaWidth || y < 0 || y >= arenaHeight - 1) continue;
                        uint8_t& p = expected[y * arenaWidth + x];
                        const uint8_t v = shape[r * 16 + c], textured = texture[(y & 15) * 16 + (x & 15)];
                        if (mode == stampDig) {
                            if (v == 1 && dirtSet.contains(p)) p = 1;
                            else if (v == 1 && dirt2Set.contains(p)) p = 2;
                            else if (v == 6 && diggableSet.contains(p)) p = textured;
                        } else if (passableSet.contains(p)) {
                            if (v == 1 || v == 2) p = v;
                            else if (v == 6 || v == 10) p = textured;
                        }
                    }
                stampHole(at.x, at.y, shape.data(), texture.data(), mode);
                for (int y = 0; y < arenaHeight; ++y)
                    for (int x = 0; x < arenaWidth; ++x)
                        ASSERT_EQ(arenaPixel(x, y), expected[y * arenaWidth + x])
                            << (mode == stampDig ? "dig" : "add") << " at " << at.x << "," << at.y << ": " << x << "," << y;
            }
    }
}

TEST_F(Stamps, SmallStampTakesTheRockTwinOverRock) {
    std::array<uint8_t, 49> small{};
    small[3 * 7 + 3] = 82;
    struct Case { uint8_t under, result; };
    for (Case c : {Case{25, 85}, Case{14, 82}, Case{161, 82}, Case{2, 82}, Case{0, 85}}) {
        fill(c.under);
        stampSprite7(50, 50, small.data());
        EXPECT_EQ(arenaPixel(53, 53), c.result) << int(c.under);
        EXPECT_EQ(arenaPixel(52, 53), c.under) << "transparent pixels are skipped";
    }
}

TEST_F(Stamps, RockFreeSquareIncludesBothEnds) {
    fill(14);
    EXPECT_TRUE(isAreaFreeOfRock(100, 100, 32));
    setArenaPixel(132, 132, 20);
    EXPECT_FALSE(isAreaFreeOfRock(100, 100, 32));
    EXPECT_TRUE(isAreaFreeOfRock(100, 100, 31));
    setArenaPixel(0, 349, 21);
    EXPECT_FALSE(isAreaFreeOfRock(-16, 340, 32));  // the part inside the arena still counts
    EXPECT_TRUE(isAreaFreeOfRock(-40, 360, 32));    // nothing of it inside
}

TEST_F(Stamps, PlacementNeedsDistanceAndNoRock) {
    fill(160);
    struct Case { int px, py; bool clear; };
    const Case cases[] = {
        {400, 400, false}, {240, 240, false}, {80, 80, false}, {401, 80, true}, {80, 401, true},
        {79, 240, true},   {-160, -160, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isPlacementClear(240, 240, c.px, c.py, -160, -160), c.clear) << c.px << "," << c.py;
        EXPECT_EQ(isPlacementClear(240, 240, -160, -160, c.px, c.py), c.clear) << c.px << "," << c.py;
    }
    // The box is 7 wide and 9 high around the spot.
    const int rocks[][3] = {{243, 244, 0}, {237, 236, 0}, {244, 240, 1}, {240, 245, 1}, {236, 240, 1}};
    for (auto [x, y, clear] : rocks) {
        fill(160);
        setArenaPixel(x, y, 23);
        EXPECT_EQ(isPlacementClear(240, 240, -160, -160, -160, -160), clear == 1) << x << "," << y;
    }
    // A box reaching out of the arena is clipped.
    fill(160);
    EXPECT_TRUE(isPlacementClear(1, 1, -160, -160, -160, -160));
    EXPECT_TRUE(isPlacementClear(503, 349, -160, -160, -160, -160));
}

TEST(Distance, TruncatedEuclidean) {
    struct Case { int32_t x1, y1, x2, y2, d; };
    const Case cases[] = {
        {0, 0, 3, 4, 5},       {0, 0, 1, 1, 1},      {3, 4, 0, 0, 5},       {-5, -5, -5, -5, 0},
        {0, 0, 100000, 0, 100000},                   {0, 0, 2, 2, 2},       {10, 0, 0, 10, 14},
    };
    for (const Case& c : cases) EXPECT_EQ(distance(c.x1, c.y1, c.x2, c.y2), c.d);
    // Differences wrap at 32 bits instead of overflowing.
    EXPECT_EQ(distance(INT32_MAX, 0, INT32_MIN, 0), 1);
}

class Shadows : public ArenaFixture {};

TEST_F(Shadows, PixelsWhoseCasterIsOutsideAreLeftAlone) {
    fill(164);
    applyShadow(-10, -10, 520, 360, true);
    for (int y = 0; y < arenaHeight; ++y) {
        for (int x = 0; x < arenaWidth; ++x) {
            bool casterInside = x + 3 < arenaWidth && y - 3 >= 0;
            ASSERT_EQ(arenaPixel(x, y), casterInside ? 160 : 164) << x << "," << y;
        }
    }
}

TEST_F(Shadows, FollowsTheTerrainBothWays) {
    fill(161);
    setArenaPixel(203, 97, 20);  // rock, casting onto (200, 100)
    setArenaPixel(303, 97, 1);   // a dug rim casts too
    setArenaPixel(403, 97, 130); // passable but not solid: no shadow
    applyShadow(190, 90, 420, 110, false);
    EXPECT_EQ(countColour(161), arenaWidth * arenaHeight - 3) << "switched off: nothing changes";
    applyShadow(190, 90, 420, 110, true);
    EXPECT_EQ(arenaPixel(200, 100), 165);
    EXPECT_EQ(arenaPixel(300, 100), 165);
    EXPECT_EQ(arenaPixel(400, 100), 161);
    EXPECT_EQ(arenaPixel(201, 100), 161);

    setArenaPixel(203, 97, 162);  // the rock is dug away to background
    applyShadow(190, 90, 210, 110, true);
    EXPECT_EQ(arenaPixel(200, 100), 161);
    EXPECT_EQ(arenaPixel(300, 100), 165) << "outside the box";
}

// The pass goes row by row; that it gives what a pass column by column gives (casters always
// unshaded when read) rests on shading never making a caster solid or not: every background
// colour and its other form are not solid. On random bytes, with a stripe of background and
// rock for dense casting, both orders must agree pixel for pixel.
TEST_F(Shadows, ShadingNeverChangesWhatCastsSoTheOrderOfThePassDoesNotMatter) {
    for (int c = 160; c <= 167; ++c) ASSERT_FALSE(solidSet.contains(static_cast<uint8_t>(c))) << c;
    uint32_t seed = 99;
    for (int y = 0; y < arenaHeight; ++y)
        for (int x = 0; x < arenaWidth; ++x) {
            seed = seed * 134775813u + 1;
            const uint8_t any = static_cast<uint8_t>(seed >> 24);
            setArenaPixel(x, y, y < 100 ? any : static_cast<uint8_t>(seed >> 28 < 5 ? 20 : 160 + (seed >> 29)));
        }
    std::vector<uint8_t> byColumns(arenaWidth * arenaHeight);
    for (int y = 0; y < arenaHeight; ++y)
        for (int x = 0; x < arenaWidth; ++x) byColumns[y * arenaWidth + x] = arenaPixel(x, y);
    int shaded = 0;
    for (int x = 0; x + 3 < arenaWidth; ++x)
        for (int y = 3; y < arenaHeight; ++y) {
            uint8_t& p = byColumns[y * arenaWidth + x];
            const uint8_t before = p;
            p = shadowedColour(p, byColumns[(y - 3) * arenaWidth + x + 3]);
            shaded += p != before;
        }
    ASSERT_GT(shaded, 10000);
    applyShadow(0, 0, arenaWidth - 1, arenaHeight - 1, true);
    for (int y = 0; y < arenaHeight; ++y)
        for (int x = 0; x < arenaWidth; ++x) ASSERT_EQ(arenaPixel(x, y), byColumns[y * arenaWidth + x]) << x << "," << y;
}

// Rectangles of every width and alignment, some reaching out of the arena, on random bytes: the
// pass shades sixteen pixels at a time and the rest one by one, and both must give what the
// rule gives pixel by pixel, touching nothing outside the rectangle.
TEST_F(Shadows, EveryRectangleShadesAsPixelByPixel) {
    for (bool shuffle : colourTestWays()) {
        ColourTestWay way(shuffle);
        SCOPED_TRACE(shuffle ? "with the byte shuffle" : "with colour runs");
        uint32_t seed = 7;
        auto next = [&seed] { return seed = seed * 134775813u + 1, seed >> 16; };
        for (int y = 0; y < arenaHeight; ++y)
            for (int x = 0; x < arenaWidth; ++x) {
                const uint32_t r = next();
                setArenaPixel(x, y, static_cast<uint8_t>(r & 1 ? 160 + (r >> 1) % 8 : r >> 1));
            }
        struct Box { int x0, y0, x1, y1; };
        const Box boxes[] = {{0, 0, 0, 0},     {5, 10, 20, 12},     {3, 3, 18, 3},        {-20, -5, 40, 30},
                             {480, 300, 530, 360}, {100, 100, 99, 120}, {17, 40, 17 + 47, 41}, {200, 50, 200 + 16, 90},
                             {0, 0, arenaWidth - 1, arenaHeight - 1}};
        for (const Box& b : boxes) {
            std::vector<uint8_t> expected(arenaWidth * arenaHeight);
            for (int y = 0; y < arenaHeight; ++y)
                for (int x = 0; x < arenaWidth; ++x) expected[y * arenaWidth + x] = arenaPixel(x, y);
            for (int y = std::max(b.y0, 3); y <= std::min(b.y1, arenaHeight - 1); ++y)
                for (int x = std::max(b.x0, 0); x <= std::min(b.x1, arenaWidth - 4); ++x) {
                    uint8_t& p = expected[y * arenaWidth + x];
                    p = shadowedColour(p, expected[(y - 3) * arenaWidth + x + 3]);
                }
            applyShadow(b.x0, b.y0, b.x1, b.y1, true);
            for (int y = 0; y < arenaHeight; ++y)
                for (int x = 0; x < arenaWidth; ++x)
                    ASSERT_EQ(arenaPixel(x, y), expected[y * arenaWidth + x]) << b.x0 << "," << b.y0 << " box: " << x << "," << y;
        }
    }
}

}  // namespace
