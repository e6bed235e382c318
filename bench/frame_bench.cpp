// The cost of one frame of a busy round: updateWorms and renderFrame with every object pool full,
// shadows and the mini map on, no retrace wait; then the same with every shot a weapon that
// pushes objects. The counter frame_share is the part of the 14.3 ms a 70 Hz frame allows.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "bench/bench_game.h"
#include "common/arena.h"
#include "common/random.h"
#include "common/sprite_bank.h"
#include "game/render/frame.h"
#include "game/round/round.h"
#include "game/startup/blocks.h"
#include "game/startup/options.h"
#include "game/weapons/pool_index.h"
#include "game/weapons/pools.h"
#include "game/weapons/tables.h"
#include "game/worms/movement.h"
#include "game/worms/worm.h"

namespace {

constexpr double frameMilliseconds = 1000.0 / 70.0;

// Our own arena and banks, so the timing needs neither the heap nor grubo.chr. Sprites are drawn
// solid, so every blit touches all its pixels: the worst case.
struct BusyRound {
    std::vector<uint8_t> grid = std::vector<uint8_t>(arenaWidth * arenaHeight);
    std::vector<uint8_t*> rows = std::vector<uint8_t*>(arenaHeight);
    std::vector<uint8_t> bank16 = std::vector<uint8_t>(sprites16Bytes, 33);
    std::vector<uint8_t> bank7 = std::vector<uint8_t>(sprites7Bytes, 104);
    std::vector<uint8_t> bank4 = std::vector<uint8_t>(sprites4Bytes, 50);
    std::vector<uint8_t> frame = std::vector<uint8_t>(64000);
    std::vector<uint8_t> snapshot;

    BusyRound() {
        for (int y = 0; y < arenaHeight; ++y) {
            rows[y] = grid.data() + y * arenaWidth;
            for (int x = 0; x < arenaWidth; ++x)
                grid[y * arenaWidth + x] = static_cast<uint8_t>(y > 200 ? 14 : 160 + (x + y) % 4);
        }
        arena.rows = rows.data();
        sprites16 = bank16.data();
        sprites7 = bank7.data();
        sprites4 = bank4.data();
        frameBuffer = frame.data();
        buildMaterialUnions();
        options = defaultOptions;
        options.shadows = 1;
        options.showMap = 1;
        options.screenSync = 0;
        options.maxBonuses = 99;
        options.namesOnBonuses = 1;
        randomSeed = 7;
        resetWorms();
        for (int i = 0; i < wormCount; ++i) {
            Worm& w = worms[i];
            w.alive = 1;
            w.lives = 5;
            w.controlsFree = 1;
            w.respawnTimer = -1;
            w.x = (150 + 200 * i) << 16;
            w.y = 196 << 16;
            w.firing = 1;
            w.muzzleTimer = 3;
            w.ropeOut = 1;
            w.hookX = (100 + 200 * i) << 16;
            w.hookY = 120 << 16;
            for (int s = 1; s <= slotCount; ++s) w.slotWeapon[s] = static_cast<uint16_t>(s + 10 * i);
        }
        bench::fillEveryPool();
        save();
    }

