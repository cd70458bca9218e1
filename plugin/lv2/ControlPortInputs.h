#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/rt.h"
#include "platform/unit/ParameterTree.h"
#include "plugin/lv2/RenderEventList.h"

namespace tonvaro::lv2 {

// The control input ports of the published parameters. A port's value
// reaches the unit as a parameter event at the start of a block when it
// differs from what the port held before; in the first block after
// activation, when it differs from the unit's own value. Values outside the
// parameter's range are clamped and values that are not numbers are ignored.
class ControlPortInputs {
public:
    explicit ControlPortInputs(const unit::ParameterTree& tree);

    std::size_t count() const { return ports_.size(); }
    void connect(std::size_t index, const float* port) { ports_[index].port = port; }

    // The next block compares the ports with the unit's values.
    void compareWithUnit();
    // The ports' current values count as applied (after the unit's state was
    // restored, so that ports the host left unchanged do not undo it).
    void acceptPortValues();

    // Parameter events for the changed ports, at `sampleTime`.
    TONVARO_RT void collectChanges(int64_t sampleTime, RenderEventList& events);

private:
    struct Port {
        const unit::UnitParameter* parameter = nullptr;
        const float* port = nullptr;
        float previous = 0;
        bool compareWithUnit = true;
    };

    std::vector<Port> ports_;
};

}  // namespace tonvaro::lv2
