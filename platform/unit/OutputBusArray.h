#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/unit/OutputBus.h"

namespace tonvaro::unit {

// The output busses a unit hands to its host, bus 0 first.
class OutputBusArray {
public:
    explicit OutputBusArray(std::vector<std::shared_ptr<OutputBus>> busses);

    std::size_t count() const { return busses_.size(); }
    // Null for a number outside the array.
    OutputBus* bus(std::size_t number) const;

private:
    std::vector<std::shared_ptr<OutputBus>> busses_;
};

}  // namespace tonvaro::unit
