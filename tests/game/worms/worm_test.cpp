/*
 * Checks the reset of a worm's record and the test of a point or square against its sprite. The
 * reset tests dirty a record first, so that a value left behind shows, and choose a seed to steer
 * the reset's random draw. The hit tests paint sprite frames of their own after the fixture's
 * set-up and probe around a worm at a known place.
 */
#include "game/worms/worm.h"

#include <gtest/gtest.h>

#include "common/random.h"
#include "tests/game/worms/game_fixture.h"

namespace {

class WormRecord : public GameFixture {};

// The first seed from which Random(100) draws the value.
uint32_t seedDrawing(uint32_t value) {
    // Ends only at a match, so the value must be one that Random(100) can draw. The caller has to
    // store the returned seed again before the draw it wants to steer.
    for (uint32_t s = 0;; ++s) {
        randomSeed = s;
        if (Random(100) == value) return s;
    }
}

TEST_F(WormRecord, ResetSplitsTheFacingAtFifty) {
    struct Case {
        uint32_t draw;
        int aim;
        int facing;
    };
    // 50 still belongs to the side of facing 1 and 51 is the first draw of the other, so a limit
    // moved by one fails here.
    for (const Case& c : {Case{0, 96, 1}, Case{50, 96, 1}, Case{51, 32, 0}, Case{99, 32, 0}}) {
        worms[0].frags = 7;
        worms[0].slotWeapon[3] = 12;
        options.maxHealth[0] = 250;
        randomSeed = seedDrawing(c.draw);
        resetWorm(0);
        const Worm& w = worms[0];
        EXPECT_EQ(w.aim, c.aim << 16) << c.draw;
        EXPECT_EQ(w.facing, c.facing) << c.draw;
        EXPECT_EQ(w.health, 250);
        EXPECT_EQ(w.respawnTimer, 150);
        EXPECT_EQ(w.currentSlot, 1);
        EXPECT_EQ(w.frags, 0);
        EXPECT_EQ(w.slotWeapon[3], 0);
        for (int s = 1; s <= slotCount; ++s) EXPECT_EQ(w.loaded[s], 1);
        EXPECT_EQ(w.alive, 0);
    }
}

TEST_F(WormRecord, TheThirdRecordIsNoWorm) {
    // The record must not be zero beforehand, or the check would pass without any clearing.
    worms[2].alive = 1;
    resetWorms();
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&worms[2]);
    for (size_t i = 0; i < sizeof(Worm); ++i) ASSERT_EQ(bytes[i], 0) << i;
}

class HitTest : public GameFixture {
protected:
    static constexpr int fullFrame = 40;    // every pixel worm colour
    static constexpr int singleFrame = 41;  // one pixel at column 4, row 5
    void SetUp() override {
        GameFixture::SetUp();
        std::memset(sprite16(fullFrame), 33, 256);
        sprite16(singleFrame)[5 * 16 + 4] = 35;
    }
};

TEST_F(HitTest, WindowOfTheSprite) {
    Worm& w = placeWorm(0, 100, 100);
    w.spriteFrame = fullFrame;
    struct Case {
        int dx, dy;
        bool hit;
    };
    const Case cases[] = {
        {0, 0, true},   {-6, 0, true},  {-7, 0, false}, {6, 0, true},  {7, 0, false}, {8, 0, false},
        {0, -5, true},  {0, -6, false}, {0, 4, true},   {0, 5, false}, {0, 10, false},
    };
    // The counted columns 1 to 13 lie evenly around the centre column 7, so mirroring gives the
    // same answers.
    for (int facing : {0, 1}) {
        w.facing = static_cast<uint8_t>(facing);
        for (const Case& c : cases)
            EXPECT_EQ(wormHitTest(0, 0, 100 + c.dx, 100 + c.dy), c.hit) << c.dx << "," << c.dy << " facing " << facing;
    }
    w.alive = 0;
    EXPECT_FALSE(wormHitTest(0, 5, 100, 100));
}

// With every sprite pixel solid a square hits exactly when it reaches the counted columns
// 1..13 and rows 0..9, whatever its radius and the facing: the bounds of the quick miss.
TEST_F(HitTest, ASquareHitsAFullSpriteExactlyWhereItReachesTheCountedPart) {
    Worm& w = placeWorm(0, 100, 100);
    w.spriteFrame = fullFrame;
    for (int facing : {0, 1}) {
        w.facing = static_cast<uint8_t>(facing);
        for (int r : {0, 1, 3, 7})
            for (int dy = -r - 8; dy <= r + 8; ++dy)
                for (int dx = -r - 9; dx <= r + 9; ++dx) {
                    // The centre is column 7, row 5, so columns 1..13 are dx -6..6 and rows 0..9
                    // are dy -5..4. The radius widens every side: r = 3 gives dx -9..9 and dy
                    // -8..7.
                    const bool reaches = dx >= -6 - r && dx <= 6 + r && dy >= -5 - r && dy <= 4 + r;
                    ASSERT_EQ(wormHitTest(0, r, 100 + dx, 100 + dy), reaches) << dx << "," << dy << " r " << r;
                    ASSERT_EQ(wormSpriteHit(0, r, 100 + dx, 100 + dy), reaches) << dx << "," << dy << " r " << r;
                }
    }
}

TEST_F(HitTest, MirroredFacingAndRadius) {
    Worm& w = placeWorm(1, 300, 200);
    w.spriteFrame = singleFrame;  // sprite column 4 is 3 left of the centre column 7
    struct Case {
        int facing, radius, dx;
        bool hit;
    };
    // The square covers dx - radius to dx + radius. With facing 0 the pixel lies at +3, so radius
    // 1 hits from dx 4 (3..5) but not from 5 (4..6).
    const Case cases[] = {
        {1, 0, -3, true}, {1, 0, 3, false}, {0, 0, 3, true}, {0, 0, -3, false},
        {0, 1, 4, true},  {0, 1, 5, false}, {0, 2, 5, true}, {1, 2, -1, true}, {1, 2, 0, false},
    };
    for (const Case& c : cases) {
        w.facing = static_cast<uint8_t>(c.facing);
        EXPECT_EQ(wormHitTest(1, c.radius, 300 + c.dx, 200), c.hit)
            << "facing " << c.facing << " radius " << c.radius << " dx " << c.dx;
    }
    sprite16(singleFrame)[5 * 16 + 4] = 39;  // the second player's ramp is not the hit colour
    w.facing = 1;
    EXPECT_FALSE(wormHitTest(1, 0, 297, 200));
}

}  // namespace
