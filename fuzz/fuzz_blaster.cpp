// BLASTER: any text as the variable, read as the sound start-up reads it; settings it accepts then
// go to the card as the start-up sends them (reset, version, DMA and interrupt set-up, output
// started and stopped), whatever port, line and channels they name.
#include "fuzz/fuzz_support.h"
#include "game/sound/sound_card.h"
#include "platform/pc/sound_blaster.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::startMachine();
    platform::installSoundBlaster();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SoundConfig config;
    if (!parseBlaster(fuzz::asText(data, size), config)) return 0;
    fuzz::untilStop([&] {
        if (initDsp(config.basePort, config.irq, config.dma8, config.dma16)) {
            startOutput();
            stopOutput();
            shutdownDsp();
        }
    });
    return 0;
}
