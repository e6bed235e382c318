// Whole rounds of each game type through the real frame loop, to their end by the rule. The test
// moves the worms by hand (no keys are held), so each rule's moment comes when the test says, and
// writes the status area at those moments to build/pictures/ for a person to look at.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "game/render/status.h"
#include "platform/pc/platform.h"
#include "tests/game/round/whole_game.h"

namespace fs = std::filesystem;

namespace {

const fs::path pictures = fs::path(GRUBO_BINARY_DIR) / "pictures";

class GameTypes : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        whole_game::prepareMachineOnce();
        fs::create_directories(pictures);
    }

    // A new game of the type with two people at the keys (who hold nothing).
    static void startGame(uint8_t type) {
        options = defaultOptions;
        options.gameType = type;
        options.maxBonuses = 0;
        whole_game::startGame(20261222);
    }

    // Frames until both worms are in play.
    static void untilBothAlive() {
        for (int f = 0; f < 2000 && !(worms[0].alive && worms[1].alive); ++f) ASSERT_TRUE(runOneFrame(false));
        ASSERT_TRUE(worms[0].alive && worms[1].alive);
    }

    static void frames(int n) {
        for (int f = 0; f < n; ++f) ASSERT_TRUE(runOneFrame(false));
    }

    // Frames from now until the loop ends; the round must be closing already.
    static int framesUntilTheEnd() {
        int n = 0;
        while (runOneFrame(false)) {
            ++n;
            if (n > 1000) break;
        }
        return n + 1;
    }

    static void moveTo(int worm, int x, int y) {
        worms[worm].x = x << 16;
        worms[worm].y = y << 16;
        worms[worm].vx = worms[worm].vy = 0;
    }

    // The status area (rows 158..199), or the whole frame, enlarged.
    static void picture(const std::string& name, bool whole = false) {
        const int top = whole ? 0 : 158;
        platform::writeIndexedPng((pictures / name).string(), frameBuffer + top * 320, 320, 200 - top, basePalette, 3);
    }
};

}  // namespace

TEST_F(GameTypes, DeathmatchWithOneLifeEndsAtTheFirstDeath) {
    startGame(gameDeathmatch);
    options.startLives = 1;
    worms[0].lives = worms[1].lives = 1;
    untilBothAlive();
    worms[1].health = 0;
    worms[1].killedByEnemy = 1;
    ASSERT_TRUE(runOneFrame(false));
    EXPECT_EQ(roundEnding, 1);  // the closing phase starts in the frame of the death
    EXPECT_EQ(gameOver, 1);
    EXPECT_EQ(worms[0].frags, 1);
    const int32_t x = worms[1].x, y = worms[1].y;
    for (int f = 0; f < 19; ++f) ASSERT_TRUE(runOneFrame(false));
    EXPECT_EQ(messageY[1], 2);  // the death message rests at row 2
    picture("deathmatch_death_message.png", true);
    // The dead worm is not updated any more: it never respawns.
    EXPECT_EQ(worms[1].alive, 0);
    EXPECT_EQ(worms[1].x, x);
    EXPECT_EQ(worms[1].y, y);
    // 147 frames at full brightness in all, then 32 of fade.
    EXPECT_EQ(fadeLevel, 180 - 20);
    EXPECT_EQ(framesUntilTheEnd(), 180 - 20);
    EXPECT_EQ(fadeLevel, 0);
}

