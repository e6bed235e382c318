/*
 * Plays sound by letting SDL's audio thread call back into the pull function given to start, which
 * fills each buffer. A start replaces any device still open.
 */
#include "platform/sdl/audio_device.h"

#include <cstdio>

namespace platform::detail {

void SdlAudioDevice::start(uint32_t rate, int bits, int channels, AudioPull pull) {
    stop();
    pull_ = pull;
    SDL_AudioSpec want{}, have{};
    want.freq = int(rate);
    want.format = bits == 16 ? AUDIO_S16LSB : AUDIO_U8;
    want.channels = uint8_t(channels);
    want.samples = 512;
    want.callback = &SdlAudioDevice::callback;
    want.userdata = this;
    // Allowing no changes (the last 0) makes SDL convert for the hardware, so pull is asked for
    // exactly the requested format.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        fprintf(stderr, "no audio device: %s\n", SDL_GetError());
        return;
    }
    SDL_PauseAudioDevice(device_, 0);
}

void SdlAudioDevice::stop() {
    if (device_) SDL_CloseAudioDevice(device_);
    device_ = 0;
    pull_ = nullptr;
}

void SdlAudioDevice::callback(void* self, Uint8* stream, int len) {
    auto* d = static_cast<SdlAudioDevice*>(self);
    if (d->pull_) d->pull_(stream, size_t(len));
    else SDL_memset(stream, 0, size_t(len));
}

}  // namespace platform::detail
