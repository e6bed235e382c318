// What every fuzz target shares: a headless machine working in a private directory, the game's
// blocks, and the program's stops turned into an exception so that a file the game refuses by
// stopping (as it should) ends only that input, not the fuzzing run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

// Thrown where the program would have ended: platform::exitProgram, ioErrorStop and
// outOfMemoryStop are routed here by the link (see CMakeLists.txt).
struct ProgramStop {
    int code;
};

// Once per process: GRUBO_HEADLESS, a fresh working directory of its own (removed at exit), the
// machine started. Checks that the stops really are routed to ProgramStop.
void startMachine();

// The game's start-up blocks as the program takes them (frame and menu buffers, pools, sprite
// banks, worm table, arena rows), a sprite bank of our own in which every sprite has pixels of
// many colours, the material sets and the default options.
void startGameBlocks();

// Writes the bytes as a file in the working directory, replacing an older one.
void writeFile(const std::string& name, const uint8_t* data, size_t size);
void removeFile(const std::string& name);

// The bytes as text, as a C string would hold them (up to the first zero byte).
std::string asText(const uint8_t* data, size_t size);

// Runs the steps; true when they returned, false when the program stopped on the way.
template <typename Steps>
bool untilStop(Steps steps) {
    try {
        steps();
        return true;
    } catch (const ProgramStop&) {
        return false;
    }
}

// A short round with the live options: a new game started the program's way, the worms brought
// in quickly (the round-start wait cut short), then the frames.
void playShortRound(int frames);

}  // namespace fuzz
