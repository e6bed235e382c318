// The virtual Sound Blaster 16 and the DMA controllers (see sound_blaster.h for what they do).
//
// Threads: the game's main flow programs the card through its ports; the back end calls pull()
// (from its audio thread in the window back end, from the virtual clock headless), and pull()
// raises the interrupt, so the game's handler and its port accesses run on that thread. One mutex
// keeps the card's registers whole between the two; it is never held while the interrupt
// handler runs or while the back end's audio is started or stopped, so neither side can wait on
// the other in a circle.
#include "platform/pc/sound_blaster.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "platform/pc/platform.h"

namespace platform {

namespace {

// ---------------------------------------------------------------------------------------------
// Physical memory map for DMA

struct MappedBlock {
    uint8_t* memory = nullptr;
    uint32_t physical = 0;
    uint32_t bytes = 0;
};

constexpr int maxMappedBlocks = 16;
// Where the first block lands: a paragraph in conventional memory above a DOS program's code,
// as a buffer from the program's heap would.
constexpr uint32_t firstPhysical = 0x2B7C0;
constexpr uint32_t physicalLimit = 0x1000000;

MappedBlock mapped[maxMappedBlocks];
uint32_t nextPhysical = firstPhysical;

// The block the last read found, tried first by the next one: the card reads its buffer sample by
// sample. Only while no two blocks overlap (they can once the map has wrapped round), since the
// first block in the map that holds an address is the one that answers.
int lastBlockRead = -1;
bool blocksOverlap = false;

void noteMapChanged() {
    lastBlockRead = -1;
    blocksOverlap = false;
    for (int i = 0; i < maxMappedBlocks; ++i)
        for (int j = i + 1; j < maxMappedBlocks; ++j) {
            const MappedBlock &a = mapped[i], &b = mapped[j];
            if (a.memory && b.memory && a.physical < b.physical + b.bytes && b.physical < a.physical + a.bytes)
                blocksOverlap = true;
        }
}

// Reads one byte of physical memory; false when no block is mapped there.
bool readPhysical(uint32_t physical, uint8_t& value) {
    if (lastBlockRead >= 0 && !blocksOverlap) {
        const MappedBlock& b = mapped[lastBlockRead];
        if (physical >= b.physical && physical - b.physical < b.bytes) {
            value = b.memory[physical - b.physical];
            return true;
        }
    }
    for (int i = 0; i < maxMappedBlocks; ++i) {
        const MappedBlock& b = mapped[i];
        if (b.memory && physical >= b.physical && physical - b.physical < b.bytes) {
            value = b.memory[physical - b.physical];
            lastBlockRead = i;
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// The 8237 DMA controllers: channels 0..3 move bytes, 4..7 move words

struct DmaChannel {
    uint16_t baseAddress = 0, baseCount = 0;
    uint16_t address = 0, count = 0;
    uint8_t page = 0;
    uint8_t mode = 0;
    bool masked = true;
};

DmaChannel channels[8];
bool flipFlop[2] = {false, false};
uint8_t dmaStatus[2] = {0, 0};  // terminal count bits, cleared when read

// The page register of each channel (80h..8Fh); the others are plain storage.
int pageChannel(uint16_t port) {
    switch (port) {
        case 0x87: return 0;
        case 0x83: return 1;
        case 0x81: return 2;
        case 0x82: return 3;
        case 0x8F: return 4;
        case 0x8B: return 5;
        case 0x89: return 6;
        case 0x8A: return 7;
        default: return -1;
    }
}
uint8_t pageStorage[16];

// Fetches the next unit (byte or word) of a channel's transfer. Returns false when the channel is
// masked (the transfer does not run). Reaching the terminal count reloads an auto-initialised
// channel and masks any other.
bool dmaFetch(int ch, uint16_t& value, bool& mappedMemory) {
    DmaChannel& c = channels[ch];
    if (c.masked) return false;
    mappedMemory = true;
    if (ch < 4) {
        uint8_t b = 0;
        mappedMemory = readPhysical((uint32_t(c.page) << 16) | c.address, b);
        value = b;
    } else {
        const uint32_t physical = (uint32_t(c.page & 0xFE) << 16) | (uint32_t(c.address) << 1);
        uint8_t lo = 0, hi = 0;
        mappedMemory = readPhysical(physical, lo) && readPhysical(physical + 1, hi);
        value = uint16_t(lo | (hi << 8));
    }
    const bool decrement = (c.mode & 0x20) != 0;
    c.address = uint16_t(decrement ? c.address - 1 : c.address + 1);
    if (c.count-- == 0) {
        dmaStatus[ch / 4] |= uint8_t(1 << (ch % 4));
        if (c.mode & 0x10) {
            c.address = c.baseAddress;
            c.count = c.baseCount;
        } else {
            c.masked = true;
        }
    }
    return true;
}

void dmaWrite(int controller, int reg, uint8_t value) {
    const int firstChannel = controller * 4;
    if (reg < 8) {
        DmaChannel& c = channels[firstChannel + reg / 2];
        uint16_t& base = (reg & 1) ? c.baseCount : c.baseAddress;
        uint16_t& current = (reg & 1) ? c.count : c.address;
        if (!flipFlop[controller]) base = uint16_t((base & 0xFF00) | value);
        else base = uint16_t((base & 0x00FF) | (value << 8));
        current = base;
        flipFlop[controller] = !flipFlop[controller];
        return;
    }
    switch (reg) {
        case 0x0A: channels[firstChannel + (value & 3)].masked = (value & 4) != 0; break;
        case 0x0B: channels[firstChannel + (value & 3)].mode = value; break;
        case 0x0C: flipFlop[controller] = false; break;
        case 0x0D:  // master clear
            flipFlop[controller] = false;
            dmaStatus[controller] = 0;
            for (int i = 0; i < 4; ++i) channels[firstChannel + i].masked = true;
            break;
        case 0x0E:
            for (int i = 0; i < 4; ++i) channels[firstChannel + i].masked = false;
            break;
        case 0x0F:
            for (int i = 0; i < 4; ++i) channels[firstChannel + i].masked = (value >> i) & 1;
            break;
        default: break;  // command and request registers: nothing to do for memory-to-card
    }
}

uint8_t dmaRead(int controller, int reg) {
    if (reg < 8) {
        const DmaChannel& c = channels[controller * 4 + reg / 2];
        const uint16_t v = (reg & 1) ? c.count : c.address;
        const uint8_t byte = flipFlop[controller] ? uint8_t(v >> 8) : uint8_t(v);
        flipFlop[controller] = !flipFlop[controller];
        return byte;
    }
    if (reg == 0x08) {
        const uint8_t s = dmaStatus[controller];
        dmaStatus[controller] = 0;
        return s;
    }
    if (reg == 0x0F) {
        uint8_t m = 0xF0;
        for (int i = 0; i < 4; ++i) m |= uint8_t(channels[controller * 4 + i].masked << i);
        return m;
    }
    return 0xFF;
}

// ---------------------------------------------------------------------------------------------
// The DSP

struct Resources {
    uint16_t base = 0x220;
    int irq = 5;
    int dma8 = 1;
    int dma16 = 5;
};

struct Transfer {
    bool active = false;
    bool sixteenBit = false;
    bool isSigned = false;
    bool autoInit = false;
    bool paused = false;
    bool endAfterBlock = false;  // D9h / DAh: leave auto-initialised output after this block
    uint32_t blockLength = 0;    // samples per block (an interrupt after each)
    uint32_t left = 0;           // samples left in the current block
};

Resources res;
bool present = true;
uint8_t versionMajor = 4, versionMinor = 13;

std::mutex lock;
bool installed = false;

bool resetting = false;
uint8_t outQueue[16];
int outHead = 0, outCount = 0;
uint8_t lastRead = 0xFF;

uint8_t command = 0;
int paramsNeeded = 0, paramsHave = 0;
uint8_t params[3];

uint32_t rate = 11025;
uint16_t blockSize = 0x7FF;
bool speaker = false;
Transfer transfer;

// The stream the back end is playing (started and stopped only outside the lock).
bool streaming = false;
int streamBits = 8;

thread_local bool inPull = false;

void pushOut(uint8_t v) {
    if (outCount == int(sizeof outQueue)) return;
    outQueue[(outHead + outCount) % int(sizeof outQueue)] = v;
    ++outCount;
}

bool versionAtLeast(int major, int minor) {
    return versionMajor > major || (versionMajor == major && versionMinor >= minor);
}

int parameterCount(uint8_t cmd) {
    if ((cmd & 0xF0) == 0xB0 || (cmd & 0xF0) == 0xC0) return 3;
    switch (cmd) {
        case 0x10: case 0x40: case 0xE0: case 0xE4: return 1;
        case 0x14: case 0x16: case 0x17: case 0x41: case 0x42: case 0x48: case 0x74: case 0x75:
        case 0x76: case 0x77: return 2;
        default: return 0;
    }
}

void startTransfer(bool sixteenBit, bool isSigned, bool autoInit, uint32_t length) {
    transfer.active = true;
    transfer.sixteenBit = sixteenBit;
    transfer.isSigned = isSigned;
    transfer.autoInit = autoInit;
    transfer.paused = false;
    transfer.endAfterBlock = false;
    transfer.blockLength = length;
    transfer.left = length;
}

// Runs a complete command. Interrupts it asks for are returned, to be raised outside the lock.
int execute() {
    const uint8_t c = command;
    const uint32_t length = uint32_t(params[1] | (params[2] << 8)) + 1;
    if ((c & 0xF0) == 0xB0 || (c & 0xF0) == 0xC0) {
        // Bxh / Cxh: bit 3 would record, bit 2 auto-initialise; parameters mode, length.
        if (versionMajor >= 4 && !(c & 0x08))
            startTransfer((c & 0xF0) == 0xB0, (params[0] & 0x10) != 0, (c & 0x04) != 0, length);
        return -1;
    }
    const uint32_t twoByteLength = uint32_t(params[0] | (params[1] << 8)) + 1;
    switch (c) {
        case 0x14: startTransfer(false, false, false, twoByteLength); break;
        case 0x1C:
            if (versionAtLeast(2, 0)) startTransfer(false, false, true, uint32_t(blockSize) + 1);
            break;
        case 0x90:
            if (versionAtLeast(2, 1)) startTransfer(false, false, true, uint32_t(blockSize) + 1);
            break;
        case 0x91:
            if (versionAtLeast(2, 1)) startTransfer(false, false, false, uint32_t(blockSize) + 1);
            break;
        case 0x40: rate = 1000000u / uint32_t(256 - params[0]); break;
        case 0x41:
        case 0x42:
            if (versionMajor >= 4) {
                rate = uint32_t((params[0] << 8) | params[1]);
                if (rate < 4000) rate = 4000;
                if (rate > 48000) rate = 48000;
            }
            break;
        case 0x48:
            if (versionAtLeast(2, 0)) blockSize = uint16_t(params[0] | (params[1] << 8));
            break;
        case 0xD0:
            if (!transfer.sixteenBit) transfer.paused = true;
            break;
        case 0xD4:
            if (!transfer.sixteenBit) transfer.paused = false;
            break;
        case 0xD5:
            if (versionMajor >= 4 && transfer.sixteenBit) transfer.paused = true;
            break;
        case 0xD6:
            if (versionMajor >= 4 && transfer.sixteenBit) transfer.paused = false;
            break;
        case 0xD9:
            if (versionMajor >= 4 && transfer.sixteenBit) transfer.endAfterBlock = true;
            break;
        case 0xDA:
            if (versionAtLeast(2, 0) && !transfer.sixteenBit) transfer.endAfterBlock = true;
            break;
        case 0xD1: speaker = true; break;
        case 0xD3: speaker = false; break;
        case 0xD8: pushOut(speaker ? 0xFF : 0x00); break;
        case 0xE0: pushOut(uint8_t(~params[0])); break;
        case 0xE1:
            pushOut(versionMajor);
            pushOut(versionMinor);
            break;
        case 0xF2: return res.irq;
        case 0xF3:
            if (versionMajor >= 4) return res.irq;
            break;
        default: break;
    }
    return -1;
}

int dspWriteByte(uint8_t value) {
    if (paramsNeeded > paramsHave) {
        params[paramsHave++] = value;
        if (paramsHave < paramsNeeded) return -1;
        paramsNeeded = paramsHave = 0;
        return execute();
    }
    command = value;
    paramsNeeded = parameterCount(value);
    paramsHave = 0;
    if (paramsNeeded == 0) return execute();
    return -1;
}

void dspReset() {
    transfer = Transfer{};
    outHead = outCount = 0;
    paramsNeeded = paramsHave = 0;
    speaker = false;
    blockSize = 0x7FF;
    pushOut(0xAA);
}

void pull(uint8_t* destination, size_t bytes);

void startStream(uint32_t r, int bits) { audioStart(r, bits, 1, pull); }

// Starts or stops the back end's stream to match the card, unless called from inside pull(),
// where the back end must not be touched (and where a pause simply plays silence).
void settle() {
    if (inPull) return;
    bool start = false, stop = false;
    uint32_t startRate = 0;
    int startBits = 8;
    {
        std::lock_guard<std::mutex> g(lock);
        const bool wanted = transfer.active && !transfer.paused;
        if (wanted && !streaming) {
            streaming = start = true;
            startRate = rate;
            streamBits = startBits = transfer.sixteenBit ? 16 : 8;
        } else if (!wanted && streaming) {
            streaming = false;
            stop = true;
        }
    }
    if (stop) audioStop();
    if (start) startStream(startRate, startBits);
}

// One sample of the running transfer, as a signed 16-bit value; false when nothing was fetched.
bool nextSample(int& sample, bool& blockEnded) {
    blockEnded = false;
    if (!transfer.active || transfer.paused) return false;
    const int ch = transfer.sixteenBit ? res.dma16 : res.dma8;
    uint16_t raw = 0;
    bool mappedMemory = true;
    if (!dmaFetch(ch, raw, mappedMemory)) return false;  // the DSP waits for its DMA
    if (!mappedMemory) sample = 0;
    else if (transfer.sixteenBit) sample = transfer.isSigned ? int(int16_t(raw)) : int(raw) - 32768;
    else sample = (transfer.isSigned ? int(int8_t(raw)) : int(raw) - 128) * 256;
    if (versionMajor < 4 && !speaker) sample = 0;
    if (--transfer.left == 0) {
        blockEnded = true;
        if (transfer.autoInit && !transfer.endAfterBlock) transfer.left = transfer.blockLength;
        else transfer.active = false;
    }
    return true;
}

// The memory of the next `wanted` samples of the running transfer, when nothing but their fetching
// happens on the way: no block ends, the channel's count and address do not wrap, and the samples
// lie in one mapped block that answers for all of them. Null otherwise, and then the samples are
// fetched one at a time. `samples` says how many the run holds.
const uint8_t* plainRun(size_t wanted, size_t& samples) {
    if (!transfer.active || transfer.paused || transfer.left < 2 || blocksOverlap) return nullptr;
    DmaChannel& c = channels[transfer.sixteenBit ? res.dma16 : res.dma8];
    if (c.masked || (c.mode & 0x20) || c.count == 0) return nullptr;
    size_t n = std::min<size_t>(wanted, transfer.left - 1);
    n = std::min<size_t>(n, c.count);
    n = std::min<size_t>(n, 0x10000u - c.address);
    const size_t unit = transfer.sixteenBit ? 2 : 1;
    const uint32_t physical = transfer.sixteenBit ? (uint32_t(c.page & 0xFE) << 16) | (uint32_t(c.address) << 1)
                                                  : (uint32_t(c.page) << 16) | c.address;
    for (const MappedBlock& b : mapped) {
        if (!b.memory || physical < b.physical || physical - b.physical >= b.bytes) continue;
        n = std::min<size_t>(n, (b.bytes - (physical - b.physical)) / unit);
        if (n == 0) return nullptr;
        samples = n;
        transfer.left -= uint32_t(n);
        c.address = uint16_t(c.address + n);
        c.count = uint16_t(c.count - n);
        return b.memory + (physical - b.physical);
    }
    return nullptr;
}

void pull(uint8_t* destination, size_t bytes) {
    inPull = true;
    const size_t frameBytes = streamBits == 16 ? 2 : 1;
    const size_t frames = bytes / frameBytes;
    std::unique_lock<std::mutex> g(lock);
    for (size_t i = 0; i < frames; ++i) {
        size_t run = 0;
        if (const uint8_t* memory = plainRun(frames - i, run)) {
            const bool silent = versionMajor < 4 && !speaker;
            // The usual runs need no sample by sample conversion: signed 16-bit samples to a
            // 16-bit stream and unsigned 8-bit ones to an 8-bit stream are their own bytes, and
            // signed 8-bit ones differ only in the top bit.
            if (!silent && frameBytes == 2 && transfer.sixteenBit && transfer.isSigned) {
                std::memcpy(destination + 2 * i, memory, 2 * run);
                i += run - 1;
                continue;
            }
            if (!silent && frameBytes == 1 && !transfer.sixteenBit) {
                const uint8_t flip = transfer.isSigned ? 0x80 : 0;
                for (size_t k = 0; k < run; ++k) destination[i + k] = uint8_t(memory[k] ^ flip);
                i += run - 1;
                continue;
            }
            for (size_t k = 0; k < run; ++k, ++i) {
                int sample;
                if (transfer.sixteenBit) {
                    const uint16_t raw = uint16_t(memory[2 * k] | (memory[2 * k + 1] << 8));
                    sample = transfer.isSigned ? int(int16_t(raw)) : int(raw) - 32768;
                } else {
                    sample = (transfer.isSigned ? int(int8_t(memory[k])) : int(memory[k]) - 128) * 256;
                }
                if (silent) sample = 0;
                if (frameBytes == 2) {
                    destination[2 * i] = uint8_t(sample);
                    destination[2 * i + 1] = uint8_t(uint16_t(sample) >> 8);
                } else {
                    destination[i] = uint8_t((sample >> 8) + 128);
                }
            }
            --i;  // the loop's own step
            continue;
        }
        int sample = 0;
        bool blockEnded = false;
        nextSample(sample, blockEnded);
        if (frameBytes == 2) {
            destination[2 * i] = uint8_t(sample);
            destination[2 * i + 1] = uint8_t(uint16_t(sample) >> 8);
        } else {
            destination[i] = uint8_t((sample >> 8) + 128);
        }
        if (blockEnded) {
            // The game's handler runs now, on this thread, and programs the card through its
            // ports; the lock is free for that.
            const int irq = res.irq;
            g.unlock();
            raiseIrq(irq);
            g.lock();
        }
    }
    for (size_t i = frames * frameBytes; i < bytes; ++i) destination[i] = 0;
    inPull = false;
}

uint8_t cardRead(uint16_t port) {
    std::lock_guard<std::mutex> g(lock);
    switch (port - res.base) {
        case 0x0A:
            if (outCount > 0) {
                lastRead = outQueue[outHead];
                outHead = (outHead + 1) % int(sizeof outQueue);
                --outCount;
            }
            return lastRead;
        case 0x0C: return 0x7F;  // never busy
        case 0x0E: return outCount > 0 ? 0xFF : 0x7F;  // also acknowledges an 8-bit interrupt
        case 0x0F: return 0xFF;                        // acknowledges a 16-bit interrupt
        default: return 0xFF;
    }
}

void cardWrite(uint16_t port, uint8_t value) {
    int irq = -1;
    {
        std::lock_guard<std::mutex> g(lock);
        switch (port - res.base) {
            case 0x06:
                if (value & 1) resetting = true;
                else if (resetting) {
                    resetting = false;
                    dspReset();
                }
                break;
            case 0x0C: irq = dspWriteByte(value); break;
            default: break;
        }
    }
    settle();
    if (irq >= 0) raiseIrq(irq);
}

uint8_t dmaPortRead(uint16_t port) {
    std::lock_guard<std::mutex> g(lock);
    if (port <= 0x0F) return dmaRead(0, port);
    if (port >= 0x80 && port <= 0x8F) {
        const int ch = pageChannel(port);
        return ch >= 0 ? channels[ch].page : pageStorage[port - 0x80];
    }
    if ((port & 1) == 0) return dmaRead(1, (port - 0xC0) / 2);
    return 0xFF;
}

void dmaPortWrite(uint16_t port, uint8_t value) {
    std::lock_guard<std::mutex> g(lock);
    if (port <= 0x0F) {
        dmaWrite(0, port, value);
    } else if (port >= 0x80 && port <= 0x8F) {
        const int ch = pageChannel(port);
        if (ch >= 0) channels[ch].page = value;
        else pageStorage[port - 0x80] = value;
    } else if ((port & 1) == 0) {
        dmaWrite(1, (port - 0xC0) / 2, value);
    }
}

// Reads the letter's value from a BLASTER-style text; false when absent or not a number.
bool blasterValue(const std::string& text, char letter, int radix, long& value) {
    for (size_t i = 0; i < text.size(); ++i) {
        if (std::toupper(static_cast<unsigned char>(text[i])) != letter) continue;
        if (i > 0 && text[i - 1] != ' ') continue;
        const std::string digits = text.substr(i + 1, text.find(' ', i + 1) - (i + 1));
        if (digits.empty()) return false;
        char* end = nullptr;
        value = std::strtol(digits.c_str(), &end, radix);
        return *end == 0;
    }
    return false;
}

void readSettings() {
    const char* dsp = std::getenv("GRUBO_DSP");
    if (dsp && std::strcmp(dsp, "none") == 0) {
        present = false;
    } else if (dsp && *dsp) {
        // X.YY: the minor number is shown as two digits, so it has exactly two.
        unsigned major = 0, minor = 0;
        int used = 0;
        const size_t length = std::strlen(dsp);
        const bool digitsRight = length >= 4 && dsp[length - 3] == '.' && std::isdigit(uint8_t(dsp[length - 2])) &&
                                 std::isdigit(uint8_t(dsp[length - 1])) && std::isdigit(uint8_t(dsp[0]));
        if (!digitsRight || std::sscanf(dsp, "%3u.%2u%n", &major, &minor, &used) != 2 || size_t(used) != length ||
            major > 255)
            settingError("GRUBO_DSP", "none or a DSP version X.YY (X 0..255, YY two digits)");
        versionMajor = uint8_t(major);
        versionMinor = uint8_t(minor);
    }
    const char* blaster = std::getenv("BLASTER");
    if (!blaster) return;
    const std::string text = blaster;
    long v = 0;
    if (blasterValue(text, 'A', 16, v) && v >= 0 && v <= 0xFFF0) res.base = uint16_t(v);
    if (blasterValue(text, 'I', 10, v) && v >= 0 && v <= 15) res.irq = int(v);
    if (blasterValue(text, 'D', 10, v) && v >= 0 && v <= 3) res.dma8 = int(v);
    if (blasterValue(text, 'H', 10, v) && v >= 5 && v <= 7) res.dma16 = int(v);
}

// The ports of the machine's other devices: the DMA controllers and their page registers, the
// interrupt controllers, the keyboard controller, the DAC and the input status register.
struct PortRange {
    uint16_t first, last;
};
constexpr PortRange otherDevices[] = {{0x00, 0x0F}, {0x20, 0x21}, {0x60, 0x60}, {0x64, 0x64}, {0x80, 0x8F},
                                      {0xA0, 0xA1}, {0xC0, 0xDF}, {0x3C7, 0x3C9}, {0x3DA, 0x3DA}};

// A card whose sixteen ports would cover another device would take that device's reads and writes
// (at A060 the keyboard would go dead), so no card answers there.
bool coversAnotherDevice(uint16_t base) {
    const uint32_t last = uint32_t(base) + 0x0F;
    for (const PortRange& r : otherDevices)
        if (base <= r.last && last >= r.first) return true;
    return false;
}

}  // namespace

void installSoundBlaster() {
    if (installed) return;
    installed = true;
    readSettings();
    addPortDevice(0x00, 0x0F, dmaPortRead, dmaPortWrite);
    addPortDevice(0x80, 0x8F, dmaPortRead, dmaPortWrite);
    addPortDevice(0xC0, 0xDF, dmaPortRead, dmaPortWrite);
    if (present && !coversAnotherDevice(res.base)) addPortDevice(res.base, uint16_t(res.base + 0x0F), cardRead, cardWrite);
}

uint32_t dmaMapMemory(void* block, size_t bytes) {
    std::lock_guard<std::mutex> g(lock);
    if (bytes > physicalLimit / 2) bytes = physicalLimit / 2;
    if (nextPhysical + bytes > physicalLimit) nextPhysical = firstPhysical;
    const uint32_t physical = nextPhysical;
    for (MappedBlock& b : mapped)
        if (!b.memory) {
            b = {static_cast<uint8_t*>(block), physical, uint32_t(bytes)};
            nextPhysical = (physical + uint32_t(bytes) + 15) & ~15u;
            noteMapChanged();
            return physical;
        }
    return physical;  // map full: the block stays invisible to DMA
}

void dmaUnmapMemory(void* block) {
    std::lock_guard<std::mutex> g(lock);
    for (MappedBlock& b : mapped)
        if (b.memory == block) b = MappedBlock{};
    noteMapChanged();
}

namespace {
// The card's registers and its transfer, and the DMA controllers, as a tick leaves them: part of a
// round's state. The card's resources and version are the same all round.
[[gnu::constructor]] void keepCardInRoundState() {
    keepInRoundState("the DMA map", mapped);
    keepInRoundState("the DMA map's next address", nextPhysical);
    keepInRoundState("the DMA map's last block", lastBlockRead);
    keepInRoundState("the DMA map's overlap", blocksOverlap);
    keepInRoundState("the DMA channels", channels);
    keepInRoundState("the DMA flip-flops", flipFlop);
    keepInRoundState("the DMA status", dmaStatus);
    keepInRoundState("the DMA pages", pageStorage);
    keepInRoundState("the card's reset", resetting);
    keepInRoundState("the card's output queue", outQueue);
    keepInRoundState("the card's output head", outHead);
    keepInRoundState("the card's output count", outCount);
    keepInRoundState("the card's last read", lastRead);
    keepInRoundState("the card's command", command);
    keepInRoundState("the card's parameters needed", paramsNeeded);
    keepInRoundState("the card's parameters had", paramsHave);
    keepInRoundState("the card's parameters", params);
    keepInRoundState("the card's rate", rate);
    keepInRoundState("the card's block size", blockSize);
    keepInRoundState("the card's speaker", speaker);
    keepInRoundState("the card's transfer", transfer);
    keepInRoundState("the card's stream", streaming);
    keepInRoundState("the card's stream bits", streamBits);
}
}  // namespace

}  // namespace platform
