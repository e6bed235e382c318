// Two guests started from one files directory at the same time: each session plays in a folder of
// its own (online/PID), so neither changes the other's files, and each folder goes with its
// session; a folder whose process has gone goes at the next start.
#include <gtest/gtest.h>

#include "tests/e2e/safety_helpers.h"
#include "tests/platform/net/net_session.h"

using namespace net_test;

namespace {

std::string line(int tick, const std::string& what) { return std::to_string(tick) + " " + what + "\n"; }

// The host: a new game on its arena, Ready, a while in the round, Esc, Quit.
std::string hostScript() {
    return line(10, "tap 57") + line(100, "tap 28") + line(300, "tap 19") + line(310, "tap 29") +
           line(600, "shot round.png") + line(700, "tap 1") + line(780, "tap 1") + line(790, "tap 28");
}
// The guest: Ready with player 2's keys; its picture is named after its session.
std::string guestScript(const std::string& shot) {
    return line(300, "tap 160") + line(310, "tap 117") + line(600, "shot " + shot);
}

std::vector<std::string> folders(const fs::path& dir) {
    std::vector<std::string> names;
    if (fs::is_directory(dir))
        for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

TEST(SharedFilesDirectory, TwoGuestsOfOneDirectoryEachPlayInAFolderOfTheirOwn) {
    Scratch host1("shared-host1"), host2("shared-host2"), guests("shared-guests");
    const std::string arena(504 * 350, char(160));
    writeFile(host1 / "CAVE.lev", arena);
    writeFile(host2 / "CAVE.lev", std::string(504 * 350, char(12)));
    // The guests share the directory, so each reads a script of its own.
    writeFile(guests / "guest1.txt", guestScript("round1.png"));
    writeFile(guests / "guest2.txt", guestScript("round2.png"));
    // What a guest killed outright left, and the folder of a process that runs.
    const fs::path online = guests / "online";
    const std::string dead = std::to_string(e2e::endedProcess()), alive = std::to_string(getpid());
    fs::create_directories(online / dead);
    writeFile(online / dead / "CAVE.lev", arena);
    fs::create_directories(online / alive);

    Side h1(host1, hostScript(), {"--host", "0"});
    Side g1(guests, "", {"--join", joinArgument(h1)}, {"GRUBO_SCRIPT=guest1.txt"});
    // The second session starts while the first plays.
    bool bothPlaying = false;
    for (int i = 0; i < 500; ++i) {
        if (folders(online).size() == 2) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    Side h2(host2, hostScript(), {"--host", "0"});
    Side g2(guests, "", {"--join", joinArgument(h2)}, {"GRUBO_SCRIPT=guest2.txt"});
    for (int i = 0; i < 500 && !bothPlaying; ++i) {
        bothPlaying = folders(online).size() == 3;  // both sessions' and the running process's
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(bothPlaying);
    EXPECT_FALSE(fs::exists(online / dead));

    EXPECT_EQ(h1.wait(), 0) << h1.err();
    EXPECT_EQ(g1.wait(), 0) << g1.err();
    EXPECT_EQ(h2.wait(), 0) << h2.err();
    EXPECT_EQ(g2.wait(), 0) << g2.err();
    EXPECT_EQ(folders(online), std::vector<std::string>{alive});
    // Each pair played one game: the guest saw what its host saw.
    EXPECT_GT(readFile(host1 / "round.png").size(), 1000u);
    EXPECT_TRUE(readFile(host1 / "round.png") == readFile(guests / "round1.png"));
    EXPECT_TRUE(readFile(host2 / "round.png") == readFile(guests / "round2.png"));
}
