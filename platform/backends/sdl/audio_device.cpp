#include "platform/backends/sdl/audio_device.h"

#include <dlfcn.h>

#include <cstdio>
#include <vector>

namespace platform::detail {

namespace {

// The queue is kept between these lengths, in ticks of the game's clock: a small cushion against
// a late tick, little delay behind the picture. What comes when it is full is dropped (the game
// ran ahead of the device), and an empty queue is refilled with the cushion of silence first.
constexpr uint32_t cushionTicks = 3;
constexpr uint32_t longestQueueTicks = 8;

// The sound library SDL plays through on most machines writes its own complaints to standard
// error (eight lines for a machine without a sound card); its error handler, set before SDL loads
// it, keeps them to ourselves. The program says in one line what the player needs to know.
void quietErrors(const char*, int, const char*, int, const char*, ...) {}

void silenceSoundLibrary() {
    using ErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
    void* library = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!library) return;  // kept loaded: SDL opens the same one
    using SetHandler = int (*)(ErrorHandler);
    if (const auto set = reinterpret_cast<SetHandler>(dlsym(library, "snd_lib_error_set_handler"))) set(quietErrors);
}

void noSoundDevice(const char* why) {
    fprintf(stderr, "no sound device (%s): playing without sound\n", why && *why ? why : "none found");
}

}  // namespace

void SdlAudioDevice::start(uint32_t rate) {
    if (device_ && rate == rate_) return;
    stop();
    rate_ = rate;
    // Sound is opened on its own, so a machine without any audio device still gets its window.
    if (failed_) return;
    static bool silenced = false;
    if (!silenced) {
        silenced = true;
        silenceSoundLibrary();
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        noSoundDevice(SDL_GetError());
        failed_ = true;
        return;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = int(rate);
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 512;
    want.callback = nullptr;  // queued
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        noSoundDevice(SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        failed_ = true;
        return;
    }
    SDL_PauseAudioDevice(device_, 0);
}

void SdlAudioDevice::play(const int16_t* samples, size_t count) {
    if (!device_) return;
    const uint32_t bytesPerTick = rate_ * 2 / 70;
    const uint32_t queued = SDL_GetQueuedAudioSize(device_);
    if (queued > bytesPerTick * longestQueueTicks) return;
    if (queued == 0) {
        const std::vector<int16_t> silence(size_t(bytesPerTick / 2 * cushionTicks), 0);
        SDL_QueueAudio(device_, silence.data(), uint32_t(silence.size() * 2));
    }
    SDL_QueueAudio(device_, samples, uint32_t(count * 2));
}

void SdlAudioDevice::stop() {
    if (device_) {
        SDL_CloseAudioDevice(device_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    device_ = 0;
}

}  // namespace platform::detail
