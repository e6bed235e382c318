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
