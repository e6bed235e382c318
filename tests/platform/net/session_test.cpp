// Online sessions end to end: a host and a guest, each a real grubo with its own script, on the
// loopback address. The pictures both sides shoot at the same ticks must be the same bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <regex>

#include "tests/e2e/xvfb.h"
#include "tests/platform/net/net_session.h"

using namespace net_test;

namespace {

constexpr int keySpace = 57, keyEnter = 28, keyEsc = 1;
constexpr int p1Up = 19, p1Left = 32, p1Right = 34, p1Fire = 29;
constexpr int p2Up = 160, p2Left = 163, p2Fire = 117;

struct Script {
    std::string text;
    Script& at(int tick, const std::string& what) {
        text += std::to_string(tick) + " " + what + "\n";
        return *this;
    }
};

// The host: past "Press any key", a new game, Ready in the weapon selection, a walk to the right
// and a shot, Esc, Quit.
std::string hostScript() {
    Script s;
    s.at(10, "tap " + std::to_string(keySpace)).at(100, "tap " + std::to_string(keyEnter));
    s.at(250, "shot select.png").at(300, "tap " + std::to_string(p1Up)).at(310, "tap " + std::to_string(p1Fire));
    s.at(450, "shot before.png").at(460, "press " + std::to_string(p1Right)).at(520, "release " + std::to_string(p1Right));
    s.at(540, "tap " + std::to_string(p1Fire)).at(600, "shot after.png");
    s.at(700, "tap " + std::to_string(keyEsc)).at(780, "shot menu.png");
    s.at(780, "tap " + std::to_string(keyEsc)).at(790, "tap " + std::to_string(keyEnter));
    return s.text;
}

// The guest: Ready with player 2's keys, then in the round its worm walks left and fires with
// player 1's keys, which go out as player 2's. Without moving, only Ready.
std::string guestScript(bool moves) {
    Script s;
    s.at(250, "shot select.png").at(300, "tap " + std::to_string(p2Up)).at(310, "tap " + std::to_string(p2Fire));
    s.at(450, "shot before.png");
    if (moves)
        s.at(460, "press " + std::to_string(p1Left)).at(520, "release " + std::to_string(p1Left))
            .at(540, "tap " + std::to_string(p1Fire));
    s.at(600, "shot after.png").at(780, "shot menu.png");
    return s.text;
}


// An arena of the host's (it travels to the guest) and files of the guest's own (they must stay
// as they are).
std::string arena(char colour) { return std::string(504 * 350, colour); }

// The key events of a recording, without its header.
std::string events(const std::string& recording) {
    std::string out;
    std::istringstream in(recording);
    for (std::string line; std::getline(in, line);)
        if (line.find(" press ") != std::string::npos || line.find(" release ") != std::string::npos) out += line + "\n";
    return out;
}


TEST(OnlineSession, AWholeSessionFromBothSides) {
    Scratch host("net-host"), guest("net-guest"), quietGuestHost("net-host2"), quietGuest("net-guest2");
    writeFile(host / "CAVE.lev", arena(char(160)));
    writeFile(quietGuestHost / "CAVE.lev", arena(char(160)));
    const std::string ownSet(155, '\x05'), ownOpt = "MINE\r\n", ownArena = arena(char(12));
    writeFile(guest / "GRUBO.dat", ownSet);
    writeFile(guest / "grubo.opt", ownOpt);
    writeFile(guest / "MINE.lev", ownArena);

    Side h(host, hostScript(), {"--host", "0"}, {"GRUBO_RECORD=stream.txt"});
    Side g(guest, guestScript(true), {"--join", joinArgument(h)}, {"GRUBO_RECORD=stream.txt"});
    // The same session with a guest that does not move, to see what the guest's keys did.
    Side h2(quietGuestHost, hostScript(), {"--host", "0"});
    Side g2(quietGuest, guestScript(false), {"--join", joinArgument(h2)});
    EXPECT_EQ(h.wait(), 0) << h.err();
    EXPECT_EQ(g.wait(), 0) << g.err();
    EXPECT_EQ(h2.wait(), 0) << h2.err();
    EXPECT_EQ(g2.wait(), 0) << g2.err();

    expectSameShots(host, guest);
    expectSameShots(quietGuestHost, quietGuest);
    // Both consumed one stream; the guest's player 1 keys arrived as player 2's.
    const std::string stream = events(readFile(host / "stream.txt"));
    EXPECT_EQ(stream, events(readFile(guest / "stream.txt")));
    EXPECT_NE(stream.find("460 press 163\n"), std::string::npos) << stream;
    EXPECT_NE(stream.find("540 press 117\n"), std::string::npos) << stream;
    EXPECT_EQ(stream.find("press 32\n"), std::string::npos) << stream;
    // The guest's keys moved the guest's worm: up to the round both sessions are the same picture.
    EXPECT_TRUE(readFile(host / "before.png") == readFile(quietGuestHost / "before.png"));
    EXPECT_FALSE(readFile(host / "after.png") == readFile(quietGuestHost / "after.png"));

    // The host's files travelled; the guest's own are untouched; Quit saved the host's set.
    // (the guest's session folder, online/PID, went with the session)
    EXPECT_NE(readFile(guest / "stream.txt").find("\nfile CAVE.lev 176400\n"), std::string::npos);
    EXPECT_TRUE(fs::is_empty(guest.dir() / "online"));
    EXPECT_EQ(readFile(guest / "GRUBO.dat"), ownSet);
    EXPECT_EQ(readFile(guest / "grubo.opt"), ownOpt);
    EXPECT_TRUE(readFile(guest / "MINE.lev") == ownArena);
    EXPECT_EQ(fs::file_size(host / "GRUBO.dat"), 155u);
    EXPECT_NE(h.err().find("Online session: "), std::string::npos) << h.err();

    // The guest's recording holds the merged stream and the host's files: it plays the session
    // again offline, to the same pictures.
    expectTheRecordingReplaysTo(guest / "stream.txt", host / "after.png", "net-replay");
}

TEST(OnlineSession, ASlowLossyLineGivesTheSamePictures) {
    Scratch host("net-slow-host"), guest("net-slow-guest");
    const std::vector<std::string> line = {"GRUBO_NET_DELAY_MS=50", "GRUBO_NET_LOSS=5"};
    Side h(host, hostScript(), {"--host", "0"}, line);
    Side g(guest, guestScript(true), {"--join", joinArgument(h)}, line);
    EXPECT_EQ(h.wait(), 0) << h.err();
    EXPECT_EQ(g.wait(), 0) << g.err();
    expectSameShots(host, guest);
    EXPECT_EQ(h.err().find("Out of sync"), std::string::npos);
    // The menus' delay was chosen from the round trip of about 100 ms: half of it is 4 ticks, and
    // the margin for the jitter a busy machine adds may make it 5 (the same on both sides: the
    // host's choice holds); a round's play takes 0 whatever the round trip (own keys act on the
    // tick they are read at, as offline), and the keys of the other side, 50 ms on their way, were
    // guessed and put right by rollbacks on one side at least.
    const std::regex delays("input delay 0 in rounds \\(([45]) in menus\\)");
    std::smatch hostDelay, guestDelay;
    const std::string hostErr = h.err(), guestErr = g.err();
    ASSERT_TRUE(std::regex_search(hostErr, hostDelay, delays)) << hostErr;
    ASSERT_TRUE(std::regex_search(guestErr, guestDelay, delays)) << guestErr;
    EXPECT_EQ(hostDelay[1], guestDelay[1]) << hostErr << guestErr;
    EXPECT_TRUE(h.err().find("rollbacks 0,") == std::string::npos || g.err().find("rollbacks 0,") == std::string::npos)
        << h.err() << g.err();
}

// Both players press and release their keys every few ticks through a round over a line of
// 200 ms round trip: the other side's keys come some 5 ticks late and are put right by hundreds of
// rollbacks, and both sides still show the same pictures at the same ticks and never part.
std::string busyRoundScript(bool host, uint32_t seed) {
    Script s;
    if (host) s.at(10, "tap " + std::to_string(keySpace)).at(100, "tap " + std::to_string(keyEnter));
    s.at(300, "tap " + std::to_string(host ? p1Up : p2Up)).at(310, "tap " + std::to_string(host ? p1Fire : p2Fire));
    const int keys[] = {p1Up, p1Left, p1Right, p1Fire};
    bool down[4] = {};
    for (int tick = 340; tick < 1500;) {
        seed = seed * 1103515245 + 12345;
        tick += 2 + int(seed >> 16) % 20;
        const int k = int(seed >> 8) % 4;
        s.at(tick, std::string(down[k] ? "release " : "press ") + std::to_string(keys[k]));
        down[k] = !down[k];
    }
    for (int k = 0; k < 4; ++k)
        if (down[k]) s.at(1510, "release " + std::to_string(keys[k]));
    for (int tick = 600; tick <= 1500; tick += 300) s.at(tick, "shot busy" + std::to_string(tick) + ".png");
    if (host) s.at(1520, "tap " + std::to_string(keyEsc)).at(1600, "tap " + std::to_string(keyEsc)).at(1610, "tap " + std::to_string(keyEnter));
    return s.text;
}

TEST(OnlineSession, ABusyRoundOverALongLineStaysTheSameOnBothSides) {
    Scratch host("net-busy-host"), guest("net-busy-guest");
    const std::vector<std::string> line = {"GRUBO_NET_DELAY_MS=100", "GRUBO_NET_LOSS=2"};
    Side h(host, busyRoundScript(true, 7), {"--host", "0"}, line);
    Side g(guest, busyRoundScript(false, 11), {"--join", joinArgument(h)}, line);
    EXPECT_EQ(h.wait(), 0) << h.err();
    EXPECT_EQ(g.wait(), 0) << g.err();
    for (int tick = 600; tick <= 1500; tick += 300) {
        const std::string name = "busy" + std::to_string(tick) + ".png";
        EXPECT_FALSE(readFile(host / name).empty()) << name;
        EXPECT_TRUE(readFile(host / name) == readFile(guest / name)) << name << " differs between the two sides";
    }
    EXPECT_EQ(h.err().find("rollbacks 0,"), std::string::npos) << h.err();
    EXPECT_EQ(g.err().find("rollbacks 0,"), std::string::npos) << g.err();
}

// A player's own keys in a round act on the tick that takes them, as offline, whatever the round
// trip: the host plays in a window, where its script is read tick by tick as a person's keys are
// (headless, a script is read the delay early), over a line of 200 ms round trip (the menus'
// lockstep takes 8 ticks). Its worm walks and fires; every picture of both sides is that of an
// offline game with the same keys at the same ticks, and the keys show on the screen two ticks
// later, not before.
TEST(OnlineSession, OwnKeysInAWindowActOnTheTickThatTakesThemOverALongLine) {
    e2e::Xvfb x;
    ASSERT_FALSE(x.display().empty()) << "no virtual display (Xvfb from the xvfb package)";
    constexpr int walk = 800, fire = 860;
    // The menus' keys are the guest's: they take effect at their own tick whatever the menus' delay.
    Script menus;
    menus.at(30, "tap " + std::to_string(keySpace)).at(100, "tap " + std::to_string(keyEnter));
    menus.at(300, "tap " + std::to_string(p1Up)).at(300, "tap " + std::to_string(p2Up));
    menus.at(310, "tap " + std::to_string(p1Fire)).at(310, "tap " + std::to_string(p2Fire));
    const std::vector<int> shotTicks = {walk + 1, walk + 2, walk + 3, fire + 1, fire + 2, fire + 3};
    auto shots = [&](Script s) {
        for (int t : shotTicks) s.at(t, "shot t" + std::to_string(t) + ".png");
        return s;
    };
    auto keys = [&](Script s, int late, bool fires = true) {
        s.at(walk + late, "press " + std::to_string(p1Right)).at(walk + late + 20, "release " + std::to_string(p1Right));
        if (fires) s.at(fire + late, "tap " + std::to_string(p1Fire));
        return s;
    };
    auto quit = [](Script s) {
        s.at(950, "tap " + std::to_string(keyEsc)).at(1030, "tap " + std::to_string(keyEsc));
        s.at(1040, "tap " + std::to_string(keyEnter));
        return s;
    };
    auto sorted = [](const Script& s) {
        std::vector<std::pair<int, std::string>> lines;
        std::istringstream in(s.text);
        for (std::string line; std::getline(in, line);) lines.push_back({std::stoi(line), line});
        std::stable_sort(lines.begin(), lines.end(), [](auto& a, auto& b) { return a.first < b.first; });
        std::string out;
        for (auto& [tick, line] : lines) out += line + "\n";
        return out;
    };

    Scratch host("net-own-host"), guest("net-own-guest"), offline("net-own-offline"), walksOnly("net-own-walks"),
        quiet("net-own-quiet");
    const std::vector<std::string> line = {"GRUBO_NET_DELAY_MS=100"};
    std::vector<std::string> window = line;
    for (const char* e : {"GRUBO_HEADLESS=0", "SDL_AUDIODRIVER=dummy"}) window.push_back(e);
    window.push_back("DISPLAY=" + x.display());
    Side h(host, sorted(shots(keys(Script(), 0))), {"--host", "0", "--no-map"}, window);
    Side g(guest, sorted(quit(shots(menus))), {"--join", joinArgument(h)}, line);
    // Offline, one keyboard: the same keys at the same ticks, the walk alone, and none.
    const std::map<std::string, std::string> people = {{"GRUBO_PLAYERS", "people"}};
    EXPECT_EQ(offline.run("grubo", sorted(quit(shots(keys(menus, 0)))), {}, people).exitCode, 0);
    EXPECT_EQ(walksOnly.run("grubo", sorted(quit(shots(keys(menus, 0, false)))), {}, people).exitCode, 0);
    EXPECT_EQ(quiet.run("grubo", sorted(quit(shots(menus))), {}, people).exitCode, 0);
    EXPECT_EQ(h.wait(), 0) << h.err();
    EXPECT_EQ(g.wait(), 0) << g.err();
    const std::regex delays("input delay 0 in rounds \\(([0-9]+) in menus\\)");
    std::smatch m;
    const std::string hostErr = h.err();
    ASSERT_TRUE(std::regex_search(hostErr, m, delays)) << hostErr;
    EXPECT_GE(std::stoi(m[1]), 7) << hostErr;
    // The window kept the pace with the other side: it started its count afresh after each wait
    // of the menus' lockstep, instead of hurrying on to the next wait at every tick (which counted
    // seconds of waiting in a session that ran on time).
    const std::regex waited("waited [0-9]+ ms \\(([0-9]+) after the first second\\)");
    ASSERT_TRUE(std::regex_search(hostErr, m, waited)) << hostErr;
    EXPECT_LT(std::stoi(m[1]), 2000) << hostErr;
    for (int t : shotTicks) {
        const std::string name = "t" + std::to_string(t) + ".png";
        const std::string ours = readFile(host / name);
        EXPECT_FALSE(ours.empty()) << name;
        EXPECT_TRUE(ours == readFile(guest / name)) << name << " differs between the two sides";
        EXPECT_TRUE(ours == readFile(offline / name)) << name << " is not that of the same keys offline";
    }
    // Offline a key read at a tick shows two ticks later: the keys of walk and fire show at walk + 2
    // and fire + 2, not before.
    for (auto [at, without] : {std::pair{walk, &quiet}, std::pair{fire, &walksOnly}}) {
        const std::string before = "t" + std::to_string(at + 1) + ".png", after = "t" + std::to_string(at + 2) + ".png";
        EXPECT_TRUE(readFile(offline / before) == readFile(*without / before)) << before;
        EXPECT_FALSE(readFile(offline / after) == readFile(*without / after)) << after << ": the key did not show";
    }
}

TEST(OnlineSession, PicturesThatDifferEndBothSides) {
    Scratch host("net-desync-host"), guest("net-desync-guest");
    Side h(host, hostScript(), {"--host", "0"});
    Side g(guest, guestScript(true), {"--join", joinArgument(h)}, {"GRUBO_NET_DESYNC_AT=200"});
    EXPECT_EQ(h.wait(), 1);
    EXPECT_EQ(g.wait(), 1);
    // The first picture compared after tick 200 is that of tick 210, a sixth of a second later.
    for (const Side* side : {&h, &g})
        EXPECT_NE(side->err().find("Out of sync with the other player at tick 210\n"), std::string::npos) << side->err();
    EXPECT_FALSE(fs::exists(host / "GRUBO.dat"));
}

TEST(OnlineSession, ASideKilledEndsTheOtherWithinTenSeconds) {
    Scratch host("net-kill-host"), guest("net-kill-guest");
    Side h(host, hostScript(), {"--host", "0"});
    Side g(guest, guestScript(true), {"--join", joinArgument(h)});
    std::this_thread::sleep_for(std::chrono::seconds(3));
    g.killNow();
    const auto killed = std::chrono::steady_clock::now();
    EXPECT_EQ(h.wait(15), 1);
    EXPECT_LT(std::chrono::steady_clock::now() - killed, std::chrono::seconds(10));
    EXPECT_NE(h.err().find("Connection to the other player lost\n"), std::string::npos) << h.err();
    EXPECT_FALSE(fs::exists(host / "GRUBO.dat"));  // only Quit saves
}

TEST(OnlineSession, AHostNobodyJoinsWaitsAndEndsCleanlyWhenStopped) {
    Scratch host("net-alone-host");
    Side h(host, hostScript(), {"--host", "0"});
    ASSERT_NE(h.port(), 0);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    EXPECT_TRUE(h.running()) << "the host stopped waiting by itself: " << h.err();
    h.signal(SIGTERM);
    EXPECT_EQ(h.wait(5), 0) << h.err();
    EXPECT_FALSE(fs::exists(host / "GRUBO.dat"));
}

TEST(OnlineSession, DifferentBanksAreRefusedOnBothSides) {
    Scratch host("net-banks-host"), guest("net-banks-guest");
    std::string bank = readFile(guest / "grubo.chr");
    bank[bank.size() / 2] ^= 1;
    writeFile(guest / "grubo.chr", bank);
    Side h(host, hostScript(), {"--host", "0"});
    Side g(guest, guestScript(true), {"--join", joinArgument(h)});
    EXPECT_EQ(h.wait(10), 1);
    EXPECT_EQ(g.wait(10), 1);
    EXPECT_NE(h.err().find("Refused the other player: the other player's graphics bank grubo.chr differs"),
              std::string::npos) << h.err();
    EXPECT_NE(g.err().find("The host refused to play: the other player's graphics bank grubo.chr differs"),
              std::string::npos) << g.err();
    EXPECT_FALSE(fs::exists(guest.dir() / "online"));
}

TEST(OnlineSession, AWrongCodeIsTurnedAwayAndTheHostWaitsOn) {
    Scratch host("net-code-host"), stranger("net-code-stranger"), guest("net-code-guest");
    Side h(host, hostScript(), {"--host", "0", "--code", "otter"});
    Side s(stranger, guestScript(true), {"--join", joinArgument(h), "--code", "beaver"});
    EXPECT_EQ(s.wait(10), 1);
    EXPECT_NE(s.err().find("The host refused to play: wrong code\n"), std::string::npos) << s.err();
    Side g(guest, guestScript(true), {"--join", joinArgument(h), "--code", "otter"});
    EXPECT_EQ(h.wait(), 0) << h.err();
    EXPECT_EQ(g.wait(), 0) << g.err();
    EXPECT_NE(h.err().find("Turned away a player with the wrong code\n"), std::string::npos) << h.err();
    expectSameShots(host, guest);
}

}  // namespace

