#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>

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
