// The editor's four small input operations: the mouse driver's presence test and reading, and
// the console's waiting test and single-byte read. The editor draws its own cursor, so the
// driver's cursor is never shown.
#pragma once

#include <cstdint>

namespace editor {

// In the graphics mode the driver reports x in 0..639 (two units per screen column) and y in
// 0..199.
struct MouseState {
    int16_t x = 0;
    int16_t y = 0;
    uint16_t buttons = 0;
};

constexpr uint16_t leftButton = 1;
constexpr uint16_t rightButton = 2;

// Set once by resetMouse: 1 when a driver answered.
extern uint8_t mousePresent;

void resetMouse();
void readMouse(MouseState& state);

// True while a key is waiting; never takes it.
bool isKeyWaiting();
// Takes exactly one byte: a character, or 0 followed (at the next read) by the scan code of an
// extended key or an Alt combination. Waits when nothing is waiting.
uint8_t readKeyByte();

}  // namespace editor
