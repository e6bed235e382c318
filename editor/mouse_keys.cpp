#include "editor/mouse_keys.h"

#include "platform/pc/platform.h"

namespace editor {

uint8_t mousePresent = 0;

void resetMouse() { mousePresent = platform::mouseReset() ? 1 : 0; }

void readMouse(MouseState& state) { platform::mouseRead(state.x, state.y, state.buttons); }

bool isKeyWaiting() {
    // The keyboard interrupt must not move the buffer pointers while they are compared.
    platform::disableInterrupts();
    const bool waiting = platform::keyPressed();
    platform::enableInterrupts();
    return waiting;
}

uint8_t readKeyByte() { return platform::readKey(); }

}  // namespace editor
