// A CPU-against-CPU game played in this process through the game library: the built graphics and
// sound banks, the default options, drawing, the headless retrace (which also lets the sound card
// play its blocks). One iteration is one frame of the round loop; when a round ends a new game
// starts (outside the timing). The counters: frames per second, and the average frame as a
// percentage of the 14.3 ms of a 70 Hz frame.
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/bench_game.h"

namespace {

constexpr double frameMilliseconds = 1000.0 / 70.0;

void newGame() {
    options = defaultOptions;
    options.cpuControlled[0] = options.cpuControlled[1] = 1;
    soak::startNewGame();
}

void BM_CpuRoundFrame(benchmark::State& state) {
    bench::startGameOnce(true);
    newGame();
    uint64_t rounds = 0;
    std::chrono::duration<double> spent{0};
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        if (!runOneFrame(false)) {
            spent += std::chrono::steady_clock::now() - start;
            state.PauseTiming();
            ++rounds;
            newGame();
            state.ResumeTiming();
            start = std::chrono::steady_clock::now();
        }
    }
    spent += std::chrono::steady_clock::now() - start;
    const double perFrame = spent.count() / double(state.iterations());
    state.counters["fps"] = 1.0 / perFrame;
    state.counters["frame_percent"] = 100.0 * perFrame * 1000.0 / frameMilliseconds;
    state.counters["rounds_ended"] = double(rounds);
}
BENCHMARK(BM_CpuRoundFrame)->Unit(benchmark::kMicrosecond)->MinTime(3.0);

}  // namespace
