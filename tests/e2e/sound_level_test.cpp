// How loud a game is, as a player hears it: a CPU game at the default volume sits near -20 dBFS RMS
// at the speakers with nothing at full scale, and on an 8-bit card the mix of our sounds rarely
// clips.
#include <gtest/gtest.h>

#include <cmath>

#include "game/startup/options.h"
#include "tests/e2e/run_program.h"

using e2e::readFile;
using e2e::Scratch;
using e2e::writeFile;

namespace {

struct Level {
    size_t samples = 0, fullScale = 0;
    double rmsDb = -200;
    int peak = 0;
};

// A mono PCM WAV as the programs write it: a 44-byte header, then 8-bit unsigned or 16-bit samples.
Level measure(const std::string& wav) {
    Level l;
    if (wav.size() < 44) return l;
    const int bits = uint8_t(wav[34]);
    double sum = 0;
    for (size_t at = 44; at + bits / 8 <= wav.size(); at += bits / 8) {
        int v;
        bool full;
        if (bits == 8) {
            v = (int(uint8_t(wav[at])) - 128) * 256;
            full = uint8_t(wav[at]) == 0 || uint8_t(wav[at]) == 255;
        } else {
            v = int16_t(uint16_t(uint8_t(wav[at]) | uint8_t(wav[at + 1]) << 8));
            full = v == 32767 || v == -32768;
        }
        ++l.samples;
        l.fullScale += full;
        l.peak = std::max(l.peak, std::abs(v));
        sum += double(v) * v;
    }
    if (l.samples && sum > 0) l.rmsDb = 10 * std::log10(sum / l.samples / (32768.0 * 32768.0));
    return l;
}

}  // namespace

TEST(SoundLevel, ACpuGameAtTheDefaultVolumeAndOnAnEightBitCard) {
    for (const char* dsp : {"4.13", "2.01"}) {
        Scratch s(std::string("sound-level-") + dsp);
        OptionSet set = defaultOptions;
        set.cpuControlled[0] = set.cpuControlled[1] = 1;
        writeFile(s / "GRUBO.dat", std::string(reinterpret_cast<const char*>(&set), sizeof set));
        // 64 seconds of a round, then Esc and "Quit".
        const auto r = s.run("grubo", "1 tap 57\n100 tap 28\n4580 tap 1\n4660 tap 1\n4670 tap 28\n", {},
                             {{"GRUBO_CLOCK", "13:17:07.42"}, {"GRUBO_DSP", dsp}, {"GRUBO_WAV", "card.wav"},
                              {"GRUBO_SPEAKER", "speaker.wav"}});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const Level card = measure(readFile(s / "card.wav")), speaker = measure(readFile(s / "speaker.wav"));
        ASSERT_GT(speaker.samples, size_t(22000 * 64)) << dsp;
        EXPECT_NEAR(speaker.rmsDb, -20, 2) << dsp;
        EXPECT_EQ(speaker.fullScale, 0u) << dsp;
        EXPECT_LT(speaker.peak, 32767) << dsp;
        EXPECT_LT(double(card.fullScale) / card.samples, 0.001) << dsp << ": " << card.fullScale << " samples at full scale";
    }
}
