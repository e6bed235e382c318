#include "game/worms/keyboard.h"

#include <utility>

#include "game/startup/options.h"
#include "platform/pc/platform.h"

volatile uint8_t keyDown[keyCodeCount + 1];

namespace {

constexpr PString<12> keyName(const char* s) {
    PString<12> p{};
    int n = 0;
    while (s[n] != 0 && n < 12) {
        p.text[n] = s[n];
        ++n;
    }
    p.length = static_cast<uint8_t>(n);
    return p;
}

struct NamedKey {
    int code;
    const char* name;
};

// Nordic layout names; the letters beyond ASCII are code page 437 (8F Å, 99 Ö, 8E Ä, AB ½).
constexpr NamedKey namedKeys[] = {
    {1, "Esc"}, {2, "1"}, {3, "2"}, {4, "3"}, {5, "4"}, {6, "5"}, {7, "6"}, {8, "7"}, {9, "8"},
    {10, "9"}, {11, "0"}, {12, "+"}, {13, "`"}, {14, "Backspace"}, {15, "Tab"}, {16, "Q"},
    {17, "W"}, {18, "E"}, {19, "R"}, {20, "T"}, {21, "Y"}, {22, "U"}, {23, "I"}, {24, "O"},
    {25, "P"}, {26, "\x8F"}, {27, "^"}, {28, "Enter"}, {29, "Left Crtl"}, {30, "A"}, {31, "S"},
    {32, "D"}, {33, "F"}, {34, "G"}, {35, "H"}, {36, "J"}, {37, "K"}, {38, "L"}, {39, "\x99"},
    {40, "\x8E"}, {41, "\xAB"}, {42, "Left Shift"}, {43, "'"}, {44, "Z"}, {45, "X"}, {46, "C"},
    {47, "V"}, {48, "B"}, {49, "N"}, {50, "M"}, {51, ","}, {52, "."}, {53, "-"},
    {54, "Right Shift"}, {55, "* (Pad)"}, {56, "Left Alt"}, {58, "Caps Lock"}, {59, "F1"},
    {60, "F2"}, {61, "F3"}, {62, "F4"}, {63, "F5"}, {64, "F6"}, {65, "F7"}, {66, "F8"},
    {67, "F9"}, {68, "F10"}, {69, "Num Lock"}, {70, "Scroll Lock"}, {71, "7 (Pad)"},
    {72, "8 (Pad)"}, {73, "9 (Pad)"}, {74, "- (Pad)"}, {75, "4 (Pad)"}, {76, "5 (Pad)"},
    {77, "6 (Pad)"}, {78, "+ (Pad)"}, {79, "1 (Pad)"}, {80, "2 (Pad)"}, {81, "3 (Pad)"},
    {82, "0 (Pad)"}, {83, ", (Pad)"}, {86, "<"}, {87, "F11"}, {88, "F12"}, {116, "Enter (Pad)"},
    {117, "Right Ctrl"}, {130, "Print Screen"}, {141, "/ (Pad)"}, {143, "Print Screen"},
    {144, "Right Alt"}, {159, "Home"}, {160, "Up"}, {161, "Page Up"}, {163, "Left"},
    {165, "Right"}, {167, "End"}, {168, "Down"}, {169, "Page Down"}, {170, "Insert"},
    {171, "Delete"},
};

constexpr std::array<PString<12>, keyCodeCount + 1> buildKeyNames() {
    std::array<PString<12>, keyCodeCount + 1> names{};
    for (const NamedKey& k : namedKeys) names[k.code] = keyName(k.name);
    return names;
}

// Set after a 0xE0 byte: the next byte names an extended key.
volatile bool prefixPending = false;
platform::InterruptHandler savedKeyboardVector = nullptr;

constexpr uint8_t keyboardDataPort = 0x60;
constexpr uint8_t interruptCommandPort = 0x20;
constexpr uint8_t endOfInterrupt = 0x20;
constexpr uint8_t keyboardVector = 9;

void clearKeyTable() {
    for (int code = 1; code <= keyCodeCount; ++code) keyDown[code] = 0;
}

}  // namespace

const std::array<PString<12>, keyCodeCount + 1> keyNames = buildKeyNames();

const char* const playerActionLabels[playerActionCount] = {
    "Aim Up", "Aim Down", "Move Left", "Move Right", "Fire", "Change", "Jump",
};

const KeyCode defaultKeyBindings[2][playerActionCount] = {
    {0x13, 0x21, 0x20, 0x22, 0x1D, 0x2A, 0x38},
    {0xA0, 0xA8, 0xA3, 0xA5, 0x75, 0x90, 0x36},
};

void keyboardByte(uint8_t byte) {
    int code;
    if (prefixPending) {
        code = (byte & 0x7F) + prefixedKeyOffset;
    } else if (byte == keyPrefixByte) {
        prefixPending = true;
        return;
    } else {
        code = byte & 0x7F;
    }
    prefixPending = false;
    // The table holds codes 1..171: a prefixed code beyond it, and the 0x00 / 0x80 bytes a
    // keyboard sends on an overrun, name no key. Entry 0 stays clear, since an unbound action
    // reads it.
    if (code >= 1 && code <= keyCodeCount) keyDown[code] = (byte & 0x80) ? 0 : 1;
}

void keyboardInterrupt() {
    keyboardByte(platform::inPort(keyboardDataPort));
    platform::outPort(interruptCommandPort, endOfInterrupt);
}

void installKeyboard() {
    prefixPending = false;
    clearKeyTable();
    savedKeyboardVector = platform::getInterruptVector(keyboardVector);
    platform::setInterruptVector(keyboardVector, keyboardInterrupt);
}

void removeKeyboard() { platform::setInterruptVector(keyboardVector, savedKeyboardVector); }

bool anyKeyDown() {
    for (int code = keyCodeCount; code >= 1; --code)
        if (keyDown[code] == 1) return true;
    return false;
}

KeyCode waitKeyCode() {
    clearKeyTable();
    while (!anyKeyDown()) platform::idle();
    KeyCode highest = 0;
    for (int code = 1; code <= keyCodeCount; ++code) {
        if (keyDown[code] == 1) {
            keyDown[code] = 0;
            highest = static_cast<KeyCode>(code);
        }
    }
    return highest;
}

KeyCode boundKey(int player, PlayerAction action) {
    // A binding beyond the key table (only a broken option file has one) is no key: code 0, an
    // entry no key sets, so the readers and writers of keyDown stay inside it.
    const KeyCode code = options.keyBindings[player][action];
    return code <= keyCodeCount ? code : 0;
}

bool actionHeld(int player, PlayerAction action) {
    KeyCode code = boundKey(player, action);
    return code >= 1 && code <= keyCodeCount && keyDown[code] != 0;
}

namespace {
// A key's 0xE0 prefix waits in the handler for the key's own byte: part of a round's state.
[[gnu::constructor]] void keepPrefixInRoundState() {
    platform::keepInRoundState("the keyboard handler's prefix", const_cast<bool&>(prefixPending));
}
}  // namespace
