#include <gtest/gtest.h>

#include <cstring>

#include "common/random.h"
#include "game/startup/options.h"
#include "game/weapons/tables.h"
#include "game/worms/cpu.h"
#include "game/worms/keyboard.h"
#include "game/worms/worm.h"

namespace {

constexpr int gaussGun = 7, dynamite = 9, mortar = 1, crackler = 13, nuke = 23, minigun = 15, teleporter = 8;

class Cpu : public ::testing::Test {
protected:
    void SetUp() override {
        options = defaultOptions;
        std::memset(worms, 0, sizeof worms);
        for (auto& k : keyDown) k = 0;
        for (int i = 0; i < 2; ++i) {
            worms[i].alive = 1;
            worms[i].currentSlot = 1;
            worms[i].slotWeapon[1] = gaussGun;
        }
        randomSeed = 12345;
    }
    static void place(int worm, int x, int y) {
        worms[worm].x = x << 16;
        worms[worm].y = y << 16;
    }
    static bool held(int worm, PlayerAction a) { return keyDown[boundKey(worm, a)] != 0; }
};

}  // namespace

TEST_F(Cpu, RangeEstimateByTimerOrSpeedNeverBelow90) {
    const struct {
        int weapon;
        int32_t range;
    } cases[] = {
        {dynamite, 124},    // (118 - 20/2) x 150 / 130
        {nuke, 193},        // (150 - 10) x 180 / 130
        {gaussGun, 299},    // 300 - 10/10
        {crackler, 140},    // timer 533 is not "timed": 140 - 0
        {minigun, 370},     // 400 - 300/10
        {mortar, 90},       // 65 - 8 = 57, raised to the minimum
        {teleporter, 90},   // timed but no speed
    };
    for (const auto& c : cases) EXPECT_EQ(cpuRangeEstimate(c.weapon), c.range) << weaponNames[c.weapon];
}

TEST_F(Cpu, AnEnemyStraightRightInRangeIsAimedAtExactly) {
    place(0, 100, 100);
    place(1, 200, 100);
    worms[0].facing = 1;
    worms[0].aim = 90 << 16;
    const uint32_t seed = randomSeed;
    EXPECT_EQ(cpuTargetDirection(worms[0].x, worms[0].y, worms[1].x, worms[1].y, 100), 96);
    EXPECT_EQ(randomSeed, seed);  // an exact match draws nothing
    updateCpuPlayer(0);
    ASSERT_FALSE(held(0, actionChange));  // this seed does not draw the 1-in-120 press
    EXPECT_TRUE(held(0, actionAimDown));
    EXPECT_FALSE(held(0, actionAimUp));
    EXPECT_FALSE(held(0, actionMoveLeft));  // in range: no walking
    EXPECT_FALSE(held(0, actionMoveRight));
}

TEST_F(Cpu, OutOfRangeToTheLeftItWalksLeftAndTurnsAbout) {
    place(0, 450, 100);
    place(1, 20, 100);
    worms[0].facing = 1;
    for (int frame = 0; frame < 50; ++frame) {
        updateCpuPlayer(0);
        if (held(0, actionChange)) continue;  // Change held: the walk keys switch slots instead
        EXPECT_TRUE(held(0, actionMoveLeft)) << frame;
        EXPECT_FALSE(held(0, actionFire)) << frame;  // alive and out of range: never fires
    }
}

TEST_F(Cpu, SameColumnOutOfRangeHoldsBothWalkKeysToDig) {
    place(0, 100, 20);
    place(1, 100, 340);
    int seen = 0;
    for (int frame = 0; frame < 30; ++frame) {
        updateCpuPlayer(0);
        if (held(0, actionChange)) continue;
        EXPECT_TRUE(held(0, actionMoveLeft));
        EXPECT_TRUE(held(0, actionMoveRight));
        ++seen;
    }
    EXPECT_GT(seen, 0);
}

TEST_F(Cpu, AtDistanceZeroTheQuadrantTableGives12) {
    EXPECT_EQ(cpuTargetDirection(5 << 16, 5 << 16, 5 << 16, 5 << 16, 0), 12);
    // Straight above, left-or-same column with |dy| > |dx|: 48 + Random(16).
    for (int i = 0; i < 20; ++i) {
        const int a = cpuTargetDirection(0, 100 << 16, 0, 0, 0);
        EXPECT_GE(a, 48);
        EXPECT_LT(a, 64);
    }
}

TEST_F(Cpu, AJumpPressedAgainstAWallIsReleasedNextFrame) {
    place(0, 450, 100);
    place(1, 20, 100);
    worms[0].facing = 0;
    worms[0].blockedLeft = 3;
    for (int frame = 0; frame < 40; ++frame) {
        updateCpuPlayer(0);
        if (held(0, actionChange)) continue;
        ASSERT_TRUE(held(0, actionJump));
        worms[0].blockedLeft = 0;
        updateCpuPlayer(0);
        // The release odds of Jump are 1 in 1; nothing presses it again without the wall.
        if (!held(0, actionChange)) {
            EXPECT_FALSE(held(0, actionJump));
        }
        return;
    }
    FAIL() << "Change was held in every frame";
}

TEST_F(Cpu, OnlyItsOwnPlayersBoundKeysAreWritten) {
    place(0, 100, 100);
    place(1, 300, 200);
    uint8_t others[keyCodeCount + 1];
    for (int k = 0; k <= keyCodeCount; ++k) keyDown[k] = others[k] = uint8_t(k % 2);
    for (int frame = 0; frame < 100; ++frame) updateCpuPlayer(1);
    for (int k = 1; k <= keyCodeCount; ++k) {
        bool bound = false;
        for (int a = 0; a < playerActionCount; ++a) bound |= boundKey(1, PlayerAction(a)) == k;
        if (!bound) {
            EXPECT_EQ(keyDown[k], others[k]) << k;
        }
    }
}

TEST_F(Cpu, InRangeTheAimIsRaisedForTheWeaponsGravity) {
    // Dynamite (gravity 1000, speed 150, range 124) at 100 pixels: the lead is
    // 1000/150 x 100/(124 x 0.8) = 6.72, rounded to 7, so 96 becomes 89 and 32 becomes 39.
    const struct {
        int enemyX;
        uint8_t facing;
        int aim;
        bool up, down;
    } cases[] = {
        {300, 1, 92, true, false},   // without the lead 92 would turn down towards 96
        {300, 1, 86, false, true},
        {300, 1, 89, false, false},  // within 1 of 89
        {100, 0, 35, true, false},   // left: without the lead 35 would turn down towards 32
        {100, 0, 42, false, true},
    };
    for (const auto& c : cases) {
        SetUp();
        worms[0].slotWeapon[1] = dynamite;
        place(0, 200, 100);
        place(1, c.enemyX, 100);
        worms[0].facing = c.facing;
        worms[0].aim = c.aim << 16;
        updateCpuPlayer(0);
        ASSERT_FALSE(held(0, actionChange));
        EXPECT_EQ(held(0, actionAimUp), c.up) << c.enemyX << " " << c.aim;
        EXPECT_EQ(held(0, actionAimDown), c.down) << c.enemyX << " " << c.aim;
    }
}
