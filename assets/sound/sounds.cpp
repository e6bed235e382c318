// Every sound of the game, made from scratch: layered noise, swept filters, pitched bodies and
// small formant voices. Up to eight voices are summed by the mixer, and an 8-bit card clips the sum
// at full scale, so each sound peaks well below it: most near 22 % of full scale, the blasts, long
// and often several at once, lower still. Levels are only scaled; every sound keeps its length to
// the sample, since the game's rules read when a voice ends.
#include "assets/sound/sounds.h"

#include <cmath>

#include "assets/sound/synth.h"
#include "game/sound/sound_names.h"

namespace sounds {

using namespace synth;

namespace {

constexpr double peakLevel = 0.22;
constexpr double smallBlastPeak = 0.17;
constexpr double bigBlastPeak = 0.145;

std::vector<int8_t> finish(Buffer b, double fadeInSeconds, double fadeOutSeconds, double peak = peakLevel) {
    fadeIn(b, fadeInSeconds);
    fadeOut(b, fadeOutSeconds);
    normalise(b, peak);
    return toSigned8(b);
}

// Sounds that are also played looping start and end in silence with short smooth ramps, so the
// join is clean both ways round: played once they neither click on nor off, looped the seam is a
// brief dip rather than a step.
std::vector<int8_t> finishLoop(Buffer b) {
    normalise(b, peakLevel);
    auto out = toSigned8(b);
    out.front() = 0;
    out.back() = 0;
    return out;
}

// ---------------------------------------------------------------------------------------------
// Building blocks

// A pitched thump: a sine whose pitch falls from f0 to f1, with a fast attack and a decay.
void addThump(Buffer& b, double gain, double f0, double f1, double pitchTau, double ampTau,
              double start = 0.0) {
    Phase ph;
    const size_t first = size_t(start * sampleRate);
    for (size_t i = first; i < b.size(); ++i) {
        const double t = timeOf(i - first);
        const double f = glide(t, f0, f1, pitchTau);
        b[i] += gain * sinCycle(ph.advance(f)) * attack(t, 0.0015) * decay(t, ampTau);
    }
}

enum class Pass { low, band, high };

// Noise through a state-variable filter whose cutoff glides from c0 to c1, under an exponential
// decay that starts after a short rise.
void addNoise(Buffer& b, uint32_t seed, double gain, Pass pass, double c0, double c1,
              double cutoffTau, double q, double rise, double ampTau, double start = 0.0) {
    Noise n(seed);
    Svf f;
    const size_t first = size_t(start * sampleRate);
    for (size_t i = first; i < b.size(); ++i) {
        const double t = timeOf(i - first);
        f.set(glide(t, c0, c1, cutoffTau), q);
        f.process(n.next());
        const double v = pass == Pass::low ? f.low : pass == Pass::band ? f.bandpass() : f.high;
        b[i] += gain * v * attack(t, rise) * decay(t, ampTau);
    }
}

// Sparse debris: short filtered grains whose density and level fall over time.
void addDebris(Buffer& b, uint32_t seed, double gain, int count, double spread, double lowHz,
               double highHz) {
    Noise n(seed);
    for (int g = 0; g < count; ++g) {
        // Earlier grains are more likely and louder.
        const double u = n.uniform();
        const double at = 0.03 + spread * u * u;
        const double length = 0.004 + 0.012 * n.uniform();
        const double centre = lowHz + (highHz - lowHz) * n.uniform();
        const double level = gain * (0.4 + 0.6 * n.uniform()) * decay(at, spread * 0.45);
        Svf f;
        f.set(centre, 2.5);
        const size_t first = size_t(at * sampleRate);
        const size_t count2 = size_t(length * sampleRate);
        for (size_t i = 0; i < count2 && first + i < b.size(); ++i) {
            f.process(n.next());
            b[first + i] += level * f.bandpass() * window(timeOf(i), length);
        }
    }
}

struct Blast {
    double seconds;
    uint32_t seed;
    double boomFrom, boomTo, boomTau;  // the low body
    double boomGain;
    double rumbleGain, rumbleTau;      // the deep noise under it
    double tailFrom, tailTo, tailTau;  // the noise tail: its cutoff closes as it fades
    double tailGain;
    double crackGain;                  // the bright first instant
    int debris;
    double secondBoomAt;               // 0: one boom
    double drive;
};

Buffer makeBlast(const Blast& p) {
    Buffer b = silence(p.seconds);
    addNoise(b, p.seed, p.crackGain, Pass::high, 2500, 1200, 0.02, 0.7, 0.0008, 0.008);
    addThump(b, p.boomGain, p.boomFrom, p.boomTo, 0.09, p.boomTau);
    addNoise(b, p.seed + 1, p.rumbleGain, Pass::low, 220, 90, 0.3, 0.8, 0.004, p.rumbleTau);
    addNoise(b, p.seed + 2, p.tailGain, Pass::low, p.tailFrom, p.tailTo, p.tailTau * 0.8, 0.75,
             0.003, p.tailTau);
    if (p.secondBoomAt > 0.0) {
        addThump(b, p.boomGain * 0.7, p.boomFrom * 0.8, p.boomTo, 0.08, p.boomTau * 0.8,
                 p.secondBoomAt);
        addNoise(b, p.seed + 3, p.tailGain * 0.6, Pass::low, p.tailFrom * 0.6, p.tailTo,
                 p.tailTau * 0.7, 0.75, 0.004, p.tailTau * 0.8, p.secondBoomAt);
    }
    addDebris(b, p.seed + 4, p.tailGain * 0.9, p.debris, p.seconds * 0.6, 600, 3500);
    saturate(b, p.drive);
    return b;
}

struct Formant {
    double frequency, q, gain;
};
struct Vowel {
    Formant f[3];
};
constexpr Vowel vowelA{{{760, 6, 1.0}, {1200, 9, 0.6}, {2600, 12, 0.25}}};
constexpr Vowel vowelU{{{340, 5, 1.0}, {820, 8, 0.45}, {2400, 12, 0.15}}};
constexpr Vowel vowelUh{{{620, 6, 1.0}, {1150, 9, 0.5}, {2450, 12, 0.2}}};
constexpr Vowel vowelO{{{500, 6, 1.0}, {900, 8, 0.5}, {2500, 12, 0.18}}};

Vowel blend(const Vowel& a, const Vowel& b, double x) {
    Vowel v{};
    for (int k = 0; k < 3; ++k) {
        v.f[k].frequency = a.f[k].frequency + (b.f[k].frequency - a.f[k].frequency) * x;
        v.f[k].q = a.f[k].q + (b.f[k].q - a.f[k].q) * x;
        v.f[k].gain = a.f[k].gain + (b.f[k].gain - a.f[k].gain) * x;
    }
    return v;
}

// A small cartoon voice: a harmonic source at the given pitch through three formant filters,
// with some breath noise through the same filters.
template <class PitchFn, class VowelFn, class EnvFn>
void addVoice(Buffer& b, uint32_t seed, double gain, double breath, PitchFn pitch, VowelFn vowel,
              EnvFn env, double start = 0.0) {
    Noise n(seed);
    Svf f[3];
    Phase ph;
    const size_t first = size_t(start * sampleRate);
    for (size_t i = first; i < b.size(); ++i) {
        const double t = timeOf(i - first);
        const double f0 = pitch(t);
        const double c = ph.advance(f0);
        // Harmonics up to 6 kHz, falling off like a glottal pulse.
        double source = 0.0;
        const int harmonics = int(6000.0 / f0);
        for (int k = 1; k <= harmonics; ++k) source += sinCycle(c * k) / k;
        source = source * 0.5 + breath * n.next();
        const Vowel v = vowel(t);
        double out = 0.0;
        for (int k = 0; k < 3; ++k) {
            f[k].set(v.f[k].frequency, v.f[k].q);
            f[k].process(source);
            out += f[k].bandpass() * v.f[k].gain;
        }
        b[i] += gain * out * env(t);
    }
}

// A tone made of a few harmonics with given weights.
template <class FreqFn, class EnvFn>
void addTone(Buffer& b, double gain, std::initializer_list<double> weights, FreqFn freq, EnvFn env,
             double start = 0.0, double length = 1e9) {
    Phase ph;
    const size_t first = size_t(start * sampleRate);
    const size_t last = size_t((start + length) * sampleRate);
    for (size_t i = first; i < b.size() && i < last; ++i) {
        const double t = timeOf(i - first);
        const double c = ph.advance(freq(t));
        double v = 0.0;
        int k = 1;
        for (double w : weights) v += w * sinCycle(c * k++);
        b[i] += gain * v * env(t);
    }
}

// A struck piece of metal: inharmonic partials that die away at different speeds.
void addTink(Buffer& b, uint32_t seed, double at, double gain, double pitch) {
    const double partials[4] = {1.0, 1.52, 2.03, 2.61};
    const double taus[4] = {0.030, 0.022, 0.015, 0.010};
    const double weights[4] = {1.0, 0.7, 0.5, 0.35};
    for (int k = 0; k < 4; ++k) {
        const double f = pitch * partials[k];
        addTone(b, gain * weights[k], {1.0}, [f](double) { return f; },
                [k, &taus](double t) { return attack(t, 0.0004) * decay(t, taus[k]); }, at, 0.12);
    }
    addNoise(b, seed, gain * 0.5, Pass::high, 5000, 5000, 1, 0.7, 0.0002, 0.0015, at);
}

// ---------------------------------------------------------------------------------------------
// Weapons

std::vector<int8_t> shotgun() {
    Buffer b = silence(0.38);
    addNoise(b, 101, 1.0, Pass::high, 1800, 900, 0.02, 0.7, 0.0005, 0.012);
    addNoise(b, 102, 1.3, Pass::low, 4200, 350, 0.06, 0.7, 0.001, 0.085);
    addThump(b, 1.2, 115, 42, 0.04, 0.07);
    addDebris(b, 103, 0.25, 6, 0.15, 1500, 4000);
    saturate(b, 2.0);
    return finish(b, 0.0005, 0.06);
}

std::vector<int8_t> shot() {
    Buffer b = silence(0.14);
    addNoise(b, 201, 1.0, Pass::band, 2600, 1500, 0.02, 0.8, 0.0005, 0.012);
    addNoise(b, 202, 0.8, Pass::low, 3200, 600, 0.03, 0.7, 0.001, 0.03);
    addThump(b, 0.9, 210, 95, 0.02, 0.025);
    saturate(b, 1.6);
    return finish(b, 0.0005, 0.04);
}

std::vector<int8_t> rifle() {
    Buffer b = silence(0.3);
    addNoise(b, 301, 1.3, Pass::high, 2200, 1500, 0.02, 0.7, 0.0004, 0.006);
    addNoise(b, 302, 0.9, Pass::band, 1300, 800, 0.04, 1.0, 0.001, 0.04);
    addNoise(b, 303, 0.35, Pass::low, 1600, 500, 0.1, 0.7, 0.01, 0.09);
    addThump(b, 0.9, 160, 60, 0.025, 0.04);
    saturate(b, 1.5);
    return finish(b, 0.0004, 0.07);
}

std::vector<int8_t> bazooka() {
    Buffer b = silence(0.42);
    addThump(b, 1.0, 95, 45, 0.05, 0.07);
    addNoise(b, 401, 0.35, Pass::high, 2000, 2000, 1, 0.7, 0.0005, 0.006);
    // The whoosh of the rocket leaving: a band of noise sweeping up.
    Noise n(402);
    Svf f;
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = timeOf(i);
        f.set(glide(t, 500, 2800, 0.12), 1.6);
        f.process(n.next());
        b[i] += 1.1 * f.bandpass() * attack(t, 0.02) * decay(t, 0.12);
    }
    saturate(b, 1.4);
    return finish(b, 0.001, 0.1);
}

std::vector<int8_t> blaster() {
    Buffer b = silence(0.3);
    Phase a, c;
    OnePole smooth;
    smooth.setCutoff(5000);
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = timeOf(i);
        const double f = glide(t, 2300, 170, 0.06);
        const double harmonics = std::floor(7000.0 / f);
        const double v = softSquare(a.advance(f), harmonics) * 0.6 +
                         sinCycle(c.advance(f * 1.503)) * 0.4;
        b[i] += smooth.lowpass(v) * attack(t, 0.001) * decay(t, 0.09);
    }
    return finish(b, 0.001, 0.06);
}

