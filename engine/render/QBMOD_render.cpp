#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "engine/render/QBMOD.h"

namespace tonvaro {

// The modulator's block rendering: the depth ramp and one value per grid
// point of the block from the type's shape.

namespace {

constexpr double kPhaseCycle = 4294967296.0;  // 2^32: one LFO cycle
constexpr uint32_t kHalfCycle = 0x80000000u;

double cycleFraction(uint32_t phase) { return double(phase) / kPhaseCycle; }

// A triangle over one cycle: 0 at the start, 1 at a quarter, -1 at three quarters.
float triangle(uint32_t phase) {
    const double x = cycleFraction(phase);
    return float(2.0 * std::abs(1.0 - std::abs(2.0 * x - 0.5)) - 1.0);
}

// The envelope shapes' decay from 1 at t = 0 to 0 at t = 1, built from the
// exponent bits of a float instead of a library exponential.
float envelopeDecay(float t) {
    if (!(t < 1.0f)) t = 1.0f;
    if (t < 0.0f) t = 0.0f;
    const double exponent = 126.94269504 - 4.7 * 1.442695 * double(t);
    const auto bits = uint32_t(std::lround(exponent * 8388608.0));  // × 2^23
    return (std::bit_cast<float>(bits) - 0.009078349f) * (1.0091615f * 1.02978f);
}

}  // namespace

uint32_t QBMOD::lastPoint() const { return std::min(engine->iEU, uint32_t(kEnvelopePoints - 1)); }

void QBMOD::renderModulator(int32_t part) {
    rampDepth();
    const Shape shape = shapeOf(modulatorType);
    if (shape == Shape::None) return;

    const uint16_t noteBit = part >= 0 && part < kParts ? uint16_t(1u << part) : uint16_t(0);
    const uint32_t last = lastPoint();
    values[0] = lastValue;
    for (uint32_t k = 1; k <= last; ++k) {
        const bool note = (engine->noteOnEnv[k] & noteBit) != 0;
        float h = 0;
        switch (shape) {
            case Shape::EgUp: h = envelopePoint(note); break;
            case Shape::EgDown: h = -envelopePoint(note); break;
            case Shape::Lfo: h = freeLfoPoint(); break;
            case Shape::SampleHoldBpm: h = sampleHoldPoint(note); break;
            default: h = syncedPoint(shape, note); break;
        }
        values[k] = h;
        lastValue = h;
    }
}

// The depth moves from where the last block left it to the target over the block.
void QBMOD::rampDepth() {
    const uint32_t last = lastPoint();
    const float step = (depthTarget - depthCurrent) / engine->kEU;
    depthPoints[0] = depthCurrent;
    for (uint32_t k = 1; k <= last; ++k) depthPoints[k] = depthPoints[k - 1] + step;
    depthCurrent = depthPoints[last];
}

// EG Up: 1 at a note start, decaying to 0 over its duration (EG Down negates it).
float QBMOD::envelopePoint(bool note) {
    if (note) {
        egTime = 0;
        return 1.0f;
    }
    // The elapsed time stops at the curve's end, where the value stays.
    egTime = std::min(egTime + egRate, 1.0f);
    return envelopeDecay(egTime);
}

// The free LFO runs on through notes.
float QBMOD::freeLfoPoint() {
    phase += lfoRate;
    return triangle(phase);
}

// The tempo-synced shapes restart their cycle at every note start.
float QBMOD::syncedPoint(Shape shape, bool note) {
    if (note) {
        phase = 0;
        switch (shape) {
            case Shape::LfoBpm: return 0.0f;
            case Shape::SawUpBpm:
            case Shape::SquareUpBpm: return -1.0f;
            default: return 1.0f;  // saw and square down
        }
    }
    phase += lfoRate;  // wraps at the cycle's end
    switch (shape) {
        case Shape::LfoBpm: return triangle(phase);
        case Shape::SawUpBpm: return float(2.0 * cycleFraction(phase) - 1.0);
        case Shape::SawDownBpm: return float(1.0 - 2.0 * cycleFraction(phase));
        case Shape::SquareUpBpm: return phase >= kHalfCycle ? 1.0f : -1.0f;
        default: return phase >= kHalfCycle ? -1.0f : 1.0f;  // square down
    }
}

// Sample and hold: a new random value at a note start and after every
// holdPoints grid points; `phase` counts down the points the value has left.
float QBMOD::sampleHoldPoint(bool note) {
    const uint32_t pointsPerValue = holdPoints > 1 ? uint32_t(holdPoints) : 1u;
    if (note || phase == 0) {
        phase = pointsPerValue - 1;
        return newRandomValue();
    }
    --phase;
    return lastValue;
}

// Uniform in -1..1 from the engine's render-thread random source.
float QBMOD::newRandomValue() { return float(double(engine->random.random31()) * (1.0 / 1073741824.0) - 1.0); }

}  // namespace tonvaro
