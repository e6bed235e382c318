/*
 * Calls the rules of a round one at a time, without the frame loop: round end, tag clock, flags,
 * death, bonuses, and the status bars and messages drawn from the same state. Each test sets a few
 * globals, calls one rule and reads the globals or the frame buffer back. Where a rule depends on
 * time, the test itself advances frameCounter. SetUp puts the shared state back before each test,
 * so changes to options or worms belong after it.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "common/arena.h"
#include "common/random.h"
#include "game/render/status.h"
#include "game/round/round.h"
#include "game/round/rules.h"
#include "game/startup/blocks.h"
#include "game/startup/options.h"
#include "game/weapons/pools.h"
#include "game/weapons/tables.h"
#include "game/worms/keyboard.h"
#include "game/worms/life.h"
#include "game/worms/worm.h"

namespace {

// Two living worms with 100 health stand at (100, 100) and (300, 100) in an arena filled with
// colour 160, and the tests below count on those places.
class Rules : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // One arena for the whole test program, whichever suite comes first.
        if (!arena.rows) {
            resetRowTables();
            // A failed ASSERT only leaves this function, so the steps after it would be skipped.
            ASSERT_TRUE(allocRowTable(arena, arenaWidth, arenaHeight));
        }
        buildMaterialUnions();
        // Static because frameBuffer keeps pointing at it after this function returns; 64000 is
        // 320 x 200.
        static uint8_t frame[64000];
        frameBuffer = frame;
    }
    void SetUp() override {
        options = defaultOptions;
        // The worms are cleared before the fields below are filled in, so any field not named
        // there starts at 0.
        std::memset(worms, 0, sizeof worms);
        std::memset(flagBases, 0, sizeof flagBases);
        clearPools();
        for (auto& k : keyDown) k = 0;
        for (int y = 0; y < arenaHeight; ++y) std::memset(arena.rows[y], 160, arenaWidth);
        // Worms are numbered 0 and 1, so 2 marks neither of them.
        itWorm = 2;
        itChanged = 0;
        frameCounter = 0;
        for (int i = 0; i < 2; ++i) {
            worms[i].alive = 1;
            worms[i].health = 100;
            worms[i].lives = 15;
            worms[i].currentSlot = 1;
            // Positions keep the pixel in the upper 16 bits, hence the shifts.
            worms[i].x = (100 + 200 * i) << 16;
            worms[i].y = 100 << 16;
        }
        randomSeed = 99;
        std::memset(frameBuffer, 0, 64000);
    }
    static uint8_t pixel(int x, int y) { return frameBuffer[y * 320 + x]; }
    // The length of the bar that starts at (x, y) and the colour it is drawn in.
    static int barLength(int x, int y, uint8_t& colour) {
        // A bar is two rows high: a column counts only if this row and the one below have the
        // first pixel's colour. Colour 0 means nothing is drawn and gives length 0, so a caller
        // can also test for a missing bar.
        colour = pixel(x, y);
        int n = 0;
        while (x + n < 320 && pixel(x + n, y) == colour && colour != 0 && pixel(x + n, y + 1) == colour) ++n;
        return n;
    }
};

}  // namespace

TEST_F(Rules, EachGameTypeEndsByItsOwnCounter) {
    // The pairs sit on either side of a limit, such as 600 against 599 for tag time. Type 7 shows
    // that a type without a rule of its own goes on even at -5 lives.
    const struct {
        uint8_t type;
        void (*set)();
        bool over;
    } cases[] = {
        {gameDeathmatch, [] { worms[1].lives = 0; }, true},
        {gameDeathmatch, [] { worms[1].lives = 1; }, false},
        {gameOfTag, [] { worms[0].tagTime = 600; }, true},
        {gameOfTag, [] { worms[0].tagTime = 599; }, false},
        {gameCaptureTheFlag, [] { worms[1].flagsCaptured = 20; }, true},
        {gameSimpleCtf, [] { worms[1].flagsCaptured = 19; }, false},
        {7, [] { worms[0].lives = -5; }, false},
    };
    for (const auto& c : cases) {
        // Run again by hand so that one case's counters don't end the next one's round. It also
        // restores options, so the game type has to be set after it.
        SetUp();
        options.gameType = c.type;
        c.set();
        EXPECT_EQ(isRoundOver(), c.over) << int(c.type);
    }
}

TEST_F(Rules, TagTimeCountsForTheMarkedLivingWormEvery50FramesUpToTheLimit) {
    options.gameType = gameOfTag;
    options.timeToLose = 60;
    // The rule reads the global frameCounter, so the loop counts with that very variable. 500
    // frames hold ten multiples of 50, which gives the 10 expected further down.
    for (frameCounter = 0; frameCounter < 500; ++frameCounter) tagClockRule();
    EXPECT_EQ(worms[0].tagTime, 0);  // nobody "it" yet
    itWorm = 0;
    for (frameCounter = 0; frameCounter < 500; ++frameCounter) tagClockRule();
    EXPECT_EQ(worms[0].tagTime, 10);
    worms[1].alive = 0;
    for (frameCounter = 0; frameCounter < 500; ++frameCounter) tagClockRule();
    EXPECT_EQ(worms[0].tagTime, 10);  // only while both are alive
    worms[1].alive = 1;
    // frameCounter runs on from 500 here, so f counts the frames. 10000 frames would add 200 to
    // the 10 already there; the limit holds it at 60.
    for (int f = 0; f < 10000; ++f, ++frameCounter) tagClockRule();
    EXPECT_EQ(worms[0].tagTime, 60);  // never past timeToLose
}

TEST_F(Rules, FlagsAreTakenOnlyByTheRuleOfTheGameType) {
    options.gameType = gameCaptureTheFlag;
    EXPECT_FALSE(takeDroppedFlag(1, 21));  // nobody has died yet
    // The flag of worm 0 is 21 and that of worm 1 is 22. In this game type a flag can be taken
    // only from the worm that itWorm names.
    itWorm = 0;
    EXPECT_FALSE(takeDroppedFlag(1, 22));  // its own flag
    EXPECT_TRUE(takeDroppedFlag(1, 21));
    EXPECT_EQ(worms[1].carryingFlag, 1);
    EXPECT_FALSE(takeDroppedFlag(1, 21));  // already carries one
    EXPECT_FALSE(takeDroppedFlag(0, 22));  // worm 1 is not the last to have died
    options.gameType = gameSimpleCtf;
    // itWorm is still 0, so the call refused just above succeeds only because this game type
    // doesn't ask who died last.
    EXPECT_TRUE(takeDroppedFlag(0, 22));
    options.gameType = gameDeathmatch;
    // With the flag put down and itWorm still 0, the game type is the one thing left that can
    // refuse the call.
    worms[1].carryingFlag = 0;
    EXPECT_FALSE(takeDroppedFlag(1, 21));
}

TEST_F(Rules, ABaseFallsUntilFourOfElevenPixelsHoldItThenBounces) {
    flagBases[0] = {1, 200, 100 << 16, 0};
    // A floor at row 200 that is solid under only 4 of the 11 columns x-5..x+5.
    for (int x = 195; x <= 198; ++x) arena.rows[200][x] = 20;
    int frames = 0;
    // The first upward speed ends the loop; the limit of 400 keeps a base that never bounces from
    // hanging the test.
    while (flagBases[0].vy >= 0 && frames < 400) {
        flagBaseRule(0);
        ++frames;
    }
    ASSERT_LT(frames, 400);
    EXPECT_LT(flagBases[0].vy, 0);  // bounced with a quarter of its speed
    // Guards against a bounce in mid-air: the base's lower edge must have come down to the floor
    // at row 200.
    EXPECT_GE((flagBases[0].y >> 16) + 8, 199);

    // Three pixels do not hold it.
    flagBases[1] = {1, 400, 100 << 16, 0};
    for (int x = 395; x <= 397; ++x) arena.rows[200][x] = 20;
    for (int f = 0; f < 400 && (flagBases[1].y >> 16) <= 200; ++f) flagBaseRule(1);
    EXPECT_GT(flagBases[1].y >> 16, 200);
    // Low in the arena the base counts all its support and never falls out.
    flagBases[1] = {1, 400, 342 << 16, 5 << 16};
    // Nothing solid lies near row 342, yet a single call turns the downward speed of 5 around.
    flagBaseRule(1);
    EXPECT_LT(flagBases[1].vy, 0);
}

TEST_F(Rules, DeathCountsLivesFragsAndMarksTheWorm) {
    worms[0].health = 0;
    worms[0].killedByEnemy = 1;
    // Set on the other worm, because a death must also clear the survivor's sight on the dead one.
    worms[1].sightOnEnemy = 1;
    keyDown[boundKey(0, actionFire)] = 1;
    bleedAndDie(0);
    EXPECT_EQ(worms[0].alive, 0);
    EXPECT_EQ(worms[0].lives, 14);
    EXPECT_EQ(worms[1].frags, 1);
    EXPECT_EQ(worms[0].respawnTimer, 100);
    EXPECT_EQ(itWorm, 0);
    EXPECT_EQ(itChanged, 1);
    EXPECT_EQ(messageY[0], -8);
    EXPECT_EQ(worms[1].sightOnEnemy, 0);
    EXPECT_EQ(keyDown[boundKey(0, actionFire)], 0);
    // Either side will do, so the test doesn't hang on the random sequence, but facing has to
    // agree with it: 96 goes with 1, 32 with 0.
    EXPECT_TRUE((worms[0].aim >> 16) == 96 || (worms[0].aim >> 16) == 32);
    EXPECT_EQ(worms[0].facing, (worms[0].aim >> 16) == 96 ? 1 : 0);

    // A second death of the same worm, by its own hand: no frag, "it" unchanged.
    worms[0].alive = 1;
    // Health below zero kills just as exactly zero does.
    worms[0].health = -3;
    worms[0].killedByEnemy = 0;
    bleedAndDie(0);
    EXPECT_EQ(worms[1].frags, 1);
    // The first death left this at 1 and nothing here resets it, so the rule itself must write 0
    // when the marked worm stays the same.
    EXPECT_EQ(itChanged, 0);
    EXPECT_EQ(worms[0].lives, 13);
}

TEST_F(Rules, HealthBonusesHealWithinTheirLimits) {
    options.maxBonuses = 3;
    // x is a whole pixel but y is fixed point, so only y is shifted.
    auto lay = [](int slot, uint8_t kind, int x, int y) {
        bonuses[slot].kind = kind;
        bonuses[slot].x = int16_t(x);
        bonuses[slot].y = y << 16;
    };
    lay(1, bonusHealth, 101, 102);
    pickUpBonuses(0);
    EXPECT_EQ(bonuses[1].kind, bonusHealth);  // full health: it stays
    worms[0].health = 95;
    pickUpBonuses(0);
    EXPECT_EQ(bonuses[1].kind, 0);
    // Even the smallest gain, a tenth of the maximum, would make 105, so this shows the cap at
    // maxHealth.
    EXPECT_EQ(worms[0].health, 100);
    // A large maximum keeps the cap out of the way and shows the gain itself, 10 to 60 percent of
    // it. The gain varies, hence 50 tries, each starting again from health 1.
    options.maxHealth[0] = 10000;
    for (int i = 0; i < 50; ++i) {
        worms[0].health = 1;
        lay(2, bonusHealth, 100, 100);
        pickUpBonuses(0);
        EXPECT_GE(worms[0].health, 1 + 1000);
        EXPECT_LE(worms[0].health, 1 + 6000);
    }
    // Outside the window (x + 5 is excluded) nothing is taken.
    lay(3, bonusHealth, 105, 100);
    worms[0].health = 1;
    pickUpBonuses(0);
    EXPECT_EQ(bonuses[3].kind, bonusHealth);
}

TEST_F(Rules, AWeaponBonusFillsTheCurrentSlot) {
    options.maxBonuses = 1;
    worms[0].currentSlot = 2;
    // The slot starts empty, halfway through loading and firing, so the values expected below
    // can't be there unless the pickup wrote them.
    worms[0].loaded[2] = 0;
    worms[0].loadCounter[2] = 55;
    worms[0].firing = 1;
    bonuses[1] = {};
    bonuses[1].kind = bonusWeapon;
    bonuses[1].weapon = 15;
    bonuses[1].x = 100;
    bonuses[1].y = 100 << 16;
    pickUpBonuses(0);
    EXPECT_EQ(worms[0].slotWeapon[2], 15);
    EXPECT_EQ(worms[0].ammo[2], weaponTable[15].magazineSize);
    EXPECT_EQ(worms[0].loaded[2], 1);
    EXPECT_EQ(worms[0].loadCounter[2], 0);
    EXPECT_EQ(worms[0].firing, 0);
    EXPECT_EQ(worms[0].muzzleTimer, -1);
    EXPECT_EQ(bonuses[1].kind, 0);
}

TEST_F(Rules, HealthBarsHaveTheirLengthAndColour) {
    const struct {
        int16_t health;
        uint16_t maxHealth;
        int length;
        uint8_t colour;
    } cases[] = {{50, 100, 50, 239}, {100, 100, 100, 244}, {5, 200, 2, 234}};
    for (const auto& c : cases) {
        // Without clearing, the 100-pixel bar of the second case would still show behind the
        // 2-pixel one of the third.
        std::memset(frameBuffer, 0, 64000);
        worms[0].health = c.health;
        options.maxHealth[0] = c.maxHealth;
        drawStatusColumn(0);
        uint8_t colour;
        EXPECT_EQ(barLength(0, 161, colour), c.length) << c.health;
        EXPECT_EQ(colour, c.colour);
    }
    // Dead with 37 frames to wait: 100 - 37 x 25 div 37 = 75.
    std::memset(frameBuffer, 0, 64000);
    // Health is still 5 of 200 from the last case, so a length of 75 can only come from the
    // respawn timer.
    worms[0].alive = 0;
    worms[0].respawnTimer = 37;
    drawStatusColumn(0);
    uint8_t colour;
    EXPECT_EQ(barLength(0, 161, colour), 75);
}

TEST_F(Rules, WeaponBarsShowWhatIsLeftOfTheLoad) {
    const int weapon = 2;  // six shots a load
    // The 50 below is 3 shots of 6, so a different magazine size in the table must stop the test
    // here.
    ASSERT_EQ(weaponTable[weapon].magazineSize, 6);
    worms[1].slotWeapon[1] = weapon;
    worms[1].loaded[1] = 1;
    worms[1].ammo[1] = 3;
    drawStatusColumn(1);
    uint8_t colour;
    EXPECT_EQ(barLength(218, 166, colour), 50);
    EXPECT_EQ(colour, 250);
    std::memset(frameBuffer, 0, 64000);
    worms[1].ammo[1] = 0;
    drawStatusColumn(1);
    EXPECT_EQ(pixel(218, 166), 0);
}

TEST_F(Rules, TheDeathMessageSlidesInAndRestsAtRowTwo) {
    worms[0].health = 0;
    worms[0].alive = 0;
    worms[0].respawnTimer = 100;
    messageY[0] = -8;
    std::vector<int> rows;
    // drawMessages moves the row only on even values of frameCounter: frame 0 gives -7, frame 2
    // gives -6, and frame 18 reaches 2, where it stays.
    for (frameCounter = 0; frameCounter < 40; ++frameCounter) {
        drawMessages();
        rows.push_back(messageY[0]);
    }
    EXPECT_EQ(rows[0], -7);
    EXPECT_EQ(rows[18], 2);  // -8 to 2 in ten even frames
    EXPECT_EQ(rows.back(), 2);
}