// Rope throw; also the drill's running sound, played looping.
std::vector<int8_t> throwSound() {
    const double length = 0.32;
    Buffer b = silence(length);
    Noise n(601);
    Svf f, g;
    g.set(300, 0.7);
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = timeOf(i);
        const double w = window(t, length);
        f.set(450 + 1100 * w, 2.2);
        const double x = n.next();
        f.process(x);
        g.process(x);
        // The swell makes the whoosh; the short ramps at the ends keep a loop nearly unbroken.
        b[i] = (f.bandpass() + 0.5 * g.low) * (0.5 + 0.5 * w) * flatTop(t, length, 0.05);
    }
    return finishLoop(b);
}

std::vector<int8_t> larpa() {
    Buffer b = silence(0.45);
    // A wobbling whine climbing out of the tube over a hiss.
    Phase p, m;
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = timeOf(i);
        const double wobble = 1.0 + 0.06 * sinCycle(m.advance(11.0));
        const double f = glide(t, 900, 260, 0.15) * wobble;
        const double fm = sinCycle(p.value() * 2.0) * 0.8;
        const double v = sinCycle(p.advance(f) + fm * 0.15);
        b[i] += 0.8 * v * attack(t, 0.012) * decay(t, 0.16);
    }
    addNoise(b, 701, 0.7, Pass::band, 3400, 1200, 0.1, 1.2, 0.002, 0.09);
    addThump(b, 0.7, 120, 55, 0.04, 0.05);
    saturate(b, 1.2);
    return finish(b, 0.001, 0.1);
}

