// The volume keys of the window, pressed as a person would (xdotool under Xvfb): Ctrl+Minus turns
// the speakers down and the game never sees the key; what the card plays stays as it was.
#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <thread>

#include "game/startup/options.h"
#include "tests/e2e/run_program.h"
#include "tests/e2e/xvfb.h"

using e2e::readFile;
using e2e::Scratch;
using e2e::writeFile;
namespace fs = std::filesystem;

namespace {

const std::string grubo = (fs::path(GRUBO_BINARY_DIR) / "grubo").string();

std::vector<int16_t> samplesOf(const std::string& wav) {
    std::vector<int16_t> s;
    for (size_t at = 44; at + 1 < wav.size(); at += 2) s.push_back(int16_t(uint16_t(uint8_t(wav[at]) | uint8_t(wav[at + 1]) << 8)));
    return s;
}

double rmsDb(const std::vector<int16_t>& s, size_t from) {
    double sum = 0;
    for (size_t i = from; i < s.size(); ++i) sum += double(s[i]) * s[i];
    return 10 * std::log10(sum / double(s.size() - from) + 1e-9);
}

// Starts grubo in the window in the directory, in the background; returns its process id.
pid_t startWindow(const Scratch& s, const std::string& display, const std::string& settings) {
    const std::string cmd = "cd '" + s.dir().string() + "' && env -u BLASTER DISPLAY=" + display +
                            " SDL_AUDIODRIVER=dummy " + settings + " '" + grubo + "' > out.txt 2> err.txt & echo $!";
    FILE* p = popen(cmd.c_str(), "r");
    int pid = -1;
    if (p && fscanf(p, "%d", &pid) != 1) pid = -1;
    if (p) pclose(p);
    return pid_t(pid);
}

void xdotool(const std::string& display, const std::string& what) {
    std::system(("DISPLAY=" + display + " xdotool search --sync --name grubo " + what + " > /dev/null 2>&1").c_str());
}

bool waitForExit(pid_t pid, int seconds) {
    for (int i = 0; i < seconds * 10; ++i) {
        if (kill(pid, 0) != 0) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

}  // namespace

TEST(VolumeKeys, CtrlMinusTurnsTheSpeakersDownAndTheGameGoesOnAsItWould) {
    e2e::Xvfb x;
    ASSERT_FALSE(x.display().empty()) << "no virtual display (Xvfb from the xvfb package)";
    ASSERT_EQ(std::system("command -v xdotool > /dev/null"), 0) << "no xdotool (from the xdotool package)";
    OptionSet set = defaultOptions;
    set.cpuControlled[0] = set.cpuControlled[1] = 1;
    const std::string options(reinterpret_cast<const char*>(&set), sizeof set);
    const std::string script = "1 tap 57\n100 tap 28\n700 shot a.png\n1050 shot b.png\n1051 tap 1\n1131 tap 1\n1141 tap 28\n";
    const std::map<std::string, std::string> settings = {
        {"GRUBO_CLOCK", "13:17:07.42"}, {"GRUBO_WAV", "card.wav"}, {"GRUBO_SPEAKER", "speaker.wav"}};

    Scratch headless("volume-keys-headless");
    writeFile(headless / "GRUBO.dat", options);
    ASSERT_EQ(headless.run("grubo", script, {}, settings).exitCode, 0);

    Scratch window("volume-keys-window");
    writeFile(window / "GRUBO.dat", options);
    writeFile(window / "input.txt", script);
    std::string env = "GRUBO_SCRIPT=input.txt";
    for (const auto& [k, v] : settings) env += " " + k + "=" + v;
    const pid_t pid = startWindow(window, x.display(), env);
    ASSERT_GT(pid, 0);
    std::this_thread::sleep_for(std::chrono::seconds(6));  // into the round
    for (int i = 0; i < 4; ++i) xdotool(x.display(), "key --window %1 ctrl+minus");
    ASSERT_TRUE(waitForExit(pid, 30));

    // The same game: the same pictures and the same card output.
    for (const char* f : {"a.png", "b.png", "card.wav"})
        EXPECT_TRUE(readFile(window / f) == readFile(headless / f)) << f;
    // The speakers: the same samples up to the keys, 4 x 5 steps of half a decibel quieter after.
    const auto loud = samplesOf(readFile(headless / "speaker.wav")), quiet = samplesOf(readFile(window / "speaker.wav"));
    ASSERT_EQ(loud.size(), quiet.size());
    size_t same = 0;
    while (same < loud.size() && loud[same] == quiet[same]) ++same;
    EXPECT_GT(same, size_t(22050));
    EXPECT_LT(same, size_t(22050 * 12));
    const size_t after = same + 22050;  // past the four presses
    ASSERT_LT(after, loud.size());
    EXPECT_NEAR(rmsDb(loud, after) - rmsDb(quiet, after), 10, 2);
}

TEST(VolumeKeys, TheGameNeverSeesThem) {
    e2e::Xvfb x;
    ASSERT_FALSE(x.display().empty()) << "no virtual display (Xvfb from the xvfb package)";
    ASSERT_EQ(std::system("command -v xdotool > /dev/null"), 0) << "no xdotool (from the xdotool package)";
    Scratch window("volume-keys-unseen");
    const pid_t pid = startWindow(window, x.display(), "GRUBO_RECORD=rec.txt");
    ASSERT_GT(pid, 0);
    xdotool(x.display(), "key --window %1 ctrl+minus ctrl+equal ctrl+KP_Add ctrl+KP_Subtract space");
    std::this_thread::sleep_for(std::chrono::seconds(1));
    kill(pid, SIGINT);  // Ctrl+C in the terminal
    ASSERT_TRUE(waitForExit(pid, 10));
    const std::string rec = readFile(window / "rec.txt");
    EXPECT_NE(rec.find(" press 29\n"), std::string::npos) << rec;  // Ctrl itself is a game key
    EXPECT_NE(rec.find(" press 57\n"), std::string::npos) << rec;
    for (const char* code : {" 12\n", " 13\n", " 74\n", " 78\n"}) EXPECT_EQ(rec.find(code), std::string::npos) << code;
    EXPECT_NE(rec.find(" end\n"), std::string::npos);
}
