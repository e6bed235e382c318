// Sprite banks for the generator tests, made here rather than loaded, so each material the
// generator lays down has a colour of its own: tunnel texture 160..163, patches 176..180, stamps
// 56, big rocks 20, small rocks 25.
#pragma once

#include <cstring>
#include <vector>

#include "common/sprite_bank.h"
#include "tests/common/arena_fixture.h"

class GeneratorFixture : public ArenaFixture {
protected:
    void SetUp() override {
        ArenaFixture::SetUp();
        saved16 = sprites16;
        saved7 = sprites7;
        saved4 = sprites4;
        bank16.assign(sprites16Bytes, 0);
        bank7.assign(sprites7Bytes, 0);
        bank4.assign(sprites4Bytes, 0);
        sprites16 = bank16.data();
        sprites7 = bank7.data();
        sprites4 = bank4.data();

        // Tunnel shape: a disc of interior (6) with a rim (1).
        for (int r = 0; r < 16; ++r) {
            for (int c = 0; c < 16; ++c) {
                int d = (2 * c - 15) * (2 * c - 15) + (2 * r - 15) * (2 * r - 15);
                sprite16(0)[r * 16 + c] = d < 120 ? 6 : d < 200 ? 1 : 0;
            }
        }
        for (int t : {73, 74})
            for (int i = 0; i < 256; ++i) sprite16(t)[i] = static_cast<uint8_t>(160 + (i * 7 + t) % 4);
        for (int s = 69; s <= 72; ++s)
            for (int i = 0; i < 256; ++i) sprite16(s)[i] = (i % 3) ? static_cast<uint8_t>(176 + i % 5) : 0;
        for (int s = 56; s <= 59; ++s) std::memset(sprite16(s) + 64, 56, 128);
        for (int s : {98, 60, 61, 62, 63, 75, 85, 86, 89, 90, 97, 96}) std::memset(sprite16(s), 20, 256);
        for (int s = 3; s <= 8; ++s) std::memset(sprite16(s), 25, 256);
    }
    void TearDown() override {
        sprites16 = saved16;
        sprites7 = saved7;
        sprites4 = saved4;
        ArenaFixture::TearDown();
    }

    std::vector<uint8_t> snapshot() const {
        return std::vector<uint8_t>(memory.begin() + guard, memory.end() - guard);
    }

    std::vector<uint8_t> bank16, bank7, bank4;
    uint8_t *saved16 = nullptr, *saved7 = nullptr, *saved4 = nullptr;
};
