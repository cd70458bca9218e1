#pragma once

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <memory>
#include <numbers>
#include <vector>

#include "engine/core/QBDSP.h"
#include "engine/core/QBParameters.h"
#include "tests/support/FakeHost.h"

namespace tonvaro::test {

// An engine at a given rate, its transport stopped, every part and pattern
// parameter at its table default, rendered by a host without blocks. Notes
// go straight to the engine between spans; each render keeps the main
// output's left channel and the oversampled voice sum of one part.
struct VoiceSession {
    std::unique_ptr<QBDSP> engine = std::make_unique<QBDSP>();
    FakeHost host;
    double rate;

    explicit VoiceSession(double sampleRate = 48000) : rate(sampleRate) {
        engine->init(2, sampleRate);
        host.sampleRate = sampleRate;
        host.giveMusicalContext = host.giveTransportState = host.giveMidiOutput = false;
        host.attach(*engine);
        for (const one_parameter& row : QBPatternParameterList()) engine->setDefaultParameterValue(row.number, 0);
        for (int p = 0; p < kParts; ++p) {
            for (const one_parameter& row : QBPartParameterList())
                engine->setDefaultParameterValue(QBParam(p * 64 + row.number), 0);
        }
    }

    QBDSP& e() { return *engine; }
    one_part_param& part(int p = 0) { return engine->partRecord(p); }
    void set(int number, float value, int p = 0) { engine->setParameter(QBParam(p * 64 + number), value, 0); }

    // A synthesizer type with its two edit values.
    void useType(int type, float edit1 = 0, float edit2 = 0, int p = 0) {
        set(1, float(type), p);
        set(2, edit1, p);
        set(3, edit2, p);
    }
    // "Attack", "Decay", "Sustain", "Release" and "Amp EG".
    void envelope(float attack, float decay, float sustain, float release, bool ampEG = true, int p = 0) {
        set(7, attack, p);
        set(8, decay, p);
        set(9, sustain, p);
        set(10, release, p);
        set(11, ampEG ? 1.0f : 0.0f, p);
    }

    one_voice* play(int note, int offset = 0, int p = 0, int velocity = 127) {
        const int32_t index = engine->internalNoteON(note, velocity, offset, p);
        return index < 0 ? nullptr : &engine->tavVoice[index];
    }
    void release(int note, int offset = 0, int p = 0) { engine->internalNoteOFF(note, 100, offset, p); }

    // Renders `frames` frames in spans of `span`, appending bus 0's left
    // channel to `output` and part `p`'s oversampled voice sum to `voices`.
    std::vector<float> output, voices;
    void render(uint64_t frames, uint32_t span = 512, int p = 0) {
        host.render(*engine, frames, span, [&, done = uint64_t(0)](uint64_t total) mutable {
            const auto n = uint32_t(total - done);
            done = total;
            for (uint32_t i = 0; i < n; ++i) output.push_back(engine->outputBus[0][i].left);
            voices.insert(voices.end(), engine->partOverMix[p], engine->partOverMix[p] + 2 * n);
        });
    }
    // Room for `frames` more frames, so that capturing allocates nothing.
    void reserve(uint64_t frames) {
        output.reserve(output.size() + frames);
        voices.reserve(voices.size() + 2 * frames);
    }
    void clear() {
        output.clear();
        voices.clear();
    }
};

inline bool allFinite(const std::vector<float>& x, size_t from = 0) {
    return std::all_of(x.begin() + long(from), x.end(), [](float v) { return std::isfinite(v); });
}

inline float peakOf(const std::vector<float>& x, size_t from = 0, size_t to = SIZE_MAX) {
    float peak = 0;
    for (size_t i = from; i < std::min(to, x.size()); ++i) peak = std::max(peak, std::abs(x[i]));
    return peak;
}

inline double rmsOf(const std::vector<float>& x, size_t from = 0, size_t to = SIZE_MAX) {
    to = std::min(to, x.size());
    double sum = 0;
    for (size_t i = from; i < to; ++i) sum += double(x[i]) * x[i];
    return to > from ? std::sqrt(sum / double(to - from)) : 0.0;
}

// The magnitude of the signal's component at a frequency (one DFT bin, any
// frequency), normalised so that a unit sine gives 0.5.
inline double magnitudeAt(const std::vector<float>& x, double frequency, double rate, size_t from = 0,
                          size_t to = SIZE_MAX) {
    to = std::min(to, x.size());
    std::complex<double> sum;
    const double w = 2.0 * std::numbers::pi * frequency / rate;
    for (size_t i = from; i < to; ++i) sum += double(x[i]) * std::polar(1.0, -w * double(i));
    return std::abs(sum) / double(to - from);
}

// The fundamental measured from rising zero crossings (interpolated between
// samples) over the whole signal.
inline double zeroCrossingFrequency(const std::vector<float>& x, double rate, size_t from = 0) {
    double first = -1, last = -1;
    int crossings = 0;
    for (size_t i = from + 1; i < x.size(); ++i) {
        if (x[i - 1] < 0 && x[i] >= 0) {
            const double t = double(i - 1) + double(-x[i - 1]) / double(x[i] - x[i - 1]);
            if (first < 0) first = t;
            last = t;
            ++crossings;
        }
    }
    return crossings > 1 ? double(crossings - 1) * rate / (last - first) : 0.0;
}

}  // namespace tonvaro::test
