// What the parts of the PC (this folder's .cpp files) share with each other: the back end in use
// and the few hand-overs between the video card, the ports, the console and the memory. Only the
// files of platform/pc include it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/backends/backend.h"

namespace platform::detail {

// The back end in use; code that runs without startMachine (a unit test) gets a headless one.
Backend& machine();
// Ends the program through the exit chain when Ctrl+C or SIGTERM came.
void checkBreak();
// Tells the back end, when there is one, that the video mode changed.
void videoModeChanged();

// Video (video.cpp): the power-on palette and an empty text page, and the DAC's ports.
void setDefaultDac();
void clearTextPage();
void dacPortWrite(uint16_t port, uint8_t value);
uint8_t dacPortRead(uint16_t port);

// Ports (ports.cpp): a byte from the keyboard controller, latched at port 60h, raising IRQ 1.
void keyboardControllerByte(uint8_t byte);

// Console (console.cpp): the BIOS's keyboard handler, releases held over from earlier ticks, and
// the mouse driver's setting.
void biosKeyboardHandler();
void deliverHeldOver();
void readMouseSetting();

// Memory (memory.cpp): the sizes of the two memories from the settings, and the pages of a block
// about to be written whole taken at once.
void readMemorySettings();
void takePagesForWriting(void* start, size_t bytes);

// Rollback (rollback.cpp).
void readRollbackSetting();
// At the tick point of a frame of a round's play: true when the tick point was one of a tick run
// again (the back end's part is skipped).
bool rollbackTickPoint();
void rollbackRoundInPlay(bool inPlay);
// A tick is being run again: nothing of it goes out (recording, pictures, sound).
bool runningAgain();
// GRUBO_ROLLBACK_TEST: the clock is never read in a round's play (online, the guest would wait
// for the host's answer there).
void checkClockOutsidePlay();
// What reached the keyboard this tick, for its run again.
void noteDeliveredKey(uint8_t keyCode, bool down);
void noteDeliveredCharacter(uint8_t character);

}  // namespace platform::detail
