#include <gtest/gtest.h>

#include "common/random.h"
#include "game/round/sound_calls.h"
#include "game/sound/sound.h"

TEST(SoundCalls, WithSoundOffAVariantIsNotDrawn) {
    const uint8_t was = soundEnabled;
    soundEnabled = 0;
    randomSeed = 777;
    playSoundVariant(19, 3, 19);
    EXPECT_EQ(randomSeed, 777u);  // the game's random sequence is the same with or without sound
    soundEnabled = was;
}
