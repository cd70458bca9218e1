#include <algorithm>
#include <cmath>

#include "engine/render/QBIFX.h"
#include "engine/render/QBMOD.h"

namespace tonvaro {

// The edit path and the dispatch of `process` to the type's own loop.

namespace {

float withinEditRange(float edit) { return std::clamp(edit, 0.0f, 1.0f); }

// A sample that is not a number or infinite would stay in the filter states
// and delay rings for good; it enters as silence.
void silenceNonFinite(float* samples, int count) {
    for (int i = 0; i < count; ++i) {
        if (!std::isfinite(samples[i])) samples[i] = 0.0f;
    }
}

// The envelope grid's last point, within the edit point buffer.
int32_t lastGridPoint(const QBDSP& engine) { return std::clamp(int32_t(engine.iEU), 1, kEnvelopePoints - 1); }

}  // namespace

void QBIFX::renderEdit() {
    const int32_t last = lastGridPoint(*engine);
    const float step = (editTarget - editCurrent) / std::max(engine->kEU, 1.0f);
    editMoving = step != 0.0f ? 1 : 0;
    editPoints[0] = editCurrent;
    for (int32_t k = 1; k < last; ++k) editPoints[k] = editCurrent + float(k) * step;
    // The ramp lands on the target exactly, so that rounding cannot keep a
    // settled edit moving block after block.
    editPoints[last] = editTarget;
    editCurrent = editTarget;
    QBMOD* modulator = engine->partRecord(partIndex).modulator;
    if (modulator && modulator->addIfxEditModulation(editPoints)) editMoving = 1;
    for (int32_t k = 0; k <= last; ++k) editPoints[k] = withinEditRange(editPoints[k]);
}

float QBIFX::editAt(float position) const {
    const int32_t last = lastGridPoint(*engine);
    float a = engine->EU_NORM * position;
    a = a >= 0.0f ? std::min(a, float(last)) : 0.0f;
    const int32_t point = std::min(int32_t(a), last - 1);
    const float fraction = a - float(point);
    return editPoints[point] + (editPoints[point + 1] - editPoints[point]) * fraction;
}

void QBIFX::applyEdit(float edit) {
    if (edit != editApplied) setEdit(edit);
}

// The edit at rest is the target; the ramp's points are clamped to the
// control's range, so the target is too, or the effect would jump when a
// ramp towards an outside value ends.
void QBIFX::applyRestingEdit() { applyEdit(withinEditRange(editTarget)); }

bool QBIFX::editFollowsEverySample() {
    if (editMoving != 0) return true;
    applyRestingEdit();
    return false;
}

void QBIFX::process(float* samples, int count) {
    if (effectOn != 1 || count <= 0 || effectType < 1 || effectType >= kIfxTypeCount) return;
    silenceNonFinite(samples, count);
    switch (effectType) {
        case 1: processOverdrive(samples, count); break;
        case 2: processDistortion(samples, count); break;
        case 3: processDecimator(samples, count); break;
        case 4: processBitCrusher(samples, count); break;
        case 5: processRingModulator(samples, count); break;
        case 6: case 7: case 8: processEq(samples, count); break;
        case 9: processExciter(samples, count); break;
        case 10: case 11: case 12: case 13: processFilter(samples, count); break;
        case 14: case 15: case 16: case 17: case 18: case 19: processTempoDelay(samples, count); break;
        case 20: processFreeDelay(samples, count); break;
        case 21: processPitchShifter(samples, count); break;
        case 22: processChorus(samples, count); break;
        case 23: processFlangerLfo(samples, count); break;
        case 24: case 25: processFlangerManual(samples, count); break;
        case 26: case 27: case 28: processPhaser(samples, count); break;
        case 29: processTremolo(samples, count); break;
        case 30: case 31: processSlicer(samples, count); break;
        case 32: case 33: processBeatGain(samples, count); break;
        default: break;  // 0 ("Punch") acts at note start; unknown types pass
    }
}

}  // namespace tonvaro
