#include <algorithm>

#include "engine/render/QBMOD.h"

namespace tonvaro {

// The modulator's curve added to its target: each function acts only for the
// types of its own target, so the voice renderer and the part mix may call
// all of them whatever the type.

namespace {

constexpr float kEnvelopePitchRange = 48.0f;  // semitones at depth 1, EG shapes
constexpr float kWavePitchRange = 24.0f;      // semitones at depth 1, the other shapes
constexpr float kLevelEgUpScale = 2.0f;
constexpr float kLevelScale = 1.1f;
constexpr float kLevelMax = 3.0f;
constexpr float kPanScale = 1.25f;
constexpr float kIfxEnvelopeScale = 0.45f;

bool isEnvelope(QBMOD::Shape shape) { return shape == QBMOD::Shape::EgUp || shape == QBMOD::Shape::EgDown; }

}  // namespace

void QBMOD::addFilterModulation() {
    if (targetOf(modulatorType) != Target::Filter) return;
    const uint32_t last = lastPoint();
    for (uint32_t k = 0; k <= last; ++k) engine->filterEnv[k] += squaredModulationAt(k);
}

void QBMOD::addPitchModulation() {
    if (targetOf(modulatorType) != Target::Pitch) return;
    const float range = isEnvelope(shapeOf(modulatorType)) ? kEnvelopePitchRange : kWavePitchRange;
    const uint32_t last = lastPoint();
    for (uint32_t k = 0; k <= last; ++k) {
        const float semitones = range * squaredModulationAt(k);
        engine->pitchEnv[0][k] += semitones;
        engine->pitchEnv[1][k] += semitones;
    }
}

void QBMOD::addAmpModulation() {
    if (targetOf(modulatorType) != Target::Level) return;
    const float scale = shapeOf(modulatorType) == Shape::EgUp ? kLevelEgUpScale : kLevelScale;
    const uint32_t last = lastPoint();
    for (uint32_t k = 0; k <= last; ++k)
        engine->ampEnv[k] = std::clamp(engine->ampEnv[k] + scale * modulationAt(k), 0.0f, kLevelMax);
}

void QBMOD::addPan() {
    if (targetOf(modulatorType) != Target::Pan) return;
    const uint32_t last = lastPoint();
    for (uint32_t k = 0; k <= last; ++k)
        engine->panEnv[k] = std::clamp(engine->panEnv[k] + kPanScale * modulationAt(k), -1.0f, 1.0f);
}

void QBMOD::addOscEditModulation(float* points, float scale) {
    if (!isOscType()) return;
    const uint32_t last = lastPoint();
    for (uint32_t k = 0; k <= last; ++k) points[k] += scale * modulationAt(k);
}

bool QBMOD::addIfxEditModulation(float* points) {
    if (targetOf(modulatorType) != Target::Ifx) return false;
    const float scale = isEnvelope(shapeOf(modulatorType)) ? kIfxEnvelopeScale : 1.0f;
    const uint32_t last = lastPoint();
    for (uint32_t k = 0; k <= last; ++k) points[k] += scale * modulationAt(k);
    return true;
}

}  // namespace tonvaro
