/*
 * Turns formulas of time into sampled sound. A recipe takes a zeroed buffer, adds oscillator or
 * filtered noise values scaled by envelopes, then runs whole-buffer passes in place and converts
 * to 8 bits last. Noise, Phase and the filters carry state between calls, so a voice needs its own
 * objects, stepped once per sample in order. Svf needs set before process, as its starting
 * coefficients let nothing into low or band.
 */
#include "assets/sound/synth.h"

#include <cmath>

namespace synth {

namespace {
constexpr double twoPi = 2.0 * pi;
constexpr double halfPi = 0.5 * pi;
constexpr double ln2 = 0.69314718055994530942;
}  // namespace

double sine(double x) {
    // Reduce to -pi..pi, then fold into -pi/2..pi/2 where the series converges fast.
    double r = x - std::floor(x / twoPi + 0.5) * twoPi;
    if (r > halfPi) r = pi - r;
    if (r < -halfPi) r = -pi - r;
    const double r2 = r * r;
    // Taylor series to the 15th power; the remainder is below 1e-11 on this interval.
    double term = r;
    double sum = r;
    for (int n = 1; n <= 7; ++n) {
        term *= -r2 / double((2 * n) * (2 * n + 1));
        sum += term;
    }
    return sum;
}

double cosine(double x) { return sine(x + halfPi); }

double expo(double x) {
    if (x < -700.0) return 0.0;
    if (x > 700.0) x = 700.0;
    // Splits x into k * ln2 + r with r within about 0.35 of zero, where 14 terms are plenty. For x
    // = 1, k is 1 and r is 0.307; the series gives 1.359, and doubling it gives 2.718.
    const double k = std::floor(x / ln2 + 0.5);
    const double r = x - k * ln2;
    double term = 1.0;
    double sum = 1.0;
    for (int n = 1; n <= 14; ++n) {
        term *= r / double(n);
        sum += term;
    }
    return std::ldexp(sum, int(k));
}

double logn(double x) {
    // x = m * 2^e with m in 0.5..1; ln m from the fast series of 2 atanh((m - 1) / (m + 1)).
    int e = 0;
    const double m = std::frexp(x, &e);
    // z lies in -1/3..0, so the terms shrink at least ninefold each time. For x = 8, m is 0.5 and
    // e is 4: the series gives -ln2, leaving 3 * ln2.
    const double z = (m - 1.0) / (m + 1.0);
    const double z2 = z * z;
    double term = z;
    double sum = 0.0;
    for (int n = 1; n <= 41; n += 2) {
        sum += term / double(n);
        term *= z2;
    }
    return 2.0 * sum + double(e) * ln2;
}

double tanh(double x) {
    if (x > 20.0) return 1.0;
    if (x < -20.0) return -1.0;
    const double e = expo(2.0 * x);
    return (e - 1.0) / (e + 1.0);
}

double pow2(double x) { return expo(x * ln2); }

Buffer silence(double seconds) { return Buffer(size_t(seconds * sampleRate + 0.5), 0.0); }

double Noise::next() { return uniform() * 2.0 - 1.0; }

double Noise::uniform() {
    // xorshift32: tiny, fast and the same everywhere.
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    // Dividing by 2^32 keeps the result below 1, which is why below(n) cannot return n.
    return double(state_) / 4294967296.0;
}

uint32_t Noise::below(uint32_t n) { return uint32_t(uniform() * double(n)); }

// Leaves the filter's memory alone, so a sweep can call it before every sample without a restart.
void Svf::set(double cutoff, double q) {
    if (cutoff < 10.0) cutoff = 10.0;
    if (cutoff > 0.45 * sampleRate) cutoff = 0.45 * sampleRate;
    const double w = pi * cutoff / sampleRate;
    g_ = sine(w) / cosine(w);
    k_ = 1.0 / q;
    a1_ = 1.0 / (1.0 + g_ * (g_ + k_));
    a2_ = g_ * a1_;
    a3_ = g_ * a2_;
}

void Svf::process(double in) {
    const double v3 = in - ic2_;
    // Both outputs use the old ic1_ and ic2_, so they must be computed before either is updated.
    const double v1 = a1_ * ic1_ + a2_ * v3;
    const double v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
    ic1_ = 2.0 * v1 - ic1_;
    ic2_ = 2.0 * v2 - ic2_;
    low = v2;
    band = v1;
    high = in - k_ * v1 - v2;
}

void OnePole::setCutoff(double cutoff) { a_ = 1.0 - expo(-twoPi * cutoff / sampleRate); }

double OnePole::lowpass(double in) {
    y_ += a_ * (in - y_);
    return y_;
}

double decay(double t, double tau) { return expo(-t / tau); }

double attack(double t, double rise) {
    // Tested first so that a zero rise gives 1 and never reaches the division.
    if (t >= rise) return 1.0;
    if (t <= 0.0) return 0.0;
    return 0.5 - 0.5 * cosine(pi * t / rise);
}

double window(double t, double length) {
    if (t <= 0.0 || t >= length) return 0.0;
    const double s = sine(pi * t / length);
    return s * s;
}

double flatTop(double t, double length, double ramp) {
    return attack(t, ramp) * attack(length - t, ramp);
}

double glide(double t, double start, double end, double tau) {
    // After one tau about 37 % of the distance is left: from 115 to 42, the value is then about
    // 69.
    return end + (start - end) * expo(-t / tau);
}

double Phase::advance(double frequency) {
    const double before = phase_;
    phase_ += frequency / sampleRate;
    // Dropping whole cycles is inaudible at whole multiples of the phase; a fractional multiple
    // would jump here, so it needs its own Phase.
    phase_ -= std::floor(phase_);
    return before;
}

double sinCycle(double cycles) { return sine(twoPi * cycles); }

double softSaw(double cycles, double harmonics) {
    double sum = 0.0;
    const int n = int(harmonics);
    for (int k = 1; k <= n; ++k) {
        const double h = sine(twoPi * cycles * k) / k;
        // Alternating signs put the jump at half a cycle, so the wave starts at zero and rises.
        sum += (k & 1) ? h : -h;
    }
    return sum * (2.0 / pi);
}

double softSquare(double cycles, double harmonics) {
    double sum = 0.0;
    const int n = int(harmonics);
    for (int k = 1; k <= n; k += 2) sum += sine(twoPi * cycles * k) / k;
    return sum * (4.0 / pi);
}

void saturate(Buffer& b, double drive) {
    for (double& x : b) x = tanh(x * drive);
}

void fadeOut(Buffer& b, double seconds) {
    const size_t n = size_t(seconds * sampleRate);
    if (n == 0 || n > b.size()) return;
    for (size_t i = 0; i < n; ++i) {
        const size_t at = b.size() - n + i;
        // Counting from i + 1 brings the last sample down to zero.
        b[at] *= 0.5 + 0.5 * cosine(pi * double(i + 1) / double(n));
    }
}

void fadeIn(Buffer& b, double seconds) {
    const size_t n = size_t(seconds * sampleRate);
    for (size_t i = 0; i < n && i < b.size(); ++i) b[i] *= 0.5 - 0.5 * cosine(pi * double(i) / double(n));
}

double peakOf(const Buffer& b) {
    double peak = 0.0;
    for (double x : b) peak = std::fmax(peak, std::fabs(x));
    return peak;
}

void normalise(Buffer& b, double peak) {
    const double p = peakOf(b);
    // A silent buffer stays as it is, since there is no peak to divide by.
    if (p <= 0.0) return;
    const double scale = peak / p;
    for (double& x : b) x *= scale;
}

std::vector<int8_t> toSigned8(const Buffer& b) {
    std::vector<int8_t> out(b.size());
    for (size_t i = 0; i < b.size(); ++i) {
        // Rounds to the nearest step: a peak of 0.22 gives 27.94, stored as 28. Clamping comes
        // before the cast, which is undefined for values out of range.
        double v = std::floor(b[i] * 127.0 + 0.5);
        if (v > 127.0) v = 127.0;
        if (v < -127.0) v = -127.0;
        out[i] = int8_t(v);
    }
    return out;
}

void mixInto(Buffer& target, const Buffer& source, double atSeconds, double gain) {
    const size_t start = size_t(atSeconds * sampleRate + 0.5);
    // The target never grows; whatever runs past its end is dropped.
    for (size_t i = 0; i < source.size() && start + i < target.size(); ++i)
        target[start + i] += source[i] * gain;
}

}  // namespace synth
