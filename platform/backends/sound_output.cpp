#include "platform/backends/sound_output.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/backends/backend.h"
#include "platform/host/output_file.h"

namespace platform::detail {

namespace {

constexpr int gainShift = 12;
// The gain of the default volume: it puts a typical game of our sound bank near -20 dBFS RMS at
// the speakers. Each step of the volume is half a decibel.
constexpr double defaultGainDb = 17.5;
constexpr double decibelsPerStep = 0.5;
// The limiter lets go by 1/2048 of the way back to unity a sample: about a tenth of a second.
constexpr int releaseShift = 11;

class WavWriter {
public:
    void open(const std::string& name, uint32_t rate, int bits, int channels) {
        if (!file_.open(name, "the WAV file")) return;
        rate_ = rate;
        bits_ = bits;
        channels_ = channels;
        writeHeader();
    }
    bool isOpen() const { return file_.isOpen(); }
    void write(const void* data, size_t bytes) {
        if (!file_.isOpen()) return;
        file_.write(data, bytes);
        dataBytes_ += uint32_t(bytes);
    }
    void close() {
        if (!file_.isOpen()) return;
        file_.seek(0);
        writeHeader();
        file_.close();
    }

private:
    void put32(uint32_t v) {
        uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
        file_.write(b, 4);
    }
    void put16(uint16_t v) {
        uint8_t b[2] = {uint8_t(v), uint8_t(v >> 8)};
        file_.write(b, 2);
    }
    void writeHeader() {
        file_.write("RIFF", 4);
        put32(36 + dataBytes_);
        file_.write("WAVEfmt ", 8);
        put32(16);
        put16(1);
        put16(uint16_t(channels_));
        put32(rate_);
        put32(rate_ * uint32_t(channels_ * bits_ / 8));
        put16(uint16_t(channels_ * bits_ / 8));
        put16(uint16_t(bits_));
        file_.write("data", 4);
        put32(dataBytes_);
    }
    OutputFile file_;
    uint32_t rate_ = 22050, dataBytes_ = 0;
    int bits_ = 8, channels_ = 1;
};

// A file name from the environment, empty when not set.
std::string settingName(const char* variable) {
    const char* v = getenv(variable);
    return v && *v ? v : "";
}

struct Output {
    bool settingsRead = false;
    AudioPull pull = nullptr;
    uint32_t rate = 22050;
    int bits = 8, channels = 1;
    uint64_t ticksDone = 0;    // the ticks whose samples have been played
    uint64_t sampleClock = 0;  // the fraction of a sample the ticks so far owe, in 70ths
    std::vector<uint8_t> card;
    std::vector<int16_t> speakerSamples;
    std::string wavName, speakerName;
    WavWriter wav, speakerWav;
    Speaker speaker;
    Crossfade crossfade;
    bool speakerOpen = false;
    uint32_t speakerRate = 0;
};

Output& output() {
    static Output o;
    if (!o.settingsRead) {
        o.settingsRead = true;
        o.wavName = settingName("GRUBO_WAV");
        o.speakerName = settingName("GRUBO_SPEAKER");
    }
    return o;
}

// The card's samples as the speakers' signed 16-bit mono (a stereo stream gives its left side).
// The mixer writes its 16-bit output at 32 times a voice's sample and its 8-bit output at 1 times,
// so 8-bit samples are brought to the same scale: a game sounds as loud on either card, and the
// master volume means the same on both.
void toSpeakerSamples(Output& o, size_t frames) {
    o.speakerSamples.resize(frames);
    const size_t frameBytes = size_t(o.bits / 8 * o.channels);
    for (size_t i = 0; i < frames; ++i) {
        const uint8_t* f = o.card.data() + i * frameBytes;
        o.speakerSamples[i] = o.bits == 16 ? int16_t(uint16_t(f[0] | f[1] << 8)) : int16_t((int(f[0]) - 128) * 32);
    }
}

}  // namespace

void Speaker::setVolume(int volume) {
    volume_ = volume < 0 ? 0 : volume > 100 ? 100 : volume;
    const double db = defaultGainDb + (volume_ - defaultVolume) * decibelsPerStep;
    gain_ = volume_ == 0 ? 0 : int32_t(std::lround(std::pow(10.0, db / 20) * (1 << gainShift)));
}

void Speaker::process(const int16_t* in, int16_t* out, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        const int64_t loud = int64_t(in[i]) * gain_ >> gainShift;
        const int64_t size = loud < 0 ? -loud : loud;
        // One more than the shifted distance, so the last steps home are not lost to rounding.
        if (envelope_ < 65536) envelope_ += ((65536 - envelope_) >> releaseShift) + 1;
        if (size * envelope_ > int64_t(ceiling) * 65536) envelope_ = int32_t(int64_t(ceiling) * 65536 / size);
        out[i] = int16_t(loud * envelope_ / 65536);
    }
}

