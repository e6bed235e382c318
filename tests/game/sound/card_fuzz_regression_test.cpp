// Found by fuzzing BLASTER: a base port whose status registers land on another device (A052 puts
// the DSP's read status on the keyboard controller's port 60h, which never sets bit 7) kept the
// DSP waits going for ever. The card must be found missing instead.
#include <gtest/gtest.h>

#include "game/sound/sound_card.h"
#include "tests/game/sound/sound_fixture.h"

TEST(SoundCardFuzzRegression, ABaseWhereNoDspAnswersIsNoCard) {
    startSoundMachine();
    SoundConfig config;
    ASSERT_TRUE(parseBlaster("I2 A052 D1 H93", config));
    EXPECT_EQ(config.basePort, 0x52);
    EXPECT_FALSE(initDsp(config.basePort, config.irq, config.dma8, config.dma16));
    // The DMA controller's own ports as the base: no DSP there either.
    EXPECT_FALSE(initDsp(0x00, 5, 1, 5));
    // The card itself still answers at its base afterwards.
    EXPECT_TRUE(initDsp(0x220, 5, 1, 5));
    shutdownDsp();
}
