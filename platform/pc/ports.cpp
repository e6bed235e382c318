// The I/O ports and the two interrupt controllers: the DAC's ports and the keyboard's data port
// built in, other devices (the sound card, the DMA controller) added by their code, and the
// interrupt vectors their lines reach.
#include <vector>

#include "platform/pc/machine_parts.h"

namespace platform {

using namespace detail;

namespace {

struct PortDevice {
    uint16_t first, last;
    PortReader reader;
    PortWriter writer;
};
std::vector<PortDevice> devices;
InterruptHandler vectors[256] = {};
uint8_t picMask[2] = {0, 0};
uint8_t keyboardLatch = 0;
int interruptsDisabled = 0;

}  // namespace

uint8_t inPort(uint16_t port) {
    for (const PortDevice& d : devices)
        if (port >= d.first && port <= d.last && d.reader) return d.reader(port);
    switch (port) {
        case 0x60: return keyboardLatch;
        case 0x21: return picMask[0];
        case 0xA1: return picMask[1];
        case 0x3C7: case 0x3C8: case 0x3C9: case 0x3DA: return dacPortRead(port);
        default: return 0xFF;
    }
}

void outPort(uint16_t port, uint8_t value) {
    for (const PortDevice& d : devices)
        if (port >= d.first && port <= d.last && d.writer) {
            d.writer(port, value);
            return;
        }
    switch (port) {
        case 0x21: picMask[0] = value; break;
        case 0xA1: picMask[1] = value; break;
        case 0x20: case 0xA0: break;  // end of interrupt: nothing is held back here
        case 0x3C7: case 0x3C8: case 0x3C9: dacPortWrite(port, value); break;
        default: break;
    }
}

void addPortDevice(uint16_t firstPort, uint16_t lastPort, PortReader reader, PortWriter writer) {
    devices.push_back({firstPort, lastPort, reader, writer});
}

InterruptHandler getInterruptVector(uint8_t vector) { return vectors[vector]; }
void setInterruptVector(uint8_t vector, InterruptHandler handler) { vectors[vector] = handler; }

void raiseIrq(int irq) {
    if (irq < 0 || irq > 15) return;
    if (irq < 8) {
        if (picMask[0] & (1 << irq)) return;
    } else if ((picMask[0] & 0x04) || (picMask[1] & (1 << (irq - 8)))) {
        return;
    }
    const uint8_t vector = irq < 8 ? uint8_t(8 + irq) : uint8_t(0x70 + irq - 8);
    if (vectors[vector]) vectors[vector]();
}

// Masking only holds back what the main flow itself would raise; the sound card's interrupt comes
// from its own thread and keeps to the lock-free rules of the mixer instead.
void disableInterrupts() { ++interruptsDisabled; }
void enableInterrupts() {
    if (interruptsDisabled > 0) --interruptsDisabled;
}

void detail::keyboardControllerByte(uint8_t byte) {
    keyboardLatch = byte;
    if ((picMask[0] & 0x02) == 0 && vectors[9]) vectors[9]();
}

namespace {
// What a tick can change of the interrupt controllers and the keyboard's port: part of a round's
// state. The devices are the same all round.
[[gnu::constructor]] void keepPortsInRoundState() {
    keepInRoundState("the interrupt vectors", vectors);
    keepInRoundState("the interrupt mask", picMask);
    keepInRoundState("the keyboard's latch", keyboardLatch);
    keepInRoundState("the interrupts held back", interruptsDisabled);
}
}  // namespace

}  // namespace platform