    // The pools and worms go back to the busy state before each frame, so the updates cannot
    // empty them during the run.
    void save() {
        snapshot.resize(sizeof shots + sizeof fragments + sizeof bloodDrops + sizeof explosions + sizeof bonuses +
                        sizeof worms);
        copy(true);
    }
    void restore() {
        copy(false);
        rebuildPoolIndexes();
    }
    void copy(bool out) {
        uint8_t* p = snapshot.data();
        auto part = [&](void* data, size_t size) {
            if (out) std::memcpy(p, data, size);
            else std::memcpy(data, p, size);
            p += size;
        };
        part(shots, sizeof shots);
        part(fragments, sizeof fragments);
        part(bloodDrops, sizeof bloodDrops);
        part(explosions, sizeof explosions);
        part(&bonuses, sizeof bonuses);
        part(worms, sizeof worms);
    }
};

// Only the frame is timed, not the restore before it. This machine's processors run at two speeds
// that change with the load of its host, over seconds: best_batch_us, the mean of the fastest
// batch of 100 frames, is the frame on an undisturbed processor, beside the mean of the run.
void measureFrames(benchmark::State& state, BusyRound& round) {
    using Micros = std::chrono::duration<double, std::micro>;
    constexpr int batch = 100;
    Micros spent{0}, batchSpent{0};
    double bestBatch = 0;
    int inBatch = 0;
    for (auto _ : state) {
        round.restore();
        auto start = std::chrono::steady_clock::now();
        ++frameCounter;
        updateWorms();
        renderFrame();
        benchmark::DoNotOptimize(frameBuffer[100 * 320 + 100]);
        const Micros frame = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(frame.count() / 1e6);
        spent += frame;
        batchSpent += frame;
        if (++inBatch == batch) {
            const double mean = batchSpent.count() / batch;
            if (bestBatch == 0 || mean < bestBatch) bestBatch = mean;
            batchSpent = Micros{0};
            inBatch = 0;
        }
    }
    state.counters["frame_share"] = spent.count() / 1000.0 / static_cast<double>(state.iterations()) / frameMilliseconds;
    if (bestBatch > 0) state.counters["best_batch_us"] = bestBatch;
}

void BM_BusyFrame(benchmark::State& state) {
    BusyRound round;
    measureFrames(state, round);
}
BENCHMARK(BM_BusyFrame)->Unit(benchmark::kMicrosecond)->UseManualTime();

// The same frame with every shot slot held by a weapon that pushes what it passes: each of them
// looks for neighbours at every step of its flight, the fast ones at several steps a frame.
void BM_BusyFramePushingShots(benchmark::State& state) {
    BusyRound round;
    std::vector<uint8_t> pushing;
    for (int w = 1; w <= weaponCount; ++w)
        if (weaponTable[w].pushesObjects == 1) pushing.push_back(static_cast<uint8_t>(w));
    // Shots in bunches, so the pushes find neighbours as a volley of them does.
    for (int i = 0; i < shotSlots; ++i)
        shots[i] = Shot{(100 + i % 60 * 5) << 16, (80 + i / 60 * 11) << 16, 3000, -2000,
                        static_cast<uint8_t>(pushing[i % pushing.size()] | (i & 1 ? ownerBit : 0)),
                        static_cast<uint8_t>(i % 4), 500};
    round.save();
    state.counters["pushing_weapons"] = static_cast<double>(pushing.size());
    measureFrames(state, round);
}
BENCHMARK(BM_BusyFramePushingShots)->Unit(benchmark::kMicrosecond)->UseManualTime();

// The busy frame with only the first N shot slots busy (N = 0, 50, 150, 300, 601): how the frame
// grows with the live shots. Each iteration times a batch of frames at every N in turn, and the
// best batch of each counts, so a busy machine's spikes do not land on one N alone. growth_ratio
// compares the cost of a shot added between 300 and 601 with one added between 50 and 150: a
// frame whose work per shot grew with the number of shots would show it there.
void BM_FrameGrowthWithLiveShots(benchmark::State& state) {
    constexpr int counts[] = {0, 50, 150, 300, 601};
    constexpr int batch = 10;
    BusyRound round;
    const std::vector<Shot> full(shots, shots + shotSlots);
    std::vector<std::vector<uint8_t>> states;
    for (int live : counts) {
        std::copy(full.begin(), full.end(), shots);
        for (int i = live; i < shotSlots; ++i) shots[i].type = 0;
        round.save();
        states.push_back(round.snapshot);
    }
    double best[std::size(counts)];
    std::fill(std::begin(best), std::end(best), 1e30);
    for (auto _ : state) {
        for (size_t k = 0; k < std::size(counts); ++k) {
            round.snapshot.swap(states[k]);
            std::chrono::duration<double, std::micro> spent{0};
            for (int f = 0; f < batch; ++f) {
                round.restore();
                const auto start = std::chrono::steady_clock::now();
                ++frameCounter;
                updateWorms();
                renderFrame();
                benchmark::DoNotOptimize(frameBuffer[100 * 320 + 100]);
                spent += std::chrono::steady_clock::now() - start;
            }
            round.snapshot.swap(states[k]);
            best[k] = std::min(best[k], spent.count() / batch);
        }
    }
    for (size_t k = 0; k < std::size(counts); ++k) state.counters["us_" + std::to_string(counts[k])] = best[k];
    const double low = (best[2] - best[1]) / 100.0, high = (best[4] - best[3]) / 301.0;
    state.counters["us_per_shot_50_150"] = low;
    state.counters["us_per_shot_300_601"] = high;
    state.counters["growth_ratio"] = high / low;
}
BENCHMARK(BM_FrameGrowthWithLiveShots)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
