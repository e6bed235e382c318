// The machine for the sound tests: headless, with the built-in card plugged in at its defaults
// (A220 I5 D1 H5, DSP 4.13), started once per test program.
#pragma once

#include <cstdlib>

#include "platform/pc/platform.h"
#include "platform/pc/sound_blaster.h"

inline void startSoundMachine() {
    static bool started = false;
    if (started) return;
    started = true;
    setenv("GRUBO_HEADLESS", "1", 1);
    unsetenv("GRUBO_DSP");
    unsetenv("GRUBO_WAV");
    unsetenv("GRUBO_XMS_KB");
    unsetenv("BLASTER");
    static char name[] = "test";
    static char* argv[] = {name, nullptr};
    platform::startMachine(1, argv);
    platform::installSoundBlaster();
}
