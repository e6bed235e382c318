#include "game/render/palette.h"

#include "common/graphics.h"
#include "common/palette.h"
#include "game/startup/options.h"

uint8_t whiteFlash = 0;

namespace {

// The ramp's shades, one component at a time, in unsigned 16-bit arithmetic: two darker ones
// scaled down by 38 and 50 64ths, two lighter ones blended toward white by 16 and 35 64ths.
uint8_t darker(uint8_t c, uint16_t factor) { return static_cast<uint8_t>(uint16_t(c * factor) / 64); }
uint8_t lighter(uint8_t c, uint16_t toWhite) {
    return static_cast<uint8_t>(uint16_t((63 - toWhite) * c + toWhite * 63) / 64);
}

void setEntry(int index, uint8_t r, uint8_t g, uint8_t b) {
    basePalette[3 * index] = r;
    basePalette[3 * index + 1] = g;
    basePalette[3 * index + 2] = b;
    setPaletteEntryFrom(basePalette, static_cast<uint8_t>(index));
}

void copyEntry(int to, int from) {
    setEntry(to, basePalette[3 * from], basePalette[3 * from + 1], basePalette[3 * from + 2]);
}

}  // namespace

void setWormColours(int player) {
    if (player < 0 || player > 1) return;
    const int c = wormRampCentre[player];
    const uint8_t* colour = options.wormColour[player];
    const uint8_t r = colour[0], g = colour[1], b = colour[2];

    setEntry(c, r, g, b);
    setEntry(c - 2, darker(r, 38), darker(g, 38), darker(b, 38));
    setEntry(c - 1, darker(r, 50), darker(g, 50), darker(b, 50));
    setEntry(c + 1, lighter(r, 16), lighter(g, 16), lighter(b, 16));
    setEntry(c + 2, lighter(r, 35), lighter(g, 35), lighter(b, 35));

    // The three middle shades twice, for the worm remains in the arena.
    for (int i = 0; i < 6; ++i) copyEntry(wormRemainsColours[player] + i, c - 1 + i % 3);
    // The cycling group: centre, lighter, lightest, lighter, so the mini-map dot pulses.
    static const int cycleOffsets[4] = {0, 1, 2, 1};
    for (int i = 0; i < 4; ++i) copyEntry(wormCycleColours[player] + i, c + cycleOffsets[i]);
}

void paletteFrameStep(uint16_t frameCounter, int16_t fadeLevel) {
    if (frameCounter % 4 == 0) {
        // Player 1's group turns over three of its four entries; that is how it has always
        // pulsed, against player 2's four.
        rotatePalette(129, 131);
        rotatePalette(133, 136);
        rotatePalette(152, 159);
        rotatePalette(168, 171);
    }
    if (fadeLevel < 33) {
        // A level below 0 never comes from the round loop; it is shown as black.
        setPaletteBrightness(basePalette, static_cast<uint16_t>(fadeLevel < 0 ? 0 : fadeLevel));
    } else if (whiteFlash > 0) {
        setPaletteWhiteFade(basePalette, whiteFlash);
        --whiteFlash;
        // The blends round down; the last flash frame puts the exact colours back.
        if (whiteFlash == 0) setPalette(basePalette);
    }
}
