// The glyphs of the 80 x 25 text screen, in cells of 8 x 16 pixels.
#pragma once

#include <cstdint>

namespace platform::detail {

constexpr int textCellWidth = 8, textCellHeight = 16;

// The 16 rows of a character's cell, top first; bit 7 is the leftmost pixel.
const uint8_t* textGlyph(uint8_t character);

}  // namespace platform::detail
