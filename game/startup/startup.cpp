// The spine of the game: start-up in its order, the top-level flow between the main menu and the
// rounds, and the shutdown.
#include "game/startup/startup.h"

#include <cstring>

#include "common/arena.h"
#include "common/font.h"
#include "common/graphics.h"
#include "common/palette.h"
#include "common/random.h"
#include "common/sprite_bank.h"
#include "game/arena/arena_build.h"
#include "game/menus/main_menu.h"
#include "game/render/frame.h"
#include "game/render/palette.h"
#include "game/round/round.h"
#include "game/sound/sound.h"
#include "game/startup/blocks.h"
#include "game/startup/command_line.h"
#include "game/startup/console.h"
#include "game/startup/options.h"
#include "game/weapons/pools.h"
#include "game/worms/keyboard.h"
#include "game/worms/worm.h"
#include "platform/pc/platform.h"

namespace {

// The message colour the menus animate.
constexpr uint8_t messageColour = 169;

// The worm fields a game starts with, beyond those of a fresh record; the integer part of each
// view's shake is 2 at the first game and 0 at every new game after it.
void startWorms(bool firstGame) {
    resetWorms();
    for (int v = 0; v < 2; ++v) {
        viewShake[v] = firstGame ? 2 << 16 : (viewShake[v] & 0xFFFF);
        cameraX[v] = 0;
        cameraY[v] = 0;
    }
}

}  // namespace

void prepareNewGame() {
    setPaletteEntry(messageColour, 42, 42, 62);
    const bool rebuild = options.regenerateLevel || loadedArenaName.str() != options.arenaName.str();
    if (rebuild) {
        const std::string message =
            options.randomArena ? std::string("Generating Arena...") : "Loading Arena: " + options.arenaName.str();
        drawText(125, 96, message, messageColour, platform::graphicsPage());
        // Shown for one frame: building takes no frames of its own, so without this the weapon
        // screen would draw over the message before anyone saw it.
        platform::waitRetrace();
        buildArena();
    }
    loadedArenaName.set(options.arenaName.str());
    clearPools();
    startWorms(false);
    // The weapon selection of the new game chooses each worm's current slot.
    worms[0].currentSlot = 0;
    worms[1].currentSlot = 0;
}

void runGame() {
    itWorm = 2;
    setWormColours(0);
    setWormColours(1);
    buildArena();
    clearPools();
    startWorms(true);
    gameOver = 1;
    for (;;) {
        const int choice = runMainMenu(gameOver);
        if (choice > 1) return;
        if (choice == 1) prepareNewGame();
        runRound(choice == 1);
    }
}

int programBody() {
    soundResetState();
    resetRowTables();
    platform::setPadBindings(&options.keyBindings[0][0]);
    clearTextScreen();
    uint8_t* page = platform::textPage();
    for (int c = 0; c < 80; ++c) page[c * 2 + 1] = 0x40;
    textTitleLine(0, 0, std::string("\0\x0F\x04", 3) + titleText());
    platform::heapMark();
    allocateFixedBlocks();
    platform::consoleWrite("\n");
    if (!allocRowTable(arena, arenaWidth, arenaHeight)) {
        platform::consoleWrite("Not enough free conventional memory!\n");
        platform::heapRelease();
        platform::exitProgram(0);
    }
    platform::consoleWrite("Loading & thinking...");
    loadOptionsAtStartup();
    loadGraphicsBank();
    platform::consoleWrite("OK\n");
    parseCommandLine(platform::commandLine());
    soundStartup();
    platform::consoleWrite("\nPress any key...\n");
    buildMaterialUnions();
    flushKeyboard();
    installKeyboard();
    while (!anyKeyDown()) platform::idle();
    {
        uint8_t saved[768];
        readPalette(saved);
        for (int level = 32; level >= 0; --level) {
            waitRetrace();
            setPaletteBrightness(saved, uint16_t(level));
        }
    }
    setVideoMode(0x13);
    runGame();

    setVideoMode(3);
    removeKeyboard();
    // A save left undone (a file that must not be replaced) loses this run's options: not a success.
    const bool saved = saveOptionSet("");
    flushKeyboard();
    freeRowTable(arena);
    soundShutdown();
    platform::heapRelease();
    textTitleLine(0, 0, std::string("\0\x0F\x00", 3) + titleText());
    return saved ? 0 : 101;
}
