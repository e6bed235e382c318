// The recipes of the game's 30 sound effects, one per sound number.
#pragma once

#include <cstdint>
#include <vector>

namespace sounds {

struct Recipe {
    const char* name;      // as in the bank's directory
    bool loops;            // also played looping, so its end must join its start
    std::vector<int8_t> (*make)();
};

// Row n is sound n (row 0 is unused).
const Recipe* recipes();

}  // namespace sounds
