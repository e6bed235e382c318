/*
 * Two tables indexed by scan code, read forwards for a key's character and searched backwards for
 * the key that types one.
 */
#include "platform/pc/keymap.h"

namespace platform::detail {

// Split after \x1b because a hex escape would take the digits that follow into itself.
const char usPlainChars[keymapSize + 1] =
    "\0\x1b" "1234567890-=\b\tqwertyuiop[]\r\0asdfghjkl;'`\0\\zxcvbnm,./\0*\0 ";
const char usShiftChars[keymapSize + 1] =
    "\0\x1b" "!@#$%^&*()_+\b\tQWERTYUIOP{}\r\0ASDFGHJKL:\"~\0|ZXCVBNM<>?\0*\0 ";

bool charToKey(uint8_t character, uint8_t& scanCode, bool& shift) {
    if (character == '\n') character = '\r';
    // Unshifted keys go first: '*' gives scan code 0x37 without shift, not the shifted 8.
    for (int s = 1; s < keymapSize; ++s) {
        if (uint8_t(usPlainChars[s]) == character && character != 0) {
            scanCode = uint8_t(s);
            shift = false;
            return true;
        }
    }
    for (int s = 1; s < keymapSize; ++s) {
        if (uint8_t(usShiftChars[s]) == character && character != 0) {
            scanCode = uint8_t(s);
            shift = true;
            return true;
        }
    }
    return false;
}

}  // namespace platform::detail
