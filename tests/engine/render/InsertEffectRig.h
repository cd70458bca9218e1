#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "engine/render/QBIFX.h"
#include "tests/engine/render/EffectTestEngine.h"

namespace tonvaro::test {

// An insert effect run the way the block renderer runs it: per block the
// envelope grid for the block length, the beat phases of a steady clock,
// the edit ramp, then `process` at the output rate, or at twice the rate
// (2 × frames samples) for types 10 to 13.
// The engine (an effect test engine: rate, tempo and beat grid set) is
// shared, as building one costs far more than an effect.
struct InsertEffectRig {
    QBDSP* engine;
    std::unique_ptr<QBIFX> fx;
    double beat = 0;  // the clock's position at the next block

    InsertEffectRig(QBDSP& engine, int type, float edit)
        : engine(&engine), fx(std::make_unique<QBIFX>(&engine, 0)) {
        fx->setEditTarget(edit);
        fx->setEffectType(type);
        fx->setFXON(true);
    }

    bool oversampled() const { return fx->effectType >= 10 && fx->effectType <= 13; }

    void setGrid(uint32_t frames) {
        QBDSP& e = *engine;
        e.EU_buffersize = int32_t(frames);
        e.kEU = std::clamp(std::round(float(frames) / e.kEnvelopeUndersample), 1.0f, float(kEnvelopePoints - 1));
        e.k1_EU = 1.0f / e.kEU;
        e.iEU = uint32_t(e.kEU);
        e.EU_NORM = e.kEU / (2.0f * float(frames));
    }

    // Processes one block of `frames` output frames in place.
    void block(float* samples, uint32_t frames) {
        setGrid(frames);
        const double beats = double(frames) * engine->currentTempo / (60.0 * engine->kSAMPLERATE);
        engine->beatPhaseBegin = beat - std::floor(beat);
        beat += beats;
        engine->beatPhaseEnd = beat - std::floor(beat);
        fx->renderEdit();
        fx->process(samples, int(oversampled() ? 2 * frames : frames));
    }

    // The input run through the effect in blocks of `frames` output frames.
    std::vector<float> run(std::vector<float> samples, uint32_t frames = 512) {
        const size_t perBlock = oversampled() ? 2 * frames : frames;
        for (size_t at = 0; at < samples.size(); at += perBlock) {
            const size_t n = std::min(perBlock, samples.size() - at);
            block(samples.data() + at, uint32_t(oversampled() ? n / 2 : n));
        }
        return samples;
    }
};

inline std::vector<float> impulse(size_t length, float height = 1.0f) {
    std::vector<float> v(length, 0.0f);
    v[0] = height;
    return v;
}

inline std::vector<float> sine(size_t length, double cyclesPerSample, float amplitude = 0.5f) {
    std::vector<float> v(length);
    for (size_t i = 0; i < length; ++i) v[i] = amplitude * float(std::sin(2.0 * M_PI * cyclesPerSample * double(i)));
    return v;
}

inline std::vector<float> noise(size_t length, float amplitude = 0.5f, uint32_t seed = 7) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> uniform(-amplitude, amplitude);
    std::vector<float> v(length);
    for (float& x : v) x = uniform(random);
    return v;
}

// The signal followed by `silence` zero samples.
inline std::vector<float> thenSilence(std::vector<float> v, size_t silence) {
    v.resize(v.size() + silence, 0.0f);
    return v;
}

inline float peakOf(const std::vector<float>& v, size_t from = 0, size_t to = SIZE_MAX) {
    float peak = 0.0f;
    for (size_t i = from; i < std::min(to, v.size()); ++i) peak = std::max(peak, std::abs(v[i]));
    return peak;
}

inline bool allFinite(const std::vector<float>& v) {
    return std::all_of(v.begin(), v.end(), [](float x) { return std::isfinite(x); });
}

}  // namespace tonvaro::test
