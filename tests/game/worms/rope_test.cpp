#include <gtest/gtest.h>

#include <cstring>

#include "common/arena.h"
#include "common/random.h"
#include "game/startup/options.h"
#include "game/weapons/pools.h"
#include "game/weapons/tables.h"
#include "game/worms/keyboard.h"
#include "game/worms/rope.h"
#include "game/worms/worm.h"
#include "tests/game/worms/game_fixture.h"

namespace {

constexpr uint8_t background = 160, dirt = 12, rock = 20;

class Rope : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // One arena for the whole test program, whichever suite comes first.
        if (!arena.rows) {
            resetRowTables();
            ASSERT_TRUE(allocRowTable(arena, arenaWidth, arenaHeight));
        }
        buildMaterialUnions();
    }
    void SetUp() override {
        options = defaultOptions;
        std::memset(worms, 0, sizeof worms);
        for (auto& k : keyDown) k = 0;
        fill(background);
        place(0, 250, 300);
        place(1, 20, 20);
        worms[0].alive = 1;
    }
    static void fill(uint8_t colour) {
        for (int y = 0; y < arenaHeight; ++y) std::memset(arena.rows[y], colour, arenaWidth);
    }
    static void place(int worm, int x, int y) {
        worms[worm].x = x << 16;
        worms[worm].y = y << 16;
    }
    static void throwRope(int aim) {
        worms[0].aim = aim << 16;
        keyDown[boundKey(0, actionChange)] = 1;
        keyDown[boundKey(0, actionJump)] = 1;
        ropeKeys(0);
        keyDown[boundKey(0, actionChange)] = 0;
    }
};

}  // namespace

TEST_F(Rope, AThrowStartsTheHookAtTheWormAlongTheAim) {
    throwRope(64);
    const Worm& w = worms[0];
    EXPECT_EQ(w.ropeOut, 1);
    EXPECT_EQ(w.ropeAnchored, 0);
    EXPECT_EQ(w.ropeRestLength, 4000);
    EXPECT_EQ(w.hookX >> 16, 250);
    EXPECT_EQ(w.hookY >> 16, 300);
    EXPECT_EQ(w.hookVY, directionVectors[64].y * 8);
    EXPECT_EQ(keyDown[boundKey(0, actionJump)], 0);  // one throw per press
}

TEST_F(Rope, AFlyingHookIsPulledBackOnlyOnceTheRopeIsTaut) {
    throwRope(64);
    Worm& w = worms[0];
    int frame = 0;
    int32_t lastVy = w.hookVY;
    for (; frame < 60; ++frame) {
        updateRopes();
        ASSERT_EQ(w.ropeAnchored, 0);
        // Slack: only the hook's own gravity changes its speed.
        if (w.ropeLength <= 4000) EXPECT_EQ(w.hookVY, lastVy + 1000) << frame;
        else break;
        lastVy = w.hookVY;
    }
    // About 31 frames to reach 250 pixels.
    EXPECT_GE(frame, 29);
    EXPECT_LE(frame, 33);
    EXPECT_GT(w.ropeLength, 4000);
    EXPECT_GT(w.hookVY, lastVy + 1000);  // the taut rope pulls the hook back down towards the worm
    EXPECT_EQ(w.vx, 0);
    EXPECT_EQ(w.vy, 0);
}

TEST_F(Rope, ACaughtRopePullsOnlyWhenLongerThanItsRest) {
    // A rock ceiling from 60 pixels above the worm up (thicker than the hook's step).
    for (int y = 220; y <= 240; ++y)
        for (int x = 200; x < 300; ++x) arena.rows[y][x] = rock;
    throwRope(64);
    Worm& w = worms[0];
    for (int frame = 0; frame < 20 && !w.ropeAnchored; ++frame) updateRopes();
    ASSERT_EQ(w.ropeAnchored, 1);
    EXPECT_EQ(w.ropeRestLength, 450);
    EXPECT_EQ(w.hookVX, 0);
    EXPECT_EQ(w.hookVY, 0);
    EXPECT_LT(w.vy, 0);  // pulled up towards the anchor
    // The pull has a nearly constant strength of about 5461 along the rope.
    EXPECT_NEAR(-w.ropePullY, 5461, 200);

    // 20 pixels from the anchor the worm hangs free.
    place(0, 250, 261);
    w.vx = w.vy = 0;
    updateRopes();
    EXPECT_LE(w.ropeLength, 450);
    EXPECT_EQ(w.vy, 0);
}

