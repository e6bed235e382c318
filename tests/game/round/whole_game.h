// The machine and a fresh game for tests that play whole rounds through the real frame loop: the
// fixed blocks, the arena and the real graphics bank (once per test program), and a new game of
// a type prepared as the round loop does, without the weapon selection.
#pragma once

#include <cstring>
#include <filesystem>

#include <gtest/gtest.h>

#include "common/arena.h"
#include "common/palette.h"
#include "common/random.h"
#include "common/sprite_bank.h"
#include "game/arena/arena_build.h"
#include "game/render/palette.h"
#include "game/round/placement.h"
#include "game/round/round.h"
#include "game/startup/blocks.h"
#include "game/startup/options.h"
#include "game/weapons/pool_index.h"
#include "game/weapons/pools.h"
#include "game/weapons/tables.h"
#include "game/worms/keyboard.h"
#include "game/worms/worm.h"

namespace whole_game {

inline void prepareMachineOnce() {
    static bool ready = false;
    if (ready) return;
    ready = true;
    allocateFixedBlocks();
    if (!arena.rows) {
        resetRowTables();
        ASSERT_TRUE(allocRowTable(arena, arenaWidth, arenaHeight));
    }
    buildMaterialUnions();
    loadGraphicsBank((std::filesystem::path(GRUBO_BINARY_DIR) / "data" / "grubo.chr").c_str());
}

// The options are set by the caller first (game type, limits, controllers); weapons are given
// by pickWeapons, or by the menu order when it is null.
inline void startGame(uint32_t seed, void (*pickWeapons)() = nullptr) {
    randomSeed = seed;
    resetBasePalette();
    setWormColours(0);
    setWormColours(1);
    generateArena();
    shadeArena();
    clearPools();
    checkPoolIndexesEveryFrame = true;
    resetWorms();
    std::memset(flagBases, 0, sizeof flagBases);
    for (auto& k : keyDown) k = 0;
    applyRoundShadows(options.shadows != 0);
    itWorm = 2;
    itChanged = 0;
    if (options.gameType == gameCaptureTheFlag || options.gameType == gameSimpleCtf) placeFlagsAndBases();
    if (pickWeapons) {
        pickWeapons();
    } else {
        for (int i = 0; i < 2; ++i)
            for (int s = 1; s <= slotCount; ++s) worms[i].slotWeapon[s] = uint16_t(weaponMenuOrder[s]);
    }
    for (int i = 0; i < 2; ++i) {
        worms[i].lives = options.startLives;
        worms[i].respawnRequested = 1;
        worms[i].controlsFree = 1;
    }
    frameCounter = 0;
    computeLoadingTimes();
    computeBloodCounts();
    fadeLevel = fullLevel;
    roundEnding = 0;
    gameOver = 0;
}

}  // namespace whole_game
