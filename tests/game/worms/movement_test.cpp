/*
 * Runs a worm through small hand-made arenas and compares its position, velocity and contact
 * counts with worked values. Some tests call single steps of a frame, such as probeTerrain to
 * count the solid points round the next position and moveWorm to act on them, while others call
 * updateWorm for a whole frame. Positions, velocities and aim hold 65536 to the unit, so a shift
 * by 16 gives the whole part. Worms, options and keys are globals that the fixture resets before
 * each test, but within a test they carry over from case to case.
 */
#include "game/worms/movement.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/worms/controls.h"
#include "tests/game/worms/game_fixture.h"

namespace {

class Movement : public GameFixture {
protected:
    // Row 104 is the floor for a worm at row 100, because the down probes lie four rows below its
    // position.
    void groundFrom(int row) { fillRect(0, row, arenaWidth - 1, arenaHeight - 1, dirtColour); }
};

struct Pixel {
    int x, y;
};

// One frame of a worm at (200, 100) whose next pixel stays (200, 100): the probes, the contact
// rules and the motion, with the velocity before and after and the move made.
TEST_F(Movement, ContactAndMotion) {
    struct Case {
        const char* name;
        bool ground;  // flat dirt from row 104, where the down probes are
        std::vector<Pixel> solid;
        int32_t vx, vy;
        int32_t vxAfter, vyAfter, dx, dy;
    };
    // Gravity adds 1500 a frame in free air and nothing on the ground. Contact turns a speed above
    // 53248 into a third of it the other way, 60000 into -20000, and stops a worm at or below that
    // speed. Ground friction keeps 90 percent, 30000 into 27000.
    const Case cases[] = {
        {"standing still on flat ground", true, {}, 0, 0, 0, 0, 0, 0},
        {"landing fast bounces a third back", true, {}, 0, 60000, 0, -20000, 0, -20000},
        {"landing at the threshold stops", true, {}, 0, 53248, 0, 0, 0, 0},
        {"one point on the right stops a slow worm", false, {{201, 100}}, 40000, 0, 0, 1500, 0, 1500},
        {"one point on the right bounces a fast worm", false, {{201, 100}}, 60000, 0, -20000, 1500, -20000, 1500},
        {"one point above stops a rising worm", false, {{200, 95}}, 0, -40000, 0, 1500, 0, 1500},
        {"ground friction", true, {}, 30000, 0, 27000, 0, 27000, 0},
        // 59000 x 90 / 100 is below the bounce threshold; the side contact on the ground lifts a pixel.
        {"friction before the wall test", true, {{201, 99}, {201, 98}}, 59000, 0, 0, 0, 0, -65536},
        {"two points on the left hold a worm pushed right", false, {{199, 100}, {199, 101}}, 0, 0, 0, 1500, 0, 1500},
        {"falling freely", false, {}, -1000, 20000, -1000, 21500, -1000, 21500},
    };
    for (const Case& c : cases) {
        fill(openColour);
        if (c.ground) groundFrom(104);
        for (const Pixel& p : c.solid) setArenaPixel(p.x, p.y, rockColour);
        Worm& w = placeWorm(0, 200, 100);
        w.vx = c.vx;
        w.vy = c.vy;
        // The velocity must be set before this call, since the probes look at the pixel the worm
        // is about to reach; moveWorm then goes by the counts left here.
        probeTerrain(0);
        climbStep(0);
        moveWorm(0);
        EXPECT_EQ(w.vx, c.vxAfter) << c.name;
        EXPECT_EQ(w.vy, c.vyAfter) << c.name;
        EXPECT_EQ(w.x - (200 << 16), c.dx) << c.name;
        EXPECT_EQ(w.y - (100 << 16), c.dy) << c.name;
    }
}

TEST_F(Movement, ProbeCountsAndArenaEdges) {
    struct Case {
        const char* name;
        int x, y;
        int32_t vx, vy;
        uint8_t up, right, down, left;
    };
    // Next columns 4 to 499 and rows 5 to 344 are inside; beyond them that side's count gains 5.
    // At x = 4 with vx = -30000 the next position falls in column 3, so left is 5; from x = 5 it
    // falls in column 4 and left stays 0.
    const Case cases[] = {
        {"open", 200, 100, 0, 0, 0, 0, 0, 0},
        {"next column below 4", 4, 100, -30000, 0, 0, 0, 0, 5},
        {"next column 4 is inside", 5, 100, -30000, 0, 0, 0, 0, 0},
        {"next column above 499", 500, 100, 0, 0, 0, 5, 0, 0},
        {"next column 499 is inside", 499, 100, 30000, 0, 0, 0, 0, 0},
        {"next row below 5", 200, 5, 0, -30000, 5, 0, 0, 0},
        {"next row above 344", 200, 345, 0, 0, 0, 0, 5, 0},
        {"next row 344 is inside", 200, 344, 0, 30000, 0, 0, 0, 0},
        // Probes above row 0 count as solid: all three above, two of each side's seven.
        {"outside the grid is solid", 1, 1, 0, 0, 3 + 5, 2, 0, 2 + 5},
    };
    for (const Case& c : cases) {
        Worm& w = placeWorm(0, c.x, c.y);
        w.vx = c.vx;
        w.vy = c.vy;
        probeTerrain(0);
        EXPECT_EQ(w.blockedUp, c.up) << c.name;
        EXPECT_EQ(w.blockedRight, c.right) << c.name;
        EXPECT_EQ(w.blockedDown, c.down) << c.name;
        EXPECT_EQ(w.blockedLeft, c.left) << c.name;
    }
}

// A worm that a bounce carried beyond the grid, where every probe is solid, comes back just inside
// the edge it left (fractions kept) and falls again; one inside the grid is never moved.
TEST_F(Movement, AWormBeyondTheGridComesBackInside) {
    struct Case {
        const char* name;
        int32_t x, y;
        int32_t xAfter, yAfter;
    };
    // Only the whole part of the coordinate that left the grid is replaced. In the left and right
    // cases y stays exactly 100 because the probes below are solid out there too, which withholds
    // gravity.
    const Case cases[] = {
        {"above the top", (200 << 16) + 0x1234, -(21 << 16) + 0x4000, (200 << 16) + 0x1234, (5 << 16) + 0x4000},
        {"below the bottom", 200 << 16, 369 << 16, 200 << 16, 344 << 16},
        {"left of the left edge", -(3 << 16) + 0x8000, 100 << 16, (4 << 16) + 0x8000, 100 << 16},
        {"right of the right edge", 510 << 16, 100 << 16, 499 << 16, 100 << 16},
        {"on the outermost column and row stays", 503 << 16, 349 << 16, 503 << 16, 349 << 16},
    };
    for (const Case& c : cases) {
        fill(openColour);
        Worm& w = placeWorm(0, 200, 100);
        w.x = c.x;
        w.y = c.y;
        w.vx = w.vy = 0;
        probeTerrain(0);
        moveWorm(0);
        EXPECT_EQ(w.x, c.xAfter) << c.name;
        EXPECT_EQ(w.y, c.yAfter) << c.name;
    }
    // Back inside with open air round it, the worm is free to fall.
    Worm& w = placeWorm(0, 200, 100);
    w.y = -(21 << 16);
    w.vx = w.vy = 0;
    // The first frame brings the worm back to row 5 at rest, leaving nine frames of fall. At 1500
    // more each frame they add 1500 x 45 = 67500, just over the 65536 of one pixel, so fewer
    // frames would not pass row 6.
    for (int frame = 0; frame < 10; ++frame) {
        probeTerrain(0);
        moveWorm(0);
    }
    EXPECT_GT(w.y, 6 << 16);
}

TEST_F(Movement, LeftEdgeHoldsTheWorm) {
    Worm& w = placeWorm(0, 4, 100);
    hold(0, actionMoveLeft);
    for (int frame = 0; frame < 50; ++frame) {
        updateWorm(0);
        ASSERT_GE(w.x >> 16, 3) << frame;
    }
}

TEST_F(Movement, WalkingClimbsAOnePixelStep) {
    groundFrom(104);
    fillRect(203, 103, 300, 103, dirtColour);
    Worm& w = placeWorm(0, 195, 100);
    hold(0, actionMoveRight);
    int climbedAt = -1;
    for (int frame = 0; frame < 60 && climbedAt < 0; ++frame) {
        updateWorm(0);
        if ((w.y >> 16) == 99) climbedAt = w.x >> 16;
    }
    ASSERT_GE(climbedAt, 0) << "never climbed";
    EXPECT_LE(climbedAt, 203);
    for (int frame = 0; frame < 30; ++frame) updateWorm(0);
    EXPECT_EQ(w.y >> 16, 99);
    EXPECT_GT(w.x >> 16, 215);
}

TEST_F(Movement, JumpLeavesTheGroundAndLandsAgain) {
    groundFrom(104);
    Worm& w = placeWorm(0, 200, 100);
    w.ropeOut = w.ropeAnchored = 1;
    hold(0, actionJump);
    updateWorm(0);
    EXPECT_EQ(w.vy, -jumpImpulse);
    // Ground contact withholds gravity in this frame, so the worm rises by the full impulse at
    // once.
    EXPECT_EQ(w.y, (100 << 16) - jumpImpulse);
    EXPECT_EQ(w.ropeOut, 0);
    EXPECT_EQ(w.ropeAnchored, 0);
    hold(0, actionJump, false);
    int highest = 100;
    for (int frame = 0; frame < 300; ++frame) {
        updateWorm(0);
        highest = std::min(highest, w.y >> 16);
    }
    EXPECT_LT(highest, 95);
    EXPECT_EQ(w.vy, 0);
    EXPECT_GT(w.blockedDown, 0);
    EXPECT_EQ(w.x >> 16, 200);
}

TEST_F(Movement, JumpWithChangeHeldDoesNotJump) {
    groundFrom(104);
    Worm& w = placeWorm(0, 200, 100);
    hold(0, actionJump);
    hold(0, actionChange);
    updateWorm(0);
    EXPECT_EQ(w.vy, 0);
}

TEST_F(Movement, TurningAboutMirrorsTheAim) {
    struct Case {
        int facing;
        int32_t aim;
        PlayerAction key;
        int32_t aimAfter;
        int facingAfter;
    };
    // The whole part is mirrored about 64, so 100 becomes 128 - 100 = 28, and 64 is its own
    // mirror. The fraction is carried over unmirrored: 100.5 becomes 28.5, not 27.5.
    const Case cases[] = {
        {1, 100 << 16, actionMoveLeft, 28 << 16, 0},
        {1, (100 << 16) | 0x8000, actionMoveLeft, (28 << 16) | 0x8000, 0},
        {1, 64 << 16, actionMoveLeft, 64 << 16, 0},
        {0, 28 << 16, actionMoveRight, 100 << 16, 1},
        {0, 64 << 16, actionMoveRight, 64 << 16, 1},
        {1, 100 << 16, actionMoveRight, 100 << 16, 1},
    };
    for (const Case& c : cases) {
        Worm& w = placeWorm(0, 200, 100, c.facing);
        w.aim = c.aim;
        w.aimSpeed = 3000;
        // Both walk keys are cleared because the previous case left one down, and the two together
        // mean digging.
        keyDown[options.keyBindings[0][actionMoveLeft]] = 0;
        keyDown[options.keyBindings[0][actionMoveRight]] = 0;
        hold(0, c.key);
        walkAndDig(0);
        EXPECT_EQ(w.aim, c.aimAfter);
        EXPECT_EQ(w.facing, c.facingAfter);
        EXPECT_EQ(w.aimSpeed, c.facing == c.facingAfter ? 3000 : 0);
        EXPECT_EQ(w.walking, 1);
        EXPECT_EQ(w.vx, c.key == actionMoveLeft ? -walkAcceleration : walkAcceleration);
    }
}

TEST_F(Movement, WalkSpeedStopsGrowingBeyondTheLimit) {
    Worm& w = placeWorm(0, 200, 100);  // in the air: no friction
    hold(0, actionMoveRight);
    // The limit is tested before the step is added, so a speed just below it still gains a full
    // step and ends above it. A speed at or over the limit is left alone, not cut back.
    for (int32_t before : {63535, 63536, 63537}) {
        w.vx = before;
        walkAndDig(0);
        EXPECT_EQ(w.vx, before < walkSpeedLimit ? before + walkAcceleration : before) << before;
    }
}

class Digging : public Movement {
protected:
    int dirtLeft() { return countColour(dirtColour); }
};

TEST_F(Digging, ThePairDigsOncePerPress) {
    Worm& w = placeWorm(0, 200, 100);
    const int all = arenaWidth * arenaHeight;
    struct Step {
        bool left, right, digs;
    };
    // Whether the worm is ready to dig carries over from step to step. Holding the pair a second
    // frame digs nothing, and letting go of just one key is enough to make it ready again.
    const Step steps[] = {
        {false, false, false},  // a fresh worm is not ready to dig until the pair has been apart
        {true, true, true},  {true, true, false}, {true, false, false},
        {true, true, true},  {false, false, false}, {true, true, true},
    };
    int n = 0;
    for (const Step& s : steps) {
        // Fresh dirt and the old position make each step's count independent of earlier holes and
        // motion.
        fill(dirtColour);
        hold(0, actionMoveLeft, s.left);
        hold(0, actionMoveRight, s.right);
        w.x = 200 << 16;
        w.y = 100 << 16;
        w.vx = w.vy = 0;
        updateWorm(0);
        EXPECT_EQ(dirtLeft() < all, s.digs) << "step " << n;
        ++n;
    }
}

TEST_F(Digging, TwoHolesAlongTheAim) {
    fill(dirtColour);
    struct Case {
        int aim;
        Pixel farthest, beyond, nearest, behind;
    };
    // The test hole covers its centre -6..+7 on each axis; the centres lie 2 and 4 pixels along
    // the aim.
    const Case cases[] = {
        {96, {211, 100}, {212, 100}, {196, 100}, {195, 100}},
        {32, {190, 100}, {189, 100}, {205, 100}, {206, 100}},
        {64, {200, 90}, {200, 89}, {200, 105}, {200, 106}},
    };
    // For aim 96 the centres are at columns 202 and 204, so the tunnel runs from 202 - 6 = 196 to
    // 204 + 7 = 211. For aim 32 they are at 198 and 196, giving 196 - 6 = 190 to 198 + 7 = 205.
    for (const Case& c : cases) {
        fill(dirtColour);
        Worm& w = placeWorm(0, 200, 100, c.aim > 64 ? 1 : 0);
        w.aim = c.aim << 16;
        digTunnel(0);
        EXPECT_NE(arenaPixel(c.farthest.x, c.farthest.y), dirtColour) << c.aim;
        EXPECT_EQ(arenaPixel(c.beyond.x, c.beyond.y), dirtColour) << c.aim;
        EXPECT_NE(arenaPixel(c.nearest.x, c.nearest.y), dirtColour) << c.aim;
        EXPECT_EQ(arenaPixel(c.behind.x, c.behind.y), dirtColour) << c.aim;
    }
}

TEST_F(Movement, FrozenDeathmatchWormAndHealthClamp) {
    Worm& w = placeWorm(0, 200, 100);
    options.maxHealth[0] = 80;
    w.health = 120;
    w.lives = 0;
    options.gameType = gameDeathmatch;
    updateWorm(0);
    EXPECT_EQ(w.health, 80);
    EXPECT_EQ(w.y, 100 << 16) << "a worm out of lives does not fall";
    options.gameType = gameOfTag;
    updateWorm(0);
    // The same worm, still without lives, falls in this game type. A speed of exactly one gravity
    // step also shows that the deathmatch frame added none.
    EXPECT_EQ(w.vy, wormGravity);
}

}  // namespace
