// The built-in wavetables, each a family of single cycles defined either by
// its harmonics or by a plain (aliasing) waveform whose lower harmonics are
// measured and resynthesised, so that every stored wave is band-limited.
#include "WaveShapes.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <functional>
#include <numbers>

namespace waves {

namespace {

using Spectrum = std::vector<std::complex<double>>;  // index k: harmonic k (0 unused)
using Harmonics = std::function<Spectrum(double morph)>;
using Shape = std::function<double(double morph, double phase)>;  // phase 0..1

constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr int kMaxPartial = 480;        // below 0.48 × 1024
constexpr int kMeasuredPartials = 240;  // of the plain waveforms
constexpr int kMeasurePoints = 2048;
constexpr double kPeak = 0.95;

// The lower harmonics of a plain waveform, as the amplitudes of sines.
Spectrum measure(const Shape& shape, double morph) {
    std::vector<double> cycle(kMeasurePoints);
    for (int i = 0; i < kMeasurePoints; ++i) cycle[i] = shape(morph, double(i) / kMeasurePoints);
    Spectrum spectrum(kMeasuredPartials + 1);
    for (int k = 1; k <= kMeasuredPartials; ++k) {
        std::complex<double> sum;
        for (int i = 0; i < kMeasurePoints; ++i) {
            const double angle = kTwoPi * double((long(k) * i) % kMeasurePoints) / kMeasurePoints;
            sum += cycle[i] * std::complex<double>(std::sin(angle), std::cos(angle));
        }
        spectrum[k] = sum * (2.0 / kMeasurePoints);
    }
    return spectrum;
}

// Sum of a_k sin(k x) + b_k cos(k x) for the spectrum's (a_k, b_k), scaled to kPeak.
std::vector<float> synthesise(const Spectrum& spectrum, int length) {
    std::vector<double> wave(length, 0.0);
    const int partials = std::min<int>(int(spectrum.size()) - 1, std::min(kMaxPartial, length / 2 - 1));
    for (int k = 1; k <= partials; ++k) {
        if (std::abs(spectrum[k]) < 1e-9) continue;
        for (int i = 0; i < length; ++i) {
            const double angle = kTwoPi * double((long(k) * i) % length) / length;
            wave[i] += spectrum[k].real() * std::sin(angle) + spectrum[k].imag() * std::cos(angle);
        }
    }
    double peak = 0;
    for (double v : wave) peak = std::max(peak, std::abs(v));
    std::vector<float> out(length);
    for (int i = 0; i < length; ++i) out[i] = float(peak > 0 ? wave[i] * kPeak / peak : 0.0);
    return out;
}

WaveTable build(std::string name, int waves, int length, const Harmonics& harmonics) {
    WaveTable table{std::move(name), waves, length, {}};
    for (int w = 0; w < waves; ++w) {
        const double morph = waves > 1 ? double(w) / (waves - 1) : 0.0;
        std::vector<float> wave = synthesise(harmonics(morph), length);
        table.samples.insert(table.samples.end(), wave.begin(), wave.end());
    }
    return table;
}

WaveTable fromShape(std::string name, int waves, int length, Shape shape) {
    return build(std::move(name), waves, length, [shape](double morph) { return measure(shape, morph); });
}

Spectrum sawSpectrum(double evenWeight) {
    Spectrum s(kMaxPartial + 1);
    for (int k = 1; k <= kMaxPartial; ++k) s[k] = (k % 2 == 0 ? evenWeight : 1.0) / k;
    return s;
}

// A resonance at `centre` harmonics of `width` over a saw-like source.
double formant(int k, double centre, double width) {
    const double d = (k - centre) / width;
    return std::exp(-0.5 * d * d);
}

double lerp(double a, double b, double t) { return a + (b - a) * t; }

// Two resonances per vowel, in harmonics of a 110 Hz voice: a, e, i, o, u.
constexpr double kVowels[5][2] = {{7.3, 10.5}, {3.6, 20.9}, {2.5, 20.0}, {4.5, 7.3}, {2.9, 7.8}};

Spectrum vowel(double morph) {
    const double at = morph * 4.0;
    const int from = std::min(int(at), 3);
    const double t = at - from;
    const double f1 = lerp(kVowels[from][0], kVowels[from + 1][0], t);
    const double f2 = lerp(kVowels[from][1], kVowels[from + 1][1], t);
    Spectrum s(kMaxPartial + 1);
    for (int k = 1; k <= 60; ++k) s[k] = (formant(k, f1, 1.2) + 0.6 * formant(k, f2, 1.8) + 0.05) / std::sqrt(k);
    return s;
}

double saw(double phase) { return 1.0 - 2.0 * phase; }
double square(double phase) { return phase < 0.5 ? 1.0 : -1.0; }

}  // namespace

std::vector<WaveTable> builtInTables(int waves, int length) {
    std::vector<WaveTable> tables;
    tables.push_back(build("Saw to Square", waves, length, [](double m) { return sawSpectrum(1.0 - m); }));
    tables.push_back(fromShape("Pulse Width Sweep", waves, length,
                               [](double m, double p) { return p < lerp(0.5, 0.03, m) ? 1.0 : -1.0; }));
    tables.push_back(fromShape("Sync Saw Sweep", waves, length,
                               [](double m, double p) { return saw(std::fmod(p * lerp(1.0, 8.0, m), 1.0)); }));
    tables.push_back(fromShape("Sync Square Sweep", waves, length,
                               [](double m, double p) { return square(std::fmod(p * lerp(1.0, 6.0, m), 1.0)); }));
    tables.push_back(build("Harmonic Series", waves, length, [](double m) {
        Spectrum s(kMaxPartial + 1);
        const int top = 1 + int(std::lround(m * 31));
        for (int k = 1; k <= top; ++k) s[k] = 1.0 / k;
        return s;
    }));
    tables.push_back(build("Harmonic Sweep", waves, length, [](double m) {
        Spectrum s(kMaxPartial + 1);
        s[1] = 1.0;
        const double at = lerp(2.0, 24.0, m);
        const int k = int(at);
        s[k] += 0.8 * (1.0 - (at - k));
        s[k + 1] += 0.8 * (at - k);
        return s;
    }));
    tables.push_back(build("Formant Sweep", waves, length, [](double m) {
        Spectrum s(kMaxPartial + 1);
        const double centre = 2.0 * std::pow(16.0, m);
        for (int k = 1; k <= 96; ++k) s[k] = formant(k, centre, 1.5 + centre * 0.15) + 0.1 / k;
        return s;
    }));
    tables.push_back(build("Vowels", waves, length, vowel));
    tables.push_back(build("Sine to Saw", waves, length, [](double m) {
        Spectrum s = sawSpectrum(1.0);
        for (int k = 2; k < int(s.size()); ++k) s[k] *= std::pow(m, 1.0 + std::log2(double(k)));
        return s;
    }));
    tables.push_back(build("Sine to Triangle", waves, length, [](double m) {
        Spectrum s(kMaxPartial + 1);
        s[1] = 1.0;
        for (int k = 3; k <= kMaxPartial; k += 2) s[k] = m * ((k / 2) % 2 == 0 ? 1.0 : -1.0) / (double(k) * k);
        return s;
    }));
    tables.push_back(fromShape("Wave Folder", waves, length, [](double m, double p) {
        return std::sin(lerp(1.0, 7.0, m) * std::numbers::pi / 2.0 * std::sin(kTwoPi * p));
    }));
    tables.push_back(fromShape("Phase Bend", waves, length, [](double m, double p) {
        const double knee = lerp(0.5, 0.04, m);
        const double bent = p < knee ? 0.5 * p / knee : 0.5 + 0.5 * (p - knee) / (1.0 - knee);
        return -std::cos(kTwoPi * bent);
    }));
    tables.push_back(fromShape("Digital Steps", waves, length, [](double m, double p) {
        const double steps = std::round(lerp(16.0, 2.0, m));
        return std::round(std::sin(kTwoPi * p) * steps) / steps;
    }));
    tables.push_back(build("Comb Sweep", waves, length, [](double m) {
        Spectrum s = sawSpectrum(1.0);
        const double spacing = lerp(0.02, 0.5, m);
        for (int k = 1; k < int(s.size()); ++k) s[k] *= 0.5 + 0.5 * std::cos(kTwoPi * k * spacing);
        return s;
    }));
    tables.push_back(build("Odd Partials", waves, length, [](double m) {
        Spectrum s(kMaxPartial + 1);
        const double tilt = lerp(2.5, 0.7, m);
        for (int k = 1; k <= 63; k += 2) s[k] = 1.0 / std::pow(double(k), tilt);
        return s;
    }));
    return tables;
}

WaveTable exampleTable(int waves, int length) {
    return build("Wavetable Example", waves, length, [](double m) {
        Spectrum s = sawSpectrum(1.0);
        for (int k = 1; k < int(s.size()); ++k) s[k] *= formant(k, lerp(1.0, 40.0, m), 6.0) + 0.02;
        return s;
    });
}

}  // namespace waves
