// The small synthesiser our sound effects are made with: noise, oscillators, filters and
// envelopes, all computed from + - * / and sqrt only, so that the same recipes give the same bytes
// on every machine (the library's sin and exp may differ in their last bit from one system to
// the next, and one bit is enough to move a rounded sample).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace synth {

constexpr double sampleRate = 22050.0;
constexpr double pi = 3.14159265358979323846;

// Portable transcendental functions (accurate to about 1e-12 over the ranges we use).
double sine(double x);
double cosine(double x);
double expo(double x);
double logn(double x);  // natural logarithm, x > 0
double tanh(double x);
// 2 to the power x, for pitch in octaves.
double pow2(double x);

// One sound under construction: samples at sampleRate, nominally within -1..1.
using Buffer = std::vector<double>;

Buffer silence(double seconds);
inline double timeOf(size_t index) { return double(index) / sampleRate; }

// A deterministic white noise source (its own 32-bit generator, seeded per sound).
class Noise {
public:
    explicit Noise(uint32_t seed) : state_(seed * 2654435761u + 12345u) {}
    double next();             // uniform in -1..1
    double uniform();          // uniform in 0..1
    uint32_t below(uint32_t n);  // 0..n-1

private:
    uint32_t state_;
};

// Topology-preserving state-variable filter: stable at every cutoff, so sweeps can go anywhere.
class Svf {
public:
    void set(double cutoff, double q);
    // One sample in; the three outputs are left in low, band, high.
    void process(double in);
    // The band output scaled to a gain of 1 at the centre frequency.
    double bandpass() const { return band * k_; }
    double low = 0, band = 0, high = 0;

private:
    double g_ = 0, k_ = 1, a1_ = 0, a2_ = 0, a3_ = 0, ic1_ = 0, ic2_ = 0;
};

// One-pole smoothing filters.
class OnePole {
public:
    void setCutoff(double cutoff);
    double lowpass(double in);
    double highpass(double in) { return in - lowpass(in); }

private:
    double a_ = 1, y_ = 0;
};

// Envelope pieces, t in seconds.
double decay(double t, double tau);                 // exp(-t / tau)
double attack(double t, double rise);               // 0..1 ramp, smooth (raised cosine)
double window(double t, double length);             // sin^2 bump, 0 at 0 and at length
// 1 in the middle, with raised-cosine ramps of the given length at both ends.
double flatTop(double t, double length, double ramp);
// A pitch that glides exponentially from start to end with time constant tau.
double glide(double t, double start, double end, double tau);

// A phase accumulator: keeps the waveform continuous while its frequency moves.
class Phase {
public:
    double advance(double frequency);  // returns the phase (in cycles, 0..1) before advancing
    double value() const { return phase_; }
    void set(double cycles) { phase_ = cycles; }

private:
    double phase_ = 0;
};

double sinCycle(double cycles);                // sin(2 pi cycles)
double softSaw(double cycles, double sharpness);  // band-limited-ish saw made from a few harmonics
double softSquare(double cycles, double harmonics);

// Finishing: soft saturation, a fade at the end, scaling to a peak, and conversion to the
// signed 8-bit samples of the bank.
void saturate(Buffer& b, double drive);
void fadeOut(Buffer& b, double seconds);
void fadeIn(Buffer& b, double seconds);
void normalise(Buffer& b, double peak);
double peakOf(const Buffer& b);
std::vector<int8_t> toSigned8(const Buffer& b);

// Adds source into target starting at the given time, scaled.
void mixInto(Buffer& target, const Buffer& source, double atSeconds, double gain);

}  // namespace synth
