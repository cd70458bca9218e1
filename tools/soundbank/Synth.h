#pragma once

// Building blocks for the factory sounds: oscillators with pitch envelopes,
// seeded noise, filters, FM operators and plucked strings. Everything is
// deterministic, so every build writes the same bank.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>
#include <vector>

namespace tonvaro::soundbank {

inline constexpr double kRate = 44100;
inline constexpr double kTwoPi = 2 * std::numbers::pi;

using Signal = std::vector<float>;

inline size_t frames(double seconds) { return size_t(seconds * kRate); }

// A signal of `seconds` from a function of time.
inline Signal render(double seconds, const std::function<double(double)>& at) {
    Signal out(frames(seconds));
    for (size_t i = 0; i < out.size(); ++i) out[i] = float(at(double(i) / kRate));
    return out;
}

inline double decay(double t, double seconds) { return std::exp(-t / seconds); }
inline double attackDecay(double t, double attack, double seconds) {
    return t < attack ? t / attack : decay(t - attack, seconds);
}

// Xorshift noise in -1..1 from a fixed seed.
class Noise {
public:
    explicit Noise(uint32_t seed) : state_(seed ? seed : 1) {}
    double next() {
        state_ ^= state_ << 13, state_ ^= state_ >> 17, state_ ^= state_ << 5;
        return double(state_) / 2147483648.0 - 1.0;
    }

private:
    uint32_t state_;
};

// A sine whose frequency falls from `from` to `to` with time constant `tau`.
class Sweep {
public:
    Sweep(double from, double to, double tau, double phase = 0) : from_(from), to_(to), tau_(tau), phase_(phase) {}
    double next(double t) {
        const double f = to_ + (from_ - to_) * std::exp(-t / tau_);
        phase_ += kTwoPi * f / kRate;
        return std::sin(phase_);
    }

private:
    double from_, to_, tau_, phase_;
};

// Chamberlin state-variable filter; cutoff in Hz, q from 0.5 (soft) up.
class Filter {
public:
    Filter(double cutoff, double q) { tune(cutoff, q); }
    void tune(double cutoff, double q) {
        damp_ = std::min(1 / q, 1.6);
        // The loop is stable only while f + damping stays below 2.
        f_ = std::min(2 * std::sin(std::numbers::pi * std::min(cutoff, kRate / 6) / kRate), 1.9 - damp_);
    }
    void step(double x) {
        low_ += f_ * band_;
        high_ = x - low_ - damp_ * band_;
        band_ += f_ * high_;
    }
    double low(double x) { return step(x), low_; }
    double band(double x) { return step(x), band_; }
    double high(double x) { return step(x), high_; }

private:
    double f_ = 0, damp_ = 1, low_ = 0, band_ = 0, high_ = 0;
};

// Six detuned square waves at inharmonic ratios: the metal of hats and cymbals.
class Metal {
public:
    explicit Metal(double base) {
        const double ratios[] = {1.0, 1.4471, 1.6170, 1.9265, 2.5028, 2.6637};
        for (double r : ratios) freqs_.push_back(base * r);
        phases_.assign(freqs_.size(), 0.0);
    }
    double next() {
        double sum = 0;
        for (size_t i = 0; i < freqs_.size(); ++i) {
            phases_[i] = std::fmod(phases_[i] + freqs_[i] / kRate, 1.0);
            sum += phases_[i] < 0.5 ? 1 : -1;
        }
        return sum / double(freqs_.size());
    }

private:
    std::vector<double> freqs_, phases_;
};

inline double fm(double t, double carrier, double ratio, double index) {
    return std::sin(kTwoPi * carrier * t + index * std::sin(kTwoPi * carrier * ratio * t));
}

// A band-limited-enough saw from a few partials.
inline double saw(double phase, int partials) {
    double sum = 0;
    for (int k = 1; k <= partials; ++k) sum += std::sin(kTwoPi * k * phase) / k;
    return sum * 2 / std::numbers::pi;
}

// A plucked string: a noise burst in a delay line, averaged on each pass.
inline Signal pluck(double frequency, double seconds, double brightness, uint32_t seed) {
    Noise noise(seed);
    const size_t period = std::max<size_t>(2, size_t(kRate / frequency));
    std::vector<double> line(period);
    Filter tone(800 + 8000 * brightness, 0.7);
    for (double& v : line) v = tone.low(noise.next());
    Signal out(frames(seconds));
    size_t at = 0;
    for (float& s : out) {
        const size_t next = (at + 1) % period;
        const double v = line[at];
        line[at] = 0.996 * (brightness * v + (1 - brightness) * 0.5 * (v + line[next]));
        s = float(v);
        at = next;
    }
    return out;
}

inline Signal mix(const Signal& a, double ga, const Signal& b, double gb) {
    Signal out(std::max(a.size(), b.size()));
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = float((i < a.size() ? ga * a[i] : 0) + (i < b.size() ? gb * b[i] : 0));
    return out;
}

inline Signal saturate(Signal s, double drive) {
    for (float& v : s) v = float(std::tanh(drive * v) / std::tanh(drive));
    return s;
}

// Peak at `peak`, with a fade at the end so nothing clicks (left out for
// sustained tones, whose end is a loop).
inline Signal finish(Signal s, double peak = 0.89, bool fadeOut = true) {
    double max = 0;
    for (float v : s) max = std::max(max, double(std::abs(v)));
    const double gain = max > 0 ? peak / max : 0;
    const size_t fade = !fadeOut ? 0 : std::min(s.size(), std::clamp(s.size() / 8, frames(0.004), frames(0.08)));
    for (size_t i = 0; i < s.size(); ++i) {
        const size_t left = s.size() - i;
        s[i] = float(s[i] * gain * (left < fade ? double(left) / double(fade) : 1.0));
    }
    return s;
}

inline std::vector<int16_t> toPcm16(const Signal& s) {
    std::vector<int16_t> out(s.size());
    for (size_t i = 0; i < s.size(); ++i) out[i] = int16_t(std::lround(std::clamp(s[i], -1.0f, 1.0f) * 32767.0f));
    return out;
}

}  // namespace tonvaro::soundbank
