#include "engine/render/QBMOD.h"

#include <cmath>
#include <limits>

namespace tonvaro {

namespace {

constexpr double kPhaseCycle = 4294967296.0;  // 2^32: one LFO cycle

// Parameter values arrive without a range check (host events, stored
// patterns); out-of-range or NaN values would index past the timing table
// or make the rates overflow, so they are held to 0..1.
float clampUnit(float value) {
    if (!(value >= 0)) return 0;
    return value > 1 ? 1 : value;
}

// Converts a rate to a phase increment; a rate beyond one cycle per point
// (or an infinite one, when the grid is not set up yet) saturates instead of
// wrapping, and NaN gives 0.
uint32_t toPhaseIncrement(double rate) {
    if (!(rate > 0)) return 0;
    if (rate >= kPhaseCycle - 1) return std::numeric_limits<uint32_t>::max();
    return uint32_t(rate);
}

int32_t toPointCount(double points) {
    if (!(points > 0)) return 0;
    if (points >= double(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    return int32_t(points);
}

double bpmPeriodBeats(float speed) { return QBMOD::bpm_timings[int(speed * 15.99f)]; }

}  // namespace

QBMOD::QBMOD(QBDSP* owner) : engine(owner) {}

QBMOD::Shape QBMOD::shapeOf(int32_t type) {
    if (type < 1 || type >= kTypes) return Shape::None;
    return Shape((type - 1) / 6);
}

QBMOD::Target QBMOD::targetOf(int32_t type) {
    if (type < 1 || type >= kTypes) return Target::None;
    return Target((type - 1) % 6);
}

void QBMOD::setModulatorType(int32_t type) {
    modulatorType = type;
    setSpeed(speed);
    phase = 0;
}

void QBMOD::setSpeed(float value) {
    speed = clampUnit(value);
    const double gridStep = engine->EU_STEP;  // seconds per grid point
    const double tempo = engine->currentTempo;
    const double beatCoeff = engine->patternParams.beatCoeff;

    switch (shapeOf(modulatorType)) {
        case Shape::EgUp:
        case Shape::EgDown: {
            // About 6.25 ms at speed 0, 1.56 s at 0.5 and 62.5 s at 1.
            const double a = 1.5874 * speed - 0.7937;
            const double curve = std::pow(1.0 - (a * a * a + 0.5), 8) + 0.0001;
            egRate = float(curve * 160.0 * gridStep);
            break;
        }
        case Shape::Lfo: {
            const double s = speed;
            lfoRate = toPhaseIncrement((s * s * s + 0.0002) * 40.0 * kPhaseCycle * gridStep);
            break;
        }
        case Shape::LfoBpm:
        case Shape::SawUpBpm:
        case Shape::SawDownBpm:
        case Shape::SquareUpBpm:
        case Shape::SquareDownBpm:
            // One cycle lasts the chosen number of beats.
            lfoRate = toPhaseIncrement(tempo / bpmPeriodBeats(speed) / (beatCoeff * 60.0) * kPhaseCycle * gridStep);
            break;
        case Shape::SampleHoldBpm:
            holdPoints = toPointCount(beatCoeff * 60.0 / tempo * bpmPeriodBeats(speed) / gridStep);
            break;
        case Shape::None:
            break;
    }
}

void QBMOD::setDepth(float value) { depthTarget = clampUnit(value); }

void QBMOD::tempoChanged() { setSpeed(speed); }

void QBMOD::skipInterpolations() { depthCurrent = depthTarget; }

float QBMOD::getOscEditAtPoint(int32_t point) const {
    if (!isOscType()) return 0;
    if (point < 0) point = 0;
    if (point >= kEnvelopePoints) point = kEnvelopePoints - 1;
    return depthTarget * values[point];
}

float QBMOD::getOscEditAtSample(int32_t position) const {
    if (!isOscType()) return 0;
    constexpr int32_t lastPoint = kEnvelopePoints - 1;
    const double x = double(engine->EU_NORM) * position;
    if (!(x > 0)) return depthTarget * values[0];
    if (x >= lastPoint) return depthTarget * values[lastPoint];
    const auto point = int32_t(x);
    const auto fraction = float(x - point);
    return depthTarget * (values[point] + (values[point + 1] - values[point]) * fraction);
}

}  // namespace tonvaro
