#include "game/sound/sound_bank.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "game/sound/mixer.h"
#include "platform/pc/platform.h"

SoundHandle soundTable[soundCount + 1];
uint16_t sharedXmsHandle = 0;

namespace {

uint32_t readLe32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// A read of the bank that comes up short is a read error, as for any checked file operation.
void readExactly(platform::DosFile& file, void* destination, size_t count) {
    if (file.read(destination, count) != count)
        platform::ioErrorStop(soundBankFile, "Disk read error", 100);
}

// Clamps a move to the block; returns the bytes that can be moved.
uint32_t movable(uint16_t handle, uint32_t offset, uint32_t length) {
    const size_t size = platform::xmsBlockSize(handle);
    if (!platform::xmsBlock(handle) || offset >= size) return 0;
    return uint32_t(std::min<size_t>(length, size - offset));
}

// The bank's directory as far as the file holds it: its count, and the bytes of as many of its
// 16-byte entries as could be read.
struct Directory {
    uint16_t entries = 0;
    std::vector<uint8_t> bytes;
};

Directory readDirectory(platform::DosFile& file) {
    Directory directory;
    uint8_t count[2];
    readExactly(file, count, 2);
    directory.entries = uint16_t(count[0] | count[1] << 8);
    directory.bytes.resize(size_t(directory.entries) * 16);
    directory.bytes.resize(file.read(directory.bytes.data(), directory.bytes.size()));
    return directory;
}

// Finds the entry of sound n, looking through the entries in order as a read of them from the
// start of the file would: an entry the file ends inside is a read error; false when no entry
// has its name.
bool findEntry(const Directory& directory, int n, uint32_t& offset, uint32_t& length) {
    char wanted[8] = {};
    std::memcpy(wanted, soundNames[n], std::strlen(soundNames[n]));
    for (uint32_t k = 0; k < directory.entries; ++k) {
        if ((k + 1) * 16 > directory.bytes.size()) platform::ioErrorStop(soundBankFile, "Disk read error", 100);
        const uint8_t* entry = directory.bytes.data() + k * 16;
        if (std::memcmp(entry, wanted, 8) == 0) {
            offset = readLe32(entry + 8);
            length = readLe32(entry + 12);
            return true;
        }
    }
    return false;
}

}  // namespace

bool xmsStartup() { return platform::xmsPresent(); }

uint16_t xmsFreeKB() { return platform::xmsFreeKb(); }

void xmsMoveToExtended(uint16_t handle, uint32_t offset, const void* source, uint32_t length) {
    const uint32_t n = movable(handle, offset, length);
    if (n) std::memcpy(platform::xmsBlock(handle) + offset, source, n);
}

void xmsMoveToConventional(void* destination, uint16_t handle, uint32_t offset, uint32_t length) {
    const uint32_t n = movable(handle, offset, length);
    if (n) std::memcpy(destination, platform::xmsBlock(handle) + offset, n);
    // What lies beyond the block plays as silence.
    std::memset(static_cast<uint8_t*>(destination) + n, 0, length - n);
}

// The bank is opened once, its directory read once, and each sound's bytes come in reads of up
// to 64 KB (one open and some fifteen reads instead of thirty opens and some 650 reads: most of
// the start-up's system calls). Extended memory ends up exactly as when every sound opened the
// file, found its entry and read its bytes 2048 at a time, and a bank that ends too soon stops
// the program at the same sound.
void loadSoundBank() {
    sharedXmsHandle = platform::xmsAllocate(0);
    platform::DosFile file;
    if (!file.openRead(platform::findBank(soundBankFile))) platform::ioErrorStop(soundBankFile, "File not found", 2);
    const Directory directory = readDirectory(file);
    constexpr uint32_t pieceBytes = 2048;
    static uint8_t chunk[32 * pieceBytes];
    uint32_t total = 0;
    for (int n = 1; n <= soundCount; ++n) {
        uint32_t dataOffset = 0, length = 0;
        if (!findEntry(directory, n, dataOffset, length)) platform::exitProgram(255);

        SoundHandle& handle = soundTable[n];
        handle.xmsHandle = sharedXmsHandle;
        handle.xmsOffset = total;
        handle.length = length;
        total += length;
        const uint64_t kb = (uint64_t(total) + 1023) / 1024;
        platform::xmsResize(sharedXmsHandle, uint16_t(kb > 0xFFFF ? 0xFFFF : kb));

        // Through a conventional buffer, 2048 bytes at a time; each piece moves with its length
        // rounded up to even, so an odd sound takes one spare byte along: what the buffer still
        // holds there from the piece before.
        static uint8_t piece[pieceBytes];
        file.seek(dataOffset);
        uint32_t destination = handle.xmsOffset;
        for (uint32_t left = length; left > 0;) {
            const uint32_t inChunk = left < sizeof chunk ? left : uint32_t(sizeof chunk);
            const size_t got = file.read(chunk, inChunk);
            for (uint32_t at = 0; at < inChunk;) {
                const uint32_t c = inChunk - at < pieceBytes ? inChunk - at : pieceBytes;
                if (at + c > got) platform::ioErrorStop(soundBankFile, "Disk read error", 100);
                std::memcpy(piece, chunk + at, c);
                const uint32_t even = (c + 1) & ~1u;
                xmsMoveToExtended(sharedXmsHandle, destination, piece, even);
                destination += even;
                at += c;
            }
            left -= inChunk;
        }
    }
}

void freeSoundBank() {
    for (SoundHandle& h : soundTable) h = SoundHandle{};
    if (sharedXmsHandle) platform::xmsFree(sharedXmsHandle);
    sharedXmsHandle = 0;
}

void extendedMemoryStartup() {
    if (!xmsStartup()) {
        platform::consoleWrite("Error initializing extended memory\n");
        platform::consoleWrite("HIMEM.SYS must be installed\n");
        platform::exitProgram(3);
    }
    platform::consoleWrite("Extended memory succesfully initialized\n");
    const uint16_t freeKb = xmsFreeKB();
    platform::consoleWrite("Free XMS memory:  " + std::to_string(freeKb) + "k  ");
    if (freeKb <= soundBankMinimumKb) {
        platform::consoleWrite("Insufficient free XMS\n");
        platform::exitProgram(5);
    }
    platform::consoleWrite("Loading sounds...");
    loadSoundBank();
    startMixer();
    platform::consoleWrite("OK\n");
}