TEST_F(Rope, TheRestLengthStaysWithinItsLimits) {
    throwRope(64);
    Worm& w = worms[0];
    w.ropeRestLength = 450;
    keyDown[boundKey(0, actionChange)] = 1;
    keyDown[boundKey(0, actionAimUp)] = 1;
    for (int i = 0; i < 20; ++i) ropeKeys(0);
    EXPECT_EQ(w.ropeRestLength, 10);
    keyDown[boundKey(0, actionAimUp)] = 0;
    keyDown[boundKey(0, actionAimDown)] = 1;
    for (int i = 0; i < 400; ++i) ropeKeys(0);
    EXPECT_EQ(w.ropeRestLength, 8000);
}

TEST_F(Rope, TheArenaEdgeHoldsTheHook) {
    place(0, 30, 300);
    throwRope(32);  // straight left
    Worm& w = worms[0];
    for (int frame = 0; frame < 10 && !w.ropeAnchored; ++frame) updateRopes();
    EXPECT_EQ(w.ropeAnchored, 1);
    EXPECT_LT(w.hookX >> 16, 1);
}

namespace {

class RopeCatch : public GameFixture {
protected:
    // Worm 0 at (250, 300) with its hook set flying from (hx, hy) at (vx, vy) pixels per frame.
    void hookAt(int hx, int hy, int vx, int vy) {
        Worm& w = placeWorm(0, 250, 300);
        w.ropeOut = 1;
        w.ropeAnchored = 0;
        w.hookX = hx << 16;
        w.hookY = hy << 16;
        w.hookVX = vx << 16;
        w.hookVY = vy << 16;
        w.ropeRestLength = 4000;
    }
    static int clods(uint8_t colour) {
        int n = 0;
        for (const Fragment& f : fragments)
            if (typeKind(f.type) == 3 && f.frame == colour) ++n;
        return n;
    }
};

}  // namespace

TEST_F(RopeCatch, DirtThrowsElevenClodsOfItsColourAndRockNone) {
    const struct {
        uint8_t colour;
        int clods;
    } cases[] = {{dirtColour, 11}, {rockColour, 0}};
    for (const auto& c : cases) {
        clearPools();
        fill(openColour);
        fillRect(240, 200, 260, 210, c.colour);
        hookAt(250, 195, 0, 6);
        updateRopes();
        ASSERT_EQ(worms[0].ropeAnchored, 1);
        EXPECT_EQ(worms[0].ropeRestLength, 450);
        EXPECT_EQ(clods(c.colour), c.clods) << int(c.colour);
        // Held again next frame: no second shower.
        updateRopes();
        EXPECT_EQ(clods(c.colour), c.clods) << int(c.colour);
    }
}

TEST_F(RopeCatch, AHookOnTheOtherWormDragsItAndRidesOnIt) {
    Worm& o = placeWorm(1, 150, 300);
    hookAt(153, 297, 0, 0);
    updateRopes();
    const Worm& w = worms[0];
    ASSERT_EQ(w.ropeOnWorm, 1);
    EXPECT_EQ(w.ropeAnchored, 1);
    EXPECT_EQ(w.ropeRestLength, 450);
    EXPECT_GT(o.vx, 0);  // 100 pixels apart: the caught worm is pulled towards the thrower
    EXPECT_LT(w.vx, 0);  // and the thrower towards it
    EXPECT_EQ(w.hookX >> 16, 150);
    EXPECT_EQ(w.hookY >> 16, 300);
    EXPECT_EQ(w.hookVX, o.vx);
    // A dead worm is never hit: the hook flies again.
    o.alive = 0;
    updateRopes();
    EXPECT_EQ(w.ropeAnchored, 0);
}

TEST_F(RopeCatch, TerrainUnderTheOtherWormHoldsTheHookFirst) {
    Worm& o = placeWorm(1, 150, 300);
    fillRect(150, 298, 156, 302, dirtColour);
    hookAt(153, 297, 0, 1);
    updateRopes();
    ASSERT_EQ(worms[0].ropeOnWorm, 1);
    EXPECT_EQ(worms[0].ropeAnchored, 1);
    EXPECT_EQ(o.vx, 0);  // anchored in the dirt: the other worm is not dragged
    EXPECT_EQ(worms[0].hookVX, 0);
    EXPECT_EQ(worms[0].hookVY, 0);
}
