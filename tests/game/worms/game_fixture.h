// A round's world for tests: an arena of open background, sprite banks made here (a worm body of
// known shape, a round hole, a flat texture), the default options with shadows, sync and bonuses
// off, a frame buffer, and every worm, pool and key released.
#pragma once

#include <cstring>
#include <vector>

#include "common/sprite_bank.h"
#include "game/render/frame.h"
#include "game/round/round.h"
#include "game/startup/blocks.h"
#include "game/startup/options.h"
#include "game/weapons/pool_index.h"
#include "game/weapons/pools.h"
#include "game/worms/keyboard.h"
#include "game/worms/worm.h"
#include "tests/common/arena_fixture.h"

class GameFixture : public ArenaFixture {
protected:
    static constexpr uint8_t openColour = 160;  // passable background
    static constexpr uint8_t dirtColour = 14;
    static constexpr uint8_t rockColour = 24;
    static constexpr uint8_t holeColour = 161;  // the test texture

    void SetUp() override {
        ArenaFixture::SetUp();
        fill(openColour);
        savedBanks[0] = sprites16;
        savedBanks[1] = sprites7;
        savedBanks[2] = sprites4;
        bank16.assign(sprites16Bytes, 0);
        bank7.assign(sprites7Bytes, 0);
        bank4.assign(sprites4Bytes, 0);
        sprites16 = bank16.data();
        sprites7 = bank7.data();
        sprites4 = bank4.data();
        // Every body frame: columns 2..11, rows 0..8 of worm colour 32.
        for (int s = 16; s <= 36; ++s)
            for (int r = 0; r <= 8; ++r)
                for (int c = 2; c <= 11; ++c) sprite16(s)[r * 16 + c] = 32;
        // Hole shapes 0 (placement) and 99 (digging): a disc of texture with a rim.
        for (int s : {0, 99})
            for (int r = 0; r < 16; ++r)
                for (int c = 0; c < 16; ++c) {
                    int d = (2 * c - 15) * (2 * c - 15) + (2 * r - 15) * (2 * r - 15);
                    sprite16(s)[r * 16 + c] = d < 120 ? 6 : d < 200 ? 1 : 0;
                }
        for (int t : {73, 74}) std::memset(sprite16(t), holeColour, 256);

        savedFrame = frameBuffer;
        frame.assign(64000, 0);
        frameBuffer = frame.data();

        options = defaultOptions;
        options.shadows = 0;
        options.screenSync = 0;
        options.maxBonuses = 0;
        clearPools();
        checkPoolIndexesEveryFrame = true;
        resetWorms();
        for (int k = 0; k <= keyCodeCount; ++k) keyDown[k] = 0;
        for (int v = 0; v < viewCount; ++v) {
            cameraX[v] = cameraY[v] = 0;
            viewShake[v] = 0;
        }
        frameCounter = 0;
        drawEvery = 1;
        itWorm = 2;
    }
    void TearDown() override {
        sprites16 = savedBanks[0];
        sprites7 = savedBanks[1];
        sprites4 = savedBanks[2];
        frameBuffer = savedFrame;
        ArenaFixture::TearDown();
    }

    // A worm in play at a pixel, at rest.
    Worm& placeWorm(int i, int x, int y, int facing = 1) {
        Worm& w = worms[i];
        w.x = x << 16;
        w.y = y << 16;
        w.vx = w.vy = 0;
        w.alive = 1;
        w.lives = 5;
        w.controlsFree = 1;
        w.respawnTimer = 0;
        w.facing = static_cast<uint8_t>(facing);
        w.aim = (facing ? 96 : 32) << 16;
        w.spriteFrame = 16;
        return w;
    }
    void hold(int player, PlayerAction a, bool down = true) {
        keyDown[options.keyBindings[player][a]] = down ? 1 : 0;
    }

    std::vector<uint8_t> bank16, bank7, bank4, frame;
    uint8_t* savedBanks[3] = {};
    uint8_t* savedFrame = nullptr;
};
