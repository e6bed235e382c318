// The drawing library of both programs: video mode and retrace, frame copies and fills, the
// clipped viewport operations that draw the arena views, lines, text, and the palette.
//
// Every call names its destination: a pointer into a frame of rows 320 bytes apart (the frame
// buffer, the menu buffer or video memory). Viewport operations take coordinates relative to
// the view's top-left pixel and clip each pixel to 0..viewSize-1 in both axes; the frame
// operations do not clip, except the glyph and text draws, which clip to 320 x 200.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/font.h"
#include "platform/pc/platform.h"

constexpr int frameWidth = 320;
constexpr int frameHeight = 200;
constexpr int frameBytes = frameWidth * frameHeight;
constexpr int viewSize = 158;

// ---------------------------------------------------------------------------------------------
// Video

void setVideoMode(uint16_t mode);  // 0x13 graphics, 3 text
void waitRetrace();                // returns at the start of the next vertical retrace

// ---------------------------------------------------------------------------------------------
// Frame operations (no clipping)

void copyFullFrame(const uint8_t* source, uint8_t* destination = platform::graphicsPage());
void clearFrame(uint8_t* destination);
// Copies count bytes rounded down to a multiple of 4.
void copyBlock(const void* source, void* destination, uint32_t count);
// rows x width bytes, both sides with stride 320.
void copyRect(const uint8_t* source, uint8_t* destination, int16_t width, int16_t rows);
void fillRect(uint8_t* destination, int16_t width, int16_t rows, uint8_t colour);
// As fillRect with the four corner pixels left alone: a box with cut corners.
void fillPanel(uint8_t* destination, int16_t width, int16_t rows, uint8_t colour);
// width pixels of rows y and y + 1 from column x.
void drawBar(int16_t x, int16_t width, int16_t y, uint8_t colour, uint8_t* frame);

// ---------------------------------------------------------------------------------------------
// Viewport operations (every pixel clipped to 0..157 x 0..157, colour 0 never drawn)

// One test for both bounds: a negative coordinate turns into a huge unsigned one.
inline bool insideView(int x, int y) {
    return static_cast<unsigned>(x) < unsigned(viewSize) && static_cast<unsigned>(y) < unsigned(viewSize);
}

// Whether an image of width x height placed at (x, y) has a pixel inside the view, which is when
// the blits below draw anything at all. A caller holding coordinates wider than 16 bits may test
// them here before narrowing: whatever lies this far out stays out when clamped.
inline bool imageTouchesView(int x, int y, int width, int height) {
    return static_cast<unsigned>(x + width - 1) < unsigned(viewSize + width - 1) &&
           static_cast<unsigned>(y + height - 1) < unsigned(viewSize + height - 1);
}

// The single pixels are inline: the object passes draw thousands of them a frame.
inline void putViewPixel(int16_t x, int16_t y, uint8_t colour, uint8_t* viewport) {
    if (colour != 0 && insideView(x, y)) viewport[y * frameWidth + x] = colour;
}
// Colours 1..38 become colour + 9: the second worm's ramp and greys.
void putViewPixelShifted(int16_t x, int16_t y, uint8_t colour, uint8_t* viewport);
// Lit background 160..163 becomes its shadowed form 164..167.
inline void shadowViewPixel(int16_t x, int16_t y, uint8_t* viewport) {
    if (!insideView(x, y)) return;
    uint8_t& p = viewport[y * frameWidth + x];
    if (static_cast<uint8_t>(p - 160) <= 3) p = static_cast<uint8_t>(p + 4);
}

// Whether the blits of 16-pixel images move two rows at a time in the processor's 32-byte vectors
// (AVX2), set at start where it has them. Both ways give the same pixels; the tests run both.
extern bool useWideBlits;

void blitSprite(int16_t x, int16_t y, uint8_t width, uint8_t height, uint8_t* viewport,
                const uint8_t* image);
// Where the image has ink and the pixel below is within low..high, adds delta to that pixel.
void blitShadow(int16_t x, int16_t y, uint8_t width, uint8_t height, uint8_t low, uint8_t high,
                uint8_t delta, uint8_t* viewport, const uint8_t* image);
// Draws the image only over pixels below 7 or within low..high: it shows behind the terrain.
void blitBehind(int16_t x, int16_t y, uint8_t width, uint8_t height, uint8_t low, uint8_t high,
                uint8_t* viewport, const uint8_t* image);

// The worm window of a 16 x 16 sprite (rows 0..8, columns 2..11); facing 0 mirrors it about
// x + 7. Mode 0 draws in player 1's colours, mode 1 in player 2's, any other mode nothing.
void drawWormSprite(int16_t x, int16_t y, const uint8_t* sprite, uint8_t* viewport, uint8_t facing,
                    uint8_t mode);
void shadowWormSprite(int16_t x, int16_t y, const uint8_t* sprite, uint8_t* viewport, uint8_t facing);
// The muzzle-flash window (rows 0..15, columns 2..13), faded by mode: 0 keeps colours >= 117
// as colour - 5, 1 keeps >= 115 as colour - 3, 2 keeps >= 113 as colour - 1, others draw as is.
void drawMuzzleFlash(int16_t x, int16_t y, const uint8_t* sprite, uint8_t* viewport, uint8_t facing,
                     uint8_t mode);

// Lines leave out their start point and always include their end point.
void drawLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t colour, uint8_t* viewport);
// Each point with chance 1/5, in colour 83 or 84.
void drawSparkLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t* viewport);
// Points alternate 53, 52, 53, ...
void drawRopeLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t* viewport);
void shadowLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t* viewport);

// ---------------------------------------------------------------------------------------------
// Text

// The line advance of the font last used by drawText.
extern uint8_t lineAdvance;

// The ink of one 8 x 7 glyph slot in one colour, clipped to the 320 x 200 frame (a glyph at a
// negative x draws nothing).
void drawGlyph(int16_t x, int16_t y, uint8_t* frame, const uint8_t* glyph, uint8_t colour);

// The first 255 characters of the text. Character 0 breaks the line; 255 is followed by a colour
// byte, honoured only when colour is 1, and then the character to draw. A glyph that would reach
// past x 319 starts a new line at the left margin first.
void drawText(int16_t x, int16_t y, std::string_view text, uint8_t colour, uint8_t* frame,
              const Font& font = gameFont);
// 3 + the advances of the characters, colour escapes skipped.
int16_t textWidth(std::string_view text, const Font& font = gameFont);

// "mm:ss", each part padded to two digits, cut to 5 characters.
std::string formatTime(int32_t seconds);
// Four upper-case hexadecimal digits.
std::string hexWord(uint16_t value);

// ---------------------------------------------------------------------------------------------
// Palette: 768 bytes, entries of 6-bit red, green, blue

void setPaletteEntry(uint8_t index, uint8_t red, uint8_t green, uint8_t blue);
void getPaletteEntry(uint8_t index, uint8_t& red, uint8_t& green, uint8_t& blue);
void setPalette(const uint8_t* palette);
void readPalette(uint8_t* palette);
void setPaletteEntryFrom(const uint8_t* palette, uint8_t index);
// Every entry scaled by level/32 and limited to 63: 0 black, 32 as given, more brightens.
void setPaletteBrightness(const uint8_t* palette, uint16_t level);
// Every entry blended toward white by level/32: 0 as given, 32 white.
void setPaletteWhiteFade(const uint8_t* palette, uint16_t level);
// Moves DAC entries first..last up by one place; the old last entry becomes entry first.
void rotatePalette(uint8_t first, uint8_t last);
