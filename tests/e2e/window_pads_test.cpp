// Pads in the window: a script watched in the window plays its pad lines on SDL's own virtual
// pads, so they take the way of a real pad (hot plugging, SDL's controller events, the window's
// notice). The same session on a virtual pad in the window and on the keyboard headless shows
// the same pictures: the pad moves the menu's cursor, starts a game by A, steers its player on the
// weapon screen and in the round.
#include <gtest/gtest.h>

#include <future>
#include <string>
#include <vector>

#include "tests/e2e/run_program.h"
#include "tests/e2e/x_screen.h"
#include "tests/e2e/xvfb.h"

using e2e::readFile;
using e2e::Scratch;

namespace {

struct Step {
    int at;
    std::string pad, keys;  // the same input on a pad and on the keyboard (default bindings)
};

// Each shot comes after the steps before it; the pictures named "moved" must differ from the one
// before, since the steps between them moved something.
const std::vector<Step> session = {
    {1, "tap 57", "tap 57"},
    {50, "shot 0.png", "shot 0.png"},
    // The menu: the d-pad is Down, the stick Up, A Enter.
    {60, "pad 0 dpdown 1", "press 168"}, {61, "pad 0 dpdown 0", "release 168"},
    {70, "shot 1.png", "shot 1.png"},
    {80, "pad 0 lefty -32768", "press 160"}, {81, "pad 0 lefty 0", "release 160"},
    {90, "shot 2.png", "shot 2.png"},
    {100, "pad 0 a 1", "press 28"}, {101, "pad 0 a 0", "release 28"},
    // The weapon screen: each pad its player's keys, up to "Ready" and Fire.
    {150, "shot 3.png", "shot 3.png"},
    {160, "pad 0 dpup 1", "press 19"}, {161, "pad 0 dpup 0", "release 19"},
    {162, "pad 1 lefty -32768", "press 160"}, {163, "pad 1 lefty 0", "release 160"},
    {170, "shot 4.png", "shot 4.png"},
    {180, "pad 0 x 1", "press 29"}, {181, "pad 0 x 0", "release 29"},
    {182, "pad 1 righttrigger 32767", "press 117"}, {183, "pad 1 righttrigger 0", "release 117"},
    // The round: player 1 walks right (G), then Start is Esc and the keyboard quits.
    {420, "shot 5.png", "shot 5.png"},
    {420, "pad 0 dpright 1", "press 34"}, {440, "pad 0 dpright 0", "release 34"},
    {445, "shot 6.png", "shot 6.png"},
    {450, "pad 0 start 1", "press 1"}, {451, "pad 0 start 0", "release 1"},
    {530, "tap 1", "tap 1"}, {540, "tap 28", "tap 28"},
};
constexpr int shots = 7;

std::string script(bool onPads) {
    std::string s;
    for (const Step& step : session) s += std::to_string(step.at) + " " + (onPads ? step.pad : step.keys) + "\n";
    return s;
}

std::vector<std::string> picturesOf(const Scratch& s) {
    std::vector<std::string> pictures;
    for (int i = 0; i < shots; ++i) pictures.push_back(readFile(s / (std::to_string(i) + ".png")));
    return pictures;
}

}  // namespace

