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
// activation or a state restore, when it differs from the unit's own value,
// so that what the host shows is what plays. Values outside the parameter's
// range are clamped and values that are not numbers are ignored.
class ControlPortInputs {
public:
    explicit ControlPortInputs(const unit::ParameterTree& tree);

    std::size_t count() const { return ports_.size(); }
    void connect(std::size_t index, const float* port) { ports_[index].port = port; }

    // A coming block compares the ports with the unit's values: the next
    // one, or the one after `settlingBlocks` blocks in which ports are not read.
    void compareWithUnit(int settlingBlocks = 0);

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
    int settlingBlocks_ = 0;
};

}  // namespace tonvaro::lv2
