// The mixer's rules, driven step by step as the card's interrupt would drive them.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/sound/mixer.h"
#include "game/sound/sound_bank.h"
#include "game/sound/sound_card.h"
#include "tests/game/sound/sound_fixture.h"

namespace {

// Gives each test a 16-bit card, an XMS block for its samples and a started mixer. The tests then
// play sounds and call interrupt() themselves, and look at the accumulator or at the half of the
// output buffer that writeBlock filled. Tear-down goes in reverse: the mixer stops before the XMS
// block that its voices read from is freed.
class Mixer : public ::testing::Test {
protected:
    void SetUp() override {
        startSoundMachine();
        ASSERT_TRUE(initDsp(0x220, 5, 1, 5));
        ASSERT_TRUE(soundConfig.use16Bit);
        handle_ = platform::xmsAllocate(64);
        ASSERT_NE(handle_, 0);
        startMixer();
    }
    void TearDown() override {
        stopMixer();
        shutdownDsp();
        platform::xmsFree(handle_);
    }

    // A sound with these samples, stored after the previous ones in the test's XMS block.
    const SoundHandle& makeSound(const std::vector<int8_t>& samples) {
        // Handles live in a fixed array, so the references handed out stay valid while more sounds
        // are made. One test can make at most 16.
        SoundHandle& h = sounds_[count_++];
        h = {handle_, next_, uint32_t(samples.size())};
        xmsMoveToExtended(handle_, next_, samples.data(), uint32_t(samples.size()));
        // A first sound of 10 samples at offset 1 puts the next one at 1 + 10 + 7 = 18, an even
        // offset after an odd one.
        next_ += uint32_t(samples.size()) + 7;  // odd gaps: offsets of every parity
        return h;
    }
    const SoundHandle& constantSound(int8_t value, size_t length) {
        return makeSound(std::vector<int8_t>(length, value));
    }
    // One interrupt of auto-initialised output, minus the card.
    void interrupt() {
        // Retiring comes before mixing, so a voice that runs out during a block still counts as
        // playing until the next interrupt. Several tests below depend on that one-block lag.
        retireVoices();
        mixBlock();
    }
    int16_t output16(int i) const {
        // Halves are numbered from 1. With 512 samples of two bytes each, half 2 starts at byte
        // 1024, and each sample is stored low byte first.
        const uint8_t* b = outputBuffer() + (currentHalf - 1) * blockSamples * 2;
        return int16_t(b[2 * i] | (b[2 * i + 1] << 8));
    }

