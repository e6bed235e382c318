// Where the sound card's output goes. The card plays on the game's own 70 Hz ticks in both back
// ends: each tick takes its share of samples from the card (running the card's interrupt, and so
// the game's mixer, right there), so when a voice ends never depends on an audio device. Those
// samples go unchanged to GRUBO_WAV; the speakers get them through a master volume and a limiter
// (GRUBO_VOLUME; GRUBO_SPEAKER records what they get), and the window's audio device plays that
// from a short queue.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/pc/platform.h"

namespace platform::detail {

// The card starts or ends its stream (platform::audioStart / audioStop).
void soundOutputStart(uint32_t rate, int bits, int channels, AudioPull pull);
void soundOutputStop();

// The card plays the samples of the ticks that have passed since the last call. The machine calls
// it after every tick of either back end, before the program goes on. A tick run again after a
// rollback (heard false) plays the card as ever, so the mixer and its interrupt go on as they did,
// but its samples go nowhere: the speakers and GRUBO_WAV get each tick once.
void soundOutputCatchUp(bool heard = true);

// Online, the state is about to go back to an earlier tick: the card is asked for the first
// milliseconds of the next tick as the ticks guessed would have them, so that the speakers go over
// from those to the restored mixer's (see Crossfade). The state goes back whole after it, the
// card's and the mixer's with the rest; GRUBO_WAV never hears of it.
void soundOutputRollingBack();

// The end of the program: the WAV files are completed.
void soundOutputClose();

// The master volume, 0 (silent) to 100; GRUBO_VOLUME sets it at start.
constexpr int defaultVolume = 80;
constexpr int volumeStep = 5;
int masterVolume();
void setMasterVolume(int volume);

// The master volume and the limiter between the card and the speakers, on signed 16-bit mono.
// The limiter catches any sample that the volume would take past its ceiling at once and lets
// go again over a tenth of a second, so nothing reaching the speakers is ever clipped.
class Speaker {
public:
    static constexpr int ceiling = 29205;  // -1 dBFS

    explicit Speaker(int volume = defaultVolume) { setVolume(volume); }
    void setVolume(int volume);
    int volume() const { return volume_; }
    // Same number of samples in and out; in and out may be the same buffer.
    void process(const int16_t* in, int16_t* out, size_t count);

private:
    int volume_ = defaultVolume;
    int32_t gain_ = 0;        // 1 << gainShift is unity
    int32_t envelope_ = 65536;  // the limiter's gain, 65536 is unity
};

// After a rollback the speakers go over from the samples they were about to play, as the ticks
// guessed had them, to those of the restored mixer, a little more of the new each sample, so a
// sound the rollback undid fades out in a few milliseconds instead of stopping on a click.
class Crossfade {
public:
    static constexpr int milliseconds = 4;
    static size_t length(uint32_t rate) { return size_t(rate) * milliseconds / 1000; }

    // The samples the speakers would have gone on with; the crossfade is as long as they are.
    void start(const int16_t* from, size_t count);
    bool pending() const { return done_ < from_.size(); }
    // The next samples of the restored mixer, changed in place; after the crossfade they pass as
    // they are.
    void apply(int16_t* samples, size_t count);
    void cancel() { done_ = from_.size(); }

private:
    std::vector<int16_t> from_;
    size_t done_ = 0;
};

}  // namespace platform::detail