// ---------------------------------------------------------------------------------------------
// Explosions: two of a small blast, four of a big one

std::vector<int8_t> exp3a() {
    Buffer b = makeBlast({0.6, 801, 90, 40, 0.09, 1.1, 0.7, 0.18, 3200, 300, 0.13, 0.9, 0.7, 12, 0,
                          1.8});
    return finish(b, 0.0005, 0.15, smallBlastPeak);
}

std::vector<int8_t> exp3b() {
    Buffer b = makeBlast({0.66, 811, 78, 36, 0.1, 1.1, 0.8, 0.2, 3800, 260, 0.15, 0.9, 0.8, 16, 0,
                          1.8});
    return finish(b, 0.0005, 0.18, smallBlastPeak);
}

std::vector<int8_t> exp2() {
    Buffer b = makeBlast({1.2, 1001, 62, 28, 0.25, 1.3, 1.1, 0.42, 4200, 160, 0.3, 1.0, 0.8, 40, 0,
                          2.0});
    return finish(b, 0.0005, 0.35, bigBlastPeak);
}

std::vector<int8_t> exp3() {
    Buffer b = makeBlast({1.0, 1101, 70, 32, 0.2, 1.2, 1.0, 0.33, 5000, 200, 0.24, 1.0, 1.0, 34, 0,
                          2.0});
    return finish(b, 0.0005, 0.3, bigBlastPeak);
}

