// The mixer's block: what the sound card's interrupt does every 512 samples (retire finished voices,
// sum the playing ones, write the block into the half of the output buffer just played), with one
// or all eight voices playing and for 8-bit and 16-bit output. The counter block_percent is the
// part of a block's playing time (512 samples at 22025 Hz, 23.2 ms) the work takes.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <vector>

#include "game/sound/mixer.h"
#include "game/sound/sound.h"
#include "game/sound/sound_bank.h"
#include "game/sound/sound_card.h"
#include "platform/pc/platform.h"
#include "platform/pc/sound_blaster.h"

namespace {

constexpr double blockSeconds = 512.0 / 22025.0;
constexpr uint32_t soundLength = 22050;  // one second each

SoundHandle sounds[voiceCount];

void startOnce() {
    static bool started = false;
    if (started) return;
    started = true;
    setenv("GRUBO_HEADLESS", "1", 1);
    unsetenv("BLASTER");
    unsetenv("GRUBO_DSP");
    unsetenv("GRUBO_WAV");
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    platform::startMachine(1, argv);
    platform::installSoundBlaster();
    soundResetState();
    const uint16_t handle = platform::xmsAllocate(uint16_t(voiceCount * soundLength / 1024 + 1));
    std::vector<int8_t> samples(soundLength);
    for (int v = 0; v < voiceCount; ++v) {
        for (uint32_t i = 0; i < soundLength; ++i) samples[i] = int8_t((i * (v + 3) * 7) % 151 - 75);
        sounds[v] = SoundHandle{handle, uint32_t(v) * soundLength, soundLength};
        xmsMoveToExtended(handle, sounds[v].xmsOffset, samples.data(), soundLength);
    }
}

void BM_MixerBlock(benchmark::State& state) {
    startOnce();
    const int playing = int(state.range(0));
    const bool wide = state.range(1) == 16;
    if (!initDsp(0x220, 5, 1, wide ? 5 : 255) || soundConfig.use16Bit != wide) {
        state.SkipWithError("the card did not start");
        return;
    }
    startMixer();
    for (int v = 0; v < playing; ++v) playSound(sounds[v], uint8_t(v + 1), true);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        retireVoices();
        mixBlock();
        writeBlock();
        switchHalf();
        benchmark::DoNotOptimize(outputBuffer()[7]);
    }
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
    for (int v = 0; v < playing; ++v) stopSound(uint8_t(v + 1));
    stopMixer();
    shutdownDsp();
    state.counters["block_percent"] = 100.0 * spent.count() / double(state.iterations()) / blockSeconds;
}
BENCHMARK(BM_MixerBlock)->ArgNames({"voices", "bits"})->ArgsProduct({{1, 8}, {8, 16}});

}  // namespace
