/*
 * Checks moveCamera, which sets the arena pixel shown at the top left of a player's view. The
 * tests put a worm, and sometimes shots, into the shared game state, call moveCamera for one
 * player and read cameraX and cameraY back. Without shake and away from the clamps the camera
 * stands 80 pixels left of and above its target.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "game/render/frame.h"
#include "game/weapons/tables.h"
#include "tests/game/worms/game_fixture.h"

namespace {

class Camera : public GameFixture {};

TEST_F(Camera, FollowsTheWormWithinTheArena) {
    struct Case {
        int x, y, cx, cy;
    };
    // 426 - 80 = 346 and 272 - 80 = 192 are the largest camera values, so (500, 345) gives the
    // same pair, and (10, 10) stops at 0 instead of -70.
    for (const Case& c : {Case{10, 10, 0, 0}, Case{500, 345, 346, 192}, Case{200, 100, 120, 20}, Case{426, 272, 346, 192}}) {
        placeWorm(0, c.x, c.y);
        moveCamera(0);
        EXPECT_EQ(cameraX[0], c.cx) << c.x << "," << c.y;
        EXPECT_EQ(cameraY[0], c.cy) << c.x << "," << c.y;
    }
}

TEST_F(Camera, WatchesTheOwnGuidedShots) {
    int steerable = 0;
    for (int w = 1; w <= weaponCount && !steerable; ++w)
        if (weaponTable[w].behaviour == behaviourSteerable) steerable = w;
    ASSERT_NE(steerable, 0);
    Worm& w = placeWorm(0, 400, 300);
    w.currentSlot = 2;
    w.slotWeapon[2] = static_cast<uint16_t>(steerable);
    auto shotAt = [](int slot, int type, int x, int y) {
        shots[slot].type = static_cast<uint8_t>(type);
        shots[slot].x = x << 16;
        shots[slot].y = y << 16;
        rebuildPoolIndexes();
    };
    shotAt(3, steerable | ownerBit, 100, 100);
    shotAt(200, steerable | ownerBit, 200, 140);
    shotAt(7, steerable, 20, 20);                            // the other player's
    shotAt(8, (steerable % weaponCount + 1) | ownerBit, 300, 10);  // another weapon
    moveCamera(0);
    // The target is the mean of the two shots that count, (150, 120), less 80 each way.
    EXPECT_EQ(cameraX[0], 70);
    EXPECT_EQ(cameraY[0], 40);
    w.currentSlot = 1;  // a slot without the guided weapon follows the worm again
    moveCamera(0);
    EXPECT_EQ(cameraX[0], 320);
    EXPECT_EQ(cameraY[0], 192);
}

TEST_F(Camera, WaitingWormGlidesFourPixelsAFrame) {
    Worm& w = placeWorm(1, 220, 130);  // target (140, 50)
    w.alive = 0;
    w.respawnTimer = -1;
    cameraX[1] = 100;
    cameraY[1] = 53;
    for (int frame = 1; frame <= 10; ++frame) {
        moveCamera(1);
        // x needs ten steps for its 40 pixels; y is only 3 away, less than one step, and must land
        // on 50 without overshooting.
        EXPECT_EQ(cameraX[1], std::min(100 + 4 * frame, 140)) << frame;
        EXPECT_EQ(cameraY[1], 50) << frame;
    }
}

TEST_F(Camera, DeadWormCameraWaitsUntilHealthIsGone) {
    Worm& w = placeWorm(0, 300, 200);
    w.alive = 0;
    w.respawnTimer = 60;
    cameraX[0] = 11;
    cameraY[0] = 12;
    w.health = 5;
    moveCamera(0);
    EXPECT_EQ(cameraX[0], 11);
    EXPECT_EQ(cameraY[0], 12);
    w.health = 0;
    moveCamera(0);
    // Once health is 0 the camera jumps to the worm in one call, with no glide.
    EXPECT_EQ(cameraX[0], 220);
    EXPECT_EQ(cameraY[0], 120);
}

TEST_F(Camera, ShakeOffsetsSpanMinusSToSMinusOne) {
    placeWorm(0, 250, 175);  // camera (170, 95), far from the clamps
    for (int s : {0, 2}) {
        // The low 16 bits are a fraction that must not widen the span: s = 2 gives -2 to 1, and s
        // = 0 gives only 0.
        viewShake[0] = (s << 16) | 0xFFFF;
        std::set<int> dxs, dys;
        for (int i = 0; i < 400; ++i) {
            moveCamera(0);
            dxs.insert(cameraX[0] - 170);
            dys.insert(cameraY[0] - 95);
        }
        std::set<int> expected;
        for (int d = -s; d <= (s ? s - 1 : 0); ++d) expected.insert(d);
        EXPECT_EQ(dxs, expected) << s;
        EXPECT_EQ(dys, expected) << s;
    }
}

}  // namespace
