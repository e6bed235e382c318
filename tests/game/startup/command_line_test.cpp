/*
 * Feeds switches to the command-line parser and checks the globals it writes: the option set, the
 * name of the current set, the drawing interval and the sound flag. Since these outlive a call,
 * apply() puts them back to known values before each parse, and a test can call it repeatedly
 * without one case colouring the next.
 */
#include <gtest/gtest.h>

#include "game/render/frame.h"
#include "game/sound/sound.h"
#include "game/startup/command_line.h"
#include "game/startup/options.h"

namespace {

void apply(std::vector<std::string> params) {
    options = defaultOptions;
    currentSetName.set("GRUBO");
    drawEvery = 1;
    soundEnabled = 1;
    parseCommandLine(params);
}

}  // namespace

// A remainder of 13 or more rounds up: 37 leaves 12 and drops to 25, 38 leaves 13 and rises to 50.
// For INT32_MAX the remainder is 22, so 25 is added and the sum wraps to -2147483624. Taking off
// its remainder of -24 gives -2147483600.
TEST(CommandLine, BloodIsRoundedToAMultipleOf25AndNotClamped) {
    const struct {
        const char* param;
        int16_t blood;
    } cases[] = {{"/b37", 25}, {"/b38", 50}, {"/B1000", 1000}, {"/b5000", 5000}, {"/b100", 100}, {"/b12", 0},
                 {"/b13", 25}};
    for (const auto& c : cases) {
        apply({c.param});
        EXPECT_EQ(options.bloodAmount, c.blood) << c.param;
    }
    // Rounding up past the 32-bit limit wraps to the negative side before the remainder is taken.
    EXPECT_EQ(roundBlood(INT32_MAX), -2147483600);
    // Division truncates toward zero, so -37 leaves -12 and taking that off gives -25.
    EXPECT_EQ(roundBlood(-37), -25);
    EXPECT_EQ(roundBlood(-38), -25);  // a negative remainder never rounds up
}

TEST(CommandLine, NamesAreUpperCasedAndCutToEight) {
    apply({"/Lcave"});
    EXPECT_EQ(options.arenaName.str(), "CAVE");
    EXPECT_EQ(options.randomArena, 0);
    apply({"/lverylongname"});
    EXPECT_EQ(options.arenaName.str(), "VERYLONG");
    // An empty name still counts as a choice of arena and turns the random one off.
    apply({"/L"});
    EXPECT_EQ(options.arenaName.str(), "");
    EXPECT_EQ(options.randomArena, 0);
    apply({"/ofoo"});
    EXPECT_EQ(currentSetName.str(), "FOO");
}

// Values beyond 5 wrap round by six: 8 leaves 2 and 6 leaves 0. 65539 is first cut to its low 16
// bits, which are 3; the uncut number would leave 1.
TEST(CommandLine, DrawEveryIsKeptToZeroToFive) {
    const struct {
        const char* param;
        uint16_t every;
    } cases[] = {{"/S3", 3}, {"/S8", 2}, {"/s6", 0}, {"/S-3", 3}, {"/S65539", 3}};
    for (const auto& c : cases) {
        apply({c.param});
        EXPECT_EQ(drawEvery, c.every) << c.param;
    }
}

TEST(CommandLine, WholeSwitchesMatchOnlyWhole) {
    apply({"/R1", "/r2", "/mx", "+", "/N"});
    EXPECT_EQ(options.cpuControlled[0], 1);
    EXPECT_EQ(options.cpuControlled[1], 1);
    EXPECT_EQ(options.showMap, 1);  // "/mx" is not "/m"
    EXPECT_EQ(options.screenSync, 0);
    EXPECT_EQ(soundEnabled, 0);
    apply({"/M"});
    EXPECT_EQ(options.showMap, 0);
}

TEST(CommandLine, SwitchesChooseTheHardCpuPlayerWhole) {
    apply({"/C1", "/c2"});
    EXPECT_EQ(options.cpuControlled[0], controllerHardCpu);
    EXPECT_EQ(options.cpuControlled[1], controllerHardCpu);
    apply({"/C1x", "/C", "/c3"});
    EXPECT_EQ(options.cpuControlled[0], 0);
    EXPECT_EQ(options.cpuControlled[1], 0);
    // Both switches write the same field, so their order on the command line matters.
    apply({"/C2", "/R2"});  // the last word wins
    EXPECT_EQ(options.cpuControlled[1], 1);
}

TEST(CommandLine, PlayerNamesKeepTheirCaseAndOverrideTheSet) {
    options.playerName[0].set("Old");
    apply({"/1Bob", "/2abcdefghijklmnopqrstuvwxyz"});
    EXPECT_EQ(options.playerName[0].str(), "Bob");
    EXPECT_EQ(options.playerName[1].str(), "abcdefghijklmnopqrst");
}

// 65636 - 65536 = 100. Zero is accepted as it stands and not replaced by a default.
TEST(CommandLine, LoadingTimesTakeTheLow16Bits) {
    apply({"/T65636"});
    EXPECT_EQ(uint16_t(options.loadingTimes), 100);  // a copy: the set is packed
    apply({"/t0"});
    EXPECT_EQ(uint16_t(options.loadingTimes), 0);
}
