// Rounds played straight through the game library, without the main menu in between: what the
// soak run, the round benchmark and the fuzz targets need to put the game through many games in
// one process. Each step calls the same functions, in the same order, as the program's own flow
// from "New Game" to the end of the round, so the frames run are the game's real frames.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/arena.h"
#include "common/graphics.h"
#include "common/palette.h"
#include "common/sprite_bank.h"
#include "game/arena/arena_build.h"
#include "game/render/frame.h"
#include "game/render/palette.h"
#include "game/round/placement.h"
#include "game/round/round.h"
#include "game/round/sound_calls.h"
#include "game/sound/sound.h"
#include "game/startup/blocks.h"
#include "game/startup/options.h"
#include "game/startup/startup.h"
#include "game/weapons/pools.h"
#include "game/weapons/selection.h"
#include "game/weapons/tables.h"
#include "game/worms/keyboard.h"
#include "game/worms/worm.h"
#include "platform/pc/platform.h"

namespace soak {

// The machine and the program's start-up steps up to the first game: headless, the fixed blocks,
// the arena rows, the graphics bank (a missing file leaves blank sprites), sound when asked for
// (the bank is read from the current directory), the material sets and the keyboard handler.
inline void startGame(const char* bankFile, bool sound) {
    setenv("GRUBO_HEADLESS", "1", 1);
    // No scripted input and no tick limit: the rounds run as long as the caller wants.
    unsetenv("GRUBO_SCRIPT");
    unsetenv("GRUBO_RECORD");
    unsetenv("GRUBO_WAV");
    setenv("GRUBO_MAX_TICKS", "18000000000000000000", 1);
    static char name[] = "grubo";
    static char* argv[] = {name, nullptr};
    platform::startMachine(1, argv);
    soundResetState();
    resetRowTables();
    allocateFixedBlocks();
    if (!allocRowTable(arena, arenaWidth, arenaHeight)) platform::outOfMemoryStop();
    options = defaultOptions;
    loadGraphicsBank(bankFile);
    if (sound) soundStartup();
    else soundEnabled = 0;
    buildMaterialUnions();
    installKeyboard();
    setVideoMode(0x13);
    itWorm = 2;
    setWormColours(0);
    setWormColours(1);
    buildArena();
    loadedArenaName.set(options.arenaName.str());
    clearPools();
    resetWorms();
    gameOver = 1;
}

// "New Game" from the menu: the arena built again when the options ask for it, the pools
// emptied, fresh worms; then the round's own start for a new game (flags and bases, the weapon
// selection, which CPU players leave at once, lives, frame count, loading times).
inline void startNewGame() {
    // The menu rebuilds the worm ramps whenever an option set is loaded; the soak changes the
    // options between games the same way.
    setWormColours(0);
    setWormColours(1);
    prepareNewGame();
    beginRound(true);
}

// "Resume Game" after a round left with Esc: the shadows as the options now say, the fade in.
inline void startResumedRound() { beginRound(false); }

// Runs frames of the round until it has ended and faded out. After maxFrames the round is left
// with Esc, as a player would, and fades out from there. Returns the frames run. The optional
// watcher is called after every frame with the count so far.
//
// Esc is pressed again every frame until the round takes it: a CPU player whose option set binds
// one of its actions to Esc may release the key before the round looks. Should it keep doing
// so, the round is abandoned where it stands after a further leaveTries frames.
constexpr uint64_t leaveTries = 200;
inline uint64_t playRound(uint64_t maxFrames, bool resumed, void (*watcher)(uint64_t frame) = nullptr) {
    uint64_t frames = 0;
    for (;;) {
        if (frames >= maxFrames && !roundEnding) {
            if (frames >= maxFrames + leaveTries) return frames;
            keyDown[escapeKey] = 1;
        }
        ++frames;
        const bool more = runOneFrame(resumed);
        if (watcher) watcher(frames);
        if (!more) return frames;
    }
}

}  // namespace soak
