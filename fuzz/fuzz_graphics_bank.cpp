// grubo.chr: any bytes (short files too) as the graphics bank, then what draws from it: a random
// arena stamped with its rocks and holes, and a short round with worms, shots and bonuses drawn.
#include "common/random.h"
#include "common/sprite_bank.h"
#include "fuzz/fuzz_support.h"
#include "game/arena/arena_build.h"
#include "game/startup/options.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::startGameBlocks();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::writeFile("FUZZ.chr", data, size);
    fuzz::untilStop([] {
        loadGraphicsBank("FUZZ.chr");
        options = defaultOptions;
        options.maxBonuses = 30;
        options.regenerateLevel = 1;
        fuzz::playShortRound(40);
    });
    return 0;
}
