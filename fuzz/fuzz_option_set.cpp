// Option-set files: any bytes as NAME.dat, loaded as "L - Load Options" loads them, then what reads
// the options: the main menu and its option list, both player screens, and a short round (weapon
// selection, loading times, key bindings, health, blood, bonuses, the game type's rules).
#include "fuzz/fuzz_support.h"
#include "game/menus/main_menu.h"
#include "game/menus/player_options.h"
#include "game/startup/options.h"
#include "game/round/round.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::startGameBlocks();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::writeFile("FUZZ.dat", data, size);
    options = defaultOptions;
    loadOptionSet("FUZZ");
    fuzz::untilStop([] {
        mainMenuOpen(gameOver);
        mainMenuDraw();
        for (int p = 0; p < 2; ++p)
            for (int row = 0; row < playerRowCount; ++row) playerScreenDraw(PlayerScreenState{p, row, 0, false});
        fuzz::playShortRound(40);
    });
    return 0;
}
