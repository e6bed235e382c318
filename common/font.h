// The game's font: 157 glyph slots for the character codes 2..158 (code page 437 shapes).
#pragma once

#include <cstdint>

constexpr int fontFirstCode = 2;
constexpr int fontGlyphCount = 157;  // codes 2..158
constexpr int glyphSlotBytes = 64;
constexpr int glyphColumns = 8;
constexpr int glyphRows = 7;
constexpr int glyphAdvanceByte = 63;  // the advance width in pixels

// Slot k holds code k + 2: bytes 0..55 are 7 rows of 8 pixels (non-zero is ink), 56..62 are
// spare, 63 is the advance. The last slot (code 158) is blank and its advance, 1, doubles as the
// line advance of drawText.
struct Font {
    uint8_t slots[fontGlyphCount][glyphSlotBytes];
};

extern const Font gameFont;
