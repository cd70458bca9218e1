#pragma once

namespace tonvaro::sg {

// The time source of the frame loop, in seconds from an arbitrary start.
class Clock {
public:
    virtual ~Clock() = default;
    virtual double now() const = 0;
};

}  // namespace tonvaro::sg
