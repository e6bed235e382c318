// The characters of a US PC keyboard by scan code, for the BIOS's translation of keys into
// console characters and for typing text from an input script.
#pragma once

#include <cstdint>

namespace platform::detail {

constexpr int keymapSize = 0x3A;  // scan codes 0..0x39 carry characters
extern const char usPlainChars[keymapSize + 1];
extern const char usShiftChars[keymapSize + 1];

// The key (scan code) and shift state that type a character; false when no key types it.
bool charToKey(uint8_t character, uint8_t& scanCode, bool& shift);

}  // namespace platform::detail
