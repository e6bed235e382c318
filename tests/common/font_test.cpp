/*
 * Checks the game's real font: the advance and ink of its glyphs, and how text is measured and
 * placed with them. Small helpers look up a character's slot and read its ink as seven rows of
 * eight bytes, with the advance kept in a byte of its own. The first tests examine the slots
 * directly, and the later ones go through textWidth and drawText, which depend on those same
 * advances.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "common/font.h"
#include "common/graphics.h"

namespace {

// The slots start at code 2, so a code must lie in 2 to 158 to stay inside the table.
const uint8_t* slotOf(int code) { return gameFont.slots[code - fontFirstCode]; }
int advanceOf(int code) { return slotOf(code)[glyphAdvanceByte]; }
bool ink(int code, int column, int row) { return slotOf(code)[row * glyphColumns + column] != 0; }

// Gives -1 for a glyph without ink. That still meets the spacing rule below: a space has advance
// 1, and -1 <= 1 - 2.
int lastInkColumn(int code) {
    int last = -1;
    for (int r = 0; r < glyphRows; ++r)
        for (int c = 0; c < glyphColumns; ++c)
            if (ink(code, c, r) && c > last) last = c;
    return last;
}

// The texts are centred and wrapped by these advances, so they are fixed.
TEST(GameFont, AdvanceWidthsOfThePrintableCharacters) {
    const struct { int width; const char* characters; } table[] = {
        {1, " "},
        {2, "!.:il|"},
        {3, "'(),;[]`"},
        {4, "\"*+/123456789<>?IT\\^abcdefghjknoprstuvxyz{}"},
        {5, "%-0=BCDEFGHJKLNPRSUZq~"},
        {6, "#$&@AMOQVWXY_mw"},
    };
    std::set<int> seen;
    for (const auto& row : table)
        for (const char* c = row.characters; *c; ++c) {
            EXPECT_EQ(advanceOf(uint8_t(*c)), row.width) << "'" << *c << "'";
            seen.insert(uint8_t(*c));
        }
    // Codes 32 to 126 are 95 different values, so a character missing from the table makes the set
    // too small.
    EXPECT_EQ(seen.size(), 95u) << "every code 32..126 is in the table once";
}

TEST(GameFont, LastSlotIsBlankAndGivesTheLineAdvance) {
    for (int i = 0; i < 56; ++i) EXPECT_EQ(slotOf(158)[i], 0);
    EXPECT_EQ(advanceOf(158), 1);
    std::vector<uint8_t> frame(frameBytes, 0);
    // lineAdvance is set by drawing, so some text has to be drawn before it is read.
    drawText(0, 0, "A", 7, frame.data());
    EXPECT_EQ(lineAdvance, 1);
}

TEST(GameFont, SlotLayout) {
    for (int code = 2; code <= 158; ++code) {
        SCOPED_TRACE(code);
        for (int i = 56; i < 63; ++i) EXPECT_EQ(slotOf(code)[i], 0) << "spare byte " << i;
        for (int r = 0; r < glyphRows; ++r) EXPECT_FALSE(ink(code, 7, r)) << "column 7 stays clear";
        EXPECT_GE(advanceOf(code), 1);
        EXPECT_LE(advanceOf(code), 8);
        // Ink ends before the advance, so neighbouring glyphs never touch.
        EXPECT_LE(lastInkColumn(code), advanceOf(code) - 2);
        if (code >= 2 && code <= 31) {
            EXPECT_GE(advanceOf(code), 4);
        }
    }
}

TEST(GameFont, EveryVisibleCharacterHasItsOwnShape) {
    std::set<std::string> shapes;
    for (int code = 33; code <= 126; ++code) {
        // The length is given because ink bytes may be zero, which would otherwise end the string
        // early.
        const std::string bits(reinterpret_cast<const char*>(slotOf(code)), 56);
        EXPECT_NE(bits, std::string(56, '\0')) << "'" << char(code) << "' has no ink";
        // insert reports false in second when an equal shape is already in the set.
        EXPECT_TRUE(shapes.insert(bits).second) << "'" << char(code) << "' looks like another character";
    }
}

TEST(GameFont, CapitalsAndDigitsShareOneBaselineAndHeight) {
    // These characters must have ink in rows 0 and 4 and none in rows 5 and 6. Q is not in the
    // list.
    const std::string tall = "ABCDEFGHIJKLMNOPRSTUVWXYZ0123456789bdfhklt";
    for (char ch : tall) {
        bool top = false, bottom = false, below = false;
        for (int c = 0; c < glyphColumns; ++c) {
            top |= ink(uint8_t(ch), c, 0);
            bottom |= ink(uint8_t(ch), c, 4);
            below |= ink(uint8_t(ch), c, 5) || ink(uint8_t(ch), c, 6);
        }
        EXPECT_TRUE(top && bottom && !below) << "'" << ch << "'";
    }
    for (char ch : std::string("gjpqy")) {
        bool below = false;
        for (int c = 0; c < glyphColumns; ++c) below |= ink(uint8_t(ch), c, 5) || ink(uint8_t(ch), c, 6);
        EXPECT_TRUE(below) << "'" << ch << "' has a descender";
    }
}

TEST(GameFont, WidthsOfTheProgramsTexts) {
    // A width is 3 plus the advances. For Quit with six spaces that is 3 + 6 + 4 + 2 + 4 + 6 = 25.
    const struct { const char* text; int width; } cases[] = {
        {"Off", 3 + 6 + 4 + 4},
        {"On", 3 + 6 + 4},
        {"Quit      ", 3 + 6 + 4 + 2 + 4 + 6},
        {"100%", 3 + 4 + 5 + 5 + 5},
    };
    for (const auto& c : cases) EXPECT_EQ(textWidth(c.text), c.width) << c.text;
}

TEST(GameFont, TextAtTheRightEdgeWrapsBeforeTheFirstGlyph) {
    // "A" is 6 wide: 318 > 319 - 6, so it goes to the left margin (318 again) one line lower,
    // where it is cut at the edge; nothing is drawn on the first line.
    std::vector<uint8_t> frame(frameBytes, 0);
    drawText(318, 50, "AB", 7, frame.data());
    for (int x = 0; x < frameWidth; ++x) EXPECT_EQ(frame[50 * frameWidth + x], 0) << x;
    int inkBelow = 0;
    // The line advance is 1, so A starts on row 51. B would then begin at 324, past 319 - 5, and
    // wraps once more to row 52.
    for (int y = 51; y < 60; ++y)
        for (int x = 318; x < frameWidth; ++x) inkBelow += frame[y * frameWidth + x] == 7;
    EXPECT_GT(inkBelow, 0);
    // No ink left of 318 shows that a wrap returns to the text's own starting column and not to
    // the frame's edge.
    for (int y = 0; y < frameHeight; ++y)
        for (int x = 0; x < 318; ++x) ASSERT_EQ(frame[y * frameWidth + x], 0) << x << "," << y;
}

}  // namespace
