// The keyboard during play: our own handler on the keyboard interrupt keeps one held flag per key,
// so both players can hold several keys at once. Game code reads keyDown and clears an entry to
// consume a press; the CPU player writes the entries of its own bindings.
#pragma once

#include <array>
#include <cstdint>

#include "common/pstring.h"

// A physical key: its scan code (1..0x7F), or scan code + 0x58 when it arrives after the 0xE0
// prefix (Up 0xA0, Left 0xA3, Right 0xA5, Down 0xA8, Right Ctrl 0x75, Right Alt 0x90).
using KeyCode = uint8_t;

constexpr int keyCodeCount = 171;  // codes 1..171
constexpr uint8_t keyPrefixByte = 0xE0;
constexpr int prefixedKeyOffset = 0x58;

constexpr KeyCode keyEsc = 1;
constexpr KeyCode keyUp = 0xA0;
constexpr KeyCode keyLeft = 0xA3;
constexpr KeyCode keyRight = 0xA5;
constexpr KeyCode keyDownArrow = 0xA8;

// One byte per KeyCode; index 0 is never set. Written at interrupt time, so volatile.
extern volatile uint8_t keyDown[keyCodeCount + 1];

// The name of each key on the key configuration screen (code page 437); empty for unnamed keys.
// Index 0 is unused.
extern const std::array<PString<12>, keyCodeCount + 1> keyNames;

enum PlayerAction : uint8_t {
    actionAimUp = 0,
    actionAimDown = 1,
    actionMoveLeft = 2,
    actionMoveRight = 3,
    actionFire = 4,
    actionChange = 5,
    actionJump = 6,
};
constexpr int playerActionCount = 7;

// The labels of the seven actions, in binding order.
extern const char* const playerActionLabels[playerActionCount];
// The default bindings of player 1 and player 2.
extern const KeyCode defaultKeyBindings[2][playerActionCount];

// Clears the prefix flag and the table, saves the keyboard interrupt vector and puts our handler
// in its place.
void installKeyboard();
// Puts the saved vector back.
void removeKeyboard();
// Any of keyDown 1..171 is held.
bool anyKeyDown();
// Clears the table, waits until a key is down, clears every held entry and returns the highest.
KeyCode waitKeyCode();

// The handler's work on one byte from the keyboard controller (the interrupt handler reads the
// port, calls this and acknowledges the interrupt).
void keyboardByte(uint8_t byte);
// The interrupt handler itself.
void keyboardInterrupt();

// The bound key of an action for player 0 or 1 is held (reads the live options' bindings).
bool actionHeld(int player, PlayerAction action);
KeyCode boundKey(int player, PlayerAction action);