// A key a person presses in a round acts on the tick of the tick point that took it from the
// window, online as offline: the window's frame log says which tick point took it (the "tick N"
// line before its "press" line), the recording on which tick it acted. Online (100 ms round trip)
// the guest presses, and the recording is the confirmed stream of both sides. Nothing here is a
// time: xdotool's keys may come ticks late, and each tick point that takes one names its tick.
namespace {

// The tick of the last "tick N" line of a frame log, 0 before the first.
uint64_t lastTick(const std::string& log) {
    const size_t at = log.rfind(" tick ");
    return at == std::string::npos ? 0 : std::strtoull(log.c_str() + at + 6, nullptr, 10);
}

// The tick points that took a press of the key: the tick of the "tick" line before each.
std::vector<uint64_t> ticksThatTook(const std::string& log, int keyCode) {
    std::vector<uint64_t> ticks;
    std::istringstream in(log);
    uint64_t tick = 0;
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string us, what, value;
        words >> us >> what >> value;
        if (what == "tick") tick = std::stoull(value);
        if (what == "press" && value == std::to_string(keyCode)) ticks.push_back(tick);
    }
    return ticks;
}

// The ticks a recording has the key pressed on.
std::vector<uint64_t> ticksPressed(const std::string& recording, int keyCode) {
    std::vector<uint64_t> ticks;
    const std::regex press("(^|\n)([0-9]+) press " + std::to_string(keyCode) + "\n");
    for (std::sregex_iterator i(recording.begin(), recording.end(), press), end; i != end; ++i)
        ticks.push_back(std::stoull((*i)[2]));
    return ticks;
}

