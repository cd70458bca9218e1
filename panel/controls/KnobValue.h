#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>

#include "panel/controls/EndlessEncoder.h"

namespace tonvaro {

// The value model both panels' knobs share: a position 0..1 (`normValue`)
// mapped to the plain range, optionally through a shape curve, and in
// endless mode the whole steps turned, reported to `handler`. The knob draws
// the position; this part only keeps and maps it.
class KnobValue {
public:
    float min = 0, max = 1;
    int32_t type = 0;  // 0 continuous, 1 integer
    float endlessSpeed = 5;
    int32_t curEndlessValue = 0;
    int32_t previousMidiEndlessValue = 0;
    double lastMidiInTime = 0;
    float dynamicSpeed = 0, dynamicPrevValue = 0;
    std::function<void(int32_t)> handler;
    std::function<float(float)> shapeFunction, inverseShapeFunction;

    float normValue() const { return normValue_; }
    float size() const { return size_; }
    bool endless() const { return endless_; }

protected:
    // MIDI encoder input of an endless knob: relative steps, or an absolute
    // controller value arriving at `now`; `knob` is the knob itself, which
    // shows the new position. A knob that is not endless ignores it.
    template <class Knob>
    void midiTurnRelative(Knob& knob, int32_t steps) {
        if (!endless_) return;
        endless::turnByMidiSteps(knob, steps, [this](int32_t moved) { reportEndlessSteps(moved); });
    }
    template <class Knob>
    void midiTurnAbsolute(Knob& knob, int32_t value, double now) {
        if (!endless_) return;
        midiTurnRelative(knob, endless::absoluteSteps(value, previousMidiEndlessValue, lastMidiInTime, now));
    }
    // Endless mode on or off; the steps count on from the position shown.
    void storeEndless(bool endless) {
        endless_ = endless;
        curEndlessValue = int32_t(std::lround(normValue_ * endlessSpeed));
    }
    // A new touch and a change of SHIFT start the drag's speed afresh.
    void resetDragSpeed() {
        dynamicSpeed = 0;
        dynamicPrevValue = 0;
    }
    // Where a drag to `next` leaves the knob: an endless knob has no end
    // stops and first reports the whole steps turned up to the position it
    // shows; the others stop at 0 and 1.
    float draggedPosition(float next) {
        if (!endless_) return std::clamp(next, 0.0f, 1.0f);
        reportEndlessSteps(endlessStepsPending());
        return next;
    }
    // The plain value at the knob's position.
    float plainAtPosition() const {
        const float shaped = shapeFunction ? shapeFunction(normValue_) : normValue_;
        return min + shaped * (max - min);
    }
    // The position showing `value`; none for an empty range.
    std::optional<float> positionFor(float value) const {
        if (max == min) return std::nullopt;
        const float x = (value - min) / (max - min);
        return inverseShapeFunction ? inverseShapeFunction(x) : x;
    }
    void reportEndlessSteps(int32_t steps) {
        if (steps == 0) return;
        if (handler) handler(steps);
        curEndlessValue += steps;
    }
    // The steps an endless drag has turned past the last reported one.
    int32_t endlessStepsPending() const { return int32_t(std::floor(normValue_ * endlessSpeed)) - curEndlessValue; }

    float normValue_ = 0;
    float size_ = 0.8f;
    bool endless_ = false;
};

}  // namespace tonvaro
