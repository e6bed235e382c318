// The window as the player sees it on a virtual display: its size from --scale, the window's
// remembered state and --fullscreen / --window, integer scaling in whole blocks of pixels,
// screenshots that go to the files directory and are announced over the picture (never in it),
// the Esc menu on losing the focus in a round, and one line without a sound device. What the
// display showed is kept in build/window_shots/ to be looked at.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <csignal>
#include <future>
#include <string>

#include "game/startup/options.h"
#include "tests/e2e/editor_session.h"
#include "tests/e2e/run_program.h"
#include "tests/e2e/x_screen.h"
#include "tests/e2e/xvfb.h"

using e2e::readFile;
using e2e::Scratch;
using e2e::ScreenPicture;
using e2e::writeFile;
using e2e::XScreen;

namespace {

std::map<std::string, std::string> inWindow(const e2e::Xvfb& x) {
    return {{"GRUBO_HEADLESS", "0"}, {"DISPLAY", x.display()}, {"SDL_AUDIODRIVER", "dummy"}};
}

// The menu held for five seconds, then Esc and "Quit".
const std::string menuForAWhile = "1 tap 57\n400 tap 1\n410 tap 28\n";

// Most of the window shows the game (the menu's arena fills its picture).
bool showsTheMenu(XScreen& screen, const XScreen::Place& p) {
    const ScreenPicture picture = screen.grab(p);
    size_t lit = 0;
    for (uint32_t c : picture.pixels) lit += c != 0;
    return lit > picture.pixels.size() / 2;
}

void keep(const ScreenPicture& picture, const std::string& name) {
    const std::filesystem::path dir = std::filesystem::path(GRUBO_BINARY_DIR) / "window_shots";
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(e2e::writeRgbPng((dir / name).string(), picture));
}

// The window of a run in the background once it shows the menu.
struct WindowRun {
    std::future<e2e::Result> result;
    XScreen::Place place;
    ScreenPicture picture;
};

WindowRun showMenu(const Scratch& s, XScreen& screen, const std::vector<std::string>& args,
                   std::map<std::string, std::string> env) {
    WindowRun run;
    run.result = std::async(std::launch::async, [&s, args, env] { return s.run("grubo", menuForAWhile, args, env); });
    run.place = screen.waitFor("grubo", [&](const XScreen::Place& p) { return showsTheMenu(screen, p); });
    // The menu fades in for about a second.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    run.place = screen.find("grubo");
    run.picture = screen.grab(run.place);
    return run;
}

// Every pixel of the picture's rectangle repeats its block's first one: blocks of across x down.
bool inWholeBlocks(const ScreenPicture& p, const ScreenPicture::Box& b, int across, int down) {
    for (int y = b.top; y < b.bottom; ++y)
        for (int x = b.left; x < b.right; ++x)
            if (p.at(x, y) != p.at(b.left + (x - b.left) / across * across, b.top + (y - b.top) / down * down))
                return false;
    return true;
}

}  // namespace

TEST(WindowOptions, ScaleTwoGivesASixHundredFortyByFourHundredEightyWindowThatTheNextRunKeeps) {
    e2e::Xvfb x;
    ASSERT_FALSE(x.display().empty()) << "no virtual display (Xvfb from the xvfb package)";
    XScreen screen(x.display());
    ASSERT_TRUE(screen.open());
    Scratch s("window-scale");
    WindowRun run = showMenu(s, screen, {"--scale", "2"}, inWindow(x));
    keep(run.picture, "scale2.png");
    EXPECT_EQ(run.place.width, 640);
    EXPECT_EQ(run.place.height, 480);
    // The menu's page ends in two black columns of its own.
    const auto box = run.picture.notBlack();
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.right, 640 - 2 * 2);
    EXPECT_TRUE(inWholeBlocks(run.picture, {0, 0, 640, 480}, 2, 1)) << "columns in pairs";
    const auto r = run.result.get();
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(readFile(s / "window.txt"), "fullscreen 0\nsize 640 480\n");
    // Started again without options, the window is as the last run left it.
    WindowRun again = showMenu(s, screen, {}, inWindow(x));
    EXPECT_EQ(again.place.width, 640);
    EXPECT_EQ(again.place.height, 480);
    EXPECT_EQ(again.result.get().exitCode, 0);
}