class WindowKeys {
public:
    WindowKeys(const Scratch& dir, const std::string& display) : dir_(dir), display_(display) {}
    // Waits until the window's tick point is at tick (false after a minute).
    bool reach(uint64_t tick) const {
        for (int i = 0; i < 6000; ++i) {
            if (lastTick(readFile(dir_ / "frames.log")) >= tick) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    // At tick, xdotool's command (key, keydown, keyup) with the key for the window.
    void at(uint64_t tick, const std::string& command, const std::string& key) const {
        ASSERT_TRUE(reach(tick)) << "the window never came to tick " << tick;
        const std::string xdotool = "DISPLAY=" + display_ + " xdotool search --sync --name '^grubo$' " + command +
                                    " --window %1 " + key + " > /dev/null 2>&1";
        ASSERT_EQ(std::system(xdotool.c_str()), 0) << xdotool;
    }

private:
    const Scratch& dir_;
    std::string display_;
};

std::vector<std::string> inWindow(const e2e::Xvfb& x) {
    return {"GRUBO_HEADLESS=0", "GRUBO_SCRIPT=", "DISPLAY=" + x.display(), "SDL_AUDIODRIVER=dummy",
            "GRUBO_FRAME_LOG=frames.log", "GRUBO_RECORD=recording.txt"};
}

}  // namespace

TEST(OnlineWindow, AKeyPressedInARoundActsOnTheTickThatTookItAsOffline) {
    ASSERT_EQ(std::system("command -v xdotool > /dev/null"), 0) << "no xdotool (from the xdotool package)";
    e2e::Xvfb offlineDisplay, guestDisplay;
    ASSERT_FALSE(offlineDisplay.display().empty() || guestDisplay.display().empty())
        << "no virtual display (Xvfb from the xvfb package)";
    // The guest's player 1 "right" (G) goes out as player 2's.
    constexpr int keyG = p1Right, p2Right = 165;

    // Offline: the person at the window plays both worms' way into a round and walks right.
    Scratch offline("key-tick-offline");
    std::vector<std::string> offlineEnv = inWindow(offlineDisplay);
    offlineEnv.push_back("GRUBO_PLAYERS=people");
    Side o(offline, "", {}, offlineEnv);
    const WindowKeys atWindow(offline, offlineDisplay.display());
    atWindow.at(30, "key", "space");
    atWindow.at(100, "key", "Return");
    atWindow.at(300, "key", "r");
    atWindow.at(310, "key", "Control_L");
    atWindow.at(320, "key", "Up");
    atWindow.at(330, "key", "Control_R");
    atWindow.at(450, "keydown", "g");
    atWindow.at(460, "keyup", "g");
    atWindow.at(500, "key", "Escape");
    atWindow.at(580, "key", "Escape");
    atWindow.at(590, "key", "Return");
    EXPECT_EQ(o.wait(), 0) << o.err();

    // Online: the host's script takes both into a round (in menus either side's keys count) and
    // quits after it; the guest in its window walks right.
    Scratch host("key-tick-host"), guest("key-tick-guest");
    Script hostKeys;
    hostKeys.at(10, "tap " + std::to_string(keySpace)).at(100, "tap " + std::to_string(keyEnter));
    hostKeys.at(300, "tap " + std::to_string(p1Up)).at(310, "tap " + std::to_string(p1Fire));
    hostKeys.at(320, "tap " + std::to_string(p2Up)).at(330, "tap " + std::to_string(p2Fire));
    hostKeys.at(700, "tap " + std::to_string(keyEsc)).at(780, "tap " + std::to_string(keyEsc));
    hostKeys.at(790, "tap " + std::to_string(keyEnter));
    const std::vector<std::string> line = {"GRUBO_NET_DELAY_MS=50", "GRUBO_RECORD=recording.txt"};
    Side h(host, hostKeys.text, {"--host", "0"}, line);
    std::vector<std::string> guestEnv = inWindow(guestDisplay);
    guestEnv.push_back("GRUBO_NET_DELAY_MS=50");
    Side g(guest, "", {"--join", joinArgument(h)}, guestEnv);
    const WindowKeys atGuest(guest, guestDisplay.display());
    atGuest.at(450, "keydown", "g");
    atGuest.at(460, "keyup", "g");
    EXPECT_EQ(h.wait(), 0) << h.err();
    EXPECT_EQ(g.wait(), 0) << g.err();

    const std::vector<uint64_t> offlineTook = ticksThatTook(readFile(offline / "frames.log"), keyG);
    ASSERT_EQ(offlineTook.size(), 1u) << readFile(offline / "frames.log");
    EXPECT_GE(offlineTook[0], 450u);
    EXPECT_EQ(ticksPressed(readFile(offline / "recording.txt"), keyG), offlineTook);
    const std::vector<uint64_t> guestTook = ticksThatTook(readFile(guest / "frames.log"), keyG);
    ASSERT_EQ(guestTook.size(), 1u) << readFile(guest / "frames.log");
    EXPECT_GE(guestTook[0], 450u);
    EXPECT_EQ(ticksPressed(readFile(guest / "recording.txt"), p2Right), guestTook) << readFile(guest / "recording.txt");
    EXPECT_EQ(ticksPressed(readFile(host / "recording.txt"), p2Right), guestTook);
    // The other side's keys, 50 ms on their way, were put right on the host by a rollback.
    EXPECT_EQ(h.err().find("rollbacks 0,"), std::string::npos) << h.err();
}
