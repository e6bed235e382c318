// names.dat: lines of any bytes and length, one picked at random for each player without a name;
// the name is then drawn as the status display and the player screen draw it.
#include "common/graphics.h"
#include "common/random.h"
#include "fuzz/fuzz_support.h"
#include "game/menus/player_options.h"
#include "game/startup/blocks.h"
#include "game/startup/options.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::startGameBlocks();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::writeFile("names.dat", data, size);
    options = defaultOptions;
    // The draw depends on the seed; take it from the input so every line can be reached.
    randomSeed = size ? data[0] * 2654435761u : 0;
    fuzz::untilStop([] {
        pickRandomName(0);
        pickRandomName(1);
        for (int p = 0; p < 2; ++p) {
            drawText(0, 190, options.playerName[p].str(), 32, frameBuffer);
            playerScreenDraw(PlayerScreenState{p, 0, 0, false});
        }
    });
    return 0;
}
