// What the hard CPU player's thinking costs, frame by frame, in games against the original CPU
// player over every game type (default options, the built graphics bank, no sound). The game
// runs its frames with player 1 left to us; after each frame the hard player thinks for it,
// timed alone (processor time of the thread), and writes its keys as it would at the end of its
// worm's update. One iteration is one frame; the counters give the average and the worst frame in
// microseconds (goals: 50 and 1000).
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>

#include "bench/bench_game.h"
#include "common/random.h"
#include "game/worms/cpu_hard.h"

namespace {

// The thread's own processor time: a frame's cost without the time the machine gave to others
// (on a shared machine a wall-clock worst frame is mostly someone else's).
double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

void newGame(int game) {
    options = defaultOptions;
    options.gameType = uint8_t(game % 4);
    options.cpuControlled[0] = controllerHardCpu;  // its own weapons, and no waiting at the selection
    options.cpuControlled[1] = controllerCpu;
    randomSeed = uint32_t(1000 + game);
    soak::startNewGame();
    options.cpuControlled[0] = controllerHuman;  // the round leaves player 1 to the benchmark
}

void BM_HardCpuThinking(benchmark::State& state) {
    bench::startGameOnce(false);
    int game = 0;
    newGame(game);
    double worst = 0, total = 0;
    for (auto _ : state) {
        if (!runOneFrame(false) || frameCounter >= 20000) newGame(++game);
        const double start = threadSeconds();
        updateHardCpuPlayer(0);
        const double spent = threadSeconds() - start;
        state.SetIterationTime(spent);
        total += spent;
        worst = std::max(worst, spent);
    }
    state.counters["average_us"] = total / double(state.iterations()) * 1e6;
    state.counters["worst_us"] = worst * 1e6;
    state.counters["games"] = double(game + 1);
}
BENCHMARK(BM_HardCpuThinking)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(200000);

}  // namespace
