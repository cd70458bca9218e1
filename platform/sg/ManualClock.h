#pragma once

#include "platform/sg/Clock.h"

namespace tonvaro::sg {

// A clock that moves only when told: tests and scripted runs drive time by hand.
class ManualClock : public Clock {
public:
    double now() const override { return now_; }
    void advance(double seconds) { now_ += seconds; }
    void set(double seconds) { now_ = seconds; }

private:
    double now_ = 0;
};

}  // namespace tonvaro::sg
