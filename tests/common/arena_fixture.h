// A test arena that does not need the row allocator: one block with guard bytes on both sides,
// so a stamp that strays outside the grid shows up as a changed guard byte. The row table has a
// few extra rows above and below that point into the guards, so a stray row index is caught too.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "common/arena.h"

class ArenaFixture : public ::testing::Test {
protected:
    static constexpr int extraRows = 8;
    static constexpr int guard = extraRows * arenaWidth;
    static constexpr uint8_t guardByte = 0xA5;

    void SetUp() override {
        saved = arena;
        memory.assign(guard * 2 + arenaWidth * arenaHeight, guardByte);
        for (int y = -extraRows; y < arenaHeight + extraRows; ++y)
            rows[y + extraRows] = memory.data() + guard + y * arenaWidth;
        arena.rows = rows + extraRows;
        buildMaterialUnions();
        fill(0);
    }
    void TearDown() override {
        for (int i = 0; i < guard; ++i) {
            ASSERT_EQ(memory[i], guardByte) << "written before the arena";
            ASSERT_EQ(memory[memory.size() - 1 - i], guardByte) << "written after the arena";
        }
        arena = saved;
    }

    void fill(uint8_t colour) { std::memset(memory.data() + guard, colour, arenaWidth * arenaHeight); }
    void fillRect(int x0, int y0, int x1, int y1, uint8_t colour) {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) setArenaPixel(x, y, colour);
    }
    int countColour(uint8_t colour) const {
        int n = 0;
        for (int i = 0; i < arenaWidth * arenaHeight; ++i) n += memory[guard + i] == colour;
        return n;
    }

    RowTable saved;
    std::vector<uint8_t> memory;
    uint8_t* rows[arenaHeight + 2 * extraRows];
};
