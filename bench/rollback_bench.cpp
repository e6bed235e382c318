// The rollback of online play: keeping the round's whole state (BM_RollbackSave), putting it back
// (BM_RollbackRestore), and putting back the state of 15 ticks before and running those ticks
// again (BM_Rollback15Ticks), the deepest rollback there is. Each in a typical round (two CPU
// players some seconds into a game of the default options) and at full load (every pool full,
// both ropes out, bonuses everywhere). The real game through the library: our banks, sound on,
// the headless retrace.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include "game/weapons/pool_index.h"
#include "platform/pc/round_state.h"
#include "soak/round_driver.h"

namespace {

using platform::detail::RoundSnapshot;

constexpr int deepest = 15;

void startOnce() {
    static bool started = false;
    if (started) return;
    started = true;
    if (chdir(GRUBO_BINARY_DIR "/data") != 0) return;
    soak::startGame("grubo.chr", true);
}

// Two CPU players, 700 frames into a game: what a round usually holds.
void typicalRound() {
    startOnce();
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
    for (int i = 0; i < shotSlots; ++i)
        shots[i] = Shot{(100 + i % 300) << 16, (80 + i % 110) << 16, 3000, -2000,
                        static_cast<uint8_t>((i % weaponCount + 1) | (i & 1 ? ownerBit : 0)),
                        static_cast<uint8_t>(i % 4), 500};
    for (int i = 0; i < fragmentSlots; ++i)
        fragments[i] = Fragment{(90 + i % 320) << 16, (70 + i % 120) << 16, -2000, 1000, 300,
                                static_cast<uint8_t>(i % fragmentKindCount + 1), static_cast<uint8_t>(i % 3)};
    for (int i = 0; i < bloodDropSlots; ++i)
        bloodDrops[i] = BloodDrop{80, (120 + i % 260) << 16, (60 + i % 130) << 16, 1000, 500};
    for (int i = 0; i < explosionSlots; ++i)
        explosions[i] = Explosion{static_cast<int16_t>(100 + i % 300), static_cast<int16_t>(60 + i % 130),
                                  static_cast<uint8_t>(i % explosionKindCount + 1), 0, 10};
    for (int i = 1; i <= bonusSlots; ++i)
        bonuses[i] = Bonus{static_cast<int16_t>(120 + 3 * i), (150 + i % 40) << 16, 0, 1000,
                           static_cast<uint8_t>(i % 2 + 1), static_cast<uint8_t>(i % weaponCount + 1)};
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
