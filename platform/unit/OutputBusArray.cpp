/*
 * Holds shared ownership of the busses and lends plain pointers by index, null past the end.
 */
#include "platform/unit/OutputBusArray.h"

#include <utility>

namespace tonvaro::unit {

OutputBusArray::OutputBusArray(std::vector<std::shared_ptr<OutputBus>> busses) : busses_(std::move(busses)) {}

OutputBus* OutputBusArray::bus(std::size_t number) const {
    return number < busses_.size() ? busses_[number].get() : nullptr;
}

}  // namespace tonvaro::unit
