#include "fuzz/fuzz_support.h"

#include <sanitizer/lsan_interface.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "common/random.h"
#include "soak/round_driver.h"

// The program's stops, as the link routes them (-Wl,--wrap): the target's input ends here.
extern "C" {
[[noreturn]] void __wrap__ZN8platform11exitProgramEi(int code) { throw fuzz::ProgramStop{code}; }
[[noreturn]] void __wrap__ZN8platform11ioErrorStopERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEES7_i(
    const std::string& fileName, const std::string& what, int code) {
    throw fuzz::ProgramStop{code};
}
[[noreturn]] void __wrap__ZN8platform15outOfMemoryStopEv() { throw fuzz::ProgramStop{203}; }
}

namespace fuzz {
namespace {

std::string workDirectory;

void removeWorkDirectory() {
    if (workDirectory.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(workDirectory, ignored);
}

}  // namespace

void startMachine() {
    static bool started = false;
    if (started) return;
    started = true;
    setenv("GRUBO_HEADLESS", "1", 1);
    for (const char* name : {"GRUBO_SCRIPT", "GRUBO_RECORD", "GRUBO_WAV", "GRUBO_DSP", "GRUBO_XMS_KB", "BLASTER"})
        unsetenv(name);
    char pattern[] = "/tmp/grubo-fuzz-XXXXXX";
    if (!mkdtemp(pattern) || chdir(pattern) != 0) {
        std::perror("fuzz working directory");
        std::abort();
    }
    workDirectory = pattern;
    std::atexit(removeWorkDirectory);
    static char name[] = "grubo";
    static char* argv[] = {name, nullptr};
    platform::startMachine(1, argv);

    // Were the stops not routed, this would end the process with "I/O error on check of the
    // routing": the --wrap names in CMakeLists.txt no longer match.
    try {
        platform::ioErrorStop("check of the routing", "the stops must reach the fuzz target");
    } catch (const ProgramStop&) {
    }
}

void startGameBlocks() {
    static bool done = false;
    if (done) return;
    done = true;
    startMachine();
    soundResetState();
    soundEnabled = 0;
    resetRowTables();
    // Some fixed blocks are only charged to the heap and their pointers dropped, as the game does;
    // they are held to the end on purpose, so the leak check of each input leaves them out.
    __lsan_disable();
    allocateFixedBlocks();
    const bool rows = allocRowTable(arena, arenaWidth, arenaHeight);
    __lsan_enable();
    if (!rows) std::abort();
    // Transparent pixels, hole rims and interiors, dirt, rock, worm and background colours mixed
    // through every sprite, so stamps and blits take all their paths.
    static const uint8_t colours[] = {0, 1, 6, 12, 14, 22, 32, 36, 104, 160, 162, 0, 6, 94, 120};
    constexpr int n = sizeof colours;
    for (uint32_t i = 0; i < sprites16Bytes; ++i) sprites16[i] = colours[(i * 31 + i / 256 * 17) % n];
    for (uint32_t i = 0; i < sprites7Bytes; ++i) sprites7[i] = colours[(i * 13 + i / 49 * 7) % n];
    for (uint32_t i = 0; i < sprites4Bytes; ++i) sprites4[i] = colours[(i * 5 + i / 16 * 3) % n];
    buildMaterialUnions();
    options = defaultOptions;
    randomSeed = 1;
    generateArena();
    shadeArena();
    loadedArenaName.set("");
}

void writeFile(const std::string& name, const uint8_t* data, size_t size) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
}

void removeFile(const std::string& name) { std::remove(name.c_str()); }

std::string asText(const uint8_t* data, size_t size) {
    const void* zero = std::memchr(data, 0, size);
    return std::string(reinterpret_cast<const char*>(data),
                       zero ? static_cast<const uint8_t*>(zero) - data : size);
}

void playShortRound(int frames) {
    // The selection screen of a human player waits for keys; in here every player is the CPU.
    for (int p = 0; p < 2; ++p)
        if (!options.cpuControlled[p]) options.cpuControlled[p] = 1;
    soak::startNewGame();
    for (int i = 0; i < wormCount; ++i) worms[i].respawnTimer = 1;
    soak::playRound(uint64_t(frames), false);
}

}  // namespace fuzz