std::vector<int8_t> exp4() {
    Buffer b = makeBlast({1.4, 1201, 55, 24, 0.32, 1.4, 1.3, 0.5, 3600, 130, 0.36, 1.0, 0.7, 46, 0,
                          2.2});
    return finish(b, 0.0005, 0.4, bigBlastPeak);
}

std::vector<int8_t> exp5() {
    Buffer b = makeBlast({1.15, 1301, 66, 30, 0.22, 1.25, 1.0, 0.38, 4500, 180, 0.27, 1.0, 0.9, 38,
                          0.16, 2.0});
    return finish(b, 0.0005, 0.33, bigBlastPeak);
}

// ---------------------------------------------------------------------------------------------
// The arena and the worms

// Crumbling dirt; also the bio gel's sound, played looping.
std::vector<int8_t> dirt() {
    const double length = 0.4;
    Buffer b = silence(length);
    Noise n(1401);
    Svf rumble;
    rumble.set(180, 0.8);
    for (size_t i = 0; i < b.size(); ++i) {
        rumble.process(n.next());
        b[i] = 1.2 * rumble.low * flatTop(timeOf(i), length, 0.04);
    }
    for (int g = 0; g < 46; ++g) {
        const double grain = 0.004 + 0.01 * n.uniform();
        const double at = 0.01 + (length - 0.03) * n.uniform();
        const double level = (0.35 + 0.65 * n.uniform()) * flatTop(at, length, 0.04);
        Svf f;
        f.set(250 + 1300 * n.uniform(), 2.0);
        const size_t first = size_t(at * sampleRate);
        for (size_t i = 0; i < size_t(grain * sampleRate) && first + i < b.size(); ++i) {
            f.process(n.next());
            b[first + i] += level * f.bandpass() * window(timeOf(i), grain);
        }
    }
    return finishLoop(b);
}

