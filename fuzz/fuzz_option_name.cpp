// grubo.opt: its first line names the option set the start-up loads (any bytes, any length), after
// which the player names are picked for players without one.
#include "fuzz/fuzz_support.h"
#include "game/startup/options.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::startGameBlocks();
    // A set the name may lead to, and a names file for the players it leaves without a name.
    OptionSet named = defaultOptions;
    named.playerName[0].set("");
    fuzz::writeFile("FUZZ.dat", reinterpret_cast<const uint8_t*>(&named), sizeof named);
    const char names[] = "Ann\nBo\n";
    fuzz::writeFile("names.dat", reinterpret_cast<const uint8_t*>(names), sizeof names - 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::writeFile("grubo.opt", data, size);
    fuzz::untilStop([] { loadOptionsAtStartup(); });
    return 0;
}