void Crossfade::start(const int16_t* from, size_t count) {
    from_.assign(from, from + count);
    done_ = 0;
}

void Crossfade::apply(int16_t* samples, size_t count) {
    const int64_t steps = int64_t(from_.size()) + 1;
    for (size_t i = 0; i < count && pending(); ++i, ++done_) {
        const int64_t newShare = int64_t(done_) + 1;
        samples[i] = int16_t((int64_t(from_[done_]) * (steps - newShare) + int64_t(samples[i]) * newShare) / steps);
    }
}

void soundOutputStart(uint32_t rate, int bits, int channels, AudioPull pull) {
    Output& o = output();
    o.pull = pull;
    o.rate = rate;
    o.bits = bits;
    o.channels = channels;
    if (!o.wavName.empty() && !o.wav.isOpen()) o.wav.open(o.wavName, rate, bits, channels);
    if (!o.speakerName.empty() && !o.speakerWav.isOpen()) o.speakerWav.open(o.speakerName, rate, 16, 1);
    if (!o.speakerOpen || o.speakerRate != rate) {
        o.speakerOpen = true;
        o.speakerRate = rate;
        currentBackend().speakerStart(rate);
    }
}

void soundOutputStop() { output().pull = nullptr; }

void soundOutputCatchUp(bool heard) {
    Output& o = output();
    const uint64_t ticks = tickCounter - o.ticksDone;
    o.ticksDone = tickCounter;
    const size_t frameBytes = size_t(o.bits / 8 * o.channels);
    for (uint64_t t = 0; t < ticks && o.pull; ++t) {
        o.sampleClock += o.rate;
        const size_t frames = size_t(o.sampleClock / 70);
        o.sampleClock %= 70;
        if (frames == 0) continue;
        o.card.resize(frames * frameBytes);
        o.pull(o.card.data(), o.card.size());
        if (!heard) continue;
        o.wav.write(o.card.data(), o.card.size());
        // Headless, the speakers are heard only through GRUBO_SPEAKER: without it nobody listens.
        if (isHeadless() && !o.speakerWav.isOpen()) continue;
        toSpeakerSamples(o, frames);
        o.crossfade.apply(o.speakerSamples.data(), frames);
        o.speaker.process(o.speakerSamples.data(), o.speakerSamples.data(), frames);
        o.speakerWav.write(o.speakerSamples.data(), frames * 2);
        currentBackend().speakerPlay(o.speakerSamples.data(), frames);
    }
}

void soundOutputRollingBack() {
    Output& o = output();
    o.crossfade.cancel();
    if (!o.pull || (isHeadless() && !o.speakerWav.isOpen())) return;
    const size_t frames = Crossfade::length(o.rate);
    // The card may end or start its stream within them; the state put back says how it stands.
    const AudioPull pull = o.pull;
    const uint32_t rate = o.rate;
    const int bits = o.bits, channels = o.channels;
    o.card.resize(frames * size_t(bits / 8 * channels));
    pull(o.card.data(), o.card.size());
    o.pull = pull;
    o.rate = rate;
    o.bits = bits;
    o.channels = channels;
    toSpeakerSamples(o, frames);
    o.crossfade.start(o.speakerSamples.data(), frames);
}

void soundOutputClose() {
    Output& o = output();
    o.wav.close();
    o.speakerWav.close();
}

namespace {
// Where the card's stream stands is part of a round's state; what the speakers and the files got
// is not.
[[gnu::constructor]] void keepSampleClockInRoundState() {
    keepInRoundState("the sound output's tick", output().ticksDone);
    keepInRoundState("the sound output's sample clock", output().sampleClock);
}
}  // namespace

int masterVolume() { return output().speaker.volume(); }
void setMasterVolume(int volume) { output().speaker.setVolume(volume); }

}  // namespace platform::detail
