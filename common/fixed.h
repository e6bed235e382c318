// 16.16 fixed point: positions and velocities are int32_t whose upper 16 bits are whole pixels.
// The arithmetic of the original wraps at 32 bits; these helpers wrap the same way without the
// undefined behaviour of signed overflow in C++.
#pragma once

#include <cstdint>

constexpr int32_t fixedOne = 0x10000;

constexpr int32_t wrapAdd(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
constexpr int32_t wrapSub(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
constexpr int32_t wrapMul(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}
// Whole pixels of a 16.16 value (an arithmetic shift, as the original's SAR).
constexpr int32_t fixedInt(int32_t v) { return v >> 16; }
constexpr int32_t toFixed(int32_t pixels) { return static_cast<int32_t>(static_cast<uint32_t>(pixels) << 16); }
