// The command-line switches as a user sees them: through what the game saves at shutdown.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "game/startup/options.h"
#include "tests/e2e/run_program.h"

using e2e::readFile;
using e2e::Scratch;

namespace {

// Passes switches to the game, lets it quit and reads back the options it saved, since quitting
// writes the live set to GRUBO.dat. The file's bytes are copied straight over a zeroed OptionSet,
// so whatever a short or absent file does not cover reads as 0. A check such as showMap == 0 would
// then hold by accident, which is why the tests first require exit code 0.
OptionSet savedSet(const Scratch& s) {
    OptionSet o{};
    const std::string bytes = readFile(s / "GRUBO.dat");
    std::memcpy(&o, bytes.data(), bytes.size() < sizeof o ? bytes.size() : sizeof o);
    return o;
}

}  // namespace

TEST(Switches, OverrideTheSavedOptions) {
    // Each row looks only at the fields its switches touch. The blood rows show rounding to the
    // nearest 25: halfway between 25 and 50 is 37.5, so 37 goes down and 38 up.
    const struct {
        std::vector<std::string> args;
        std::function<bool(const OptionSet&)> holds;
        const char* what;
    } cases[] = {
        {{"/b37"}, [](const OptionSet& o) { return o.bloodAmount == 25; }, "blood 25"},
        {{"/b38"}, [](const OptionSet& o) { return o.bloodAmount == 50; }, "blood 50"},
        {{"/B5000"}, [](const OptionSet& o) { return o.bloodAmount == 5000; }, "blood 5000, not clamped"},
        {{"/R1", "/r2"}, [](const OptionSet& o) { return o.cpuControlled[0] == 1 && o.cpuControlled[1] == 1; }, "both CPU"},
        {{"/mx"}, [](const OptionSet& o) { return o.showMap == 1; }, "/mx matches nothing"},
        {{"/m"}, [](const OptionSet& o) { return o.showMap == 0; }, "no map"},
        {{"+"}, [](const OptionSet& o) { return o.screenSync == 0; }, "no screen sync"},
        {{"/T250"}, [](const OptionSet& o) { return o.loadingTimes == 250; }, "loading times"},
        // No VERYLONG.lev: the arena is generated and the options say "Random" again.
        {{"/Lverylongname"}, [](const OptionSet& o) { return o.randomArena == 1 && o.arenaName.empty(); },
         "missing arena back to random"},
    };
    for (const auto& c : cases) {
        // A fresh directory for each row, or the set saved by one row would be loaded by the next.
        Scratch s("switch");
        const auto r = s.run("grubo", e2e::pressAnyKeyAndQuit, c.args);
        ASSERT_EQ(r.exitCode, 0) << c.what << ": " << r.err;
        EXPECT_TRUE(c.holds(savedSet(s))) << c.what;
    }
}

TEST(Switches, APlayerNameOnTheCommandLineBeatsTheSet) {
    Scratch s("name");
    OptionSet set = defaultOptions;
    set.playerName[0].set("Alice");
    // The file says Alice and the switch Bob, so the switch has to be applied after the set is
    // loaded.
    e2e::writeFile(s / "GRUBO.dat", std::string(reinterpret_cast<const char*>(&set), sizeof set));
    ASSERT_EQ(s.run("grubo", e2e::pressAnyKeyAndQuit, {"/1Bob"}).exitCode, 0);
    EXPECT_EQ(savedSet(s).playerName[0].str(), "Bob");
}

TEST(Switches, TheArenaSwitchNamesAnArenaThatExistsOrFallsBackToRandom) {
    {
        Scratch s("cave");
        // The file is in capitals and the switch in small letters: the name must be found, and
        // saved, in capitals.
        e2e::writeFile(s / "CAVE.lev", std::string(176400, '\x0C'));
        ASSERT_EQ(s.run("grubo", e2e::pressAnyKeyAndQuit, {"/Lcave"}).exitCode, 0);
        const OptionSet o = savedSet(s);
        EXPECT_EQ(o.arenaName.str(), "CAVE");
        EXPECT_EQ(o.randomArena, 0);
    }
    {
        Scratch s("nocave");
        // The same switch without the file is no error: the run still ends with code 0.
        const auto r = s.run("grubo", e2e::pressAnyKeyAndQuit, {"/Lcave"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        // Without the file an arena is generated and the name is forgotten.
        EXPECT_EQ(savedSet(s).arenaName.str(), "");
        EXPECT_EQ(savedSet(s).randomArena, 1);
    }
}

TEST(Switches, TheSetSwitchNamesTheSetWrittenToGruboOpt) {
    Scratch s("set");
    // There is no MINE.dat here, yet the name is kept, unlike that of a missing arena.
    ASSERT_EQ(s.run("grubo", e2e::pressAnyKeyAndQuit, {"/omine"}).exitCode, 0);
    EXPECT_EQ(readFile(s / "grubo.opt"), "MINE\r\n");
}
