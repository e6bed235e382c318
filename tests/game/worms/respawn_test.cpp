/*
 * Follows a dead worm through waitAndRespawn, which is called once per frame. The respawn timer
 * counts down, a spot far from the death is chosen when it runs out, and the worm then waits at -1
 * until the player has asked to return and the camera has reached the spot. Tests enter this
 * sequence at different points by setting the timer, the request flag and the camera directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "common/random.h"
#include "game/worms/life.h"
#include "tests/game/worms/game_fixture.h"

namespace {

class Respawn : public GameFixture {
protected:
    // Worm 0 dead and waiting, worm 1 in play far away.
    Worm& deadWorm(int timer, bool requested) {
        placeWorm(1, 450, 50);
        Worm& w = placeWorm(0, 60, 300);
        w.alive = 0;
        // Health, velocity and firing get leftover values so that a test can tell whether coming
        // alive resets them.
        w.health = -3;
        w.vx = 7000;
        w.vy = -9000;
        w.firing = 1;
        w.respawnTimer = static_cast<int16_t>(timer);
        w.respawnRequested = requested ? 1 : 0;
        return w;
    }
    // The camera position that puts a pixel 80 in from the view's edge, kept within 0 and the
    // highest allowed: pixel 300 gives 220 across.
    static int target(int pixel, int highest) { return std::clamp(pixel - 80, 0, highest); }
};

TEST_F(Respawn, TimerRunsOutThenASpotIsChosenAtOnce) {
    // A fixed seed makes the chosen spot the same in each run.
    randomSeed = 12345;
    Worm& w = deadWorm(2, false);
    const int32_t x = w.x, y = w.y;
    waitAndRespawn(0);
    EXPECT_EQ(w.respawnTimer, 1);
    EXPECT_EQ(w.x, x);
    EXPECT_EQ(w.y, y);
    waitAndRespawn(0);
    // The timer goes from 1 straight to -1: the call that uses up the last frame also picks the
    // spot, and -1 marks that this is done.
    EXPECT_EQ(w.respawnTimer, -1);
    EXPECT_TRUE(std::abs((w.x >> 16) - (x >> 16)) > 160 || std::abs((w.y >> 16) - (y >> 16)) > 160)
        << "the spot lies far from where the worm died";
    EXPECT_FALSE(w.alive) << "the player has not asked to come back";
    // A waiting worm stays where it was placed; its timer stays at -1.
    const int32_t placedX = w.x, placedY = w.y;
    waitAndRespawn(0);
    EXPECT_EQ(w.respawnTimer, -1);
    EXPECT_EQ(w.x, placedX);
    EXPECT_EQ(w.y, placedY);
}

TEST_F(Respawn, FireWhileDeadAsksToComeBackAndIsConsumed) {
    Worm& w = deadWorm(50, false);
    hold(0, actionFire);
    waitAndRespawn(0);
    EXPECT_EQ(w.respawnRequested, 1);
    // The handler clears the key itself, so this press is not still down for whatever reads the
    // key next.
    EXPECT_EQ(keyDown[options.keyBindings[0][actionFire]], 0);
    EXPECT_EQ(w.respawnTimer, 49);
    EXPECT_FALSE(w.alive);
}

// The worm comes alive only once its camera is within 4 pixels of the target on both axes and
// the player has asked for it.
TEST_F(Respawn, ComesAliveWhenTheCameraHasArrived) {
    struct Case {
        int dx, dy;
        bool requested;
        bool alive;
    };
    // A distance of 4 still counts as arrived and 5 does not, on either axis and in either
    // direction. Without a request, even an exact match keeps the worm waiting.
    const Case cases[] = {
        {0, 0, true, true},   {4, -4, true, true},  {-4, 4, true, true},
        {5, 0, true, false},  {0, -5, true, false}, {0, 0, false, false},
    };
    for (const Case& c : cases) {
        Worm& w = deadWorm(-1, c.requested);
        w.x = 300 << 16;
        w.y = 120 << 16;
        cameraX[0] = static_cast<int16_t>(target(300, cameraMaxX) + c.dx);
        cameraY[0] = static_cast<int16_t>(target(120, cameraMaxY) + c.dy);
        waitAndRespawn(0);
        const char* what = c.alive ? "comes alive" : "keeps waiting";
        EXPECT_EQ(w.alive, c.alive ? 1 : 0) << what << " at " << c.dx << "," << c.dy;
        if (c.alive) {
            EXPECT_EQ(w.respawnRequested, 0);
            EXPECT_EQ(w.health, options.maxHealth[0]);
            EXPECT_EQ(w.vx, 0);
            EXPECT_EQ(w.vy, 0);
            EXPECT_EQ(w.firing, 0);
        } else {
            // A waiting worm keeps its old health, and its request stays set for later frames.
            EXPECT_EQ(w.health, -3);
            EXPECT_EQ(w.respawnRequested, c.requested ? 1 : 0);
        }
    }
}

TEST_F(Respawn, TheTargetIsTheClampedCameraOfTheSpot) {
    // A spot in the lower right corner: the camera there is (346, 192), not (420, 260).
    Worm& w = deadWorm(-1, true);
    w.x = 500 << 16;
    w.y = 340 << 16;
    // The camera can go no further than this. Measured against the unclamped (420, 260) it would
    // be 74 and 68 pixels short, and the worm could not come back here.
    cameraX[0] = cameraMaxX;
    cameraY[0] = cameraMaxY;
    waitAndRespawn(0);
    EXPECT_EQ(w.alive, 1);
}

}  // namespace
