#pragma once

#include <chrono>

#include "platform/sg/Clock.h"

namespace tonvaro::sg {

// The monotonic system clock.
class SteadyClock : public Clock {
public:
    double now() const override {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }
};

}  // namespace tonvaro::sg
