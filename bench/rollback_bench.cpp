// The rollback of online play: keeping the round's whole state (BM_RollbackSave), putting it back
// (BM_RollbackRestore), and putting back the state of 15 ticks before and running those ticks
// again (BM_Rollback15Ticks), the deepest rollback there is. Each in a typical round (two CPU
// players some seconds into a game of the default options) and at full load (every pool full,
// both ropes out, bonuses everywhere). The real game through the library: our banks, sound on,
// the headless retrace.
#include <benchmark/benchmark.h>

#include "game/weapons/pool_index.h"
#include "platform/pc/round_state.h"
#include "bench/bench_game.h"

namespace {

using platform::detail::RoundSnapshot;

constexpr int deepest = 15;

// Two CPU players, 700 frames into a game: what a round usually holds.
void typicalRound() {
    bench::startGameOnce(true);
    options = defaultOptions;
    options.cpuControlled[0] = options.cpuControlled[1] = 1;
    soak::startNewGame();
    for (int f = 0; f < 700 && runOneFrame(false); ++f) {
    }
}

// The same round with every pool full, both ropes out and the shots all live.
void fullLoad() {
    typicalRound();
    options.maxBonuses = 99;
    options.shadows = 1;
    options.showMap = 1;
    for (int i = 0; i < wormCount; ++i) {
        Worm& w = worms[i];
        w.firing = 1;
        w.ropeOut = 1;
        w.hookX = (100 + 200 * i) << 16;
        w.hookY = 120 << 16;
    }
    bench::fillEveryPool();
    rebuildPoolIndexes();
}

void setUp(benchmark::State& state) {
    if (state.range(0) == 0) typicalRound();
    else fullLoad();
    state.SetLabel(state.range(0) == 0 ? "typical round" : "full load");
}

void BM_RollbackSave(benchmark::State& state) {
    setUp(state);
    RoundSnapshot s;
    for (auto _ : state) {
        s.save();
        benchmark::ClobberMemory();
    }
    state.counters["state_kb"] = double(s.bytes()) / 1024.0;
}
BENCHMARK(BM_RollbackSave)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_RollbackRestore(benchmark::State& state) {
    setUp(state);
    RoundSnapshot s;
    s.save();
    for (auto _ : state) {
        s.restore();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_RollbackRestore)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A rollback as online play makes it: the state of 15 ticks before put back, and the 15 ticks
// run again, each keeping its state anew in the ring.
void BM_Rollback15Ticks(benchmark::State& state) {
    setUp(state);
    RoundSnapshot back, ring[deepest];
    back.save();
    for (auto _ : state) {
        back.restore();
        for (int t = 0; t < deepest; ++t) {
            runOneFrame(false);
            ring[t].save();
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Rollback15Ticks)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
