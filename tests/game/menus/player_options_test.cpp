// The player options screen: stepping health and colours, the controller row, typed values and a
// name left empty.
#include "game/menus/player_options.h"

#include "tests/game/menus/menu_fixture.h"

namespace {

// Runs the key handler of the player screen one call at a time, on a screen state that names the
// player, the row and the frame counter. Held keys are placed directly in the key table, while
// text for the name and health entries is queued at the console before the call that opens the
// entry. Results are read from the shared options, and for names also from the flag that marks an
// empty name and from the saved file.
class PlayerOptions : public MenuFixture {};

// Stepping up stops at a ceiling, and stepping down just subtracts one. A colour of 70 therefore
// drops to 69 on Left but is pulled to 63 on Right, and a health of 20000 stays put on Right
// instead of falling to 10000.
TEST_F(PlayerOptions, HeldLeftAndRightStepWithinTheLimitsOnEveryFourthFrame) {
    struct Case {
        const char* what;
        int row;
        int start;
        KeyCode key;
        int counter4;
        int expected;
    } cases[] = {
        {"red up to 63", playerRowRed, 62, keyRight, 0, 63},
        {"red stays at 63", playerRowRed, 63, keyRight, 0, 63},
        {"blue stays at 0", playerRowBlue, 0, keyLeft, 0, 0},
        {"a component from a broken file steps down by one", playerRowBlue, 70, keyLeft, 0, 69},
        {"and up to 63", playerRowBlue, 70, keyRight, 0, 63},
        {"green waits for the fourth frame", playerRowGreen, 10, keyRight, 1, 10},
        {"health stepped up to 10000 only", playerRowHealth, 10000, keyRight, 0, 10000},
        {"typed health above 10000 is not stepped up", playerRowHealth, 20000, keyRight, 0, 20000},
        {"health stays at 1", playerRowHealth, 1, keyLeft, 0, 1},
        {"health steps down", playerRowHealth, 100, keyLeft, 0, 99},
    };
    for (const Case& c : cases) {
        options = defaultOptions;
        const int p = 1;
        // Reads the option when called, so the same lambda shows the value after the step. The
        // three colour rows must follow each other as red, green and blue, since the distance from
        // the red row is the index of the component.
        auto field = [&]() -> int {
            return c.row == playerRowHealth ? options.maxHealth[p] : options.wormColour[p][c.row - playerRowRed];
        };
        if (c.row == playerRowHealth) options.maxHealth[p] = uint16_t(c.start);
        else options.wormColour[p][c.row - playerRowRed] = uint8_t(c.start);
        PlayerScreenState s{p, c.row, c.counter4, false};
        keyDown[c.key] = 1;
        playerScreenKeys(s);
        EXPECT_EQ(field(), c.expected) << c.what;
        EXPECT_EQ(keyDown[c.key], 1) << c.what << ": a held key keeps stepping";
        // The handler leaves these keys down, so without this a key would still be held in the
        // next case.
        releaseAll();
    }
}

TEST_F(PlayerOptions, TheControllerCyclesOncePerPressAsTheGameTypesDo) {
    // Right and Enter go on to the next of "Human", "CPU", "Hard CPU", Left back, wrapping; any
    // other byte stands for the original CPU player and steps on from there.
    struct Case {
        uint8_t start;
        KeyCode key;
        uint8_t expected;
    } cases[] = {
        {0, keyRight, 1}, {1, keyRight, 2}, {2, keyRight, 0}, {0, keyLeft, 2}, {2, keyLeft, 1},
        {1, keyLeft, 0},  {2, 28, 0},       {1, 28, 2},       {7, keyRight, 2}, {7, keyLeft, 0},
    };
    for (const Case& c : cases) {
        // A start byte of 7 acts like 1: Right leads to 2 and Left to 0.
        options.cpuControlled[0] = c.start;
        PlayerScreenState s{0, playerRowController, 0, false};
        keyDown[c.key] = 1;
        playerScreenKeys(s);
        EXPECT_EQ(options.cpuControlled[0], c.expected) << int(c.start) << " key " << int(c.key);
        EXPECT_EQ(options.cpuControlled[1], 0) << "the other player's byte stays";
        if (c.key != 28) { EXPECT_EQ(keyDown[c.key], 0) << "one step per press"; }
        releaseAll();
    }
}

TEST_F(PlayerOptions, RowsWrapAroundBothEnds) {
    // The counter is 1, so this also shows that moving between rows does not wait for the fourth
    // frame as stepping a value does.
    PlayerScreenState s{0, 0, 1, false};
    keyDown[keyUp] = 1;
    playerScreenKeys(s);
    EXPECT_EQ(s.row, playerRowController);
    keyDown[keyDownArrow] = 1;
    playerScreenKeys(s);
    EXPECT_EQ(s.row, 0);
}

TEST_F(PlayerOptions, HealthCanBeTypedUpTo20000) {
    PlayerScreenState s{0, playerRowHealth, 1, false};
    // The keys must be queued first, because the entry opened by Enter reads them before the
    // handler returns. The Backspaces clear the old number, and 25000 is then cut to the limit of
    // 20000.
    type("\b\b\b25000\r");
    keyDown[28] = 1;
    playerScreenKeys(s);
    EXPECT_EQ(uint16_t(options.maxHealth[0]), 20000);
}

TEST_F(PlayerOptions, ANameLeftEmptyDrawsARandomNameThatIsNotSaved) {
    writeFile("names.dat", "Ann\nBea\nCyd\n");
    options.playerName[1].set("Bob");
    PlayerScreenState s{1, playerRowName, 1, false};
    // Three Backspaces erase Bob, and Enter accepts the empty field.
    type("\b\b\b\r");
    keyDown[28] = 1;
    playerScreenKeys(s);
    const std::string drawn = options.playerName[1].str();
    // The draw is random, so any of the three names in the file will do.
    EXPECT_TRUE(drawn == "Ann" || drawn == "Bea" || drawn == "Cyd") << drawn;
    EXPECT_TRUE(nameWasEmpty[1]);

    saveOptionSet("SET2");
    const std::string saved = readFile("SET2.dat");
    ASSERT_EQ(saved.size(), sizeof(OptionSet));
    // The file is the raw option set. Skipping one name of 20 characters from the start of the
    // names leads to the length byte of the second one, and a length of 0 is an empty name.
    EXPECT_EQ(saved[offsetof(OptionSet, playerName) + sizeof(PString<20>)], 0) << "player 2's name is saved empty";

    // A name typed again is kept and saved.
    options.playerName[1].set("");
    // Puts the flag back by hand, so that the check at the end proves that typing a name clears
    // it.
    nameWasEmpty[1] = true;
    // The entry above put our keyboard handler back when it ended. With it in place, typed keys
    // would not reach the console, so it has to go before more text is queued.
    removeKeyboard();
    type("zed\r");
    keyDown[28] = 1;
    playerScreenKeys(s);
    EXPECT_EQ(options.playerName[1].str(), "zed");
    EXPECT_FALSE(nameWasEmpty[1]);
}

}  // namespace
