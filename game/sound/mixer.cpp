/*
 * Sums the playing voices into one block of 16-bit totals and converts it to the card's sample
 * format in one half of a double buffer. startMixer prepares the buffer and starts the card; from
 * then on each interrupt retires ended voices, mixes a block, writes a block and switches halves.
 * The main flow starts and stops voices meanwhile, and the word in voiceState settles which side's
 * change to a voice counts. stopMixer halts the card before the buffer is given up.
 */
#include "game/sound/mixer.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "game/sound/sound_bank.h"
#include "game/sound/sound_card.h"
#include "platform/pc/platform.h"
#include "platform/pc/sound_blaster.h"

uint32_t outputPhysical = 0;
uint8_t currentHalf = 1;
int16_t accumulator[blockSamples];

namespace {

struct Voice {
    std::atomic<const SoundHandle*> sound{nullptr};
    std::atomic<uint8_t> tag{0};
    std::atomic<uint8_t> loop{0};
};

Voice voices[voiceCount];
// Per voice: generation << 32 | position; 0 = free (see mixer.h).
std::atomic<uint64_t> voiceState[voiceCount];
uint32_t nextGeneration = 1;  // main flow only

int8_t fetchBuffer[blockSamples + 1];  // one spare byte for even-length moves
uint8_t clipTable[2049];               // accumulator value -1024..1024 -> unsigned 8-bit sample

uint8_t* outputBlock = nullptr;  // as allocated
size_t outputBlockSize = 0;
uint8_t* output = nullptr;       // the part in use

constexpr uint64_t positionMask = 0xFFFFFFFFu;

// Reads a voice's sound for the state word s; null when the voice changed meanwhile.
const SoundHandle* voiceSound(int v, uint64_t s, bool& loop) {
    // The fields are read first and the state word checked again after the fence, so a sound and
    // loop flag from two different plays are never paired.
    const SoundHandle* sound = voices[v].sound.load(std::memory_order_relaxed);
    loop = voices[v].loop.load(std::memory_order_relaxed) != 0;
    std::atomic_thread_fence(std::memory_order_acquire);
    if (voiceState[v].load(std::memory_order_relaxed) != s) return nullptr;
    return sound;
}

// The zero goes out before the fields are wiped, so a reader that meets a wiped field also finds
// the word changed and drops the voice.
void clearVoice(int v) {
    voiceState[v].store(0, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
    voices[v].sound.store(nullptr, std::memory_order_relaxed);
    voices[v].tag.store(0, std::memory_order_relaxed);
    voices[v].loop.store(0, std::memory_order_relaxed);
}

// Adds one voice's next block (up to 512 samples) to the accumulator; returns the new position.
uint32_t mixVoice(const SoundHandle& sound, bool loop, uint32_t position) {
    const uint32_t length = sound.length;
    // With a length of 0 the loop below would never advance, so an empty sound must leave here.
    if (length == 0 || position >= length) return position;
    const uint32_t n = loop ? blockSamples : std::min<uint32_t>(blockSamples, length - position);
    uint32_t have = 0;
    while (have < n) {
        // A short loop is fetched in several pieces: 200 samples from position 0 come as 200, 200
        // and 112, and the voice stands at 112 afterwards. The extra byte of an odd piece is
        // overwritten by the next piece or lands in the spare byte.
        const uint32_t c = std::min(n - have, length - position);
        xmsMoveToConventional(fetchBuffer + have, sound.xmsHandle, sound.xmsOffset + position,
                              (c + 1) & ~1u);
        position += c;
        if (loop) position %= length;
        have += c;
    }
    // Eight voices of -128..127 sum to -1024..1016, so the total cannot overflow and stays inside
    // clipTable.
    for (uint32_t i = 0; i < n; ++i) accumulator[i] = int16_t(accumulator[i] + fetchBuffer[i]);
    return position;
}

}  // namespace

uint32_t outputBufferOffset(uint32_t physical, bool use16Bit) {
    // DMA cannot carry into the next page. 16-bit addresses count words, and the buffer is 400h
    // words long: a start at FD00h would run over the end, while 2048 bytes on it begins at 0100h
    // of the next page.
    if (use16Bit) return ((physical / 2) & 0xFFFF) >= 0xFC00 ? 2048 : 0;
    return (physical & 0xFFFF) >= 0xFC00 ? 1024 : 0;
}

const uint8_t* outputBuffer() { return output; }

void playSound(const SoundHandle& sound, uint8_t tag, bool loop) {
    for (int v = 0; v < voiceCount; ++v) {
        if (voiceState[v].load(std::memory_order_acquire) != 0) continue;
        voices[v].sound.store(&sound, std::memory_order_relaxed);
        voices[v].tag.store(tag, std::memory_order_relaxed);
        voices[v].loop.store(loop ? 1 : 0, std::memory_order_relaxed);
        // Generation 0 with position 0 would read as a free voice, so the counter skips 0 when it
        // wraps.
        if (nextGeneration == 0) nextGeneration = 1;
        // Published last: the interrupt sees either a free voice or a complete one.
        voiceState[v].store(uint64_t(nextGeneration++) << 32, std::memory_order_release);
        return;
    }
}

void stopSound(uint8_t tag) {
    for (int v = 0; v < voiceCount; ++v)
        if (voiceState[v].load(std::memory_order_acquire) != 0 &&
            voices[v].tag.load(std::memory_order_relaxed) == tag)
            clearVoice(v);
}

// A sound whose last samples are already mixed still counts as playing until the next retireVoices
// frees its voice.
bool isSoundPlaying(uint8_t tag) {
    for (int v = 0; v < voiceCount; ++v)
        if (voiceState[v].load(std::memory_order_acquire) != 0 &&
            voices[v].tag.load(std::memory_order_relaxed) == tag)
            return true;
    return false;
}

void retireVoices() {
    for (int v = 0; v < voiceCount; ++v) {
        uint64_t s = voiceState[v].load(std::memory_order_acquire);
        if (s == 0) continue;
        bool loop = false;
        const SoundHandle* sound = voiceSound(v, s, loop);
        if (!sound) continue;  // changed by the main flow meanwhile
        // A looping position is wrapped below the length, so a loop of any real length ends only
        // through stopSound.
        if ((s & positionMask) >= sound->length)
            voiceState[v].compare_exchange_strong(s, 0, std::memory_order_release,
                                                  std::memory_order_relaxed);
    }
}

void mixBlock() {
    std::memset(accumulator, 0, sizeof accumulator);
    for (int v = 0; v < voiceCount; ++v) {
        uint64_t s = voiceState[v].load(std::memory_order_acquire);
        if (s == 0) continue;
        bool loop = false;
        const SoundHandle* sound = voiceSound(v, s, loop);
        if (!sound) continue;
        const uint32_t position = mixVoice(*sound, loop, uint32_t(s & positionMask));
        // Only the low half moves on; the generation stays. A sound of 1300 samples stands at 512,
        // 1024, then 1300, and is freed at the next interrupt.
        voiceState[v].compare_exchange_strong(s, (s & ~positionMask) | position,
                                              std::memory_order_release, std::memory_order_relaxed);
    }
}

void writeBlock() {
    if (!output) return;
    if (soundConfig.use16Bit) {
        uint8_t* half = output + (currentHalf - 1) * blockSamples * 2;
        for (int i = 0; i < blockSamples; ++i) {
            // Times 32 spreads the eight-voice range over 16 bits without clipping: -1024 becomes
            // -32768 and 1016 becomes 32512.
            const uint16_t v = uint16_t(int16_t(accumulator[i] * 32));
            half[2 * i] = uint8_t(v);
            half[2 * i + 1] = uint8_t(v >> 8);
        }
    } else {
        uint8_t* half = output + (currentHalf - 1) * blockSamples;
        // Here the sum is clipped, not scaled, so one voice keeps its full volume and loud
        // mixtures flatten at 0 or 255.
        for (int i = 0; i < blockSamples; ++i) half[i] = clipTable[accumulator[i] + 1024];
    }
}

void switchHalf() { currentHalf = uint8_t(3 - currentHalf); }

void startMixer() {
    for (int v = 0; v < voiceCount; ++v) clearVoice(v);
    const bool wide = soundConfig.use16Bit;
    // Twice the buffer's size, so that the part chosen by outputBufferOffset fits whichever it is.
    const size_t allocated = wide ? 4096 : 2048;
    // The conventional heap has no single free; a block from an earlier start is used again.
    if (outputBlockSize < allocated) {
        outputBlock = static_cast<uint8_t*>(platform::heapAlloc(allocated));
        if (!outputBlock) platform::outOfMemoryStop();
        outputBlockSize = allocated;
    }
    const uint32_t physical = platform::dmaMapMemory(outputBlock, allocated);
    const uint32_t offset = outputBufferOffset(physical, wide);
    output = outputBlock + offset;
    outputPhysical = physical + offset;
    // Silence is 0 for signed 16-bit samples and 80h for unsigned 8-bit ones.
    std::memset(output, wide ? 0x00 : 0x80, 2 * blockSamples * (wide ? 2 : 1));
    for (int value = -1024; value <= 1024; ++value)
        clipTable[value + 1024] = uint8_t((value < -128 ? -128 : value > 127 ? 127 : value) + 128);
    std::memset(accumulator, 0, sizeof accumulator);
    currentHalf = 1;
    // Comes last, since the card begins to read at outputPhysical at once and interrupts follow.
    startOutput();
}

void stopMixer() {
    // The card must stop reading before its memory is unmapped. The block itself is kept for the
    // next start.
    stopOutput();
    if (outputBlock) platform::dmaUnmapMemory(outputBlock);
    output = nullptr;
}

namespace {
// The voices, where each stands, and the card's block the mixer fills are part of a round's state:
// a tick run again after a rollback mixes on from where that tick's mixer stood.
[[gnu::constructor]] void keepMixerInRoundState() {
    platform::keepInRoundState("the mixer's voices", voices);
    platform::keepInRoundState("the mixer's voice states", voiceState);
    platform::keepInRoundState("the mixer's generation", nextGeneration);
    // Given as a function because no block is allocated yet when this runs, before main.
    platform::keepInRoundState("the mixer's output block",
                               [] { return platform::MemoryPlace{outputBlock, outputBlock ? outputBlockSize : 0}; });
}
}  // namespace
