#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "panel/ScreenPoint.h"

namespace tonvaro {

// The value model and touch arithmetic both panels' faders share: a plain
// value between min and max, its place along the handle's travel, the touch
// that takes the fader (near the handle only, so tapping the groove does not
// jump the value) and the vertical drag, finer while SHIFT is held. The
// fader draws the groove and handle; this part keeps and maps the value.
// `Real` is the precision the touch arithmetic runs in: the app's fader
// measures the hit radius and adds the drag in double precision, the
// plug-in's in single precision, as each always did.
template <class Real>
class FaderValue {
public:
    // Drag sensitivity in positions per point at size 1 over the reference
    // travel; with SHIFT held.
    static constexpr float kDragFactor = 0.014f;
    static constexpr float kFineDragFactor = 0.002f;
    static constexpr float kReferenceTravel = 115;

    float min = 0, max = 1;
    int32_t type = 0;  // 0 continuous, 1 integer (truncated toward zero)

    float value() const { return value_; }
    float height() const { return height_; }
    float size() const { return size_; }

protected:
    // Values within 0.0099 of zero become 0; integer faders cut to whole numbers.
    void storeValue(float value) {
        if (std::fabs(value) <= kZeroSnap) value = 0;
        if (type == 1) value = std::trunc(value);
        value_ = value;
    }
    // The value's position 0..1 along the travel; 0 for an empty range.
    float travelPosition() const { return max == min ? 0 : (value_ - min) / (max - min); }
    float valueAt(float position) const { return min + position * (max - min); }
    // The handle's height over the fader's centre: its travel is 0.54 of the
    // height, at the fader's size.
    double handleY() const { return (travelPosition() - 0.5) * height_ * kHandleTravel * size_; }

    // A touch at `p` lies beyond the hit radius around the handle at `handle`.
    bool farFromHandle(ScreenPoint p, ScreenPoint handle) const {
        return std::hypot(p.x - handle.x, p.y - handle.y) > Real(kHitRadius) * Real(size_);
    }
    // The position a drag of `dy` points up from the anchor at position
    // `start` gives, finer with SHIFT held.
    float draggedPosition(float start, double dy, bool fine) const {
        const float step = fine ? kFineDragFactor : kDragFactor;
        const float factor = step / size_ / height_ * kReferenceTravel;
        return std::clamp(float(Real(start) + Real(factor) * Real(dy)), 0.0f, 1.0f);
    }
    float value_ = 1;
    float height_ = 120;
    float size_ = 1;

private:
    static constexpr float kZeroSnap = 0.0099f;
    static constexpr double kHandleTravel = 0.54;
    static constexpr float kHitRadius = 12;
};

}  // namespace tonvaro
