#pragma once

#include <memory>

#include "engine/core/QBDSP.h"

namespace tonvaro::test {

// Sets the engine's sample-rate constants the way the engine derives them,
// for the effects that read them. A rate of 0 leaves them as a new engine has
// them, before its rate is known.
inline void setTestRate(QBDSP& engine, float rate) {
    engine.kSAMPLERATE = rate;
    engine.k1_SAMPLERATE = rate > 0 ? 1.0f / rate : 0.0f;
    engine.kSAMPLERATE_COEFF = rate > 0 ? 48000.0f / rate : 0.0f;
    engine.k1_SAMPLERATE_COEFF = rate / 48000.0f;
    float fc = rate > 0 ? 200.0f / rate : 0.0f;
    engine.flangerFilter_Fc = fc;
    engine.flangerFilter_D = rate > 0 ? 1.6f : 0.0f;
    engine.flangerFilter_F = fc * (1.85f - 1.36f * fc);
}

// An engine at `rate` and `tempo` with a quarter-note beat.
inline std::unique_ptr<QBDSP> makeEffectTestEngine(float rate = 48000.0f, double tempo = 120.0) {
    auto engine = std::make_unique<QBDSP>();
    setTestRate(*engine, rate);
    engine->currentTempo = tempo;
    engine->patternParams.beatCoeff = 1.0;
    return engine;
}

}  // namespace tonvaro::test