std::vector<int8_t> bump() {
    Buffer b = silence(0.13);
    addThump(b, 1.0, 150, 62, 0.03, 0.035);
    addNoise(b, 1501, 0.5, Pass::low, 600, 300, 0.02, 0.7, 0.001, 0.012);
    saturate(b, 1.3);
    return finish(b, 0.001, 0.04);
}

// A wet splat: the sound of a worm coming apart.
void addSplat(Buffer& b, uint32_t seed, double gain, double at) {
    addNoise(b, seed, gain, Pass::low, 1400, 350, 0.05, 1.2, 0.002, 0.05, at);
    addNoise(b, seed + 1, gain * 0.6, Pass::band, 700, 300, 0.05, 3.0, 0.002, 0.06, at);
}

std::vector<int8_t> death1() {
    Buffer b = silence(0.78);
    // A falling scream.
    addVoice(
        b, 1601, 1.0, 0.08,
        [](double t) {
            return glide(t, 640, 200, 0.35) * (1.0 + 0.03 * t * sine(2 * pi * 6.5 * t));
        },
        [](double t) { return blend(vowelA, vowelUh, t / 0.78); },
        [](double t) { return attack(t, 0.02) * (t < 0.45 ? 1.0 : decay(t - 0.45, 0.12)); });
    addSplat(b, 1602, 0.6, 0.0);
    return finish(b, 0.001, 0.1);
}

// Also the kamikaze's battle cry, played looping: its wobbles fit whole into its length.
std::vector<int8_t> death2() {
    const double length = 0.6;
    Buffer b = silence(length);
    addVoice(
        b, 1701, 1.0, 0.05,
        [](double t) { return 330.0 * (1.0 + 0.08 * sine(2 * pi * 10.0 * t)); },
        [](double t) { return blend(vowelU, vowelO, 0.5 + 0.5 * sine(2 * pi * 5.0 * t)); },
        [length](double t) {
            return flatTop(t, length, 0.04) * (0.7 + 0.3 * sine(2 * pi * 15.0 * t));
        });
    return finishLoop(b);
}

std::vector<int8_t> death3() {
    Buffer b = silence(0.7);
    addSplat(b, 1801, 1.0, 0.0);
    // A groan that sinks away.
    addVoice(
        b, 1802, 2.2, 0.15, [](double t) { return glide(t, 250, 105, 0.3); },
        [](double t) { return blend(vowelO, vowelUh, t / 0.6); },
        [](double t) { return attack(t, 0.04) * decay(t, 0.25); }, 0.05);
    saturate(b, 1.6);
    return finish(b, 0.001, 0.12);
}

std::vector<int8_t> hurt1() {
    Buffer b = silence(0.21);
    addVoice(
        b, 1901, 1.0, 0.2, [](double t) { return glide(t, 310, 225, 0.08); },
        [](double t) { return blend(vowelUh, vowelU, t / 0.21); },
        [](double t) { return attack(t, 0.008) * decay(t, 0.07); });
    return finish(b, 0.001, 0.05);
}

