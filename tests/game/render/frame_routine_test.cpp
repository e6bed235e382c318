/*
 * Runs the whole frame routine and checks what it leaves in the 320 by 200 frame buffer and in the
 * game state. Each test sets up worms, pools, options or arena pixels, then calls nextFrame, which
 * raises frameCounter before renderFrame reads it. Since drawing, walking and blinking depend on
 * that count, tests that need a certain phase store the count minus one first. Two functions,
 * aimFrame and shotSpriteOffset, are also called directly with tables of values.
 */
#include <gtest/gtest.h>

#include <vector>

#include "game/render/frame.h"
#include "game/weapons/tables.h"
#include "tests/game/worms/game_fixture.h"

namespace {

class FrameRoutine : public GameFixture {
protected:
    uint8_t framePixel(int x, int y) const { return frame[y * 320 + x]; }
    // One frame as the round loop makes it: the count first, then the routine.
    void nextFrame() {
        ++frameCounter;
        renderFrame();
    }
};

TEST_F(FrameRoutine, ExplosionLivesOneFramePerDelayStepOfEachAnimationFrame) {
    for (int kind = 1; kind <= explosionKindCount; ++kind) {
        const ExplosionType& k = explosionTable[kind];
        Explosion& e = explosions[10];
        // The delay starts at frameDelay, so the first animation frame lasts as long as the later
        // ones. The pool was written by hand, hence the index rebuild before the first frame.
        e = Explosion{100, 100, static_cast<uint8_t>(kind | ownerBit), 0, static_cast<int8_t>(k.frameDelay)};
        rebuildPoolIndexes();
        int calls = 0;
        // A type of 0 marks the slot as freed. The cap turns an explosion that never ends into a
        // failed count instead of a hang.
        while (e.type != 0 && calls < 10000) {
            nextFrame();
            ++calls;
        }
        // The delay counts down through 0, which adds one call per animation frame: a frameDelay
        // of 2 with a lastFrame of 4 would give 3 * 5 = 15 calls.
        EXPECT_EQ(calls, (k.frameDelay + 1) * (k.lastFrame + 1)) << "kind " << kind;
    }
}

TEST_F(FrameRoutine, OnlyEveryNthFrameIsDrawnButCamerasAlwaysMove) {
    drawEvery = 2;
    placeWorm(0, 300, 200);
    std::fill(frame.begin(), frame.end(), 7);
    frameCounter = 0;
    nextFrame();  // frame 1: not drawn
    // 64000 is 320 * 200, so not one pixel of the fill may have changed, while the camera has
    // already moved to 300 - 80.
    EXPECT_EQ(std::count(frame.begin(), frame.end(), 7), 64000);
    EXPECT_EQ(cameraX[0], 220);
    nextFrame();  // frame 2: drawn
    EXPECT_EQ(framePixel(158, 10), 0) << "the gap between the views";
    EXPECT_EQ(framePixel(10, 10), openColour) << "the arena window";
}

// Both worms stand on the same pixel, so the colour found there tells which body was drawn last in
// each view.
TEST_F(FrameRoutine, EachPlayersWormIsOnTopInHisView) {
    placeWorm(0, 200, 100);
    placeWorm(1, 200, 100);
    cameraX[0] = cameraX[1] = 120;
    cameraY[0] = cameraY[1] = 20;
    nextFrame();
    // The worm centre is drawn 80 pixels from its view's edges; player 2's body is shifted by 9.
    EXPECT_EQ(framePixel(80, 80), 32);
    EXPECT_EQ(framePixel(160 + 80, 80), 32 + 9);
}

TEST_F(FrameRoutine, WalkCycleAndAimFramePickTheBody) {
    Worm& w = placeWorm(0, 200, 100);
    w.aim = 96 << 16;  // level, facing right: aim frame 2
    w.walking = 1;
    std::vector<int> bodies;
    for (int f = 0; f < 32; f += 4) {
        frameCounter = static_cast<uint16_t>(f - 1);
        nextFrame();
        bodies.push_back(w.spriteFrame);
    }
    // Body 18 is 16 plus aim frame 2, and each walking step adds 7 per stride. The strides run 0,
    // 1, 0, 2 and change every 8 counts, so two samples fall in each.
    EXPECT_EQ(bodies, (std::vector<int>{18, 18, 25, 25, 18, 18, 32, 32}));
    w.walking = 0;
    // The count is now 29, still in the stretch that gave 32, so 18 shows that a standing worm
    // ignores the walk cycle.
    nextFrame();
    EXPECT_EQ(w.spriteFrame, 18);
}

TEST_F(FrameRoutine, AimFrames) {
    struct Case {
        int facing, aim, frame;
    };
    const Case cases[] = {
        {0, 1, 0},  {0, 12, 0}, {0, 20, 1}, {0, 32, 2}, {0, 64, 6},
        {1, 64, 6}, {1, 96, 2}, {1, 68, 6}, {1, 69, 5}, {1, 127, 0},
    };
    Worm w{};
    for (const Case& c : cases) {
        w.facing = static_cast<uint8_t>(c.facing);
        // The full fraction must be dropped, not rounded up: facing 1, aim 68 gives 6 but 69 gives
        // 5. The table fits (aim - 12) / 8, held at 0 from below, with 128 - aim in place of aim
        // when facing is 1.
        w.aim = (c.aim << 16) | 0xFFFF;
        EXPECT_EQ(aimFrame(w), c.frame) << c.facing << " " << c.aim;
    }
}

TEST_F(FrameRoutine, ShotSpriteOffsets) {
    WeaponType w{};
    struct Case {
        uint8_t behaviour, frameByte;
        int offset;
    };
    const Case cases[] = {
        {behaviourSteerable, 126, 0},    {behaviourSteerable, 60, 8},     {behaviourSteerable, 3, 0},
        {behaviourSteerable, 4, 1},      {behaviourSteerable, 123, 15},   {behaviourSelfPropelled, 64, 6},
        {behaviourSelfPropelled, 12, 0}, {behaviourSelfPropelled, 0, 0},  {behaviourSelfPropelled, 109, 12},
        {behaviourSelfPropelled, 127, 12}, {behaviourSelfPropelled, 65, 6}, {behaviourPlain, 5, 5},
    };
    for (const Case& c : cases) {
        w.behaviour = c.behaviour;
        // The steerable cases fit (frameByte + 4) / 8 modulo 16, so 123 gives 15 and 126 wraps to
        // 0. Self-propelled shots do not wrap but stop at 0 and 12, and plain ones use the byte as
        // it is.
        EXPECT_EQ(shotSpriteOffset(w, c.frameByte), c.offset) << int(c.behaviour) << " " << int(c.frameByte);
    }
}

TEST_F(FrameRoutine, BonusAboutToExpireBlinks) {
    options.maxBonuses = 1;
    std::memset(sprite7(bonusTable[bonusHealth].sprite), 99, 49);
    Bonus& b = bonuses[1];
    for (int timer : {221, 220}) {
        std::vector<int> shown;
        for (int f = 0; f < 8; ++f) {
            // The bonus update after the drawing moves it on; put it back for every frame.
            b = Bonus{50, 50 << 16, 0, static_cast<uint16_t>(timer), bonusHealth, 0};
            frameCounter = static_cast<uint16_t>(f - 1);
            nextFrame();
            shown.push_back(framePixel(50, 50) == 99);
        }
        std::vector<int> expected = timer > 220 ? std::vector<int>(8, 1) : std::vector<int>{0, 0, 1, 1, 0, 0, 1, 1};
        EXPECT_EQ(shown, expected) << timer;
    }
}

TEST_F(FrameRoutine, MiniMapSamplesEveryTenthPixelWithWormDots) {
    for (int y = 0; y < arenaHeight; ++y)
        for (int x = 0; x < arenaWidth; ++x) setArenaPixel(x, y, static_cast<uint8_t>((x * 7 + y * 3) % 200 + 1));
    placeWorm(0, 17, 349);
    placeWorm(1, 503, 0);
    nextFrame();
    // Map pixel (c, r) samples the arena at (10c + 5, 10r + 5). Column 50 would read x = 505, past
    // the edge, and takes 503 instead.
    EXPECT_EQ(framePixel(134, 162 + 10), arenaPixel(5, 105));
    EXPECT_EQ(framePixel(134 + 49, 162 + 34), arenaPixel(495, 345));
    EXPECT_EQ(framePixel(134 + 50, 162 + 3), arenaPixel(503, 35)) << "the last column shows the arena's edge";
    EXPECT_EQ(framePixel(134 + 1, 162 + 34), 129);
    EXPECT_EQ(framePixel(134 + 50, 162), 133);
    options.showMap = 0;
    nextFrame();
    // With the map on, this pixel would show arena (105, 105), which holds (735 + 315) % 200 + 1 =
    // 51.
    EXPECT_EQ(framePixel(134 + 10, 162 + 10), 0);
}

}  // namespace
