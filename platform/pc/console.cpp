// The console: the text page written through the BIOS and DOS services, the BIOS keyboard with
// its buffer and translation into characters, the keys as the back ends and the pads hold them,
// and the mouse driver.
#include <cstdio>
#include <deque>
#include <string>
#include <vector>

#include "platform/net/session.h"
#include "platform/pc/cp437.h"
#include "platform/pc/keymap.h"
#include "platform/pc/machine_parts.h"
#include "platform/pc/round_state.h"

namespace platform {

using namespace detail;

namespace {

// Console
uint8_t cursorColumn = 0, cursorRow = 0;
std::deque<uint16_t> biosBuffer;  // scan code << 8 | character, as the BIOS keeps them
int pendingExtended = -1;         // the scan code that the next readKey returns
bool shiftDown[2] = {false, false}, ctrlDown = false, altDown = false, biosPrefix = false;
bool lastCharOverridable = false;

// Mouse
bool mousePresent = true;
int mouseX = 0, mouseY = 0;
int mouseButtons = 0;      // what the driver reports now
int mouseButtonsHeld = 0;  // buttons pressed in this tick whose release waits for the next

// Keys: who holds each KeyCode (a bit per source), and the releases held over to the next tick.
uint8_t keyHolders[256] = {};
uint64_t keyPressTick[256] = {};
std::vector<uint8_t> heldOverReleases;
uint64_t heldOverTick = 0;
// The keys held as the machine was given them (both sides' merged, online): a release held over
// is not sent when the key is down again by then.
bool keyDelivered[256] = {};

void echo(uint8_t c) {
    std::string s = c == '\n' ? std::string("\n") : cp437ToUtf8(c);
    fwrite(s.data(), 1, s.size(), stdout);
}

// ---- BIOS keyboard: scan codes to characters, US layout ----

void pushBios(uint8_t scan, uint8_t character) {
    if (biosBuffer.size() >= 15) return;  // the BIOS beeps and drops the key
    biosBuffer.push_back(uint16_t(scan << 8 | character));
}

void sendKey(uint8_t keyCode, bool down) {
    if (keyCode >= 0x74) {
        keyboardControllerByte(0xE0);
        keyboardControllerByte(uint8_t(((keyCode - 0x58) & 0x7F) | (down ? 0 : 0x80)));
    } else {
        keyboardControllerByte(uint8_t((keyCode & 0x7F) | (down ? 0 : 0x80)));
    }
}

}  // namespace

void detail::biosKeyboardHandler() {
    const uint8_t byte = inPort(0x60);
    if (byte == 0xE0) {
        biosPrefix = true;
        return;
    }
    const bool prefixed = biosPrefix;
    biosPrefix = false;
    const uint8_t scan = byte & 0x7F;
    const bool make = !(byte & 0x80);
    lastCharOverridable = false;
    switch (scan) {
        case 0x2A: if (!prefixed) shiftDown[0] = make; return;
        case 0x36: shiftDown[1] = make; return;
        case 0x1D: ctrlDown = make; return;
        case 0x38: altDown = make; return;
        case 0x3A: case 0x45: case 0x46: return;
        default: break;
    }
    if (!make) return;
    if (prefixed) {
        if (scan == 0x1C) pushBios(0xE0, '\r');
        else if (scan == 0x35) pushBios(0xE0, '/');
        else pushBios(scan, 0);
        return;
    }
    if (altDown) {
        pushBios(scan, 0);
        return;
    }
    if (scan < keymapSize && usPlainChars[scan] != 0) {
        char c = (shiftDown[0] || shiftDown[1]) ? usShiftChars[scan] : usPlainChars[scan];
        if (ctrlDown && c >= 'a' && c <= 'z') c = char(c - 'a' + 1);
        else if (ctrlDown && c >= 'A' && c <= 'Z') c = char(c - 'A' + 1);
        pushBios(scan, uint8_t(c));
        lastCharOverridable = c >= 32 && !ctrlDown;
        return;
    }
    if (scan >= 0x47 && scan <= 0x53) {
        static const char pad[] = "789-456+1230.";
        pushBios(scan, uint8_t(pad[scan - 0x47]));
        return;
    }
    pushBios(scan, 0);  // function keys and the rest: extended
}

// A key or button pressed and released between two looks of the program would never be seen
// held, so such a release waits for the next tick; this delivers those of earlier ticks.
void detail::deliverHeldOver() {
    if (tickCounter == heldOverTick) return;
    heldOverTick = tickCounter;
    mouseButtonsHeld = 0;
    if (heldOverReleases.empty()) return;
    const std::vector<uint8_t> releases = std::move(heldOverReleases);
    heldOverReleases.clear();
    for (uint8_t code : releases)
        if (!keyDelivered[code]) sendKey(code, false);
}

void detail::readMouseSetting() {
    mousePresent = !settingIs("GRUBO_MOUSE", "none");
    if (mousePresent && !settingIs("GRUBO_MOUSE", "")) settingError("GRUBO_MOUSE", "none");
}

void putTextCell(uint8_t column, uint8_t row, uint8_t character, uint8_t attribute) {
    if (column >= textColumns || row >= textRows) return;
    uint8_t* cell = &textPage()[(row * textColumns + column) * 2];
    cell[0] = character;
    cell[1] = attribute;
    echo(character);
}

void setCursor(uint8_t column, uint8_t row) {
    cursorColumn = column < textColumns ? column : textColumns - 1;
    cursorRow = row < textRows ? row : textRows - 1;
}

void getCursor(uint8_t& column, uint8_t& row) {
    column = cursorColumn;
    row = cursorRow;
}

void scrollWindowUp(uint8_t lines, uint8_t attribute, uint8_t top, uint8_t left, uint8_t bottom,
                    uint8_t right) {
    if (bottom >= textRows) bottom = textRows - 1;
    if (right >= textColumns) right = textColumns - 1;
    if (top > bottom || left > right) return;
    const int height = bottom - top + 1;
    const int n = (lines == 0 || lines >= height) ? height : lines;
    uint8_t* const text = textPage();
    for (int r = top; r <= bottom; ++r)
        for (int c = left; c <= right; ++c) {
            uint8_t* cell = &text[(r * textColumns + c) * 2];
            if (r + n <= bottom) {
                const uint8_t* from = &text[((r + n) * textColumns + c) * 2];
                cell[0] = from[0];
                cell[1] = from[1];
            } else {
                cell[0] = ' ';
                cell[1] = attribute;
            }
        }
}

void consoleWrite(const std::string& s) {
    for (unsigned char c : s) {
        if (c == '\n') {
            cursorColumn = 0;
            if (++cursorRow >= textRows) {
                scrollWindowUp(1, 7, 0, 0, textRows - 1, textColumns - 1);
                cursorRow = textRows - 1;
            }
            echo('\n');
            continue;
        }
        if (c == '\r') {
            cursorColumn = 0;
            continue;
        }
        textPage()[(cursorRow * textColumns + cursorColumn) * 2] = c;
        echo(c);
        if (++cursorColumn >= textColumns) {
            cursorColumn = 0;
            if (++cursorRow >= textRows) {
                scrollWindowUp(1, 7, 0, 0, textRows - 1, textColumns - 1);
                cursorRow = textRows - 1;
            }
        }
    }
    fflush(stdout);
}

bool keyPressed() {
    checkBreak();
    machine().poll();
    return pendingExtended >= 0 || !biosBuffer.empty();
}

uint8_t readKey() {
    if (pendingExtended >= 0) {
        const uint8_t scan = uint8_t(pendingExtended);
        pendingExtended = -1;
        return scan;
    }
    machine().poll();
    while (biosBuffer.empty()) idle();
    const uint16_t word = biosBuffer.front();
    biosBuffer.pop_front();
    const uint8_t character = word & 0xFF;
    if (character == 0 || character == 0xE0) {
        if (character == 0xE0 && (word >> 8) == 0xE0) return '\r';
        pendingExtended = word >> 8;
        return 0;
    }
    return character;
}

namespace detail {
void keyEvent(uint8_t keyCode, bool down, KeySource source) {
    machine();  // the BIOS handler is in place before the first key arrives
    deliverHeldOver();
    const uint8_t bit = uint8_t(1u << source);
    const uint8_t before = keyHolders[keyCode];
    keyHolders[keyCode] = down ? uint8_t(before | bit) : uint8_t(before & ~bit);
    // A key is down while any source holds it: only the first hold makes and the last release
    // breaks. A held key's repeat (the same source again) makes again, as the keyboard does.
    if (down ? (before & ~bit) != 0 : (before & bit) == 0 || keyHolders[keyCode] != 0) return;
    // Online, the key joins this side's stream and comes back merged with the other side's.
    if (net::sessionOpen()) net::localKey(keyCode, down);
    else deliverKey(keyCode, down);
}

void deliverKey(uint8_t keyCode, bool down) {
    noteDeliveredKey(keyCode, down);
    keyDelivered[keyCode] = down;
    if (recording() && !runningAgain() && !net::recordsConfirmedTicks()) recordLine(std::to_string(tickCounter) + (down ? " press " : " release ") +
                                std::to_string(keyCode));
    if (down) {
        keyPressTick[keyCode] = tickCounter;
        sendKey(keyCode, true);
    } else if (keyPressTick[keyCode] == tickCounter) {
        heldOverReleases.push_back(keyCode);
    } else {
        sendKey(keyCode, false);
    }
}

void mouseEvent(int x, int y, int buttons) {
    // The game never reads the mouse; online it is not part of the shared stream.
    if (net::sessionOpen()) return;
    machine();
    deliverHeldOver();
    if (x == mouseX && y == mouseY && buttons == mouseButtons) return;
    if (recording())
        recordLine(std::to_string(tickCounter) + " mouse " + std::to_string(x) + " " + std::to_string(y) + " " +
                   std::to_string(buttons));
    mouseButtonsHeld |= buttons & ~mouseButtons;
    mouseX = x;
    mouseY = y;
    mouseButtons = buttons;
}

void releaseKeysOf(KeySource source) {
    for (int code = 1; code < 256; ++code)
        if (keyHolders[code] & (1u << source)) keyEvent(uint8_t(code), false, source);
}

void overrideLastConsoleChar(uint8_t character) {
    if (net::sessionOpen()) net::localCharacter(character);
    else applyConsoleCharacter(character);
}

void applyConsoleCharacter(uint8_t character) {
    noteDeliveredCharacter(character);
    if (!lastCharOverridable || biosBuffer.empty() || character == 0) return;
    uint16_t& word = biosBuffer.back();
    word = uint16_t((word & 0xFF00) | character);
    lastCharOverridable = false;
}

}  // namespace detail

bool mouseReset() { return mousePresent; }

void mouseRead(int16_t& x, int16_t& y, uint16_t& buttons) {
    machine().poll();
    deliverHeldOver();
    x = int16_t(mouseX);
    y = int16_t(mouseY);
    buttons = uint16_t(mouseButtons | mouseButtonsHeld);
}

namespace {
// The BIOS keyboard and the keys as the machine was given them: part of a round's state. Who
// holds which key (keyHolders) is this side's own input, which a rollback leaves as it is.
void saveBiosBuffer(std::vector<uint8_t>& into) {
    for (uint16_t word : biosBuffer) {
        into.push_back(uint8_t(word));
        into.push_back(uint8_t(word >> 8));
    }
}
void restoreBiosBuffer(const uint8_t* from, size_t bytes) {
    biosBuffer.clear();
    for (size_t i = 0; i + 1 < bytes; i += 2) biosBuffer.push_back(uint16_t(from[i] | from[i + 1] << 8));
}
void saveHeldOver(std::vector<uint8_t>& into) { into.insert(into.end(), heldOverReleases.begin(), heldOverReleases.end()); }
void restoreHeldOver(const uint8_t* from, size_t bytes) { heldOverReleases.assign(from, from + bytes); }

[[gnu::constructor]] void keepConsoleInRoundState() {
    keepInRoundState("the BIOS buffer", saveBiosBuffer, restoreBiosBuffer);
    keepInRoundState("the BIOS's extended key", pendingExtended);
    keepInRoundState("the BIOS's shift", shiftDown);
    keepInRoundState("the BIOS's ctrl", ctrlDown);
    keepInRoundState("the BIOS's alt", altDown);
    keepInRoundState("the BIOS's prefix", biosPrefix);
    keepInRoundState("the BIOS's last character", lastCharOverridable);
    keepInRoundState("the cursor's column", cursorColumn);
    keepInRoundState("the cursor's row", cursorRow);
    keepInRoundState("the keys' press ticks", keyPressTick);
    keepInRoundState("the releases held over", saveHeldOver, restoreHeldOver);
    keepInRoundState("the releases' tick", heldOverTick);
    keepInRoundState("the keys delivered", keyDelivered);
}
}  // namespace

}  // namespace platform
