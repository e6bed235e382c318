// The editor over a guarded test arena, with a small bank of plain sprites whose colours say
// which sprite landed where, and the editor's state put back to how a session starts.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "common/sprite_bank.h"
#include "editor/editor.h"
#include "editor/level_file.h"
#include "editor/tools.h"
#include "tests/common/arena_fixture.h"

class EditorFixture : public ArenaFixture {
protected:
    static constexpr uint8_t dirt = 14;
    // Every stone sprite is filled with a rock colour of its own, so a pixel tells which sprite
    // covers it; other sprites give 0.
    static uint8_t spriteColour(int sprite) {
        static const int sprites[] = {3, 4, 5, 6, 7, 8, 98, 60, 61, 62, 63, 75, 85, 86, 89, 90, 97, 96};
        static const uint8_t colours[] = {19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 59, 60, 61, 85, 86, 87, 91};
        for (int i = 0; i < int(sizeof sprites / sizeof *sprites); ++i)
            if (sprites[i] == sprite) return colours[i];
        return 0;
    }

    void SetUp() override {
        ArenaFixture::SetUp();
        fill(dirt);
        bank.assign(sprites16Bytes, 0);
        savedBank = sprites16;
        sprites16 = bank.data();
        // The hole shape digs a 4 x 4 core in its middle (columns and rows 6..9).
        for (int r = 6; r <= 9; ++r)
            for (int c = 6; c <= 9; ++c) sprite16(editor::holeShapeSprite)[r * 16 + c] = 6;
        std::memset(sprite16(holeTextureSprite), 160, 256);
        std::memset(sprite16(holeTextureSprite + 1), 161, 256);
        for (int s = 0; s < sprites16Count; ++s)
            if (spriteColour(s) != 0) std::memset(sprite16(s), spriteColour(s), 256);

        holes.assign(editor::maxHolePoints, {});
        stones.assign(editor::maxStones, {});
        savedRecord = editor::seedRecord;
        editor::seedRecord = {};
        editor::seedRecord.holes = holes.data();
        editor::seedRecord.stones = stones.data();

        editor::cameraX = editor::cameraY = 0;
        editor::tool = editor::holeTool;
        editor::stone = 0;
        editor::pointer = editor::previousPointer = {};
    }
    void TearDown() override {
        sprites16 = savedBank;
        editor::seedRecord = savedRecord;
        ArenaFixture::TearDown();
    }

    // One pass of the pointer steps with the mouse at a driver position (x 0..639).
    static void mouse(int driverX, int y, uint16_t buttons) {
        editor::handlePointer({static_cast<int16_t>(driverX), static_cast<int16_t>(y), buttons});
    }
    // The driver x that puts the pointer over arena column ax with the window at cameraX.
    static int driverXFor(int ax) { return 2 * (ax - editor::cameraX + editor::toolColumnWidth); }

    std::vector<uint8_t> snapshot() const {
        std::vector<uint8_t> a(arenaWidth * arenaHeight);
        for (int y = 0; y < arenaHeight; ++y) std::memcpy(&a[y * arenaWidth], arena.rows[y], arenaWidth);
        return a;
    }

    std::vector<uint8_t> bank;
    uint8_t* savedBank = nullptr;
    std::vector<editor::HolePoint> holes;
    std::vector<editor::StonePoint> stones;
    editor::SeedRecord savedRecord;
};
