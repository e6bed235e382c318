// Two players on gamepads: the input script's pad lines stand in for SDL's pads. A pad holds its
// player's keys, so a session on pads shows exactly what the same session on the keyboard shows,
// and each thing a pad does (move, aim, fire, throw the rope, for each player) changes the picture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/run_program.h"

namespace {

using e2e::readFile;
using e2e::Scratch;

struct Step {
    int at;                    // ticks after the step's start
    std::string pad, keys;     // the same input on a pad and on the keyboard (default bindings)
};

struct Action {
    const char* what;
    std::vector<Step> steps;
};

// The session's start: any key, then "New Game" by A (Enter in the menus), and on the weapon
// screen each player goes up to "Ready" and fires.
const std::vector<Step> start = {
    {1, "tap 57", "tap 57"},
    {100, "pad 0 a 1", "press 28"}, {101, "pad 0 a 0", "release 28"},
    {160, "pad 0 dpup 1", "press 19"}, {161, "pad 0 dpup 0", "release 19"},
    {162, "pad 1 lefty -32768", "press 160"}, {163, "pad 1 lefty 0", "release 160"},
    {180, "pad 0 x 1", "press 29"}, {181, "pad 0 x 0", "release 29"},
    {182, "pad 1 righttrigger 32767", "press 117"}, {183, "pad 1 righttrigger 0", "release 117"},
};

const std::vector<Action> actions = {
    {"player 1 moves", {{0, "pad 0 dpright 1", "press 34"}, {15, "pad 0 dpright 0", "release 34"}}},
    {"player 2 moves", {{0, "pad 1 leftx -30000", "press 163"}, {15, "pad 1 leftx 0", "release 163"}}},
    {"player 1 aims", {{0, "pad 0 lefty -32000", "press 19"}, {10, "pad 0 lefty 0", "release 19"}}},
    {"player 2 aims", {{0, "pad 1 dpup 1", "press 160"}, {10, "pad 1 dpup 0", "release 160"}}},
    {"player 1 fires", {{0, "pad 0 x 1", "press 29"}, {3, "pad 0 x 0", "release 29"}}},
    {"player 2 fires", {{0, "pad 1 righttrigger 30000", "press 117"}, {3, "pad 1 righttrigger 0", "release 117"}}},
    {"player 1 throws the rope", {{0, "pad 0 y 1", "press 42"}, {0, "", "press 56"},
                                  {5, "pad 0 y 0", "release 42"}, {5, "", "release 56"}}},
    {"player 2 throws the rope", {{0, "pad 1 b 1", "press 144"}, {1, "pad 1 a 1", "press 54"},
                                  {5, "pad 1 a 0", "release 54"}, {5, "pad 1 b 0", "release 144"}}},
};
constexpr int firstAction = 420, actionTicks = 25;  // the worms are in the arena by 400
int shotTick(size_t action) { return firstAction + int(action) * actionTicks + 20; }
std::string shotName(size_t action) { return "after" + std::to_string(action) + ".png"; }

// The session with the first `count` actions, on pads or on keys, and a picture after each action.
std::string script(bool onPads, size_t count) {
    std::string s;
    auto add = [&](int tick, const Step& step) {
        const std::string& line = onPads ? step.pad : step.keys;
        if (!line.empty()) s += std::to_string(tick) + " " + line + "\n";
    };
    for (const Step& step : start) add(step.at, step);
    for (size_t a = 0; a < actions.size(); ++a) {
        if (a < count)
            for (const Step& step : actions[a].steps) add(firstAction + int(a) * actionTicks + step.at, step);
        s += std::to_string(shotTick(a)) + " shot " + shotName(a) + "\n";
    }
    const int end = shotTick(actions.size());
    s += std::to_string(end) + (onPads ? " pad 0 start 1\n" : " press 1\n");
    s += std::to_string(end + 1) + (onPads ? " pad 0 start 0\n" : " release 1\n");
    s += std::to_string(end + 80) + " tap 1\n" + std::to_string(end + 90) + " tap 28\n";
    return s;
}

std::vector<std::string> picturesOf(const Scratch& s) {
    std::vector<std::string> shots;
    for (size_t a = 0; a < actions.size(); ++a) shots.push_back(readFile(s / shotName(a)));
    return shots;
}

std::vector<std::string> pictures(const std::string& name, bool onPads, size_t count) {
    Scratch s("pads-" + name);
    const auto r = s.run("grubo", script(onPads, count), {}, {{"GRUBO_CLOCK", "10:00:00.00"}});
    EXPECT_EQ(r.exitCode, 0) << name << ": " << r.err;
    return picturesOf(s);
}

}  // namespace

