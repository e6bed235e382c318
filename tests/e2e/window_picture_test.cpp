// The window shows a frame only when the picture changed, and keeps the game's 70 ticks a second
// on a display slower than that, showing no more frames than the display refreshes (read from
// the window's frame log, on a virtual display).
#include <gtest/gtest.h>

#include <sstream>

#include "game/startup/options.h"
#include "tests/e2e/run_program.h"
#include "tests/e2e/xvfb.h"

using e2e::readFile;
using e2e::Scratch;
using e2e::writeFile;

namespace {

struct FrameLogLine {
    double seconds;
    bool present;
    unsigned long long tick;
};

std::vector<FrameLogLine> readFrameLog(const std::string& text) {
    std::vector<FrameLogLine> lines;
    std::istringstream in(text);
    long long us;
    std::string what;
    unsigned long long tick;
    while (in >> us >> what >> tick) lines.push_back({us / 1e6, what == "present", tick});
    return lines;
}

std::map<std::string, std::string> inWindow(const e2e::Xvfb& x) {
    return {{"GRUBO_HEADLESS", "0"}, {"DISPLAY", x.display()}, {"SDL_AUDIODRIVER", "dummy"},
            {"GRUBO_FRAME_LOG", "frames.log"}};
}

}  // namespace

TEST(WindowPicture, AScreenThatWaitsForAKeyIsShownOnce) {
    e2e::Xvfb x;
    ASSERT_FALSE(x.display().empty()) << "no virtual display (Xvfb from the xvfb package)";
    Scratch s("window-waiting");
    // Two seconds at "Press any key...".
    const auto r = s.run("grubo", "140 tap 1\n", {}, inWindow(x));
    int ticks = 0, presents = 0;
    for (const FrameLogLine& l : readFrameLog(readFile(s / "frames.log")))
        if (l.tick >= 20 && l.tick < 140) (l.present ? presents : ticks)++;
    EXPECT_GE(ticks, 119) << r.err;
    EXPECT_LE(presents, 1);
}

TEST(WindowPicture, ASixtyHertzDisplayGetsAtMostSixtyFramesASecondWhileTheGameKeepsSeventy) {
    e2e::Xvfb x;
    ASSERT_FALSE(x.display().empty()) << "no virtual display (Xvfb from the xvfb package)";
    Scratch s("window-60hz");
    OptionSet set = defaultOptions;
    set.cpuControlled[0] = set.cpuControlled[1] = 1;
    writeFile(s / "GRUBO.dat", std::string(reinterpret_cast<const char*>(&set), sizeof set));
    auto env = inWindow(x);
    env["GRUBO_DISPLAY_HZ"] = "60";
    // A CPU-against-CPU round of about eight seconds, then Esc and "Quit".
    const auto r = s.run("grubo", "1 tap 57\n100 tap 28\n700 tap 1\n780 tap 1\n790 tap 28\n", {}, env);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The round: from its first second to its end.
    double first = -1, last = 0;
    int ticks = 0, presents = 0;
    for (const FrameLogLine& l : readFrameLog(readFile(s / "frames.log"))) {
        if (l.tick < 170 || l.tick > 690) continue;
        if (first < 0) first = l.seconds;
        last = l.seconds;
        (l.present ? presents : ticks)++;
    }
    const double span = last - first;
    ASSERT_GT(span, 6.0);
    // Never faster than 70 ticks a second and never more frames than the display's 60: bounds that
    // a machine busy with other work cannot break, since it can only make ticks and frames late.
    // (On a quiet machine the frame log shows 70.05 ticks and 55 frames a second; README.)
    EXPECT_LE(ticks / span, 70.0 * 1.005);
    EXPECT_LE(presents / span, 60.0);
    // The round changes its picture on every tick, so the retraces get frames; and the game is
    // not held to the display: some finished frames are passed over for newer ones.
    EXPECT_GT(presents, 0);
    EXPECT_LT(presents, ticks);
}

TEST(WindowModule, AHeadlessRunNeverLoadsTheWindowLibraries) {
    Scratch s("headless-libraries");
    // The dynamic loader names every library it loads, those opened later included (the C
    // library always: the program carries the others it needs at start inside it).
    const auto r = s.run("grubo", "1 tap 1\n", {}, {{"LD_DEBUG", "libs"}});
    ASSERT_NE(r.err.find("libc.so"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("libSDL2"), std::string::npos);
    EXPECT_EQ(r.err.find("grubo-window"), std::string::npos);
}
