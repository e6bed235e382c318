// The window plays the same game as headless: the card is played on the game's own ticks, so the
// audio device (SDL's dummy driver, or its disk driver that writes what it was given) changes
// nothing of what is shown, nor does having no audio device at all, and GRUBO_WAV and GRUBO_SPEAKER
// are written the same in both.
#include <gtest/gtest.h>

#include "game/startup/options.h"
#include "tests/e2e/run_program.h"
#include "tests/e2e/xvfb.h"

using e2e::readFile;
using e2e::Scratch;
using e2e::writeFile;

namespace {

// Two CPU players fight a round for 20 seconds; pictures along the way, then Esc and "Quit".
const char* cpuRound =
    "1 tap 57\n100 tap 28\n500 shot a.png\n1000 shot b.png\n1400 shot c.png\n1401 tap 1\n1480 shot menu.png\n"
    "1481 tap 1\n1491 tap 28\n";
const char* outputs[] = {"a.png", "b.png", "c.png", "menu.png", "card.wav", "speaker.wav"};

std::map<std::string, std::string> play(const std::string& name, const std::map<std::string, std::string>& how) {
    Scratch s(name);
    OptionSet set = defaultOptions;
    set.cpuControlled[0] = set.cpuControlled[1] = 1;
    writeFile(s / "GRUBO.dat", std::string(reinterpret_cast<const char*>(&set), sizeof set));
    std::map<std::string, std::string> env = how;
    env["GRUBO_CLOCK"] = "13:17:07.42";
    env["GRUBO_WAV"] = "card.wav";
    env["GRUBO_SPEAKER"] = "speaker.wav";
    const auto r = s.run("grubo", cpuRound, {}, env);
    std::map<std::string, std::string> files;
    files["exit"] = std::to_string(r.exitCode);
    for (const char* f : outputs) files[f] = readFile(s / f);
    if (how.count("SDL_DISKAUDIOFILE")) files["device"] = readFile(s / how.at("SDL_DISKAUDIOFILE"));
    return files;
}

class WindowSound : public ::testing::TestWithParam<const char*> {};

}  // namespace

TEST_P(WindowSound, TheWindowShowsAndSoundsWhatHeadlessDoes) {
    e2e::Xvfb x;
    ASSERT_FALSE(x.display().empty()) << "no virtual display (Xvfb from the xvfb package)";
    const std::string driver = GetParam();
    std::map<std::string, std::string> window = {
        {"GRUBO_HEADLESS", "0"}, {"DISPLAY", x.display()}, {"SDL_AUDIODRIVER", driver}};
    if (driver == "disk") window["SDL_DISKAUDIOFILE"] = "device.raw";
    const auto headless = play("window-sound-headless-" + driver, {});
    const auto shown = play("window-sound-" + driver, window);
    EXPECT_EQ(shown.at("exit"), "0");
    for (const char* f : outputs) {
        EXPECT_GT(headless.at(f).size(), 1000u) << f;
        EXPECT_TRUE(headless.at(f) == shown.at(f)) << f << " differs from headless";
    }
    if (driver == "disk") {
        // The device was fed the speakers' samples, the game's 21 seconds or so of them.
        const std::string& device = shown.at("device");
        EXPECT_GT(device.size(), size_t(22050 * 2 * 19));
        EXPECT_NE(device.find_first_not_of('\0'), std::string::npos);
    }
}

// "none" names no driver SDL has: the window plays without any audio device.
INSTANTIATE_TEST_SUITE_P(Drivers, WindowSound, ::testing::Values("dummy", "disk", "none"));
