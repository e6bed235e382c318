/*
 * Checks how worm colours, the white flash, the fade and colour cycling change the palette. Two
 * copies matter: basePalette holds the colours that flash and fade start from, and the DAC holds
 * what is on screen. The tests change options or whiteFlash, call setWormColours or
 * paletteFrameStep, and compare the DAC with worked values. paletteFrameStep takes a frame count,
 * which decides whether colours cycle, and a fade level, where 32 or more means full brightness.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "common/graphics.h"
#include "common/palette.h"
#include "game/render/palette.h"
#include "game/startup/options.h"

namespace {

using Rgb = std::array<int, 3>;

Rgb dacEntry(int i) {
    uint8_t r, g, b;
    getPaletteEntry(uint8_t(i), r, g, b);
    return {r, g, b};
}
Rgb baseEntry(int i) { return {basePalette[3 * i], basePalette[3 * i + 1], basePalette[3 * i + 2]}; }

std::vector<uint8_t> dacNow() {
    std::vector<uint8_t> p(768);
    readPalette(p.data());
    return p;
}

class PaletteEffects : public ::testing::Test {
protected:
    // Base palette and DAC start equal and no flash is pending, so a difference found later comes
    // from the test itself.
    void SetUp() override {
        resetBasePalette();
        setPalette(basePalette);
        whiteFlash = 0;
    }
    void TearDown() override { resetBasePalette(); }
    static void setColour(int player, Rgb c) {
        for (int k = 0; k < 3; ++k) options.wormColour[player][k] = uint8_t(c[k]);
    }
};

TEST_F(PaletteEffects, WormRampShadesAndCopies) {
    const struct { Rgb colour; Rgb ramp[5]; } cases[] = {
        {{26, 26, 62}, {{15, 15, 36}, {20, 20, 48}, {26, 26, 62}, {34, 34, 61}, {45, 45, 61}}},
        {{0, 0, 0}, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {15, 15, 15}, {34, 34, 34}}},
        {{63, 63, 63}, {{37, 37, 37}, {49, 49, 49}, {63, 63, 63}, {62, 62, 62}, {62, 62, 62}}},
        {{63, 0, 31}, {{37, 0, 18}, {49, 0, 24}, {63, 0, 31}, {62, 15, 38}, {62, 34, 48}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.colour[0] << " " << c.colour[1] << " " << c.colour[2]);
        setColour(0, c.colour);
        setWormColours(0);
        for (int i = 0; i < 5; ++i) {
            // setWormColours must write both copies: an entry set only in the DAC would be lost
            // the next time a flash or fade rewrites it from basePalette.
            EXPECT_EQ(baseEntry(30 + i), c.ramp[i]) << "entry " << 30 + i;
            EXPECT_EQ(dacEntry(30 + i), c.ramp[i]) << "entry " << 30 + i;
        }
        // Worm remains: the three middle shades twice.
        for (int i = 0; i < 6; ++i) EXPECT_EQ(dacEntry(88 + i), c.ramp[1 + i % 3]) << "entry " << 88 + i;
        // Cycling group: offsets 0, 1, 2, 1 from the centre.
        const int offsets[4] = {0, 1, 2, 1};
        for (int i = 0; i < 4; ++i) EXPECT_EQ(dacEntry(129 + i), c.ramp[2 + offsets[i]]) << "entry " << 129 + i;
    }
}

TEST_F(PaletteEffects, SecondPlayerRampLeavesTheFirstAlone) {
    setColour(1, {10, 40, 20});
    setWormColours(1);
    EXPECT_EQ(dacEntry(41), (Rgb{10, 40, 20}));
    // The second player's ramp is entries 39 to 43 with its centre at 41; the remains start at 120
    // and the cycling group at 133.
    EXPECT_EQ(dacEntry(39), (Rgb{5, 23, 11}));
    EXPECT_EQ(dacEntry(120), dacEntry(40));
    EXPECT_EQ(dacEntry(125), dacEntry(42));
    EXPECT_EQ(dacEntry(133), dacEntry(41));
    EXPECT_EQ(dacEntry(136), dacEntry(42));
    // These are the first player's ramp and both ends of his two other groups, which must still
    // hold the start palette.
    for (int i : {30, 31, 32, 33, 34, 88, 93, 129, 132}) {
        EXPECT_EQ(baseEntry(i), (Rgb{startPalette[3 * i], startPalette[3 * i + 1], startPalette[3 * i + 2]})) << i;
    }
}

TEST_F(PaletteEffects, WhiteFlashFadesOneStepAFrameThenRestores) {
    // What the DAC must show after each frame of a flash of 3: the blends 3 and 2, and on the
    // third frame the exact palette (written right after the blend 1).
    std::vector<std::vector<uint8_t>> expected;
    for (int level : {3, 2}) {
        setPaletteWhiteFade(basePalette, uint16_t(level));
        expected.push_back(dacNow());
    }
    expected.push_back(std::vector<uint8_t>(basePalette, basePalette + 768));
    // Working out the blends has changed the DAC, so it is put back before the real flash starts.
    setPalette(basePalette);

    whiteFlash = 3;
    for (int frame = 0; frame < 3; ++frame) {
        paletteFrameStep(1, 180);
        EXPECT_EQ(whiteFlash, 2 - frame);
        EXPECT_EQ(dacNow(), expected[frame]) << "frame " << frame;
    }
    // Once the flash is over the step leaves the DAC alone.
    setPaletteEntry(7, 1, 1, 1);
    paletteFrameStep(1, 180);
    EXPECT_EQ(dacEntry(7), (Rgb{1, 1, 1}));
}

TEST_F(PaletteEffects, FadeHidesAndHoldsAPendingFlash) {
    whiteFlash = 5;
    paletteFrameStep(1, 16);
    EXPECT_EQ(whiteFlash, 5);
    const std::vector<uint8_t> shown = dacNow();
    // Level 16 of 32 is half brightness, rounded down: a component of 63 shows as 31.
    for (int i = 0; i < 768; ++i) ASSERT_EQ(shown[i], basePalette[i] / 2) << i;
    paletteFrameStep(1, 0);
    EXPECT_EQ(dacNow(), std::vector<uint8_t>(768, 0));
    paletteFrameStep(1, 32);
    EXPECT_EQ(dacNow(), std::vector<uint8_t>(basePalette, basePalette + 768));
    EXPECT_EQ(whiteFlash, 5);
    // The flash only counts down above level 32, so the first step at 33 takes it from 5 to 4.
    paletteFrameStep(1, 33);
    EXPECT_EQ(whiteFlash, 4);
}

TEST_F(PaletteEffects, CyclingTurnsFourRangesEveryFourthFrame) {
    auto distinct = [] {
        // Each entry gets its own number as a colour. DAC components hold six bits, so the number
        // is split: 130 becomes red 2 and green 2, and idOf returns 2 + 64 * 2 = 130.
        for (int i = 0; i < 256; ++i) setPaletteEntry(uint8_t(i), uint8_t(i & 63), uint8_t(i >> 6), 0);
    };
    auto idOf = [](int entry) {
        const Rgb e = dacEntry(entry);
        return e[0] + 64 * e[1];
    };
    distinct();
    // With no flash pending and the fade at full brightness the step does not reload the palette,
    // which would wipe out the numbers.
    paletteFrameStep(5, 180);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(idOf(i), i) << "no cycling on frame 5";

    distinct();
    paletteFrameStep(8, 180);
    const struct { int first, last; } ranges[] = {{129, 131}, {133, 136}, {152, 159}, {168, 171}};
    for (const auto& r : ranges) {
        // The last colour moves to the front and the others go up one: 129 gets the colour of 131,
        // and 130 that of 129.
        EXPECT_EQ(idOf(r.first), r.last);
        for (int i = r.first + 1; i <= r.last; ++i) EXPECT_EQ(idOf(i), i - 1);
    }
    // Entry 132 must stay put, although setWormColours fills it together with 129 to 131.
    for (int i : {128, 132, 137, 151, 160, 167, 172, 174}) EXPECT_EQ(idOf(i), i) << i;
}

}  // namespace