TEST(WindowOptions, IntegerScalingDrawsWholeBlocksCentredInTheWindow) {
    e2e::Xvfb x("1280x1024x24");
    ASSERT_FALSE(x.display().empty()) << "no virtual display (Xvfb from the xvfb package)";
    XScreen screen(x.display());
    ASSERT_TRUE(screen.open());
    Scratch s("window-integer");
    writeFile(s / "window.txt", "fullscreen 0\nsize 1000 800\n");
    auto env = inWindow(x);
    env["GRUBO_SCALING"] = "integer";
    WindowRun run = showMenu(s, screen, {}, env);
    keep(run.picture, "integer_1000x800.png");
    ASSERT_EQ(run.place.width, 1000);
    ASSERT_EQ(run.place.height, 800);
    // 3 x 320 columns and 4 x 200 rows (the nearest to the 4:3 shape in whole blocks), black at
    // the sides.
    const auto box = run.picture.notBlack();
    EXPECT_EQ(box.left, 20);
    EXPECT_EQ(box.right, 980 - 2 * 3);
    EXPECT_TRUE(inWholeBlocks(run.picture, {20, 0, 980, 800}, 3, 4));
    EXPECT_EQ(run.result.get().exitCode, 0);
}

TEST(WindowOptions, FullScreenIsRememberedAndTheCommandLineOverridesIt) {
    e2e::Xvfb x;
    ASSERT_FALSE(x.display().empty()) << "no virtual display (Xvfb from the xvfb package)";
    XScreen screen(x.display());
    ASSERT_TRUE(screen.open());
    Scratch s("window-fullscreen");
    WindowRun run = showMenu(s, screen, {"--fullscreen"}, inWindow(x));
    keep(run.picture, "fullscreen.png");
    EXPECT_EQ(run.place.x, 0);
    EXPECT_EQ(run.place.y, 0);
    EXPECT_EQ(run.place.width, 1024);
    EXPECT_EQ(run.place.height, 768);
    const auto box = run.picture.notBlack();
    EXPECT_EQ(box.left, 0);
    EXPECT_NEAR(box.right, 1024 - 2 * 3.2, 1);
    ASSERT_EQ(run.result.get().exitCode, 0);
    // Full screen is remembered with the window's own size.
    EXPECT_EQ(readFile(s / "window.txt"), "fullscreen 1\nsize 960 720\n");
    WindowRun windowed = showMenu(s, screen, {"--window"}, inWindow(x));
    EXPECT_EQ(windowed.place.width, 960);
    EXPECT_EQ(windowed.place.height, 720);
    EXPECT_EQ(windowed.result.get().exitCode, 0);
    EXPECT_EQ(readFile(s / "window.txt"), "fullscreen 0\nsize 960 720\n");
}

// Presses a key (xdotool, into the window of that title) until the window shows the menu.
XScreen::Place pressUntilTheMenu(XScreen& screen, const std::string& display) {
    XScreen::Place p;
    for (int attempt = 0; attempt < 8; ++attempt) {
        p = screen.waitFor("grubo", [](const XScreen::Place&) { return true; });
        screen.focus(p.window);
        EXPECT_EQ(std::system(("DISPLAY=" + display + " xdotool key space").c_str()), 0);
        p = screen.waitFor("grubo", [&](const XScreen::Place& q) { return showsTheMenu(screen, q); },
                           std::chrono::milliseconds(1500));
        if (p.window && showsTheMenu(screen, p)) break;
    }
    // A frame or two more, so the picture is the settled one.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    return p;
}