std::vector<int8_t> hurt2() {
    Buffer b = silence(0.22);
    addVoice(
        b, 2001, 1.0, 0.1, [](double t) { return 420.0 + 130.0 * window(t, 0.2); },
        [](double t) { return blend(vowelA, vowelU, t / 0.22); },
        [](double t) { return attack(t, 0.01) * decay(t, 0.09); });
    return finish(b, 0.001, 0.05);
}

std::vector<int8_t> hurt3() {
    Buffer b = silence(0.25);
    addVoice(
        b, 2101, 1.0, 0.3, [](double t) { return glide(t, 255, 165, 0.1); },
        [](double t) { return blend(vowelUh, vowelO, t / 0.25); },
        [](double t) { return attack(t, 0.006) * decay(t, 0.08); });
    return finish(b, 0.001, 0.06);
}

// ---------------------------------------------------------------------------------------------
// Signals of the round

std::vector<int8_t> alive() {
    Buffer b = silence(0.62);
    // A rising major arpeggio with a shimmer of detuned pairs.
    const double notes[4] = {523.25, 659.25, 783.99, 1046.5};
    for (int k = 0; k < 4; ++k) {
        for (double detune : {-2.5, 2.5}) {
            const double f = notes[k] + detune;
            addTone(b, 0.5, {1.0, 0.3, 0.12}, [f](double) { return f; },
                    [](double t) { return attack(t, 0.003) * decay(t, 0.13); }, 0.085 * k);
        }
    }
    return finish(b, 0.001, 0.12);
}

std::vector<int8_t> begin() {
    Buffer b = silence(1.15);
    // A short fanfare: two pick-up notes and a held chord, with a brassy opening filter.
    auto brass = [&b](double f, double at, double length, double gain) {
        Phase ph, vib;
        Svf filter;
        const size_t first = size_t(at * sampleRate);
        const size_t count = size_t(length * sampleRate);
        for (size_t i = 0; i < count && first + i < b.size(); ++i) {
            const double t = timeOf(i);
            const double freq = f * (1.0 + 0.004 * sinCycle(vib.advance(5.5)) * attack(t, 0.2));
            const double v = softSaw(ph.advance(freq), std::floor(6000.0 / freq));
            filter.set(600 + 3200 * attack(t, 0.03) * decay(t, 0.25), 0.9);
            filter.process(v);
            const double env = attack(t, 0.012) * (0.6 + 0.4 * decay(t, 0.08)) *
                               (t > length - 0.06 ? (length - t) / 0.06 : 1.0);
            b[first + i] += gain * filter.low * env;
        }
    };
    brass(392.0, 0.0, 0.13, 0.8);
    brass(523.25, 0.14, 0.13, 0.8);
    brass(523.25, 0.28, 0.87, 0.55);
    brass(659.25, 0.28, 0.87, 0.45);
    brass(783.99, 0.28, 0.87, 0.45);
    return finish(b, 0.001, 0.3);
}

std::vector<int8_t> dropShell() {
    Buffer b = silence(0.36);
    addTink(b, 2401, 0.0, 1.0, 3100);
    addTink(b, 2402, 0.11, 0.55, 3230);
    addTink(b, 2403, 0.19, 0.3, 3050);
    addTink(b, 2404, 0.245, 0.16, 3180);
    saturate(b, 1.8);
    return finish(b, 0.0003, 0.05);
}

std::vector<int8_t> reloaded() {
    Buffer b = silence(0.3);
    // Click-clack: the magazine goes in, the slide comes home.
    auto click = [&b](uint32_t seed, double at, double bright, double body, double gain) {
        addNoise(b, seed, gain, Pass::band, bright, bright, 1, 7.0, 0.0003, 0.006, at);
        addNoise(b, seed + 1, gain * 1.2, Pass::band, body, body, 1, 5.0, 0.0005, 0.024, at);
        addNoise(b, seed + 2, gain * 0.6, Pass::high, 4000, 4000, 1, 0.7, 0.0002, 0.002, at);
    };
    click(2501, 0.0, 2600, 950, 1.0);
    click(2511, 0.15, 1900, 650, 1.2);
    saturate(b, 2.5);
    return finish(b, 0.0003, 0.04);
}

