// The BLASTER settings, and the driver against the machine's card: reset, version, the modes it
// chooses, and the card's interrupt after every block.
#include <gtest/gtest.h>

#include "game/sound/mixer.h"
#include "game/sound/sound_card.h"
#include "tests/game/sound/sound_fixture.h"

namespace {

TEST(ParseBlaster, Cases) {
    struct Case {
        const char* text;
        bool valid;
        uint16_t base;
        uint8_t irq, dma8, dma16;
    };
    const Case cases[] = {
        {"A220 I5 D1 H5 T6", true, 0x220, 5, 1, 5},
        {"a240 i7 d3", true, 0x240, 7, 3, 255},  // upper-cased first; H is optional
        {"T6 H7 D0 I10 A280", true, 0x280, 10, 0, 7},
        {"A220 I10 D1 H1", true, 0x220, 10, 1, 1},
        {"A22X I5 D1 H5", false, 255, 5, 1, 5},  // not a hexadecimal number
        {"A220 I5", false, 0x220, 5, 255, 255},
        {"A220 I D1", false, 0x220, 255, 1, 255},  // a letter with no number
        {"A220 I999 D1", false, 0x220, 255, 1, 255},
        {"", false, 255, 255, 255, 255},
    };
    for (const Case& c : cases) {
        SoundConfig config;
        EXPECT_EQ(parseBlaster(c.text, config), c.valid) << c.text;
        EXPECT_EQ(config.basePort, c.base) << c.text;
        EXPECT_EQ(config.irq, c.irq) << c.text;
        EXPECT_EQ(config.dma8, c.dma8) << c.text;
        EXPECT_EQ(config.dma16, c.dma16) << c.text;
    }
}

class Card : public ::testing::Test {
protected:
    void SetUp() override { startSoundMachine(); }
    // A test may end with the card still held or without ever having got it. Shutting down only
    // while irqHooked is set serves both, so a test whose initDsp fails needs no clean-up of its
    // own.
    void TearDown() override {
        if (irqHooked) shutdownDsp();
    }
};

TEST_F(Card, ResetAnswersAndGivesItsVersion) {
    ASSERT_TRUE(initDsp(0x220, 5, 1, 5));
    EXPECT_DOUBLE_EQ(soundConfig.dspVersion, 4.13);
    EXPECT_TRUE(soundConfig.autoInit);
    EXPECT_TRUE(soundConfig.use16Bit);
    EXPECT_TRUE(dspReset());
}

TEST_F(Card, NothingAnswersAtAnotherBase) {
    EXPECT_FALSE(initDsp(0x240, 5, 1, 5));
    EXPECT_EQ(irqHooked, 0);
}

// Channel 255 is what a missing H leaves behind, and 1 is a low, 8-bit channel, so neither can
// carry 16-bit output and initDsp falls back to the low channel. Mode 59h is single transfer
// (40h), auto-initialise (10h), memory to device (08h) and channel 1. Port 83h holds that
// channel's page, and 22Eh is the base plus 0Eh, where 8-bit interrupts are acknowledged.
TEST_F(Card, ChoosesEightBitOutputWithoutAUsableSixteenBitChannel) {
    for (uint8_t dma16 : {uint8_t(255), uint8_t(1)}) {
        ASSERT_TRUE(initDsp(0x220, 5, 1, dma16));
        EXPECT_FALSE(soundConfig.use16Bit) << int(dma16);
        EXPECT_EQ(dmaSettings.modeValue, 0x59);
        EXPECT_EQ(dmaSettings.pagePort, 0x83);
        EXPECT_EQ(dmaSettings.acknowledgePort, 0x22E);
        shutdownDsp();
    }
}

TEST_F(Card, HighInterruptLineUsesTheSecondController) {
    ASSERT_TRUE(initDsp(0x220, 10, 1, 5));
    EXPECT_EQ(dmaSettings.vector, 0x72);
    EXPECT_EQ(dmaSettings.picMaskPort, 0xA1);
    EXPECT_EQ(dmaSettings.picMaskBit, 0x04);
    EXPECT_EQ(platform::getInterruptVector(0x72), soundInterrupt);
    shutdownDsp();
    EXPECT_NE(platform::getInterruptVector(0x72), soundInterrupt);
    EXPECT_TRUE(platform::inPort(0xA1) & 0x04);  // the line stays masked
    // The machine is started once per test program, so a line left masked here would stay masked
    // for the tests after this one.
    platform::outPort(0xA1, 0);
}

// Counts the card's interrupts and acknowledges them as the game's handler does.
int interrupts = 0;
void countingHandler() {
    ++interrupts;
    platform::inPort(0x22F);
    platform::outPort(0xA0, 0x20);
    platform::outPort(0x20, 0x20);
}

TEST_F(Card, InterruptAfterEveryBlockOfSixteenBitAutoInitialisedOutput) {
    static uint8_t buffer[4096];
    const uint32_t physical = platform::dmaMapMemory(buffer, sizeof buffer);
    ASSERT_TRUE(initDsp(0x220, 5, 1, 5));
    // This must follow initDsp, which puts the driver's own handler in the vector and would
    // overwrite the counting one.
    platform::setInterruptVector(dmaSettings.vector, countingHandler);
    interrupts = 0;
    outputPhysical = physical;
    startOutput();
    const uint64_t start = platform::ticks();
    // At 70 Hz, 140 retraces are about two seconds, or some 44050 samples. In blocks of 512
    // samples that is 86 interrupts, hence the lower bound of 80 further down.
    for (int i = 0; i < 140; ++i) platform::waitRetrace();
    stopOutput();
    // The back end pulls the samples of each 70 Hz tick at the programmed 22025 Hz.
    const uint64_t samples = (platform::ticks() - start) * 22025 / 70;
    EXPECT_NEAR(interrupts, int(samples / dspBlockLength), 1);
    EXPECT_GT(interrupts, 80);
    platform::dmaUnmapMemory(buffer);
}

TEST_F(Card, SingleCycleTransferInterruptsOnce) {
    static uint8_t buffer[2048];
    const uint32_t physical = platform::dmaMapMemory(buffer, sizeof buffer);
    ASSERT_TRUE(initDsp(0x220, 5, 1, 255));
    // Set by hand after initDsp, which fills in soundConfig and dmaSettings itself and chooses
    // auto-initialised output for this card. The mode and length below must follow it for the same
    // reason.
    soundConfig.autoInit = false;  // as chosen for a DSP up to 2.00
    platform::setInterruptVector(dmaSettings.vector, countingHandler);
    interrupts = 0;
    outputPhysical = physical;
    // The 59h of auto-initialised output without its 10h bit, so the DMA channel stops at the end
    // of the count instead of starting again.
    dmaSettings.modeValue = 0x49;
    dmaSettings.transferLength = 512;
    startOutput();
    // One second is time for about 43 blocks of 512 samples, so a count of one shows that the
    // transfer really ended and did not repeat.
    for (int i = 0; i < 70; ++i) platform::waitRetrace();
    stopOutput();
    EXPECT_EQ(interrupts, 1);
    platform::dmaUnmapMemory(buffer);
}

}  // namespace
