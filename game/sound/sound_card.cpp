/*
 * Drives the sound card from its settings in the environment through to the interrupt that feeds
 * it. soundStartup parses BLASTER and calls initDsp, which resets the DSP, picks the output mode
 * from its version, fills dmaSettings and hooks the interrupt; loading the bank then leads to
 * startMixer and startOutput. After that soundInterrupt keeps the output going, one block at a
 * time. Everything that touches the DMA or interrupt controller reads dmaSettings, so initDsp has
 * to succeed first. Shutdown goes the other way: output, interrupt, then the bank.
 */
#include "game/sound/sound_card.h"

#include <cctype>
#include <cstdio>

#include "game/sound/mixer.h"
#include "game/sound/sound.h"
#include "game/sound/sound_bank.h"
#include "platform/pc/platform.h"
#include "platform/pc/sound_blaster.h"

uint8_t soundEnabled = 1;
// 1 while soundInterrupt is in the vector table. It lets shutdownDsp run twice, from soundShutdown
// and from the exit hook, and restore the old vector only once.
uint8_t irqHooked = 0;
SoundConfig soundConfig;
DmaSettings dmaSettings;

namespace {

// Derived from the base port in initDsp; dspReset, dspRead and dspWrite must not be used before
// that.
uint16_t resetPort, readPort, writePort, readStatusPort;
bool exitHookAdded = false;
platform::InterruptHandler oldVector = nullptr;

// A BLASTER value: the text after the letter up to the next blank, as a number in the radix, or
// 255 when there is no such letter or the text is not a number that fits.
uint32_t blasterField(const std::string& text, char letter, int radix, uint32_t limit) {
    const size_t at = text.find(letter);
    if (at == std::string::npos) return 255;
    size_t end = text.find(' ', at + 1);
    if (end == std::string::npos) end = text.size();
    if (end == at + 1) return 255;
    uint32_t value = 0;
    for (size_t i = at + 1; i < end; ++i) {
        const char c = text[i];
        int digit;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (radix == 16 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        else return 255;
        // The limit is tested after each digit, so the value cannot overflow. For A220 it goes 2,
        // 22h, 220h.
        value = value * uint32_t(radix) + uint32_t(digit);
        if (value > limit) return 255;
    }
    return value;
}

void soundExitHook() {
    stopOutput();
    shutdownDsp();
}

// The card's interrupt line is masked while the vector changes, so no interrupt can arrive
// half-way. Call it only while irqHooked is 0, or oldVector would be lost.
void installHandler() {
    platform::disableInterrupts();
    platform::outPort(dmaSettings.picMaskPort,
                      uint8_t(platform::inPort(dmaSettings.picMaskPort) | dmaSettings.picMaskBit));
    oldVector = platform::getInterruptVector(dmaSettings.vector);
    platform::setInterruptVector(dmaSettings.vector, soundInterrupt);
    platform::outPort(dmaSettings.picMaskPort,
                      uint8_t(platform::inPort(dmaSettings.picMaskPort) & ~dmaSettings.picMaskBit));
    platform::enableInterrupts();
    irqHooked = 1;
}

void chooseSettings() {
    const SoundConfig& c = soundConfig;
    DmaSettings& s = dmaSettings;
    if (c.use16Bit) {
        const uint8_t h = c.dma16;
        s.maskPort = 0xD4;
        s.modePort = 0xD6;
        s.clearPort = 0xD8;
        // Channels 5 to 7 sit on the second controller, whose ports lie two apart. Channel 5 gets
        // address port C4h, count port C6h and page port 8Bh.
        s.addressPort = uint16_t(0xC0 + (h - 4) * 4);
        s.countPort = uint16_t(0xC2 + (h - 4) * 4);
        s.pagePort = h == 5 ? 0x8B : h == 6 ? 0x89 : 0x8A;
        // A channel number from 5 to 7 already has bit 2 set, which is the bit that masks; without
        // it, h - 4 unmasks the same channel.
        s.maskValue = h;
        s.unmaskValue = uint8_t(h - 4);
        s.modeValue = uint8_t((h - 4) + 0x58);
        s.acknowledgePort = uint16_t(c.basePort + 0x0F);
        s.transferLength = 1024;
    } else {
        const uint8_t d = c.dma8 & 3;
        static const uint16_t pages[4] = {0x87, 0x83, 0x81, 0x82};
        s.maskPort = 0x0A;
        s.modePort = 0x0B;
        s.clearPort = 0x0C;
        s.addressPort = uint16_t(d * 2);
        s.countPort = uint16_t(d * 2 + 1);
        s.pagePort = pages[d];
        s.maskValue = uint8_t(d + 4);
        s.unmaskValue = d;
        // The two mode values differ only in bit 4, auto-initialise, with which the controller
        // starts over by itself at the end of the buffer.
        s.modeValue = uint8_t(d + (c.autoInit ? 0x58 : 0x48));
        s.acknowledgePort = uint16_t(c.basePort + 0x0E);
        // A single-cycle transfer covers one half, and soundInterrupt sets up the next; otherwise
        // the transfer spans both halves.
        s.transferLength = c.autoInit ? 1024 : 512;
    }
    const uint8_t irq = c.irq & 15;
    // The two interrupt controllers use separate vector ranges: IRQ 5 is vector 0Dh with mask bit
    // 5 at port 21h, IRQ 10 is vector 72h with mask bit 2 at port A1h.
    s.vector = irq <= 7 ? uint8_t(irq + 8) : uint8_t(irq + 0x68);
    s.picMaskPort = irq <= 7 ? 0x21 : 0xA1;
    s.picMaskBit = uint8_t(1 << (irq % 8));
}

// Programs the DMA channel for a transfer from the physical address. The start of output sets the
// page after the count; the restart of a single-cycle transfer sets it with the address, before
// the count.
enum class PageWrite { afterCount, withAddress };

void programDma(uint32_t physical, uint16_t length, PageWrite pageWrite) {
    const DmaSettings& s = dmaSettings;
    // The 16-bit channels address words, so physical 23000h is sent as address 1800h with page
    // 02h.
    const uint16_t address = soundConfig.use16Bit ? uint16_t(physical / 2) : uint16_t(physical);
    // The controller expects one less than the length: 1024 goes out as 03FFh.
    const uint16_t count = uint16_t(length - 1);
    // The channel stays masked until the last line, so no transfer runs on a half-written address
    // or count.
    platform::outPort(s.maskPort, s.maskValue);
    // Resets the controller's byte toggle, so that the next byte written counts as the low one.
    platform::outPort(s.clearPort, 0);
    platform::outPort(s.modePort, s.modeValue);
    platform::outPort(s.addressPort, uint8_t(address));
    platform::outPort(s.addressPort, uint8_t(address >> 8));
    if (pageWrite == PageWrite::withAddress) platform::outPort(s.pagePort, uint8_t(physical >> 16));
    platform::outPort(s.countPort, uint8_t(count));
    platform::outPort(s.countPort, uint8_t(count >> 8));
    if (pageWrite == PageWrite::afterCount) platform::outPort(s.pagePort, uint8_t(physical >> 16));
    platform::outPort(s.maskPort, s.unmaskValue);
}

std::string hex4(uint16_t v) {
    char text[8];
    std::snprintf(text, sizeof text, "%04X", v);
    return text;
}

}  // namespace

bool parseBlaster(const std::string& value, SoundConfig& config) {
    std::string text = value;
    for (char& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
    const uint32_t a = blasterField(text, 'A', 16, 0xFFFF);
    const uint32_t i = blasterField(text, 'I', 10, 255);
    const uint32_t d = blasterField(text, 'D', 10, 255);
    const uint32_t h = blasterField(text, 'H', 10, 255);
    config.basePort = uint16_t(a);
    config.irq = uint8_t(i);
    config.dma8 = uint8_t(d);
    config.dma16 = uint8_t(h);
    // 255 marks a missing or bad field, so a true value of 255 is refused too. H may be missing;
    // the output is then 8-bit. The config is filled in either way.
    return !text.empty() && a != 255 && i != 255 && d != 255;
}

bool parseBlaster() {
    std::string text;
    if (!platform::getEnvironment("BLASTER", text)) text.clear();
    return parseBlaster(text, soundConfig);
}

// A BLASTER naming a base where something other than a DSP answers (base 52h puts the read status
// on the keyboard controller's port) would keep these waits going for ever; after this many polls
// the port is taken as it is, and the reset finds no card.
constexpr int dspPollLimit = 65536;

// Bit 7 of the write port is set while the DSP is busy and cannot take a byte.
void dspWrite(uint8_t value) {
    for (int polls = 0; polls < dspPollLimit && (platform::inPort(writePort) & 0x80); ++polls) {
    }
    platform::outPort(writePort, value);
}

// Bit 7 of the status port is set once a byte is waiting to be read.
uint8_t dspRead() {
    for (int polls = 0; polls < dspPollLimit && !(platform::inPort(readStatusPort) & 0x80); ++polls) {
    }
    return platform::inPort(readPort);
}

// A DSP answers a reset with AAh. Up to 100 reads may pass before it; an AAh on the 101st read
// still counts as failure.
bool dspReset() {
    platform::outPort(resetPort, 1);
    platform::pauseMilliseconds(1);
    platform::outPort(resetPort, 0);
    for (int reads = 1; reads <= 101; ++reads)
        if (dspRead() == 0xAA) return reads <= 100;
    return false;
}

bool initDsp(uint16_t basePort, uint8_t irq, uint8_t dma8, uint8_t dma16) {
    SoundConfig& c = soundConfig;
    c.basePort = basePort;
    c.irq = irq;
    c.dma8 = dma8;
    c.dma16 = dma16;
    resetPort = uint16_t(basePort + 0x06);
    readPort = uint16_t(basePort + 0x0A);
    writePort = uint16_t(basePort + 0x0C);
    readStatusPort = uint16_t(basePort + 0x0E);
    if (!dspReset()) return false;
    dspWrite(0xE1);
    const uint8_t major = dspRead();
    const uint8_t minor = dspRead();
    // The minor number counts hundredths: 4 and 5 give 4.05.
    c.dspVersion = major + minor / 100.0;
    c.autoInit = c.dspVersion > 2.0;
    // Both comparisons are strict: version 2.00 is single-cycle and 4.00 stays 8-bit. 16-bit
    // output therefore implies auto-initialise. The test for 255 is needed because 255 also passes
    // dma16 > 3.
    c.use16Bit = c.dspVersion > 4.0 && dma16 != 255 && dma16 > 3;
    // Needs the mode chosen above, and must precede installHandler, which takes the vector and
    // mask bit from it.
    chooseSettings();
    installHandler();
    if (!exitHookAdded) {
        platform::addExitHook(soundExitHook);
        exitHookAdded = true;
    }
    return true;
}

void startOutput() {
    // The DMA channel is made ready first, because the DSP asks for data as soon as its play
    // command is complete.
    programDma(outputPhysical, dmaSettings.transferLength, PageWrite::afterCount);
    if (soundConfig.use16Bit) {
        dspWrite(0x41);  // output rate 22025 Hz, high byte first
        dspWrite(0x56);
        dspWrite(0x09);
        dspWrite(0xB6);  // 16-bit output, auto-initialised, FIFO on
        dspWrite(0x10);  // mono, signed
        // The DSP counts one half, less one (511), while the DMA covers both, so an interrupt
        // comes at the end of each half.
        dspWrite(uint8_t(dspBlockLength - 1));
        dspWrite(uint8_t((dspBlockLength - 1) >> 8));
    } else {
        dspWrite(0xD1);  // speaker on
        dspWrite(0x40);
        dspWrite(211);  // 256 - 1000000 / 22025
        // Command 48h only sets the block length and 1Ch starts endless play; 14h takes its length
        // along and plays one block, so it must be sent again at every interrupt.
        if (soundConfig.autoInit) {
            dspWrite(0x48);
            dspWrite(uint8_t(dspBlockLength - 1));
            dspWrite(uint8_t((dspBlockLength - 1) >> 8));
            dspWrite(0x1C);
        } else {
            dspWrite(0x14);
            dspWrite(uint8_t(dspBlockLength - 1));
            dspWrite(uint8_t((dspBlockLength - 1) >> 8));
        }
    }
}

// Pauses the DSP with the command for its sample width, turns the speaker off in 8-bit mode, then
// masks the channel so that the buffer is no longer read.
void stopOutput() {
    if (soundConfig.use16Bit) {
        dspWrite(0xD5);
    } else {
        dspWrite(0xD0);
        dspWrite(0xD3);
    }
    platform::outPort(dmaSettings.maskPort, dmaSettings.maskValue);
}

void shutdownDsp() {
    if (irqHooked) {
        platform::disableInterrupts();
        // Masked before the old vector returns, so the card cannot raise an interrupt into a
        // handler that does not know it.
        platform::outPort(dmaSettings.picMaskPort,
                          uint8_t(platform::inPort(dmaSettings.picMaskPort) | dmaSettings.picMaskBit));
        platform::setInterruptVector(dmaSettings.vector, oldVector);
        platform::enableInterrupts();
        irqHooked = 0;
    }
    dspReset();
}

// With auto-initialised output the card is already playing the other half, so the block is mixed
// and written at once into the half it has just left.
void soundInterrupt() {
    // Single-cycle output: start the next transfer on the half that takes the block mixed at the
    // previous interrupt, fill it, and only then mix the one after.
    if (!soundConfig.autoInit) {
        // Samples are bytes here, since single-cycle output is always 8-bit; half 2 starts 512
        // bytes on.
        programDma(outputPhysical + (currentHalf - 1) * dspBlockLength, dspBlockLength,
                   PageWrite::withAddress);
        dspWrite(0x14);
        dspWrite(uint8_t(dspBlockLength - 1));
        dspWrite(uint8_t((dspBlockLength - 1) >> 8));
        writeBlock();
        switchHalf();
    }
    // Ended voices are freed before mixing, which leaves their places open to playSound.
    retireVoices();
    mixBlock();
    if (soundConfig.autoInit) {
        writeBlock();
        switchHalf();
    }
    // Reading this port makes the card drop its request. Only then are both interrupt controllers
    // told that the interrupt is over, the second one first.
    platform::inPort(dmaSettings.acknowledgePort);
    platform::outPort(0xA0, 0x20);
    platform::outPort(0x20, 0x20);
}

// Has to run before anything turns sound off or hooks the interrupt: a later call would switch
// sound back on and make shutdownDsp leave the vector in place.
void soundResetState() {
    soundEnabled = 1;
    irqHooked = 0;
}

// A bad BLASTER or a silent card only turns sound off and the game goes on, whereas a failure in
// extendedMemoryStartup ends the program.
void soundStartup() {
    if (!soundEnabled) {
        platform::consoleWrite("Using no sound\n");
        return;
    }
    platform::consoleWrite("Initializing sound system...\n");
    platform::installSoundBlaster();
    if (!parseBlaster()) {
        platform::consoleWrite("BLASTER environment variable error\n");
        platform::consoleWrite("Using no sound\n");
        soundEnabled = 0;
        return;
    }
    const SoundConfig c = soundConfig;
    if (!initDsp(c.basePort, c.irq, c.dma8, c.dma16)) {
        platform::consoleWrite("Error initializing sound card\n");
        platform::consoleWrite("Using no sound\n");
        soundEnabled = 0;
        return;
    }
    const SoundConfig& s = soundConfig;
    if (s.use16Bit)
        platform::consoleWrite("BaseIO=" + hex4(s.basePort) + "h    IRQ" + std::to_string(s.irq) +
                               "    DMA8=" + std::to_string(s.dma8) +
                               "    DMA16=" + std::to_string(s.dma16) + "\n");
    else
        platform::consoleWrite("BaseIO=" + hex4(s.basePort) + "h        IRQ" + std::to_string(s.irq) +
                               "        DMA8=" + std::to_string(s.dma8) + "\n");
    char version[32];
    std::snprintf(version, sizeof version, "%.2f", s.dspVersion);
    platform::consoleWrite(std::string("DSP version ") + version + ":  " +
                           (s.use16Bit ? "16-bit, " : "8-bit, ") +
                           (s.autoInit ? "Auto-initialized" : "Single-cycle") + "\n");
    // Comes after initDsp because the mixer it starts needs the chosen sample width, the DMA
    // settings and the hooked interrupt.
    extendedMemoryStartup();
}

// The bank goes last: until the interrupt is unhooked, mixBlock may still fetch samples from it.
void soundShutdown() {
    if (!soundEnabled) return;
    stopMixer();
    shutdownDsp();
    freeSoundBank();
}