TEST(WindowPads, AVirtualPadDrivesTheMenuTheWeaponScreenAndTheRoundAsTheKeysDo) {
    e2e::Xvfb x;
    ASSERT_FALSE(x.display().empty()) << "no virtual display (Xvfb from the xvfb package)";
    e2e::XScreen screen(x.display());
    ASSERT_TRUE(screen.open());
    Scratch window("window-pads");
    auto run = std::async(std::launch::async, [&] {
        return window.run("grubo", script(true), {},
                          {{"GRUBO_HEADLESS", "0"}, {"DISPLAY", x.display()}, {"SDL_AUDIODRIVER", "dummy"}});
    });
    // The window says for a moment, over the picture's top left, that the pads came: white
    // letters, which the menu (most of the window lit, unlike the text screen) has nowhere there.
    const auto noticeOverTheMenu = [&](const e2e::ScreenPicture& picture) {
        size_t lit = 0;
        for (uint32_t c : picture.pixels) lit += c != 0;
        int white = 0;
        for (int y = 0; y < 44 && y < picture.height; ++y)
            for (int x = 0; x < 320 && x < picture.width; ++x) white += picture.at(x, y) == 0xFFFFFF;
        return lit > picture.pixels.size() / 2 && white > 100;
    };
    e2e::ScreenPicture notice;
    screen.waitFor("grubo", [&](const e2e::XScreen::Place& p) { return noticeOverTheMenu(notice = screen.grab(p)); });
    const std::filesystem::path kept = std::filesystem::path(GRUBO_BINARY_DIR) / "window_shots";
    std::filesystem::create_directories(kept);
    e2e::writeRgbPng((kept / "pads_connected.png").string(), notice);
    EXPECT_TRUE(noticeOverTheMenu(notice)) << "no notice of the pads";
    const auto r = run.get();
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The pads came the way a plugged-in pad comes, and said so.
    EXPECT_NE(r.err.find("Pad 1 connected: Virtual Controller\n"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Pad 2 connected: Virtual Controller\n"), std::string::npos) << r.err;
    Scratch keys("window-pads-keys");
    ASSERT_EQ(keys.run("grubo", script(false)).exitCode, 0);
    const auto onPads = picturesOf(window), onKeys = picturesOf(keys);
    for (int i = 0; i < shots; ++i) {
        SCOPED_TRACE("shot " + std::to_string(i));
        ASSERT_GT(onPads[size_t(i)].size(), 1000u);
        EXPECT_TRUE(onPads[size_t(i)] == onKeys[size_t(i)]) << "the pads' picture differs from the keys'";
    }
    // What the pads did shows: the cursor went down and up again, the game started, each player's
    // cursor went to "Ready", the worm walked.
    EXPECT_FALSE(onPads[0] == onPads[1]);
    EXPECT_FALSE(onPads[1] == onPads[2]);
    EXPECT_FALSE(onPads[2] == onPads[3]);
    EXPECT_FALSE(onPads[3] == onPads[4]);
    EXPECT_FALSE(onPads[5] == onPads[6]);
}

// A controller database in the files directory teaches SDL a pad before it is opened: here the
// virtual pad by another name, with A and B the other way round.
TEST(WindowPads, AControllerDatabaseInTheFilesDirectoryIsLoaded) {
    e2e::Xvfb x;
    ASSERT_FALSE(x.display().empty()) << "no virtual display (Xvfb from the xvfb package)";
    Scratch window("window-pads-database");
    e2e::writeFile(window / "gamecontrollerdb.txt",
                   "# SDL's virtual pad, whatever the check of its name\n"
                   "ff0000005669727475616c2043007601,Mapped Pad,a:b1,b:b0,x:b2,y:b3,back:b4,guide:b5,start:b6,"
                   "leftstick:b7,rightstick:b8,leftshoulder:b9,rightshoulder:b10,dpup:b11,dpdown:b12,dpleft:b13,"
                   "dpright:b14,leftx:a0,lefty:a1,rightx:a2,righty:a3,lefttrigger:a4,righttrigger:a5,platform:Linux,\n");
    // The script's A is the pad's first button, which the database makes B: Esc, to "Quit".
    const std::string quit = "100 tap 28\n";
    const auto r = window.run("grubo", "1 tap 57\n60 pad 0 a 1\n61 pad 0 a 0\n80 shot s.png\n" + quit, {},
                              {{"GRUBO_HEADLESS", "0"}, {"DISPLAY", x.display()}, {"SDL_AUDIODRIVER", "dummy"}});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("Pad 1 connected: Mapped Pad\n"), std::string::npos) << r.err;
    Scratch keys("window-pads-database-keys");
    ASSERT_EQ(keys.run("grubo", "1 tap 57\n60 tap 1\n80 shot s.png\n" + quit).exitCode, 0);
    EXPECT_TRUE(readFile(window / "s.png") == readFile(keys / "s.png"));
}
