/*
 * Checks the frame loop and the shadow pass through the globals they share: frameCounter,
 * fadeLevel, roundEnding, viewShake and the random seed. The loop tests either run runFrameLoop to
 * its end or step runOneFrame and note the brightness before each step. A test sets options and
 * keys first, because startNewRound copies the starting lives out of options. The shadow tests
 * count pixels in the arena instead.
 */
#include "game/round/round.h"

#include <gtest/gtest.h>

#include <vector>

#include "common/random.h"
#include "game/render/frame.h"
#include "tests/game/worms/game_fixture.h"

namespace {

class RoundLoop : public GameFixture {
protected:
    // A new game as runRound leaves it just before its first frame (the weapon selection screen
    // aside).
    void startNewRound() {
        for (int i = 0; i < wormCount; ++i) {
            worms[i].lives = options.startLives;
            worms[i].respawnRequested = 1;
            worms[i].controlsFree = 1;
        }
        frameCounter = 0;
        fadeLevel = fullLevel;
        roundEnding = 0;
    }
    // The brightness each frame is drawn at: fadeLevel as the frame routine sees it.
    std::vector<int> fadeLevelsOfFrames(bool resumed, int frames) {
        // The level is noted before the frame runs, so the frame that ends the round is in the
        // list too, and the list's size is the number of frames played.
        std::vector<int> levels;
        for (int i = 0; i < frames; ++i) {
            levels.push_back(fadeLevel);
            if (!runOneFrame(resumed)) break;
        }
        return levels;
    }
};

TEST_F(RoundLoop, EscEndsANewGameThirtyFramesLaterAndResumeFadesIn) {
    keyDown[escapeKey] = 1;
    options.startLives = 3;
    startNewRound();
    runFrameLoop(false);
    EXPECT_EQ(frameCounter, 31);
    EXPECT_EQ(gameOver, 0);
    EXPECT_EQ(keyDown[escapeKey], 0);
    EXPECT_EQ(fadeLevel, 0);

    // The resumed round starts black and brightens over 33 frames, then holds.
    roundEnding = 0;
    // fadeLevel is still 0 from the loop above. Levels 0 to 32 take 33 frames, then it jumps
    // straight to 180 for the last 3 of the 36.
    std::vector<int> levels = fadeLevelsOfFrames(true, 36);
    std::vector<int> expected;
    for (int l = 0; l <= 32; ++l) expected.push_back(l);
    expected.insert(expected.end(), {180, 180, 180});
    EXPECT_EQ(levels, expected);
    EXPECT_EQ(frameCounter, 31 + 36) << "the frame count goes on across a resume";
}

TEST_F(RoundLoop, RuleEndPlaysOnThenFadesAndEscCannotUndoIt) {
    options.startLives = 0;  // Deathmatch without lives: over in the first frame
    keyDown[escapeKey] = 1;
    startNewRound();
    runFrameLoop(false);
    // One frame at full level, 147 at levels 179 down to 33, and 32 at levels 32 down to 1: 180
    // frames.
    EXPECT_EQ(frameCounter, 1 + 147 + 32);
    EXPECT_EQ(gameOver, 1);
    EXPECT_EQ(keyDown[escapeKey], 1) << "Esc is not taken once the round is closing";
}

TEST_F(RoundLoop, FadeTimelineOfARuleEnd) {
    fadeLevel = fullLevel;
    roundEnding = 0;
    worms[0].lives = worms[1].lives = 1;
    std::vector<int> levels = fadeLevelsOfFrames(false, 3);
    EXPECT_EQ(levels, (std::vector<int>{180, 180, 180}));
    worms[1].lives = 0;
    levels = fadeLevelsOfFrames(false, 400);
    // The loop stops long before 400 because runOneFrame returns false; frame k is drawn at 180 -
    // k.
    ASSERT_EQ(levels.size(), 180u);
    EXPECT_EQ(levels[0], 180);
    EXPECT_EQ(levels[1], 179);
    EXPECT_EQ(levels[147], 33);
    EXPECT_EQ(levels[148], 32);
    EXPECT_EQ(levels[179], 1);
    EXPECT_EQ(fadeLevel, 0);
}

TEST_F(RoundLoop, ShakeOfTwoDecaysBelowOneInSeventeenFramesAndStops) {
    fadeLevel = fullLevel;
    viewShake[0] = 2 << 16;
    viewShake[1] = (1 << 16) + 4000;
    // 16 steps of 4000 take 131072 down to 67072, still above 65536; the 17th gives 63072, and
    // from there the value stays.
    for (int f = 0; f < 16; ++f) runOneFrame(false);
    EXPECT_EQ(viewShake[0] >> 16, 1);
    runOneFrame(false);
    EXPECT_EQ(viewShake[0], (2 << 16) - 17 * 4000);
    // View 1 starts at 65536 + 4000. One step leaves exactly 65536, which still decays once more,
    // so it stops after two.
    EXPECT_EQ(viewShake[1], (1 << 16) - 4000);
    for (int f = 0; f < 20; ++f) runOneFrame(false);
    EXPECT_EQ(viewShake[0], (2 << 16) - 17 * 4000);
}

TEST_F(RoundLoop, NoBonusesMeansNoDrawForThem) {
    fadeLevel = fullLevel;
    for (int maxBonuses : {0, 4}) {
        options.maxBonuses = static_cast<uint8_t>(maxBonuses);
        randomSeed = 12345;
        runOneFrame(false);
        uint32_t after = randomSeed;
        // Replays the single draw from the same seed: with 4 bonuses allowed the frame must leave
        // the seed exactly there, with 0 it must not move it.
        randomSeed = 12345;
        Random(bonusChance);
        EXPECT_EQ(after == 12345u, maxBonuses == 0) << maxBonuses;
        EXPECT_EQ(after == randomSeed, maxBonuses == 4) << maxBonuses;
    }
}

class RoundShadows : public GameFixture {};

TEST_F(RoundShadows, OnCastsOffRemovesWithinTheirRange) {
    fillRect(100, 100, 120, 110, rockColour);
    setArenaPixel(502, 200, 165);  // beyond column 500: never touched
    setArenaPixel(50, 2, 166);     // above row 3: never touched
    applyRoundShadows(true);
    EXPECT_EQ(arenaPixel(97, 103), openColour + 4) << "3 left and 3 below the rock's corner";
    EXPECT_EQ(arenaPixel(117, 113), openColour + 4);
    EXPECT_EQ(arenaPixel(118, 114), openColour);
    EXPECT_EQ(arenaPixel(96, 103), openColour);
    int shadowed = countColour(openColour + 4);
    // The 21 x 11 rock casts a copy of itself moved 3 left and 3 down; 18 x 8 of that falls on the
    // rock itself, leaving 231 - 144 = 87.
    EXPECT_EQ(shadowed, 21 * 11 - 18 * 8);
    applyRoundShadows(true);
    EXPECT_EQ(countColour(openColour + 4), shadowed) << "casting twice changes nothing";
    applyRoundShadows(false);
    EXPECT_EQ(countColour(openColour + 4), 0);
    EXPECT_EQ(arenaPixel(502, 200), 165);
    EXPECT_EQ(arenaPixel(50, 2), 166);
}

}  // namespace