// Played on the keyboard of the virtual display, not by a script (a watched script takes no keys).
TEST(WindowOptions, PrintScreenWritesTheGamesPageToTheFilesDirectoryAndSaysSoOverThePicture) {
    e2e::Xvfb x;
    ASSERT_FALSE(x.display().empty()) << "no virtual display (Xvfb from the xvfb package)";
    XScreen screen(x.display());
    ASSERT_TRUE(screen.open());
    Scratch s("window-screenshot");
    std::string env;
    for (const auto& [k, v] : inWindow(x)) env += " " + k + "='" + v + "'";
    auto result = std::async(std::launch::async, [&] { return s.shell("env" + env + " timeout 60 " GRUBO_BINARY_DIR "/grubo"); });
    const auto key = [&](const std::string& name) {
        const XScreen::Place p = screen.find("grubo");
        screen.focus(p.window);
        EXPECT_EQ(std::system(("DISPLAY=" + x.display() + " xdotool key " + name).c_str()), 0);
    };
    const auto place = pressUntilTheMenu(screen, x.display());
    ASSERT_TRUE(showsTheMenu(screen, place));
    ASSERT_EQ(place.width, 960);
    ASSERT_EQ(place.height, 720);
    const auto topLeft = [](const ScreenPicture& p) {
        std::vector<uint32_t> part;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 320; ++x) part.push_back(p.at(x, y));
        return part;
    };
    // The menu fades in: its top left is looked at once it stays the same.
    ScreenPicture before = screen.grab(place);
    for (int i = 0; i < 50; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        const ScreenPicture now = screen.grab(place);
        const bool settled = topLeft(now) == topLeft(before);
        before = now;
        if (settled) break;
    }
    key("Print");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const ScreenPicture announced = screen.grab(place);
    keep(announced, "screenshot_notice.png");
    std::this_thread::sleep_for(std::chrono::milliseconds(3500));
    const ScreenPicture after = screen.grab(place);
    key("Escape");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    key("Return");
    const auto r = result.get();
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("Screenshot " + (s / "grubo0000.png").string() + "\n"), std::string::npos) << r.err;
    // The notice stood over the picture's top left for a moment, and went. (The menu's cursor
    // glows, further down: only the top left is compared.)
    EXPECT_FALSE(topLeft(announced) == topLeft(before));
    EXPECT_TRUE(topLeft(after) == topLeft(before));
    // The file is the game's page, 320 x 200, without the notice: its top left is the window's
    // without the notice (each pixel of the page a block of 3 x 3.6 in the window, looked at in
    // the middle; the colours within what the DAC's 6 bits give).
    e2e::Picture page;
    ASSERT_TRUE(e2e::readPicture(s / "grubo0000.png", page));
    ASSERT_EQ(page.width, 320);
    ASSERT_EQ(page.height, 200);
    int far = 0;
    for (int gy = 0; gy < 11; ++gy)
        for (int gx = 0; gx < 100; ++gx) {
            const uint32_t shown = after.at(3 * gx + 1, int((gy + 0.5) * 3.6));
            const uint8_t* rgb = &page.palette[size_t(page.at(gx, gy)) * 3];
            const int channels[3] = {int(shown >> 16), int((shown >> 8) & 0xFF), int(shown & 0xFF)};
            for (int c = 0; c < 3; ++c) far += std::abs(channels[c] - rgb[c]) > 4;
        }
    EXPECT_EQ(far, 0);
}

