// The three sprite banks read from grubo.chr: square sprites stored row by row, one colour index
// per byte, colour 0 transparent.
#pragma once

#include <cstdint>

constexpr int sprites16Count = 108;
constexpr int sprites7Count = 130;
constexpr int sprites4Count = 28;

// Each points at its bank's bytes: sprite i starts at i x size x size.
extern uint8_t* sprites16;  // 108 x 256 bytes
extern uint8_t* sprites7;   // 130 x 49 bytes
extern uint8_t* sprites4;   // 28 x 16 bytes

inline uint8_t* sprite16(int i) { return sprites16 + i * 256; }
inline uint8_t* sprite7(int i) { return sprites7 + i * 49; }
inline uint8_t* sprite4(int i) { return sprites4 + i * 16; }

constexpr uint32_t sprites16Bytes = sprites16Count * 256;  // 27648
constexpr uint32_t sprites7Bytes = sprites7Count * 49;     // 6370
constexpr uint32_t sprites4Bytes = sprites4Count * 16;     // 448

// Where each bank lies in grubo.chr; the bytes between them are never read.
constexpr uint32_t sprites16FileOffset = 10;
constexpr uint32_t sprites7FileOffset = 28174;
constexpr uint32_t sprites4FileOffset = 34548;

// The 16 x 16 sprites that the loader replaces with noise, the fill textures of the stampers.
constexpr int holeTextureSprite = 73;   // and 74: lit background 160..163
constexpr int dirtTextureSprite = 87;   // and 88: dirt 12..15
constexpr int dirt2TextureSprite = 82;  // and 83: second dirt 94..97

// Turns count sprites of size x size from the file's column-major order into rows, in place.
void transposeBank(uint8_t* bank, int count, int size);

// Paints the six texture sprites with noise, one draw per pixel and sprite in turn: the hole
// interior 160..163, dirt firstDirtColour..+3 (12 in the game), second dirt 94..97.
void fillTextureSprites(uint8_t firstDirtColour);

// Reads the three banks from grubo.chr into the blocks the pointers name (the program allocates
// them first), turns the file's column-major sprites into rows, paints the six texture sprites
// with noise and finally seeds the random numbers from the clock. A missing or short file is no
// error: whatever it holds is loaded and the rest of the banks stays zero.
void loadGraphicsBank(const char* fileName = "grubo.chr");
