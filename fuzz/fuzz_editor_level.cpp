// Arena files as the editor reads them: the raw form, and the compact form (signature, seed, counts
// and the lists of hole points and stones), which is checked whole before the arena is rebuilt
// from it.
#include <vector>

#include "fuzz/fuzz_support.h"
#include "editor/level_file.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::startGameBlocks();
    static std::vector<editor::HolePoint> holes(editor::maxHolePoints);
    static std::vector<editor::StonePoint> stones(editor::maxStones);
    editor::seedRecord.holes = holes.data();
    editor::seedRecord.stones = stones.data();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::writeFile("FUZZ.lev", data, size);
    fuzz::untilStop([] { editor::loadLevel("FUZZ"); });
    return 0;
}
