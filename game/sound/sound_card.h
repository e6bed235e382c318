// The sound card driver: the BLASTER settings, the DSP, the DMA and interrupt controller set-up,
// the interrupt handler and the sound start-up with its console lines.
#pragma once

#include <cstdint>
#include <string>

struct SoundConfig {
    uint16_t basePort = 0;
    uint8_t irq = 0;
    uint8_t dma8 = 0;
    uint8_t dma16 = 255;  // 255: none given
    double dspVersion = 0.0;
    bool autoInit = false;
    bool use16Bit = false;
};

// Ports, values and lengths chosen by initDsp for the output in use.
struct DmaSettings {
    uint16_t maskPort, modePort, clearPort, addressPort, countPort, pagePort;
    uint8_t maskValue, unmaskValue, modeValue;
    uint16_t acknowledgePort;
    uint16_t transferLength;  // bytes (8-bit) or words (16-bit) of the whole buffer
    uint8_t vector;
    uint16_t picMaskPort;
    uint8_t picMaskBit;
};

constexpr uint16_t dspBlockLength = 512;  // samples between two interrupts

extern SoundConfig soundConfig;
extern DmaSettings dmaSettings;
extern uint8_t irqHooked;

// Reads the letters A, I, D and H of a BLASTER text; true when A, I and D are all there.
bool parseBlaster(const std::string& text, SoundConfig& config);
// The same for the environment's BLASTER, into soundConfig.
bool parseBlaster();

void dspWrite(uint8_t value);
uint8_t dspRead();
bool dspReset();

bool initDsp(uint16_t basePort, uint8_t irq, uint8_t dma8, uint8_t dma16);
void startOutput();
void stopOutput();
void shutdownDsp();

// The card's interrupt: one block of 512 samples has been played.
void soundInterrupt();
