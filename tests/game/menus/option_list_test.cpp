// The game-options list: what each row shows, how Left and Right step it and where they stop.
#include "game/menus/option_list.h"

#include "tests/game/menus/menu_fixture.h"

namespace {

// Checks the list of game options through its global state: the tests set the options, call the
// step, Enter or format function, and compare the options or the formatted rows. Two helpers map a
// row to the option behind it, so that one table of cases can cover rows of different types. The
// goal row has no option of its own; the game type decides which one it stands for, and therefore
// has to be set first.
class OptionList : public MenuFixture {};

struct StepCase {
    const char* what;
    int row;
    uint8_t gameType;
    int start;
    int delta;
    uint8_t counter5;
    int expected;
};

// Reads the option behind a row as a plain int. Game types other than Deathmatch and Game of Tag
// use the flag count for the goal row. A row without a mapping gives -1, so a new step case for
// such a row needs an entry both here and in setField.
int fieldOf(int row) {
    switch (row) {
        case rowGameType: return options.gameType;
        case rowGoal:
            return options.gameType == gameDeathmatch ? options.startLives
                   : options.gameType == gameOfTag    ? options.timeToLose
                                                      : options.flagsToWin;
        case rowLoadingTimes: return options.loadingTimes;
        case rowMaxBonuses: return options.maxBonuses;
        case rowBloodAmount: return options.bloodAmount;
        case rowMap: return options.showMap;
        default: return -1;
    }
}

// Mirrors fieldOf and must choose the same option for each row. The value is narrowed to the width
// of the option, and a row without a mapping is ignored.
void setField(int row, int v) {
    switch (row) {
        case rowGameType: options.gameType = uint8_t(v); break;
        case rowGoal:
            if (options.gameType == gameDeathmatch) options.startLives = int16_t(v);
            else if (options.gameType == gameOfTag) options.timeToLose = int16_t(v);
            else options.flagsToWin = int16_t(v);
            break;
        case rowLoadingTimes: options.loadingTimes = uint16_t(v); break;
        case rowMaxBonuses: options.maxBonuses = uint8_t(v); break;
        case rowBloodAmount: options.bloodAmount = int16_t(v); break;
        case rowMap: options.showMap = uint8_t(v); break;
    }
}

// Number rows step when counter5 is 0: a tag time of 600 stays at 600 with counter5 at 1. The type
// and switch rows step with counter5 at 3 as well. Tag time moves by 10, so 3590 rises to 3600,
// while 60 stays because 50 would be below the limit.
TEST_F(OptionList, LeftAndRightStepWithinTheLimits) {
    const StepCase cases[] = {
        {"type left from Deathmatch", rowGameType, 0, 0, -1, 3, 3},
        {"type right from Simple CtF", rowGameType, 3, 3, +1, 3, 0},
        {"tag time up by ten", rowGoal, gameOfTag, 3590, +1, 0, 3600},
        {"tag time stops at 60:00", rowGoal, gameOfTag, 3600, +1, 0, 3600},
        {"tag time down to 1:00 only", rowGoal, gameOfTag, 60, -1, 0, 60},
        {"numbers wait for the fifth frame", rowGoal, gameOfTag, 600, +1, 1, 600},
        {"lives do not rise above 999", rowGoal, gameDeathmatch, 999, +1, 0, 999},
        {"lives do not fall below 1", rowGoal, gameDeathmatch, 1, -1, 0, 1},
        {"flags step by one", rowGoal, gameSimpleCtf, 20, -1, 0, 19},
        {"loading times stop at 9999", rowLoadingTimes, 0, 9999, +1, 0, 9999},
        {"bonuses stop at 99", rowMaxBonuses, 0, 99, +1, 0, 99},
        {"bonuses stop at 0", rowMaxBonuses, 0, 0, -1, 0, 0},
        {"blood steps by 25", rowBloodAmount, 0, 100, +1, 0, 125},
        {"blood stops at 1000", rowBloodAmount, 0, 1000, +1, 0, 1000},
        {"blood stops at 0", rowBloodAmount, 0, 0, -1, 0, 0},
        {"a switch toggles on any frame", rowMap, 0, 1, -1, 3, 0},
    };
    for (const StepCase& c : cases) {
        options = defaultOptions;
        options.gameType = c.gameType;
        // The game type has to be in place by now, because setField uses it to pick the option of
        // the goal row.
        setField(c.row, c.start);
        mainMenu.counter5 = c.counter5;
        // The direction comes from the delta argument. The keys are held down so that the check
        // below can tell whether the step released them.
        keyDown[keyLeft] = 1;
        keyDown[keyRight] = 1;
        optionStep(c.row, c.delta);
        EXPECT_EQ(fieldOf(c.row), c.expected) << c.what;
        const bool onePerPress = c.row == rowGameType || c.row == rowMap;
        EXPECT_EQ(keyDown[keyLeft] == 0, onePerPress) << c.what << ": a held number key repeats";
    }
}

TEST_F(OptionList, EnterCyclesTheGameTypeAndIgnoresTheTagTime) {
    options.gameType = gameSimpleCtf;
    optionEnter(rowGameType);
    EXPECT_EQ(options.gameType, gameDeathmatch);

    options.gameType = gameOfTag;
    // The text waits in the console buffer. Had Enter opened a number entry on the goal row, the
    // entry would have read these keys and the buffer would be empty afterwards.
    type("5\r");
    optionEnter(rowGoal);
    EXPECT_EQ(int16_t(options.timeToLose), int16_t(defaultOptions.timeToLose));
    EXPECT_TRUE(platform::keyPressed()) << "no entry was opened to read the keys";
}

TEST_F(OptionList, RowOneFollowsTheGameType) {
    struct Case {
        uint8_t type;
        const char* name;
        const char* label;
        const char* value;
    } cases[] = {
        {gameDeathmatch, "Deathmatch ", "Lives", "15"},
        {gameOfTag, "Game of Tag", "Time to Lose", "10:00"},
        {gameCaptureTheFlag, "Capture the Flag", "Flags to Win", "20"},
        {gameSimpleCtf, "Simple CtF", "Flags to Win", "20"},
    };
    for (const Case& c : cases) {
        options.gameType = c.type;
        // One call refreshes both the values and the label of the goal row, so it has to follow
        // each change of the game type. The tag time is kept in seconds: 600 is shown as 10:00.
        formatOptionValues();
        EXPECT_EQ(optionValues[rowGameType].str(), c.name);
        EXPECT_STREQ(optionLabels[rowGoal], c.label);
        EXPECT_EQ(optionValues[rowGoal].str(), c.value);
    }
    EXPECT_EQ(optionValues[rowLoadingTimes].str(), "100%");
    EXPECT_EQ(optionValues[rowNamesOnBonuses].str(), "Off");
    EXPECT_EQ(optionValues[rowMap].str(), "On");
    // A row that opens a player's screen has no value to show.
    EXPECT_EQ(optionValues[rowPlayer1].str(), "");
}

TEST_F(OptionList, TheArenaRowNamesAFileOnlyWhenItExists) {
    struct Case {
        uint8_t random;
        bool fileThere;
        const char* value;
        const char* label;
    } cases[] = {
        {0, true, "\"CAVE\"", "Reload Arena"},
        {0, false, "Random", "Regenerate Arena"},
        {1, true, "Random", "Regenerate Arena"},
    };
    for (const Case& c : cases) {
        // The file of an earlier case would still be there, and the second case needs it gone. The
        // relative name falls in the scratch directory that the fixture made current.
        std::filesystem::remove("CAVE.lev");
        if (c.fileThere) writeFile("CAVE.lev", "x");
        // The random flag wins over an existing file, as the third case shows. The regenerate
        // label follows what the arena row displays, so a missing file changes both.
        options.randomArena = c.random;
        options.arenaName.set("CAVE");
        formatOptionValues();
        EXPECT_EQ(optionValues[rowArena].str(), c.value);
        EXPECT_STREQ(optionLabels[rowRegenerate], c.label);
    }
}

}  // namespace
