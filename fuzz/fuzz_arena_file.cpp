// Arena files as the game reads them: any bytes as NAME.lev (short, long, every colour), loaded and
// shaded as a new game does, then flags, bases and worms placed and a short round played on it.
#include <cstring>
#include <vector>

#include "common/arena.h"
#include "fuzz/fuzz_support.h"
#include "game/arena/arena_build.h"
#include "game/startup/options.h"

namespace {
std::vector<uint8_t> startArena(arenaWidth * arenaHeight);
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::startGameBlocks();
    for (int y = 0; y < arenaHeight; ++y) std::memcpy(&startArena[y * arenaWidth], arena.rows[y], arenaWidth);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The rows a short file does not reach keep the last arena; start each input from the same one.
    for (int y = 0; y < arenaHeight; ++y) std::memcpy(arena.rows[y], &startArena[y * arenaWidth], arenaWidth);
    options = defaultOptions;
    fuzz::writeFile("FUZZ.lev", data, size);
    options.randomArena = 0;
    options.arenaName.set("FUZZ");
    options.regenerateLevel = 1;
    options.gameType = size ? data[size - 1] % 4 : 0;
    options.maxBonuses = 20;
    fuzz::untilStop([] { fuzz::playShortRound(40); });
    return 0;
}