TEST_F(GameTypes, GameOfTagEndsWhenTheMarkedWormsClockReachesTheLimit) {
    startGame(gameOfTag);
    options.timeToLose = 60;
    untilBothAlive();
    frames(200);
    EXPECT_EQ(worms[0].tagTime + worms[1].tagTime, 0);  // nobody is "it" before a death
    worms[0].health = 0;
    ASSERT_TRUE(runOneFrame(false));
    EXPECT_EQ(itWorm, 0);
    EXPECT_EQ(itChanged, 1);
    frames(20);
    picture("tag_it_now.png", true);
    worms[1].tagTime = 30;  // ahead of worm 0, so worm 0's clock shows dark green until it passes
    // After a death the player asks to come back with Fire.
    keyDown[boundKey(0, actionFire)] = 1;
    untilBothAlive();
    picture("tag_clock_behind.png");
    int f = 0;
    while (!roundEnding && f++ < 60 * 50 + 100) ASSERT_TRUE(runOneFrame(false));
    picture("tag_clock_red.png");
    EXPECT_EQ(roundEnding, 1);
    EXPECT_EQ(worms[0].tagTime, 60);  // never beyond the limit
    // The closing frame itself, then 147 - 1 more at full brightness and 32 of fade.
    EXPECT_EQ(framesUntilTheEnd(), 180 - 1);
}

TEST_F(GameTypes, CaptureTheFlagCountsAFlagBroughtHome) {
    startGame(gameCaptureTheFlag);
    options.flagsToWin = 1;
    untilBothAlive();
    auto flagOf = [](int kind) {
        for (int i = 0; i < fragmentSlots; ++i)
            if ((fragments[i].type & typeKindMask) == kind) return i;
        return -1;
    };
    const int flag0 = flagOf(21);
    ASSERT_GE(flag0, 0);
    // Nobody has died: worm 1 cannot take worm 0's flag.
    moveTo(1, fragments[flag0].x >> 16, fragments[flag0].y >> 16);
    frames(2);
    EXPECT_EQ(worms[1].carryingFlag, 0);
    // Worm 0 dies (worm 1 stepped away first): now worm 1 may take it.
    moveTo(1, fragments[flag0].x >> 16, (fragments[flag0].y >> 16) - 40);
    worms[0].health = 0;
    frames(1);
    EXPECT_EQ(worms[1].carryingFlag, 0);
    const int again = flagOf(21);
    ASSERT_GE(again, 0);
    moveTo(1, fragments[again].x >> 16, fragments[again].y >> 16);
    frames(2);
    ASSERT_EQ(worms[1].carryingFlag, 1);
    EXPECT_EQ(flagOf(21), -1);
    while (frameCounter % 16 != 9) frames(1);
    picture("ctf_carried_flag.png");
    // Home to base 1.
    moveTo(1, flagBases[1].x, flagBases[1].y >> 16);
    frames(1);
    EXPECT_EQ(worms[1].flagsCaptured, 1);
    EXPECT_EQ(worms[1].carryingFlag, 0);
    EXPECT_EQ(roundEnding, 1);
    picture("ctf_capture_counted.png");
    // A new flag 0 lies more than 160 pixels from the base in x or y.
    const int placed = flagOf(21);
    ASSERT_GE(placed, 0);
    const int dx = std::abs((fragments[placed].x >> 16) - flagBases[1].x);
    const int dy = std::abs((fragments[placed].y >> 16) - (flagBases[1].y >> 16));
    EXPECT_TRUE(dx > 160 || dy > 160);
    EXPECT_EQ(framesUntilTheEnd(), 180 - 1);
}

TEST_F(GameTypes, SimpleCtfTakesFlagsWithoutADeath) {
    startGame(gameSimpleCtf);
    options.flagsToWin = 2;
    untilBothAlive();
    for (int capture = 1; capture <= 2; ++capture) {
        int flag = -1;
        for (int i = 0; i < fragmentSlots && flag < 0; ++i)
            if ((fragments[i].type & typeKindMask) == 22) flag = i;
        ASSERT_GE(flag, 0);
        moveTo(0, fragments[flag].x >> 16, fragments[flag].y >> 16);
        frames(2);
        ASSERT_EQ(worms[0].carryingFlag, 1) << capture;
        moveTo(0, flagBases[0].x, flagBases[0].y >> 16);
        frames(1);
        EXPECT_EQ(worms[0].flagsCaptured, capture);
    }
    EXPECT_EQ(roundEnding, 1);
    picture("simple_ctf_won.png");
    EXPECT_EQ(framesUntilTheEnd(), 180 - 1);
}
