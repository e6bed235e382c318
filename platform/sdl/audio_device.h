// The host's audio device as the window back end uses it: it plays what the sound card outputs.
#pragma once

#include <SDL.h>

#include "platform/platform.h"

namespace platform::detail {

class SdlAudioDevice {
public:
    // Opens the default device for this format and starts playing what pull hands over.
    void start(uint32_t rate, int bits, int channels, AudioPull pull);
    void stop();

private:
    static void callback(void* self, Uint8* stream, int len);

    SDL_AudioDeviceID device_ = 0;
    AudioPull volatile pull_ = nullptr;
};

}  // namespace platform::detail
