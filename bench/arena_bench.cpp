// Timings of the arena work: building a whole random arena, and the terrain updates of a busy
// frame (a few dozen explosions, each digging its hole and re-shading around it).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "common/arena.h"
#include "common/random.h"
#include "common/sprite_bank.h"
#include "common/stamps.h"
#include "game/arena/arena_build.h"
#include "game/startup/options.h"
#include "game/weapons/tables.h"

namespace {

// An arena and sprite banks of our own, so the timings need neither the heap nor grubo.chr. The
// sprites are drawn solid, which makes every stamp touch all its pixels: the worst case.
struct ArenaSetup {
    std::vector<uint8_t> grid = std::vector<uint8_t>(arenaWidth * arenaHeight);
    std::vector<uint8_t*> rows = std::vector<uint8_t*>(arenaHeight);
    std::vector<uint8_t> bank16 = std::vector<uint8_t>(sprites16Bytes);
    std::vector<uint8_t> bank7 = std::vector<uint8_t>(sprites7Bytes);
    std::vector<uint8_t> bank4 = std::vector<uint8_t>(sprites4Bytes);

    ArenaSetup() {
        for (int y = 0; y < arenaHeight; ++y) rows[y] = grid.data() + y * arenaWidth;
        arena.rows = rows.data();
        sprites16 = bank16.data();
        sprites7 = bank7.data();
        sprites4 = bank4.data();
        for (int s = 0; s < sprites16Count; ++s)
            for (int i = 0; i < 256; ++i) sprite16(s)[i] = static_cast<uint8_t>(s < 40 ? (i % 5 ? 6 : 1) : 12 + i % 7);
        for (int i = 0; i < 256; ++i) sprite16(73)[i] = sprite16(74)[i] = static_cast<uint8_t>(160 + i % 4);
        for (int s = 3; s <= 8; ++s) std::memset(sprite16(s), 22, 256);
        buildMaterialUnions();
        options.shadows = 1;
    }
};

void BM_GenerateAndShadeArena(benchmark::State& state) {
    ArenaSetup setup;
    uint32_t seed = 1;
    for (auto _ : state) {
        randomSeed = seed++;
        generateArena();
        shadeArena();
        benchmark::DoNotOptimize(arena.rows[175][250]);
    }
}
BENCHMARK(BM_GenerateAndShadeArena)->Unit(benchmark::kMillisecond);

void BM_BusyFrameOfHoles(benchmark::State& state) {
    ArenaSetup setup;
    randomSeed = 5;
    generateArena();
    shadeArena();
    const int holes = static_cast<int>(state.range(0));
    const HoleType& hole = holeTable[2];
    for (auto _ : state) {
        for (int i = 0; i < holes; ++i) {
            int cx = static_cast<int>(Random(arenaWidth));
            int cy = static_cast<int>(Random(arenaHeight));
            stampHole(cx - 7, cy - 7, sprite16(hole.shape), sprite16(hole.texture + Random(hole.textureVariants)),
                      stampDig);
            applyShadow(cx - 10, cy - 10, cx + 10, cy + 10, true);
        }
        benchmark::DoNotOptimize(arena.rows[175][250]);
    }
    state.SetItemsProcessed(state.iterations() * holes);
}
BENCHMARK(BM_BusyFrameOfHoles)->Arg(50)->Arg(200);

}  // namespace
