// The sound start-up as a user sees it (console lines and exit codes of the real program), and
// what the card plays, recorded headless to a WAV file and compared with the bank sample by
// sample.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "game/sound/sound_names.h"
#include "tests/e2e/run_program.h"

namespace {

using e2e::Scratch;

// The sound lines: from the first one to the blank line that follows them (or the end).
std::string soundLines(const std::string& out) {
    size_t start = out.find("Initializing sound system...");
    if (start == std::string::npos) start = out.find("Using no sound");
    if (start == std::string::npos) return "";
    const size_t end = out.find("\n\n", start);
    return out.substr(start, end == std::string::npos ? std::string::npos : end + 1 - start);
}

const std::string loaded =
    "Extended memory succesfully initialized\n"
    "Free XMS memory:  15360k  Loading sounds...OK\n";

TEST(SoundStartup, LinesAndExitCodes) {
    struct Case {
        const char* what;
        std::map<std::string, std::string> env;
        std::vector<std::string> args;
        std::string lines;
        int code;  // 124: went on to wait for a key
    };
    const std::string noSound = "Using no sound\n";
    const std::string init = "Initializing sound system...\n";
    const std::string card16 =
        "BaseIO=0220h    IRQ5    DMA8=1    DMA16=5\nDSP version 4.13:  16-bit, Auto-initialized\n";
    const Case cases[] = {
        {"defaults", {}, {}, init + card16 + loaded, 124},
        {"switched off", {}, {"/N"}, noSound, 124},
        {"BLASTER empty", {{"BLASTER", ""}}, {}, init + "BLASTER environment variable error\n" + noSound, 124},
        {"BLASTER broken", {{"BLASTER", "A22X I5 D1 H5"}}, {}, init + "BLASTER environment variable error\n" + noSound, 124},
        {"no card", {{"GRUBO_DSP", "none"}}, {}, init + "Error initializing sound card\n" + noSound, 124},
        {"DSP 4.00",
         {{"GRUBO_DSP", "4.00"}},
         {},
         init + "BaseIO=0220h        IRQ5        DMA8=1\nDSP version 4.00:  8-bit, Auto-initialized\n" + loaded,
         124},
        {"DSP 2.00",
         {{"GRUBO_DSP", "2.00"}},
         {},
         init + "BaseIO=0220h        IRQ5        DMA8=1\nDSP version 2.00:  8-bit, Single-cycle\n" + loaded,
         124},
        {"no H, DSP 3.02",
         {{"GRUBO_DSP", "3.02"}, {"BLASTER", "A220 I7 D1"}},
         {},
         init + "BaseIO=0220h        IRQ7        DMA8=1\nDSP version 3.02:  8-bit, Auto-initialized\n" + loaded,
         124},
        {"no XMS",
         {{"GRUBO_XMS_KB", "none"}},
         {},
         init + card16 + "Error initializing extended memory\nHIMEM.SYS must be installed\n",
         3},
        {"714 KB",
         {{"GRUBO_XMS_KB", "714"}},
         {},
         init + card16 + "Extended memory succesfully initialized\nFree XMS memory:  714k  Insufficient free XMS\n",
         5},
        {"715 KB",
         {{"GRUBO_XMS_KB", "715"}},
         {},
         init + card16 + "Extended memory succesfully initialized\nFree XMS memory:  715k  Loading sounds...OK\n",
         124},
    };
    Scratch dir("sound-startup");
    for (const Case& c : cases) {
        const e2e::Result r = dir.run("grubo", "", c.args, c.env);
        EXPECT_EQ(r.exitCode, c.code) << c.what << "\n" << r.out << r.err;
        EXPECT_EQ(soundLines(r.out), c.lines) << c.what;
    }
}

TEST(SoundStartup, BankWithoutOneOfTheNamesEndsWith255) {
    Scratch dir("sound-bank-missing");
    std::string bank = e2e::readFile(dir / "GRUBO.SND");
    ASSERT_GT(bank.size(), 2u + 16 * 29);
    const size_t boing = 2 + 16 * 28;
    ASSERT_EQ(bank.substr(boing, 5), "BOING");
    bank[boing] = 'b';  // names are compared exactly
    e2e::writeFile(dir / "GRUBO.SND", bank);
    const e2e::Result r = dir.run("grubo", "");
    EXPECT_EQ(r.exitCode, 255);
    EXPECT_TRUE(r.out.size() >= 17 && r.out.substr(r.out.size() - 17) == "Loading sounds...") << r.out;
}

// ---------------------------------------------------------------------------------------------
// What the card plays

struct Wav {
    int bits = 0;
    uint32_t rate = 0;
    std::vector<int> samples;  // signed: 16-bit as is, 8-bit moved down by 128
};

Wav readWav(const std::string& bytes) {
    Wav w;
    if (bytes.size() < 44) return w;
    auto u = [&](size_t at) { return uint8_t(bytes[at]); };
    w.rate = u(24) | u(25) << 8 | u(26) << 16 | uint32_t(u(27)) << 24;
    w.bits = u(34);
    for (size_t i = 44; i + (w.bits / 8) <= bytes.size(); i += w.bits / 8)
        w.samples.push_back(w.bits == 16 ? int(int16_t(u(i) | u(i + 1) << 8)) : int(u(i)) - 128);
    return w;
}

std::vector<int> bankSound(const std::string& bank, int n) {
    const size_t entry = 2 + 16 * (n - 1);
    auto le32 = [&](size_t at) {
        return uint32_t(uint8_t(bank[at])) | uint32_t(uint8_t(bank[at + 1])) << 8 |
               uint32_t(uint8_t(bank[at + 2])) << 16 | uint32_t(uint8_t(bank[at + 3])) << 24;
    };
    const uint32_t offset = le32(entry + 8), length = le32(entry + 12);
    std::vector<int> s;
    for (uint32_t i = 0; i < length; ++i) s.push_back(int8_t(bank[offset + i]));
    return s;
}

// The card's output for a mixed sum: 16-bit is the sum times 32, 8-bit the sum clamped.
int cardLevel(int sum, int bits) { return bits == 16 ? sum * 32 : std::clamp(sum, -128, 127); }

TEST(SoundOutput, WavHoldsTheMixedSoundsExactlyInEveryMode) {
    const std::map<std::string, std::string> modes[] = {
        {}, {{"GRUBO_DSP", "4.00"}}, {{"GRUBO_DSP", "2.00"}}};
    for (const auto& mode : modes) {
        Scratch dir("sound-wav");
        const std::string bank = e2e::readFile(dir / "GRUBO.SND");
        std::map<std::string, std::string> env = mode;
        env["GRUBO_WAV"] = "out.wav";
        // SHOTGUN and BUMP start together; DIRT loops from tick 60 to tick 120.
        const e2e::Result r = dir.run("assets/sound/sound_demo", "", {"5:1", "5:15", "60:14:loop", "120:14:stop", "150:end"}, env);
        ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
        const Wav w = readWav(e2e::readFile(dir / "out.wav"));
        ASSERT_TRUE(w.bits == 8 || w.bits == 16);
        const std::string label = mode.empty() ? "16-bit" : mode.begin()->second;

        // The two shots: from the block they start in, every sample is their sum.
        const std::vector<int> shotgun = bankSound(bank, 1), bump = bankSound(bank, 15);
        std::vector<int> sum(shotgun);
        for (size_t i = 0; i < bump.size(); ++i) sum[i] += bump[i];
        const auto heard = std::find_if(w.samples.begin(), w.samples.end(), [](int v) { return v != 0; });
        const auto lead = std::find_if(sum.begin(), sum.end(), [](int v) { return v != 0; });
        ASSERT_NE(heard, w.samples.end()) << label;
        const size_t start = size_t(heard - w.samples.begin()) - size_t(lead - sum.begin());
        EXPECT_EQ(start % 512, 0u) << label;  // a sound starts with the block it is mixed into
        for (size_t i = 0; i < sum.size(); ++i)
            ASSERT_EQ(w.samples[start + i], cardLevel(sum[i], w.bits)) << label << " sample " << i;

        // The loop: DIRT over and over, joined without a gap, for as long as it played.
        const std::vector<int> dirt = bankSound(bank, 14);
        const size_t loopStart = size_t(
            std::find_if(w.samples.begin() + long(start + shotgun.size()), w.samples.end(),
                         [](int v) { return v != 0; }) -
            w.samples.begin());
        const size_t loopLead =
            size_t(std::find_if(dirt.begin(), dirt.end(), [](int v) { return v != 0; }) - dirt.begin());
        const size_t loopAt = loopStart - loopLead;
        const size_t played = size_t(60 * w.rate / 70);  // about the 60 ticks it was on
        ASSERT_LT(loopAt + played, w.samples.size()) << label;
        for (size_t i = 0; i < played - 1024; ++i)
            ASSERT_EQ(w.samples[loopAt + i], cardLevel(dirt[i % dirt.size()], w.bits)) << label << " loop sample " << i;
        // Stopped: silence after at most two blocks more.
        for (size_t i = loopAt + played + 1024; i < w.samples.size(); ++i)
            ASSERT_EQ(w.samples[i], 0) << label << " after the stop, sample " << i;
    }
}

}  // namespace