// Only while a round of an offline game is in play; the recording holds the Esc.
TEST(WindowOptions, LosingTheFocusInARoundOpensTheEscMenuUnlessTheSettingSaysNo) {
    e2e::Xvfb x;
    ASSERT_FALSE(x.display().empty()) << "no virtual display (Xvfb from the xvfb package)";
    XScreen screen(x.display());
    ASSERT_TRUE(screen.open());
    for (const char* setting : {"1", "0"}) {
        SCOPED_TRACE(std::string("GRUBO_FOCUS_PAUSE=") + setting);
        Scratch s(std::string("window-focus-") + setting);
        OptionSet set = defaultOptions;
        set.cpuControlled[0] = set.cpuControlled[1] = 1;
        writeFile(s / "GRUBO.dat", std::string(reinterpret_cast<const char*>(&set), sizeof set));
        std::string env = " GRUBO_RECORD=rec.txt GRUBO_FOCUS_PAUSE=" + std::string(setting);
        for (const auto& [k, v] : inWindow(x)) env += " " + k + "='" + v + "'";
        auto result = std::async(std::launch::async, [&] {
            return s.shell("env" + env + " " GRUBO_BINARY_DIR "/grubo & echo $! > pid.txt; wait $!");
        });
        const auto key = [&](const std::string& name) {
            screen.focus(screen.find("grubo").window);
            EXPECT_EQ(std::system(("DISPLAY=" + x.display() + " xdotool key " + name).c_str()), 0);
        };
        EXPECT_TRUE(showsTheMenu(screen, pressUntilTheMenu(screen, x.display())));
        // At the menu the focus comes and goes without a key.
        screen.unfocus();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        key("Return");  // "New Game": two CPU players go straight into the round
        std::this_thread::sleep_for(std::chrono::milliseconds(2000));
        screen.unfocus();
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        kill(pid_t(std::stol(readFile(s / "pid.txt"))), SIGTERM);
        EXPECT_EQ(result.get().exitCode, 0);
        const std::string recording = readFile(s / "rec.txt");
        size_t escapes = 0;
        for (size_t at = recording.find(" press 1\n"); at != std::string::npos; at = recording.find(" press 1\n", at + 1))
            ++escapes;
        EXPECT_EQ(escapes, setting[0] == '1' ? 1u : 0u) << recording;
    }
}

TEST(WindowSound, WithoutASoundDeviceOneLineSaysSoAndTheSoundLibrarySaysNothing) {
    e2e::Xvfb x;
    ASSERT_FALSE(x.display().empty()) << "no virtual display (Xvfb from the xvfb package)";
    Scratch s("window-no-sound");
    // A device that is nowhere: the sound library would complain of it at length.
    auto env = inWindow(x);
    env["SDL_AUDIODRIVER"] = "alsa";
    env["AUDIODEV"] = "nosuchdevice";
    const auto r = s.run("grubo", "1 tap 57\n60 tap 1\n70 tap 28\n", {}, env);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err.find("ALSA lib"), std::string::npos) << r.err;
    const size_t line = r.err.find("no sound device (");
    ASSERT_NE(line, std::string::npos) << r.err;
    EXPECT_NE(r.err.find("): playing without sound\n", line), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("no sound device", line + 1), std::string::npos) << "said once";
}

// What lies under the window's own file names is never opened when it is not a regular file: a
// FIFO there would hold the start for ever.
TEST(WindowOptions, FifosUnderTheWindowsFileNamesHoldNothingUp) {
    e2e::Xvfb x;
    ASSERT_FALSE(x.display().empty()) << "no virtual display (Xvfb from the xvfb package)";
    Scratch s("window-fifos");
    for (const char* name : {"window.txt", "gamecontrollerdb.txt"}) ASSERT_EQ(mkfifo((s / name).c_str(), 0644), 0);
    const auto r = s.run("grubo", "1 tap 57\n60 tap 1\n70 tap 28\n", {}, inWindow(x));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("gamecontrollerdb.txt is not read: not a regular file"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("cannot keep the window's size in " + (s / "window.txt").string()), std::string::npos) << r.err;
    for (const char* name : {"window.txt", "gamecontrollerdb.txt"}) EXPECT_TRUE(std::filesystem::is_fifo(s / name));
}
