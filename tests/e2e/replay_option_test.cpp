// `grubo --replay FILE`: a recording made in one directory plays again the same in another whose
// files differ, headless and in the window, and leaves that directory as it was.
#include <gtest/gtest.h>

#include <set>

#include "game/startup/options.h"
#include "tests/e2e/run_program.h"
#include "tests/e2e/xvfb.h"

using e2e::readFile;
using e2e::Scratch;
using e2e::writeFile;
namespace fs = std::filesystem;

namespace {

const char* shots[] = {"a.png", "b.png", "menu.png"};
const std::string shotLines = "300 shot a.png\n600 shot b.png\n680 shot menu.png\n";
// A new game of two CPU players from the menu, Esc after 600 ticks, back in the menu, left open.
const std::string session = "1 tap 57\n100 tap 28\n601 tap 1\n" + shotLines;

std::string optionSet(uint8_t maxBonuses, bool cpus) {
    OptionSet set = defaultOptions;
    set.maxBonuses = maxBonuses;
    set.cpuControlled[0] = set.cpuControlled[1] = cpus;
    return std::string(reinterpret_cast<const char*>(&set), sizeof set);
}

// Records the session in a directory of its own; returns the recording and the pictures.
std::string record(std::map<std::string, std::string>& pictures) {
    Scratch at("replay-option-record");
    writeFile(at / "GRUBO.dat", optionSet(9, true));
    writeFile(at / "names.dat", "Ann\r\nBo\r\n");
    const auto r = at.run("grubo", session, {"/1Zed"},
                          {{"GRUBO_CLOCK", "10:11:12.13"}, {"GRUBO_RECORD", "rec.txt"}, {"GRUBO_MAX_TICKS", "800"}});
    EXPECT_EQ(r.exitCode, 124) << r.err;  // left waiting in the menu: the script is used up
    for (const char* s : shots) pictures[s] = readFile(at / s);
    return readFile(at / "rec.txt");
}

std::set<std::string> listing(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string() + " " + std::to_string(fs::file_size(e.path())));
    return names;
}

class ReplayOption : public ::testing::TestWithParam<bool> {};

}  // namespace

TEST_P(ReplayOption, PlaysTheRecordingAgainElsewhereAndTouchesNothingThere) {
    const bool window = GetParam();
    std::map<std::string, std::string> recorded;
    const std::string recording = record(recorded);
    ASSERT_NE(recording.find("\nfile GRUBO.dat 155\n"), std::string::npos);
    ASSERT_NE(recording.find("\narg /1Zed\n"), std::string::npos);

    // Another directory: other options, no banks, its own player directory; a clock of its own.
    Scratch elsewhere("replay-option-play", false), home("replay-option-home", false);
    writeFile(elsewhere / "GRUBO.dat", optionSet(3, false));
    writeFile(elsewhere / "rec.txt", recording + shotLines);
    std::map<std::string, std::string> env = {{"GRUBO_CLOCK", "23:00:00.00"}, {"XDG_DATA_HOME", home.dir().string()}};
    e2e::Xvfb x;
    if (window) {
        ASSERT_FALSE(x.display().empty()) << "no virtual display (Xvfb from the xvfb package)";
        env.insert({{"GRUBO_HEADLESS", "0"}, {"DISPLAY", x.display()}, {"SDL_AUDIODRIVER", "dummy"}});
    }
    writeFile(elsewhere / "input.txt", "");  // the run's own harness file, there before and after
    const auto before = listing(elsewhere.dir());
    const auto r = elsewhere.run("grubo", "", {"--replay", "rec.txt"}, env);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    for (const char* s : shots) {
        EXPECT_GT(recorded[s].size(), 1000u) << s;
        EXPECT_TRUE(readFile(elsewhere / s) == recorded[s]) << s << " differs from the recorded run";
        fs::remove(elsewhere / s);
    }
    EXPECT_EQ(listing(elsewhere.dir()), before);
    EXPECT_EQ(readFile(elsewhere / "GRUBO.dat"), optionSet(3, false));
}

INSTANTIATE_TEST_SUITE_P(HeadlessAndWindow, ReplayOption, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Window" : "Headless"; });

TEST(ReplayOption, ARecordingOfOtherBanksOrADamagedOneIsRefused) {
    std::map<std::string, std::string> recorded;
    const std::string recording = record(recorded);
    const size_t bank = recording.find("bank GRUBO.SND ");
    ASSERT_NE(bank, std::string::npos);
    std::string otherBank = recording;
    otherBank.replace(bank + 15, 16, "0123456789abcdef");
    std::string damaged = recording;
    damaged.replace(damaged.find("\ndata ") + 6, 4, "!!!!");
    const struct {
        std::string text, says;
    } cases[] = {{otherBank, "recorded with another GRUBO.SND"}, {damaged, "GRUBO.dat are damaged"},
                 {"file ../up.dat 3\ndata AAAA\n", "names no file"}};
    for (const auto& c : cases) {
        Scratch elsewhere("replay-option-refused", false), home("replay-option-refused-home", false);
        writeFile(elsewhere / "rec.txt", c.text);
        const auto r = elsewhere.run("grubo", "", {"--replay", "rec.txt"}, {{"XDG_DATA_HOME", home.dir().string()}});
        EXPECT_EQ(r.exitCode, 1) << c.says;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "") << c.says;
        EXPECT_FALSE(fs::exists(elsewhere / "up.dat"));
    }
}
