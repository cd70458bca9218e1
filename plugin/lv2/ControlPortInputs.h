#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/rt.h"
#include "platform/unit/ParameterTree.h"
#include "plugin/lv2/RenderEventList.h"

namespace tonvaro::lv2 {

// The control input ports of the published parameters. A port's value
// reaches the unit as a parameter event at the start of a block when it
// differs from what the port held before; in the first block after the first
// activation, when it differs from the unit's own value, so that what the
// host set up before the unit ran is what plays. After a state restore or a
// reactivation the unit's own values stand: a port only counts once the host
// changes it (a port left stale while the unit changed by itself must not
// undo that change). Values the panel wrote to the host for a port (see
// noteOwnValue) come back on the port as the host takes them; they are the
// unit's already and make no event, so that a drag on the panel does not
// bounce back. Values outside the parameter's range are clamped and values
// that are not numbers are ignored.
class ControlPortInputs {
public:
    explicit ControlPortInputs(const unit::ParameterTree& tree);

    std::size_t count() const { return count_; }
    void connect(std::size_t index, const float* port) { ports_[index].port = port; }

    // A coming block compares the ports with the unit's values: the next
    // one, or the one after `settlingBlocks` blocks in which ports are not read.
    void compareWithUnit(int settlingBlocks = 0);
    // A coming block (after `settlingBlocks`) takes the ports' values as
    // they stand, without an event: only later changes reach the unit.
    void followFromHere(int settlingBlocks = 0);

    // The panel asked the host to set port `index` to `value` (main thread).
    void noteOwnValue(std::size_t index, float value);
    // Whether the unit has read `value` from port `index` and kept its own
    // value (the port is stale), rather than the host having just set it.
    bool hasRead(std::size_t index, float value) const;
    // Whether the panel lately wrote `value` for port `index`.
    bool isOwnValue(std::size_t index, float value) const { return index < count_ && isOwnValue(ports_[index], value); }

    // Parameter events for the changed ports, at `sampleTime`.
    TONVARO_RT void collectChanges(int64_t sampleTime, RenderEventList& events);

private:
    enum class Baseline { Previous, Unit, Port };
    // The last values the panel wrote for a port: a drag writes several
    // before the host passes the first one on.
    static constexpr std::size_t kOwnValues = 8;
    struct Port {
        const unit::UnitParameter* parameter = nullptr;
        const float* port = nullptr;
        std::atomic<float> previous{0};
        std::atomic<bool> read{false};
        std::atomic<Baseline> baseline{Baseline::Unit};
        std::array<std::atomic<float>, kOwnValues> own{};
        std::atomic<std::size_t> nextOwn{0};
    };
    TONVARO_RT bool isOwnValue(const Port& p, float value) const;

    std::unique_ptr<Port[]> ports_;
    std::size_t count_ = 0;
    std::atomic<int> settlingBlocks_{0};
};

}  // namespace tonvaro::lv2