// ---------------------------------------------------------------------------------------------
// Menus: short clean blips

std::vector<int8_t> blip(double from, double to) {
    const double length = 0.05;
    Buffer b = silence(length);
    addTone(b, 1.0, {1.0, 0.18}, [=](double t) { return from * expo((t / length) * logn(to / from)); },
            [](double t) { return attack(t, 0.002); });
    return finish(b, 0.0, 0.018);
}

std::vector<int8_t> moveUp() { return blip(660, 990); }
std::vector<int8_t> moveDown() { return blip(990, 660); }

std::vector<int8_t> select() {
    Buffer b = silence(0.1);
    addTone(b, 1.0, {1.0, 0.0, 0.2}, [](double) { return 880.0; },
            [](double t) { return attack(t, 0.002) * (t < 0.04 ? 1.0 : decay(t - 0.04, 0.004)); }, 0.0,
            0.046);
    addTone(b, 1.0, {1.0, 0.0, 0.2}, [](double) { return 1318.5; },
            [](double t) { return attack(t, 0.002) * decay(t, 0.04); }, 0.045);
    return finish(b, 0.0, 0.02);
}

// ---------------------------------------------------------------------------------------------
// The rest

std::vector<int8_t> boing() {
    Buffer b = silence(0.5);
    addTone(
        b, 1.0, {1.0, 0.25, 0.08},
        [](double t) {
            return 190.0 * (1.0 + 0.45 * decay(t, 0.14) * sine(2 * pi * 19.0 * t)) * (1.0 + 0.35 * t);
        },
        [](double t) { return attack(t, 0.003) * decay(t, 0.17); });
    return finish(b, 0.001, 0.08);
}

std::vector<int8_t> burner() {
    Buffer b = silence(0.42);
    // A roaring flame: low noise with a slow random flicker and a little hiss on top.
    Noise n(3001), flickerSource(3002);
    Svf roar, hiss;
    roar.set(750, 0.8);
    hiss.set(3000, 0.7);
    OnePole flicker;
    flicker.setCutoff(22);
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = timeOf(i);
        const double x = n.next();
        roar.process(x);
        hiss.process(x);
        const double fl = 0.6 + 2.0 * flicker.lowpass(flickerSource.next());
        b[i] = (1.2 * roar.low * fl + 0.25 * hiss.high) * attack(t, 0.03);
    }
    saturate(b, 1.5);
    return finish(b, 0.002, 0.14);
}

const Recipe table[soundCount + 1] = {
    {"", false, nullptr},
    {soundNames[1], false, shotgun},
    {soundNames[2], false, shot},
    {soundNames[3], false, rifle},
    {soundNames[4], false, bazooka},
    {soundNames[5], false, blaster},
    {soundNames[6], true, throwSound},
    {soundNames[7], false, larpa},
    {soundNames[8], false, exp3a},
    {soundNames[9], false, exp3b},
    {soundNames[10], false, exp2},
    {soundNames[11], false, exp3},
    {soundNames[12], false, exp4},
    {soundNames[13], false, exp5},
    {soundNames[14], true, dirt},
    {soundNames[15], false, bump},
    {soundNames[16], false, death1},
    {soundNames[17], true, death2},
    {soundNames[18], false, death3},
    {soundNames[19], false, hurt1},
    {soundNames[20], false, hurt2},
    {soundNames[21], false, hurt3},
    {soundNames[22], false, alive},
    {soundNames[23], false, begin},
    {soundNames[24], false, dropShell},
    {soundNames[25], false, reloaded},
    {soundNames[26], false, moveUp},
    {soundNames[27], false, moveDown},
    {soundNames[28], false, select},
    {soundNames[29], false, boing},
    {soundNames[30], false, burner},
};

}  // namespace

const Recipe* recipes() { return table; }

}  // namespace sounds
