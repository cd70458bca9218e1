#pragma once

#include <cstdint>

#include "platform/sg/Geometry.h"
#include "platform/sg/Node.h"

namespace tonvaro::sg {

enum class TouchPhase { Began, Moved, Ended, Cancelled };

// One finger's event. The id stays the same from the finger's touch-down to
// its lift and is never reused, so a control can follow "its" finger.
class Touch {
public:
    Touch(uint64_t id, TouchPhase phase, Point location, Point previousLocation, double timestamp)
        : id_(id), phase_(phase), location_(location), previous_(previousLocation), timestamp_(timestamp) {}

    uint64_t id() const { return id_; }
    TouchPhase phase() const { return phase_; }
    double timestamp() const { return timestamp_; }
    Point locationInScene() const { return location_; }
    Point previousLocationInScene() const { return previous_; }
    Point locationIn(const Node& node) const { return node.convertFromScene(location_); }
    Point previousLocationIn(const Node& node) const { return node.convertFromScene(previous_); }

private:
    uint64_t id_;
    TouchPhase phase_;
    Point location_;
    Point previous_;
    double timestamp_;
};

}  // namespace tonvaro::sg