    uint16_t handle_ = 0;
    uint32_t next_ = 1;
    SoundHandle sounds_[16];
    int count_ = 0;
};

// All eight voices are taken, and a ninth sound is dropped rather than queued or given another's
// place. The 10-sample sound ends inside the first block but gives up its voice only at the second
// interrupt. The 5000-sample ones outlast both blocks, so exactly one voice comes free.
TEST_F(Mixer, NinthVoiceIsDroppedUntilOneEnds) {
    const SoundHandle& shortSound = constantSound(1, 10);
    const SoundHandle& longSound = constantSound(1, 5000);
    playSound(shortSound, 1, false);
    for (uint8_t tag = 2; tag <= 8; ++tag) playSound(longSound, tag, false);
    playSound(longSound, 9, false);
    EXPECT_FALSE(isSoundPlaying(9));
    for (uint8_t tag = 1; tag <= 8; ++tag) EXPECT_TRUE(isSoundPlaying(tag)) << int(tag);

    interrupt();  // the short sound plays out
    interrupt();  // and is retired
    EXPECT_FALSE(isSoundPlaying(1));
    playSound(longSound, 9, false);
    EXPECT_TRUE(isSoundPlaying(9));
}

// The loop position must carry over from block to block. 512 samples are five rounds of 100 plus
// 12, so the second block has to begin at ramp[12]. Each value in the ramp is different, so a
// skipped or doubled sample at the joint would show.
TEST_F(Mixer, LoopShorterThanABlockRepeatsWithinTheBlock) {
    std::vector<int8_t> ramp(100);
    for (int i = 0; i < 100; ++i) ramp[i] = int8_t(i - 50);
    playSound(makeSound(ramp), 6, true);
    for (int block = 0; block < 3; ++block) {
        interrupt();
        for (int i = 0; i < blockSamples; ++i)
            ASSERT_EQ(accumulator[i], ramp[(block * blockSamples + i) % 100]) << block << " " << i;
    }
    EXPECT_TRUE(isSoundPlaying(6));
}

// Eight voices at -128 add up to -1024, the lowest sum there can be. Times 32 that is -32768,
// which just fits in 16 bits. In 8-bit output the sum is clamped to -128 and then moved up by 128,
// giving 0.
TEST_F(Mixer, EightVoicesAtFullNegativeLevelClipInBothOutputs) {
    const SoundHandle& low = constantSound(-128, blockSamples);
    for (uint8_t tag = 1; tag <= 8; ++tag) playSound(low, tag, false);
    interrupt();
    for (int i = 0; i < blockSamples; ++i) ASSERT_EQ(accumulator[i], -1024);

    writeBlock();
    for (int i = 0; i < blockSamples; ++i) ASSERT_EQ(output16(i), -32768);

    soundConfig.use16Bit = false;
    writeBlock();
    // Put back before the assertions, because a failing ASSERT leaves the test at once and would
    // skip it.
    soundConfig.use16Bit = true;
    // An 8-bit sample takes one byte, so half 2 starts at byte 512 here and not at 1024 as in
    // output16().
    const uint8_t* half = outputBuffer() + (currentHalf - 1) * blockSamples;
    for (int i = 0; i < blockSamples; ++i) ASSERT_EQ(half[i], 0);
}

TEST_F(Mixer, OutputLevelsOfOneVoice) {
    // 16-bit output is the sum times 32; 8-bit output is the sum clamped and moved to unsigned.
    const std::vector<int8_t> samples = {127, -128, 0, 1, -1, 64};
    playSound(makeSound(samples), 1, false);
    interrupt();
    writeBlock();
    for (size_t i = 0; i < samples.size(); ++i) EXPECT_EQ(output16(int(i)), samples[i] * 32);
    soundConfig.use16Bit = false;
    writeBlock();
    soundConfig.use16Bit = true;
    const uint8_t* half = outputBuffer() + (currentHalf - 1) * blockSamples;
    for (size_t i = 0; i < samples.size(); ++i) EXPECT_EQ(half[i], samples[i] + 128);
    EXPECT_EQ(half[samples.size()], 128);  // the rest of the block is silence
}

// 700 samples are one full block of 512 and 188 more. The sample values run from 1 to 7 and are
// never 0, so the silence after the end can't be mistaken for sound. The voice is still listed
// after the second block and goes at the third interrupt.
TEST_F(Mixer, SoundOf700SamplesPlaysOverTwoBlocks) {
    std::vector<int8_t> samples(700);
    for (int i = 0; i < 700; ++i) samples[i] = int8_t(i % 7 + 1);
    playSound(makeSound(samples), 3, false);

    interrupt();
    for (int i = 0; i < blockSamples; ++i) ASSERT_EQ(accumulator[i], samples[i]);
    interrupt();
    for (int i = 0; i < 188; ++i) ASSERT_EQ(accumulator[i], samples[512 + i]);
    for (int i = 188; i < blockSamples; ++i) ASSERT_EQ(accumulator[i], 0);
    EXPECT_TRUE(isSoundPlaying(3));

    interrupt();
    EXPECT_FALSE(isSoundPlaying(3));
    for (int i = 0; i < blockSamples; ++i) ASSERT_EQ(accumulator[i], 0);
}

// Both voices add up to 5 + 1 = 6. After stopSound the tag is reported as not playing at once, and
// the next block holds the other voice alone, which shows that the stop goes by tag.
TEST_F(Mixer, StoppedLoopEndsAtTheNextBlock) {
    playSound(constantSound(5, 300), 14, true);
    playSound(constantSound(1, 2000), 2, false);
    interrupt();
    EXPECT_EQ(accumulator[0], 6);

    stopSound(14);
    EXPECT_FALSE(isSoundPlaying(14));
    EXPECT_TRUE(isSoundPlaying(2));
    interrupt();
    EXPECT_EQ(accumulator[0], 1);
}

// Asked to loop on purpose: going round a sound of no samples would never fill a block, so the
// mixer has to discard it before it tries.
TEST_F(Mixer, EmptySoundIsNeverMixed) {
    playSound(makeSound({}), 4, true);
    interrupt();
    for (int i = 0; i < blockSamples; ++i) ASSERT_EQ(accumulator[i], 0);
    EXPECT_FALSE(isSoundPlaying(4));
}

TEST_F(Mixer, HalvesAlternate) {
    EXPECT_EQ(currentHalf, 1);
    switchHalf();
    EXPECT_EQ(currentHalf, 2);
    switchHalf();
    EXPECT_EQ(currentHalf, 1);
}

// A DMA transfer can't cross its page: 64 KB for 8-bit channels, 128 KB for 16-bit ones. The two
// halves take 2048 bytes in 16-bit mode and 1024 in 8-bit mode, and a buffer too near the end
// moves up by that size. At 3F800h it would end exactly on the boundary and is already moved,
// while 3F7F0h, 16 bytes lower, stays.
TEST(OutputBuffer, MovesToTheSecondPartNearAPageBoundary) {
    struct Case {
        uint32_t physical;
        bool use16Bit;
        uint32_t offset;
    };
    const Case cases[] = {
        {0x2B7C0, true, 0},      {0x3F800, true, 2048},  // word offset FC00h of its 128 KB page
        {0x3F7F0, true, 0},      {0x2FC00, false, 1024}, {0x2FBF0, false, 0},
        {0x0FC00, true, 0},  // byte offset FC00h is only half way through a 128 KB page
    };
    for (const Case& c : cases)
        EXPECT_EQ(outputBufferOffset(c.physical, c.use16Bit), c.offset) << std::hex << c.physical;
}

}  // namespace