TEST(PadSession, PadsPlayAsTheirPlayersKeysAndEveryActionShows) {
    const auto onPads = pictures("all", true, actions.size());
    const auto onKeys = pictures("keys", false, actions.size());
    for (size_t a = 0; a < actions.size(); ++a) {
        SCOPED_TRACE(actions[a].what);
        ASSERT_GT(onPads[a].size(), 1000u);
        EXPECT_TRUE(onPads[a] == onKeys[a]) << "the pads' picture differs from the keys'";
        // Without this action (the ones before it done) the picture after it is another.
        const auto without = pictures("without" + std::to_string(a), false, a);
        EXPECT_FALSE(without[a] == onPads[a]) << "the action changed nothing";
    }
}

TEST(PadSession, TheRecordingOfAPadSessionHoldsItsKeysAndPlaysItAgain) {
    Scratch s("pads-recorded");
    const std::map<std::string, std::string> env = {{"GRUBO_CLOCK", "10:00:00.00"}, {"GRUBO_RECORD", "rec.txt"}};
    ASSERT_EQ(s.run("grubo", script(true, actions.size()), {}, env).exitCode, 0);
    const auto played = picturesOf(s);
    const std::string recording = readFile(s / "rec.txt");
    EXPECT_EQ(recording.find(" pad "), std::string::npos);
    EXPECT_NE(recording.find(" press 34\n"), std::string::npos);   // player 1's Move Right, G
    EXPECT_NE(recording.find(" press 163\n"), std::string::npos);  // player 2's Move Left
    // Played back as a script in a fresh directory (the session saved its weapon choices where it
    // ran), without a pad line, the recording shows the same pictures.
    Scratch again("pads-recorded-again");
    std::string withShots = recording;
    for (size_t a = 0; a < actions.size(); ++a)
        withShots += std::to_string(shotTick(a)) + " shot " + shotName(a) + "\n";
    ASSERT_EQ(again.run("grubo", withShots).exitCode, 0);
    EXPECT_TRUE(picturesOf(again) == played);
}

// In the menus every pad is the cursor keys, A Enter and B Esc; on the weapon screen each pad is
// its player's keys again. Each case: the same picture as the keys give, another than without.
TEST(PadSession, InTheMenusEachPadMovesTheCursorAndTakesTheChoice) {
    const struct {
        const char* what;
        const char* pad;   // lines after the menu is up
        const char* keys;  // the same on the keyboard
        int shotAt;
    } cases[] = {
        {"pad 0 dpdown moves the main menu's cursor", "60 pad 0 dpdown 1\n61 pad 0 dpdown 0\n", "60 press 168\n61 release 168\n", 80},
        {"pad 1's stick moves it too", "60 pad 1 lefty 30000\n61 pad 1 lefty 0\n", "60 press 168\n61 release 168\n", 80},
        {"pad 0 a takes New Game", "60 pad 0 a 1\n61 pad 0 a 0\n", "60 press 28\n61 release 28\n", 150},
        {"pad 0 b is Esc: the cursor goes to Quit", "60 pad 0 b 1\n61 pad 0 b 0\n", "60 press 1\n61 release 1\n", 80},
        {"on the weapon screen pad 0's d-pad is player 1's Aim Down, not Down",
         "60 pad 0 a 1\n61 pad 0 a 0\n130 pad 0 dpdown 1\n131 pad 0 dpdown 0\n",
         "60 press 28\n61 release 28\n130 press 33\n131 release 33\n", 150},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string shot = std::to_string(c.shotAt) + " shot s.png\n";
        std::string pictures[3];
        int i = 0;
        for (const std::string input : {c.pad, c.keys, ""}) {
            Scratch s("pads-menu-" + std::to_string(i));
            // On the weapon screen the case's last step differs from no step at all only by it.
            std::string before = std::string(c.pad).find("130 ") != std::string::npos && input.empty()
                                     ? "60 press 28\n61 release 28\n"
                                     : "";
            s.run("grubo", "1 tap 57\n" + before + input + shot);
            pictures[i++] = readFile(s / "s.png");
        }
        ASSERT_GT(pictures[0].size(), 1000u);
        EXPECT_TRUE(pictures[0] == pictures[1]) << "the pad's picture differs from the keys'";
        EXPECT_FALSE(pictures[0] == pictures[2]) << "the pad did nothing";
    }
}
