// GRUBO.SND: any bytes as the sound bank (its directory of names, offsets and lengths, and the
// samples), loaded into extended memory as the start-up does; a bank the program refuses ends with
// its stop. A loaded bank is then played: every sound at once through the mixer, a few blocks.
#include "fuzz/fuzz_support.h"
#include "game/sound/mixer.h"
#include "game/sound/sound.h"
#include "game/sound/sound_bank.h"
#include "platform/pc/platform.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::startMachine();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::writeFile(soundBankFile, data, size);
    const bool loaded = fuzz::untilStop([] { loadSoundBank(); });
    if (loaded) {
        for (int n = 1; n <= soundCount; ++n) playSound(soundTable[n], uint8_t(n), n % 3 == 0);
        for (int block = 0; block < 4; ++block) {
            retireVoices();
            mixBlock();
            writeBlock();
            switchHalf();
        }
        for (int n = 1; n <= soundCount; ++n) stopSound(uint8_t(n));
    }
    freeSoundBank();
    return 0;
}
