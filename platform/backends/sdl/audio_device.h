// The host's audio device as the window back end uses it: it plays the speakers' samples, which
// the game's ticks make, from a short queue. Nothing of the game waits for the device or depends
// on it: a device that is missing, slow or fast only changes what is heard.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>

namespace platform::detail {

class SdlAudioDevice {
public:
    // Opens the default device for signed 16-bit mono at the rate (again if the rate changes).
    void start(uint32_t rate);
    // Queues the samples of one tick.
    void play(const int16_t* samples, size_t count);
    void stop();

private:
    SDL_AudioDeviceID device_ = 0;
    uint32_t rate_ = 0;
    bool failed_ = false;
};

}  // namespace platform::detail
